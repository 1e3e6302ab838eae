// The scene's handle on the race tuning asset.
#pragma once

#include "race/flow/race_component.h"
#include "race/flow/scene_singleton.h"
#include "race/flow/tweakables_data.h"

#include <memory>

namespace race {

/// Scene singleton holding the tuning asset that every consumer reads live.
class Tweakables : public SceneSingleton<Tweakables> {
  RACE_COMPONENT(Tweakables)
 public:
  /// The tuning asset (shared with the admin panel, which writes it at run time).
  std::shared_ptr<TweakablesData> Data = std::make_shared<TweakablesData>();

  /// The scene's tuning, or the defaults (with one error line) when the scene has none.
  static TweakablesData& Current();

  void Awake() override;
  /// Nothing to push: every consumer reads the asset directly.
  void ApplyTweakables() {}
  void OnReset() {}
};

}  // namespace race
