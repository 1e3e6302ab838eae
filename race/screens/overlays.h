// The two overlays between races: the idle screen (shop button, haptics and sound switches; it
// stays up during a first-level race) and the bank overlay (the saved coins).
#pragma once

#include "race/flow/race_component.h"
#include "engine/core/gameobject.h"

namespace eng::ui {
class Button;
class CanvasGroup;
}  // namespace eng::ui

namespace race {

class ToggleSpriteSwap;

/// Fades in on every reset, out when play starts on a level above the first.
class IdleScreenOverlay : public eng::Behaviour {
  RACE_COMPONENT(IdleScreenOverlay)
 public:
  eng::ObjectRef<eng::ui::Button> ShopButton;
  eng::ObjectRef<ToggleSpriteSwap> HapticToggle;

  /// Listens to the hub's OnReset and OnPlay; finds the fader; alpha 1.
  void Init();
  /// Sets the haptics switch from the saved setting, without notifying.
  void Start() override;
  void OnReset() { Show(); }
  void OnPlay();
  void Show();
  void Hide();
  /// Keeps the overlay invisible (or visible again) while it counts as showing.
  void ForceHide(bool flag);
  /// The haptics switch: saves it, logs it, and a light haptic when it was turned on.
  void ToggleHaptic(bool flag);
  bool currentlyShowing() const { return _currentlyShowing; }
  eng::ui::CanvasGroup* fader() const { return _fader.get(); }

 private:
  eng::ObjectRef<eng::ui::CanvasGroup> _fader;
  bool _forceHide = false;
  bool _currentlyShowing = true;
};

/// Shown on every result and reset, hidden when play starts.
class BankScreenOverlay : public eng::Behaviour {
  RACE_COMPONENT(BankScreenOverlay)
 public:
  void Init();
  void Show();
  void Hide();
  void ForceHide(bool flag);
  bool currentlyShowing() const { return _currentlyShowing; }
  eng::ui::CanvasGroup* fader() const { return _fader.get(); }

 private:
  eng::ObjectRef<eng::ui::CanvasGroup> _fader;
  bool _forceHide = false;
  bool _currentlyShowing = true;
};

}  // namespace race
