/*
 * Lets a pointer pick up, carry and release one bead at a time. Pressing picks the bead nearest
 * the pointer ray, holding moves it across a plane of constant z, and releasing passes its latest
 * velocity to Drop. The held reference lasts until release, even when the bead snaps onto a string
 * on the way.
 */
#include "prototypes/necklace/bead_dragger.h"

#include "engine/core/gameobject.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/physics/physics.h"
#include "engine/render/camera.h"
#include "prototypes/necklace/bead.h"
#include "prototypes/pointer.h"
#include "prototypes/prototype_layers.h"

namespace proto {

using eng::Vec3;

Bead* BeadDragger::BeadUnderPointer() const {
  auto ray = PointerRay();
  if (!ray) return nullptr;
  // The loose bead nearest the ray, within the pick radius (a finger is not a precise pointer).
  Bead* best = nullptr;
  float bestDistance = PickRadius;
  for (Bead* b : eng::FindObjectsOfType<Bead>()) {
    if (b->Deleting) continue;
    Vec3 toBead = b->transform().position() - ray->origin;
    float along = glm::dot(toBead, ray->direction);
    // Skips beads behind the ray's origin, whose distance to the ray's line could still be small.
    if (along <= 0.0f) continue;
    float d = eng::Distance(ray->GetPoint(along), b->transform().position());
    if (d < bestDistance) {
      bestDistance = d;
      best = b;
    }
  }
  return best;
}

void BeadDragger::Update() {
  const eng::Plane plane(Vec3(0, 0, 1), Vec3(0, 0, WorkPlaneZ));
  if (eng::Input::GetMouseButtonDown(0) && !_held) {
    if (Bead* b = BeadUnderPointer()) {
      b->PickUp();
      _held = b;
      _velocity = Vec3(0.0f);
      _lastPoint = b->transform().position();
    }
  }
  Bead* bead = _held.get();
  if (!bead) {
    // The bead may have been destroyed while held; clearing the reference allows the next pick.
    _held.reset();
    return;
  }
  if (!eng::Input::GetMouseButton(0)) {
    bead->Drop(_velocity, true);
    _held.reset();
    return;
  }
  // A bead that snapped onto the string hangs from it now.
  if (bead->Attached()) return;
  auto point = PointerOnPlane(plane);
  if (!point) return;
  Vec3 target = *point + Vec3(0, FingerLift * bead->GetFingerDisplacementFactor(), 0);
  if (eng::Rigidbody* rb = bead->GetPhysicsBody())
    rb->MovePosition(target);
  else
    bead->transform().SetPosition(target);
  const float dt = eng::Time::deltaTime();
  // Speed over the latest frame only: 0.1 units in 0.02 seconds gives 5. A frame without elapsed
  // time keeps the previous value, avoiding a division by zero.
  if (dt > 0.0f) _velocity = (target - _lastPoint) / dt;
  _lastPoint = target;
}

}  // namespace proto
