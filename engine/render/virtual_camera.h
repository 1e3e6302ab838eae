// Virtual cameras with priorities, and the brain on the real camera that shows the highest
// priority one and blends to a newly chosen one with its default blend.
#pragma once

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/transform.h"

namespace eng {

class Camera;

/// Blend curves: HardIn eases out of the old shot and cuts hard into the new one, HardOut the
/// reverse, EaseInOut eases both ends, Cut switches at once.
enum class CameraBlendStyle { Cut, EaseInOut, EaseIn, EaseOut, HardIn, HardOut, Linear };

struct CameraBlendDefinition {
  CameraBlendStyle style = CameraBlendStyle::EaseInOut;
  float time = 2.0f;
  /// Blend weight of the new camera at a fraction t of the blend.
  float Evaluate(float t) const;
};

/// Where a camera would be: position, rotation and lens.
struct CameraState {
  Vec3 position{0};
  Quat rotation{1, 0, 0, 0};
  float fieldOfView = 60.0f;
  static CameraState Lerp(const CameraState& a, const CameraState& b, float t);
};

/// A shot: the brain shows the enabled virtual camera of highest priority (ties: the one
/// enabled last). Follows and looks at optional targets, else uses its own transform.
class VirtualCamera final : public Behaviour {
  ENGINE_COMPONENT(VirtualCamera)
 public:
  int priority() const { return priority_; }
  void SetPriority(int p) { priority_ = p; }

  ObjectRef<Transform> follow;
  ObjectRef<Transform> lookAt;
  /// Offset from the follow target in world axes.
  Vec3 followOffset{0, 5, -8};
  /// Seconds to close most of the gap to the follow target (0: rigid).
  float followDamping = 0.0f;
  float fieldOfView = 60.0f;

  /// The shot this frame (updates the damped follow position once per frame).
  CameraState State();
  /// Forget damping history (after a teleport of the target).
  void OnTargetObjectWarped() { hasPrevious_ = false; }
  uint64_t activationIndex() const { return activation_; }

  void OnEnable() override;
  void OnDisable() override;

 private:
  int priority_ = 10;
  uint64_t activation_ = 0;
  bool hasPrevious_ = false;
  Vec3 previous_{0};
  long long stateFrame_ = -1;
  CameraState cached_;
};

/// Drives the camera on its object from the virtual cameras (after every LateUpdate).
class CameraBrain final : public Behaviour {
  ENGINE_COMPONENT(CameraBrain)
 public:
  CameraBlendDefinition defaultBlend;
  /// Blend with unscaled time (keeps moving while the game is paused).
  bool ignoreTimeScale = false;
  /// Added to every pose in the camera's own axes (a shake): the brain poses the camera after
  /// every LateUpdate, so an offset written onto the transform would be lost.
  Vec3 poseOffset{0};

  VirtualCamera* ActiveVirtualCamera() const { return active_.get(); }
  bool IsBlending() const { return blending_; }
  /// Elapsed part of the current blend in [0, 1] (1 when not blending).
  float blendProgress() const;
  /// Raised with (new, previous) when the shown virtual camera changes.
  Event<VirtualCamera*, VirtualCamera*> cameraActivated;

  void OnEnable() override;
  void OnDisable() override;
  /// Picks the camera, advances the blend and poses the camera (the render module calls it).
  void ManualUpdate();

 private:
  VirtualCamera* Pick() const;
  void Apply(const CameraState& s);
  ObjectRef<VirtualCamera> active_;
  ObjectRef<VirtualCamera> from_;
  CameraState fromSnapshot_;
  bool fromIsSnapshot_ = false;
  bool blending_ = false;
  float elapsed_ = 0, duration_ = 0;
  CameraBlendDefinition blend_;
  CameraState last_;
};

}  // namespace eng
