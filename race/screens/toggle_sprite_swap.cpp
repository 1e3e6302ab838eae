/*
 * Holds an on/off value, flips it on a click, and shows one of two images to match. Every change
 * goes through UpdateValue, which either tells the listeners or only refreshes the images.
 */
#include "race/screens/toggle_sprite_swap.h"

#include "engine/ui/ui.h"

namespace race {

RACE_COMPONENT_DEFINE(ToggleSpriteSwap)

void ToggleSpriteSwap::Awake() {
  _button = GetComponent<eng::ui::Button>();
  if (_button) {
    _button->transition = eng::ui::Transition::None;
    _button->onClick.Subscribe(this, [this] { OnClick(); });
  }
  UpdateValue(false);
}

void ToggleSpriteSwap::SetIsOn(bool value) {
  _isOn = value;
  UpdateValue(true);
}

void ToggleSpriteSwap::Initialize(bool value) {
  _isOn = value;
  UpdateValue(false);
}

void ToggleSpriteSwap::OnClick() {
  _isOn = !_isOn;
  UpdateValue(true);
}

void ToggleSpriteSwap::UpdateValue(bool notifySubscribers) {
  // Listeners run before the images switch, but IsOn already returns the new value.
  if (notifySubscribers) OnValueChanged.Raise(_isOn);
  if (onImage) onImage->gameObject().SetActive(_isOn);
  if (offImage) offImage->gameObject().SetActive(!_isOn);
}

}  // namespace race
