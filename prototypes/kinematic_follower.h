// Moves a kinematic rigid body along with a target each physics step, with a velocity, so the
// joints it holds are pulled along smoothly. A child body moved only by its parent's transform
// would be teleported each step, and a chain hanging from it would stretch behind.
#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"

namespace proto {

class KinematicFollower : public eng::Behaviour {
  ENGINE_COMPONENT(KinematicFollower)
 public:
  eng::ObjectRef<eng::Transform> Target;
  /// Where on the target the body sits, in the target's space.
  eng::Vec3 LocalOffset{0.0f};
  eng::Quat LocalRotation{1, 0, 0, 0};

  /// Puts the body in place at once (after a teleport of the target).
  void Snap();
  /// Shown again (a rebuilt hair), it starts where the target is now.
  void OnEnable() override { Snap(); }
  void FixedUpdate() override;
};

}  // namespace proto
