// The race's screen layer manager: the result panel after each race, the between-level buttons,
// the button actions, and the hidden admin gesture (four taps in the bottom corners).
#pragma once

#include "race/flow/race_component.h"
#include "engine/core/gameobject.h"
#include "template/ui/base_ui_manager.h"

#include <array>
#include <vector>

namespace race {

class BankScreenOverlay;
class FailPanel;
class IdleScreenOverlay;
class SuccessPanel;

/// Reacts to the hub's clear, set-up and result events and owns the panels' set-up. It is the
/// game's interface manager under the template's (whose calls it leaves to the race's panels).
class MyUiManager : public tpl::BaseUIManager {
  RACE_COMPONENT(MyUiManager)
 public:
  enum class Corner { BottomLeft, BottomRight };
  /// The admin gesture: two taps in the bottom-left corner, then two in the bottom-right.
  static constexpr std::array<Corner, 4> kAdminSequence{Corner::BottomLeft, Corner::BottomLeft,
                                                        Corner::BottomRight, Corner::BottomRight};
  /// Seconds after a level set-up before the between-level buttons come back.
  static constexpr float kButtonsBackAfter = 30.0f;

  /// Objects with a button, hidden on level clear and shown again after a set-up.
  std::vector<eng::ObjectRef<eng::GameObject>> ButtonsToHideBetweenLevels;
  eng::ObjectRef<eng::GameObject> AdminPanel;
  eng::ObjectRef<race::SuccessPanel> SuccessPanel;
  eng::ObjectRef<race::FailPanel> FailPanel;
  eng::ObjectRef<race::BankScreenOverlay> BankScreenOverlay;
  eng::ObjectRef<race::IdleScreenOverlay> IdleScreenOverlay;

  /// Listens to the hub, hides the between-level buttons, sets the panels and overlays up.
  void Awake() override;
  /// Feeds each touch start to the admin gesture.
  void Update() override;

  void OnResult(bool win) { DisplayResultPanel(win, 0.75f); }
  void DisplayResultPanel(bool win, float delay);
  void OnClearLevel();
  void AfterSetupLevel();
  /// One touch start at a screen position (origin bottom left) for the admin gesture.
  void CheckForAdminPanel(eng::Vec2 screenPosition);
  void ShowAdminPanel();
  int step() const { return _step; }

  // Button actions.
  void NextLevelButton();
  void ForceChangeLevel(int deltaN);
  /// Restarts the race (the admin button); not the template's per-game reset.
  void ResetRace();

 private:
  int _step = 0;
};

}  // namespace race
