// The level label at the top of the screen: "LEVEL {0}" with the 1-based level number.
#pragma once

#include "race/flow/scene_singleton.h"

namespace eng::ui {
class Text;
}

namespace race {

/// Scene singleton of the level label, refreshed after every game reset.
class LevelGauge : public SceneSingleton<LevelGauge> {
  RACE_COMPONENT(LevelGauge)
 public:
  eng::ObjectRef<eng::ui::Text> LevelText;

  /// Listens to the hub's OnAfterReset.
  void Awake() override;
  /// Shows the level at start-up too, so the first race has its label.
  void Start() override;
  void OnAfterReset();
};

}  // namespace race
