// Puppets of the template's samples: a 3D model's parts (Base3dPuppet) and a humanoid that
// plays the animations described in core data and drops into a ragdoll (HumanPuppet).
#pragma once

#include "engine/core/math.h"
#include "engine/core/object.h"
#include "template/services/base_thing.h"
#include "template/services/type_refs.h"

#include <vector>

namespace eng {
class Animator;
class MeshFilter;
class MeshRenderer;
class ParticleSystem;
class Rigidbody;
}  // namespace eng

namespace tpl {

/// A model's parts, as arrays a scene fills in.
class Base3dPuppet : public BaseThing {
  ENGINE_COMPONENT(Base3dPuppet)
 public:
  std::vector<eng::ObjectRef<eng::MeshFilter>> meshFilters;
  std::vector<eng::ObjectRef<eng::MeshRenderer>> meshRenderers;
  std::vector<eng::ObjectRef<eng::Rigidbody>> rigidbodies;
  std::vector<eng::ObjectRef<eng::ParticleSystem>> particleSystems;

  /// Fills the four arrays with the parts under the object (inactive ones too).
  void CollectParts();
};

/// A humanoid on an animator whose parameters are named by core data's animation records, with
/// a ragdoll of rigid bodies that are kinematic while it animates.
class HumanPuppet : public Base3dPuppet {
  ENGINE_COMPONENT(HumanPuppet)
 public:
  eng::ObjectRef<eng::Animator> animator;
  std::vector<eng::ObjectRef<eng::Rigidbody>> ragdollRigibodies;
  /// Kept as the model has it; the puppet reads its bodies instead.
  bool _isRagdollActive = false;

  /// The bodies go kinematic (nothing without any); the animator is left as it is.
  void Awake() override;
  /// Physics takes the bodies; the animator stops.
  void EnableRagdoll();
  /// The animation takes the bodies again, and the animator when `reEnableAnimator`.
  void DisableRagdoll(bool reEnableAnimator);
  /// An impulse of dir × power on every ragdoll body.
  void addForceToRagdoll(eng::Vec3 dir, float power);
  /// Fires one of the dance records at random (nothing when it is not a trigger).
  void PlayAnimationRandomDance();
  /// Fires the type's trigger and takes its speed and root motion; a bool or unset record logs.
  void PlayAnimation(EnumAnimationHumanType type);
  /// As above, but a bool record is set to `value`.
  void PlayAnimation(EnumAnimationHumanType type, bool value);

 private:
  void Play(EnumAnimationHumanType type, const bool* value);
};

}  // namespace tpl
