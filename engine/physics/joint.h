// ConfigurableJoint: ties the Rigidbody on its object to a connected body, or to the world.
//
// Each of the six axes of the joint frame (x = `axis`, y = `secondaryAxis`, z = their cross
// product) is Locked, Limited or Free, and may have a spring drive. The rest orientation is the
// bodies' relative orientation when the joint is connected. Anchor and connected anchor may be
// changed (and tweened) while the joint exists; the connected body may be changed or cleared.
#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"

#include <memory>

namespace eng {

class Rigidbody;
namespace phys {
struct JointState;
}

enum class JointMotion { Locked, Limited, Free };

/// A spring that pulls an axis towards its target (off while both values are 0).
struct JointDrive {
  float positionSpring = 0.0f;
  float positionDamper = 0.0f;
};

/// The joint's definition; Unity-like defaults (every axis free).
struct JointSettings {
  Vec3 axis{1, 0, 0};
  Vec3 secondaryAxis{0, 1, 0};
  JointMotion xMotion = JointMotion::Free;
  JointMotion yMotion = JointMotion::Free;
  JointMotion zMotion = JointMotion::Free;
  JointMotion angularXMotion = JointMotion::Free;
  JointMotion angularYMotion = JointMotion::Free;
  JointMotion angularZMotion = JointMotion::Free;
  /// Limited linear axes stay within +-linearLimit units of the anchor.
  float linearLimit = 0.0f;
  /// Degrees. Y is kept below 90 (a limit of Bullet's joint).
  float lowAngularXLimit = 0.0f;
  float highAngularXLimit = 0.0f;
  float angularYLimit = 0.0f;
  float angularZLimit = 0.0f;
  JointDrive xDrive, yDrive, zDrive;
  JointDrive angularXDrive, angularYZDrive;
  /// Drive targets: an offset in the joint frame, and Euler degrees about its axes.
  Vec3 targetPosition{0.0f};
  Vec3 targetRotation{0.0f};
  /// Whether the two connected bodies still collide with each other.
  bool enableCollision = false;
  /// When the joint connects, the connected anchor is set to where the anchor is now.
  bool autoConfigureConnectedAnchor = false;
  /// Solver iterations for this joint (0: the world's). Long chains under load stretch less
  /// with more.
  int solverIterations = 0;
};

class ConfigurableJoint final : public Behaviour {
  ENGINE_COMPONENT(ConfigurableJoint)
 public:
  ConfigurableJoint();
  ConfigurableJoint(const ConfigurableJoint& o);
  ~ConfigurableJoint() override;

  const JointSettings& settings() const { return settings_; }
  /// Checked once here: bad values are logged and corrected.
  void SetSettings(const JointSettings& settings);

  /// Anchor in this object's local space.
  const Vec3& anchor() const { return anchor_; }
  void SetAnchor(const Vec3& anchor);
  /// In the connected body's local space, or in world space without a connected body.
  const Vec3& connectedAnchor() const { return connectedAnchor_; }
  void SetConnectedAnchor(const Vec3& anchor);
  /// nullptr ties the joint to the world. While a set body is disabled or destroyed the joint
  /// holds nothing.
  Rigidbody* connectedBody() const { return connectedBody_.get(); }
  void SetConnectedBody(Rigidbody* body);
  /// True while Bullet holds the joint (both bodies present).
  bool isConnected() const;

  void OnEnable() override;
  void OnDisable() override;

  // Internal: the physics world's bookkeeping.
  phys::JointState* physicsState() const { return state_.get(); }
  bool wantsBody() const { return wantsBody_; }

 private:
  void MarkFramesDirty();
  void MarkRebuild();
  JointSettings settings_;
  Vec3 anchor_{0.0f};
  Vec3 connectedAnchor_{0.0f};
  ObjectRef<Rigidbody> connectedBody_;
  bool wantsBody_ = false;
  std::unique_ptr<phys::JointState> state_;
};

}  // namespace eng
