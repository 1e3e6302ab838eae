/*
 * Moves a screen between hidden and shown, switching its object on or off and raising each state
 * it passes through; Init must come first.
 */
#include "template/ui/base_screen.h"

#include "engine/core/gameobject.h"

#include <stdexcept>

namespace tpl {

void BaseScreen::Init() {
  gameObject().SetActive(false);
  _currentScreenVisibility = ScreenVisibilityState::Hidden;
  _init = true;
}

void BaseScreen::SetState(ScreenVisibilityState state) {
  // Stored before raising, so a listener that reads GetVisibilityState sees the new state.
  _currentScreenVisibility = state;
  ScreenVisibilityChanged(state);
}

void BaseScreen::DisplayScreen() {
  if (!_init) throw std::logic_error("Init screen before calling DisplayScreen()");
  if (_currentScreenVisibility != ScreenVisibilityState::Hidden) return;
  gameObject().SetActive(true);
  SetState(ScreenVisibilityState::Displaying);
  SetState(ScreenVisibilityState::Displayed);
}

void BaseScreen::HideScreen() {
  if (!_init) throw std::logic_error("Init screen before calling HideScreen()");
  if (_currentScreenVisibility != ScreenVisibilityState::Displayed) return;
  // Switched off before Hiding is raised, so its listeners run with the object already inactive.
  gameObject().SetActive(false);
  SetState(ScreenVisibilityState::Hiding);
  SetState(ScreenVisibilityState::Hidden);
}

}  // namespace tpl
