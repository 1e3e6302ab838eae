// Ragdoll: one rigid body per limb of an animated model, joined at the model's joints.
//
// Each body follows its part while it is kinematic (moved to the part's pose before every step,
// so it pushes what it meets) and the part follows the body while it is dynamic. Whoever switches
// the bodies decides which way it goes: the rig reads each body's kinematic flag every frame.
// When the pelvis turns kinematic again and the `driver` (the model's animator) is on, the root
// moves to where the pelvis lies (on the ground below it), turns to face the way the pelvis
// would stand up by the shortest swing, and the pose blends from the lying one back into what
// the driver plays.
#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/physics/joint.h"

#include <string>
#include <vector>

namespace eng {

class Rigidbody;

/// One limb: the part it stands for and its capsule, mass and joint. Coordinates are in the
/// part's local space at rest; the joint's limits are those of the part relative to its parent's.
struct RagdollSegmentDef {
  /// Path of the part from the rig's object ("Hips", "Hips/ArmL").
  std::string partPath;
  /// The segment it hangs from (an earlier one); -1 for the first, the pelvis, which is free.
  int parent = -1;
  float mass = 1.0f;
  /// A capsule along the part's local y.
  float radius = 0.1f;
  float height = 0.5f;
  Vec3 center{0.0f};
  /// Where it is held by its parent.
  Vec3 anchor{0.0f};
  /// Degrees of the part relative to its parent: about local x (low..high), about local y
  /// (twist, +-), about local z (+-).
  float lowX = -45.0f, highX = 45.0f, limitY = 20.0f, limitZ = 30.0f;
};

class Ragdoll final : public Behaviour {
  ENGINE_COMPONENT(Ragdoll)
 public:
  /// The layer of the bodies: the one named "Ragdoll", else layer 29 named so. A layer the rig
  /// names itself is made to collide with itself and with Default; any other pair stays as the
  /// scene's matrix has it (the race's filter layers never meet it).
  static int Layer();

  /// Builds the bodies (kinematic) under a "Ragdoll" child, in the parts' current pose, which is
  /// taken as the rest pose. False, with an error, for a missing part or a bad parent index.
  bool Build(const std::vector<RagdollSegmentDef>& segments);

  /// What poses the parts when the ragdoll is off (the animator); without one the model gets
  /// up into its rest pose as soon as the pelvis is kinematic.
  ObjectRef<Behaviour> driver;
  /// Seconds of the blend from the lying pose back into the driver's.
  float recoverSeconds = 0.4f;
  /// How far below the pelvis the ground is looked for when the model gets up.
  float groundSearch = 3.0f;

  int segmentCount() const { return static_cast<int>(segments_.size()); }
  Rigidbody* body(int i) const;
  Transform* part(int i) const;
  /// Every body, the pelvis first.
  std::vector<Rigidbody*> bodies() const;
  /// The pelvis is driven by physics.
  bool isRagdollActive() const;
  /// Blending back into the driver's pose.
  bool isRecovering() const { return recoverElapsed_ >= 0.0f; }

  void FixedUpdate() override;
  void Update() override;
  void LateUpdate() override;
  void OnDestroy() override;

 private:
  struct Segment {
    ObjectRef<Transform> part;
    ObjectRef<Rigidbody> body;
    int parent = -1;
    Vec3 restPosition{0.0f};
    Quat restRotation{1, 0, 0, 0};
    Vec3 fromPosition{0.0f};
    Quat fromRotation{1, 0, 0, 0};
  };
  bool DriverOn() const;
  void StartRecovery();
  void Blend(float w);

  std::vector<Segment> segments_;
  ObjectRef<GameObject> container_;
  // The pelvis was dynamic and the parts still hold the pose it left them in.
  bool lying_ = false;
  float recoverElapsed_ = -1.0f;
};

}  // namespace eng
