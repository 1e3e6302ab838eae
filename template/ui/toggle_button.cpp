/*
 * Keeps a two-state flag and repaints from it: a bound image swaps its sprite, and the labels
 * trade places only while _useText is set.
 */
#include "template/ui/toggle_button.h"

#include "engine/ui/graphic.h"
#include "engine/ui/text.h"

namespace tpl {

void ToggleButton::Toggle() {
  State = !State;
  Refresh();
}

void ToggleButton::Refresh() {
  if (auto* image = _buttonImage.get()) image->sprite = State ? _toggleOn : _toggleOff;
  if (!_useText) return;
  if (auto* on = _textOn.get()) on->gameObject().SetActive(State);
  if (auto* off = _textOff.get()) off->gameObject().SetActive(!State);
}

}  // namespace tpl
