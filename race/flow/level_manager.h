// Owns the scene's level: builds it when the scene wakes and rebuilds it on every reset.
#pragma once

#include "race/flow/race_component.h"
#include "race/flow/scene_singleton.h"

namespace race {

class Level;
class MoneyPickupDistributor;

/// Scene singleton that initialises the level, then the money pickups, and resets the level.
class LevelManager : public SceneSingleton<LevelManager> {
  RACE_COMPONENT(LevelManager)
 public:
  eng::ObjectRef<Level> ForcedLevel;
  eng::ObjectRef<race::MoneyPickupDistributor> MoneyPickupDistributor;

  void Awake() override;
  /// Rebuilds the current level (on the hub's OnReset).
  void Reset();
  Level* currentLevel() const { return _currentLevel.get(); }

 private:
  eng::ObjectRef<Level> _currentLevel;
};

}  // namespace race
