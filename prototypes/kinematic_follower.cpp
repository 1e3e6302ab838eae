/*
 * Keeps an object at a fixed offset and rotation relative to a target, at once through Snap or
 * step by step through FixedUpdate. Without a target both leave it where it is.
 */
#include "prototypes/kinematic_follower.h"

#include "engine/core/gameobject.h"
#include "engine/physics/rigidbody.h"

namespace proto {

void KinematicFollower::Snap() {
  eng::Transform* t = Target.get();
  if (!t) return;
  transform().SetPositionAndRotation(t->TransformPoint(LocalOffset), t->rotation() * LocalRotation);
}

void KinematicFollower::FixedUpdate() {
  eng::Transform* t = Target.get();
  if (!t) return;
  const eng::Vec3 p = t->TransformPoint(LocalOffset);
  const eng::Quat q = t->rotation() * LocalRotation;
  // A missing or non-kinematic body falls through to the transform.
  if (auto* rb = GetComponent<eng::Rigidbody>(); rb && rb->isKinematic()) {
    rb->MovePosition(p);
    rb->MoveRotation(q);
  } else {
    transform().SetPositionAndRotation(p, q);
  }
}

}  // namespace proto
