// The scene's conductor: start-up settings and the next-level transition. Logs as "GameController".
#pragma once

#include "race/flow/race_component.h"
#include "race/flow/scene_singleton.h"

namespace race {

/// Scene singleton running start-up and the level transitions.
class MyGameManager : public SceneSingleton<MyGameManager> {
  RACE_COMPONENT(MyGameManager)
 public:
  void Awake() override;
  void Start() override;

  /// Clear, wait (0.01 s or 3.1 s), set up, reset, report, new game.
  void NextLevel(bool noDelay);
  /// Moves the level number by a signed amount and goes there at once (dropped while a
  /// transition is pending).
  void ForceLevelChange(int levelChangeAmount);
  /// Goes to a 1-based level at once (dropped while a transition is pending).
  void ForceLevelChangeSpecific(int level);
  void Reset();
  /// A transition is pending.
  bool transitionPending() const;
};

}  // namespace race
