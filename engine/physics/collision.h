// Contact data handed to OnCollisionEnter/Stay/Exit, seen from the receiving collider.
#pragma once

#include "engine/core/math.h"
#include "engine/core/object.h"

#include <vector>

namespace eng {

class Collider;
class Rigidbody;
class GameObject;
class Transform;

/// One point of a contact.
struct ContactPoint {
  Vec3 point{0.0f};
  /// Points from the other collider towards this one (up for a body resting on the ground).
  Vec3 normal{0.0f};
  /// Negative while the two overlap.
  float separation = 0.0f;
  ObjectRef<Collider> thisCollider;
  ObjectRef<Collider> otherCollider;
};

/// A solid contact between two colliders, told to each side with "other" being the far side.
struct Collision {
  ObjectRef<Collider> otherCollider;
  ObjectRef<Collider> thisCollider;
  std::vector<ContactPoint> contacts;
  /// Velocity of this side's body minus the other's, at the start of the step (impact speed).
  Vec3 relativeVelocity{0.0f};
  /// Total impulse the solver applied on this side during the step.
  Vec3 impulse{0.0f};

  /// The other collider (nullptr once destroyed).
  Collider* collider() const { return otherCollider.get(); }
  /// The other collider's body, or nullptr for a static collider.
  Rigidbody* rigidbody() const;
  GameObject* gameObject() const;
  Transform* transform() const;
  int contactCount() const { return static_cast<int>(contacts.size()); }
};

}  // namespace eng
