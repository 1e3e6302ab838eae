// A racer's looks: the colour mesh and ground circle, the leader's crown and cape, the dust trail.
#pragma once

#include "race/flow/race_component.h"
#include "engine/core/gameobject.h"

#include <memory>
#include <vector>

namespace eng {
class ParticleSystem;
}

namespace race {

struct PlayerVisualData;

/// Visual parts of one racer.
class PlayerVisual : public eng::Behaviour {
  RACE_COMPONENT(PlayerVisual)
 public:
  /// One mesh and one circle per colour; only the racer's own is active.
  std::vector<eng::ObjectRef<eng::GameObject>> PlayerMeshes;
  std::vector<eng::ObjectRef<eng::GameObject>> PlayerCircles;
  eng::ObjectRef<eng::GameObject> CircleParent;
  eng::ObjectRef<eng::GameObject> Crown;
  eng::ObjectRef<eng::GameObject> Cape;
  eng::ObjectRef<eng::ParticleSystem> TrailParticleSystem;

  void Init(int filterId, const std::shared_ptr<PlayerVisualData>& data);
  /// Shows or hides crown and cape; nothing when already in that state.
  void SetAsFirst(bool flag);
  void ActivateTrail(bool flag);
  void Reset();
  /// Punches the ground circle.
  void OnCollect();
  bool crownActive() const { return _crownActive; }
  /// How often the crown state actually changed (flicker check).
  int crownChanges() const { return crownChanges_; }

 private:
  bool _crownActive = true;
  int crownChanges_ = 0;
};

}  // namespace race
