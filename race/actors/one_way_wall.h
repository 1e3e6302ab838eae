// Closes the sea behind each racer: when a racer passes its trigger, that racer's own back wall
// (on its blocker layer) turns on, so only it is barred from going back.
#pragma once

#include "race/flow/race_component.h"
#include "engine/core/gameobject.h"

#include <map>
#include <vector>

namespace race {

/// A trigger with one back wall per racer colour.
class OneWayWall : public eng::Behaviour {
  RACE_COMPONENT(OneWayWall)
 public:
  /// One wall object per racer colour, each on that colour's blocker layer.
  std::vector<eng::ObjectRef<eng::GameObject>> BackWallBlockers;

  void Awake() override;
  void OnTriggerEnter(eng::Collider& other) override;
  /// The wall registered for a layer, or nullptr.
  eng::GameObject* WallForLayer(int layer) const;

 private:
  void DeactivateAll();
  std::map<int, eng::ObjectRef<eng::GameObject>> _dict;
};

}  // namespace race
