// Rigidbody: a body moved by the physics (dynamic) or by its transform (kinematic).
//
// A dynamic body writes its pose back to its transform after every step; a transform moved by
// code teleports it. A kinematic body follows its transform; MovePosition/MoveRotation move it
// with a velocity, so it pushes dynamic bodies. Bodies never fall asleep (a racer standing still
// must answer the next velocity change at once). Angular values are in degrees, as everywhere.
#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"

#include <memory>

namespace eng {

namespace phys {
struct BodyState;
}

/// How AddForce/AddTorque treat their vector.
enum class ForceMode {
  Force,          // mass * distance / s^2, spread over the step
  Acceleration,   // distance / s^2, spread over the step, whatever the mass
  Impulse,        // mass * distance / s, at once
  VelocityChange  // distance / s, at once, whatever the mass
};

/// Axes a body may not move or turn along (world axes), as flags.
enum RigidbodyConstraints : int {
  None = 0,
  FreezePositionX = 1 << 1,
  FreezePositionY = 1 << 2,
  FreezePositionZ = 1 << 3,
  FreezeRotationX = 1 << 4,
  FreezeRotationY = 1 << 5,
  FreezeRotationZ = 1 << 6,
  FreezePosition = FreezePositionX | FreezePositionY | FreezePositionZ,
  FreezeRotation = FreezeRotationX | FreezeRotationY | FreezeRotationZ,
  FreezeAll = FreezePosition | FreezeRotation,
};

class Rigidbody final : public Behaviour {
  ENGINE_COMPONENT(Rigidbody)
 public:
  Rigidbody();
  Rigidbody(const Rigidbody& o);
  ~Rigidbody() override;

  // [SECTION] settings
  float mass() const { return mass_; }
  /// Mass in kg; values <= 0 are refused (logged).
  void SetMass(float mass);
  /// Linear damping: each step the velocity is divided by (1 + drag * step).
  float drag() const { return drag_; }
  void SetDrag(float drag);
  float angularDrag() const { return angularDrag_; }
  void SetAngularDrag(float drag);
  bool useGravity() const { return useGravity_; }
  void SetUseGravity(bool use);
  bool isKinematic() const { return isKinematic_; }
  /// Switching to dynamic starts from rest at the transform's pose.
  void SetIsKinematic(bool kinematic);
  int constraints() const { return constraints_; }
  void SetConstraints(int constraints);
  /// Centre of mass in the object's local frame (unscaled). Automatic until set.
  Vec3 centerOfMass() const;
  void SetCenterOfMass(const Vec3& localPoint);
  /// Back to the automatic centre (the volume-weighted centre of the colliders).
  void ResetCenterOfMass();
  Vec3 worldCenterOfMass() const;

  // [SECTION] motion
  /// World velocity in units per second.
  Vec3 velocity() const;
  void SetVelocity(const Vec3& v);
  /// World angular velocity in degrees per second about each axis.
  Vec3 angularVelocity() const;
  void SetAngularVelocity(const Vec3& degreesPerSecond);
  void AddForce(const Vec3& force, ForceMode mode = ForceMode::Force);
  void AddForceAtPosition(const Vec3& force, const Vec3& worldPoint, ForceMode mode = ForceMode::Force);
  /// Torque in degrees: with VelocityChange it adds degrees per second.
  void AddTorque(const Vec3& torque, ForceMode mode = ForceMode::Force);
  /// Moves the body to a pose over the next step (kinematic: with a velocity; dynamic: a teleport).
  void MovePosition(const Vec3& position);
  void MoveRotation(const Quat& rotation);
  /// The pose of the object as the physics has it.
  Vec3 position() const;
  Quat rotation() const;
  /// Teleports the body and its transform at once.
  void SetPosition(const Vec3& p);
  void SetRotation(const Quat& q);
  /// Bodies are kept awake; these answer as the game expects.
  bool IsSleeping() const { return false; }
  void WakeUp() {}

  void OnEnable() override;
  void OnDisable() override;

  // Internal: the physics world's bookkeeping.
  phys::BodyState* physicsState() const { return state_.get(); }
  bool autoCenterOfMass() const { return autoCenterOfMass_; }
  const Vec3& centerOfMassSetting() const { return centerOfMass_; }

 private:
  void MarkDirty();
  float mass_ = 1.0f;
  float drag_ = 0.0f;
  float angularDrag_ = 0.05f;
  bool useGravity_ = true;
  bool isKinematic_ = false;
  int constraints_ = None;
  bool autoCenterOfMass_ = true;
  Vec3 centerOfMass_{0.0f};
  // Asked for before the body exists; applied when it is made.
  Vec3 initialVelocity_{0.0f};
  Vec3 initialAngularVelocity_{0.0f};
  std::unique_ptr<phys::BodyState> state_;
};

}  // namespace eng
