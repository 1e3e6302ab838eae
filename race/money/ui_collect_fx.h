// The coin burst on the screen when coins are banked: coins pop out around a point and fly to the
// bank counter. Development key U (C is taken by the human's jump to the sea).
#pragma once

#include "race/flow/race_component.h"
#include "engine/core/gameobject.h"
#include "engine/core/random.h"

#include <vector>

namespace eng::ui {
class RectTransform;
}

namespace race {

/// Screen coin burst, heard on the hub's OnCollectCoins.
class UiCollectFx : public eng::Behaviour {
  RACE_COMPONENT(UiCollectFx)
 public:
  /// Number of coin units.
  int ParticleCoint = 10;
  /// The coin copied into the pool (a UI element); a plain coin image when unset.
  eng::ObjectRef<eng::GameObject> CoinTemplate;
  /// Where the coins fly to.
  eng::ObjectRef<eng::ui::RectTransform> DestinationPoint;
  /// Burst radius in reference units (scaled with the canvas).
  float BurstRadius = 500.0f;

  /// Fills the pool and listens to the hub.
  void Awake() override;
  void Update() override;

  void OnCollectCoins(int count);
  /// From this element to the destination (reverse: the other way).
  void Collect(int count, bool reverse, int unused = 0);
  /// Every unit of the pool bursts from startPos and flies to endPos (screen-space world points).
  void Collect(int count, const eng::Vec3& startPos, const eng::Vec3& endPos);

  const std::vector<eng::ObjectRef<eng::GameObject>>& units() const { return _units; }

 private:
  std::vector<eng::ObjectRef<eng::GameObject>> _units;
  eng::Random::Generator _rng{0xc01};
};

}  // namespace race
