// A two-image switch button (the idle screen's haptics and sound switches).
#pragma once

#include "race/flow/race_component.h"
#include "engine/core/event.h"
#include "engine/core/gameobject.h"

namespace eng::ui {
class Button;
class Image;
}  // namespace eng::ui

namespace race {

/// Shows onImage while on and offImage while off; a click flips it and notifies.
class ToggleSpriteSwap : public eng::Behaviour {
  RACE_COMPONENT(ToggleSpriteSwap)
 public:
  eng::ObjectRef<eng::ui::Image> onImage;
  eng::ObjectRef<eng::ui::Image> offImage;
  /// Raised with the new value on a click or a notifying set.
  eng::Event<bool> OnValueChanged;
  /// Declared beside OnValueChanged; nothing raises it.
  eng::Event<bool> OnValueChangedBROKEN;

  /// Takes the button on its own object and shows the current value without notifying.
  void Awake() override;
  bool IsOn() const { return _isOn; }
  /// Stores the value and notifies.
  void SetIsOn(bool value);
  /// Stores the value without notifying.
  void Initialize(bool value);
  void OnClick();
  void UpdateValue(bool notifySubscribers);

 private:
  bool _isOn = false;
  eng::ObjectRef<eng::ui::Button> _button;
};

}  // namespace race
