/*
 * Poses the real camera from the enabled virtual cameras. A virtual camera registers with the
 * render service while enabled and works out its shot at most once per frame. The brain picks the
 * winner, asks it for that shot, mixes it with the outgoing camera's shot or a stored pose while a
 * blend runs, and writes the result to its own transform and Camera.
 */
#include "engine/render/virtual_camera.h"

#include "engine/core/gameobject.h"
#include "engine/core/time.h"
#include "engine/render/camera.h"
#include "engine/render/render_internal.h"

namespace eng {

float CameraBlendDefinition::Evaluate(float t) const {
  t = Mathf::Clamp01(t);
  switch (style) {
    case CameraBlendStyle::Cut: return 1.0f;
    case CameraBlendStyle::Linear: return t;
    case CameraBlendStyle::EaseInOut: return t * t * (3.0f - 2.0f * t);
    // Hermite curves with the end slopes of the named styles.
    case CameraBlendStyle::EaseIn: return -t * t * t + t * t + t;
    // Starts with slope 0 and arrives with slope 1, while EaseIn starts with 1 and arrives with 0;
    // at t = 0.5 this gives 0.375 and EaseIn 0.625.
    case CameraBlendStyle::EaseOut: return -t * t * t + 2.0f * t * t;
    case CameraBlendStyle::HardIn: return t * t;
    case CameraBlendStyle::HardOut: return 1.0f - (1.0f - t) * (1.0f - t);
  }
  return t;
}

CameraState CameraState::Lerp(const CameraState& a, const CameraState& b, float t) {
  return {LerpUnclamped(a.position, b.position, t), Slerp(a.rotation, b.rotation, t),
          Mathf::LerpUnclamped(a.fieldOfView, b.fieldOfView, t)};
}

// [SECTION] virtual camera

void VirtualCamera::OnEnable() {
  auto& s = RenderService::Get();
  // Each enable takes a higher number, which is how Pick lets the camera enabled last win a tie.
  activation_ = ++s.activationCounter;
  // A camera enabled again starts right at its target instead of gliding in from an old position.
  hasPrevious_ = false;
  RenderService::AddTo(s.virtualCameras, this);
}
void VirtualCamera::OnDisable() {
  if (auto* s = RenderService::Find()) RenderService::RemoveFrom(s->virtualCameras, this);
}

CameraState VirtualCamera::State() {
  // The damping step must run once per frame however often the shot is asked for. Changes made
  // after the first call show in the next frame.
  if (stateFrame_ == Time::frameCount()) return cached_;
  stateFrame_ = Time::frameCount();
  CameraState s;
  s.fieldOfView = fieldOfView;
  s.position = transform().position();
  s.rotation = transform().rotation();
  if (Transform* f = follow.get()) {
    Vec3 want = f->position() + followOffset;
    if (followDamping > 0 && hasPrevious_) {
      // Exponential approach, so the result hardly depends on the frame rate: with a damping of 1,
      // one second closes 1 - e^-3, about 95 % of the gap.
      float k = 1.0f - std::exp(-Time::deltaTime() * 3.0f / followDamping);
      want = LerpUnclamped(previous_, want, k);
    }
    previous_ = want;
    hasPrevious_ = true;
    s.position = want;
    // Keep the transform on the shot so scripts reading it see where the camera would be.
    transform().SetPosition(want);
  }
  if (Transform* l = lookAt.get()) {
    Vec3 d = l->position() - s.position;
    // With the target at the camera's own position there is no direction to look in, so the
    // transform's rotation stays.
    if (SqrMagnitude(d) > 1e-8f) {
      s.rotation = LookRotation(d);
      transform().SetRotation(s.rotation);
    }
  }
  cached_ = s;
  return s;
}

// [SECTION] brain

void CameraBrain::OnEnable() { RenderService::AddTo(RenderService::Get().brains, this); }
void CameraBrain::OnDisable() {
  if (auto* s = RenderService::Find()) RenderService::RemoveFrom(s->brains, this);
}

float CameraBrain::blendProgress() const {
  if (!blending_ || duration_ <= 0) return 1.0f;
  return Mathf::Clamp01(elapsed_ / duration_);
}

VirtualCamera* CameraBrain::Pick() const {
  VirtualCamera* best = nullptr;
  auto* s = RenderService::Find();
  if (!s) return nullptr;
  for (VirtualCamera* v : s->virtualCameras) {
    if (!v->isActiveAndEnabled()) continue;
    if (!best || v->priority() > best->priority() ||
        (v->priority() == best->priority() && v->activationIndex() > best->activationIndex()))
      best = v;
  }
  return best;
}

void CameraBrain::ManualUpdate() {
  float dt = ignoreTimeScale ? Time::unscaledDeltaTime() : Time::deltaTime();
  VirtualCamera* pick = Pick();
  VirtualCamera* current = active_.get();
  if (pick != current) {
    // The first camera to appear, or losing the last one, switches at once because one side of the
    // blend is missing.
    if (current && pick && defaultBlend.style != CameraBlendStyle::Cut && defaultBlend.time > 0) {
      // Blending again mid-blend starts from where the camera is now.
      if (blending_) {
        fromSnapshot_ = last_;
        fromIsSnapshot_ = true;
        from_ = nullptr;
      } else {
        from_ = current;
        fromIsSnapshot_ = false;
      }
      blending_ = true;
      elapsed_ = 0;
      duration_ = defaultBlend.time;
      blend_ = defaultBlend;
    } else {
      blending_ = false;
    }
    active_ = pick;
    cameraActivated.Raise(pick, current);
  }
  VirtualCamera* live = active_.get();
  // Without a virtual camera the real one stays where it was last put.
  if (!live) return;
  CameraState target = live->State();
  if (blending_) {
    elapsed_ += dt;
    // An outgoing camera is evaluated anew each frame, so it keeps following its target during the
    // blend. If it is gone, the target pose takes its place.
    CameraState start = fromIsSnapshot_ ? fromSnapshot_ : (from_ ? from_->State() : target);
    if (elapsed_ >= duration_ - 1e-4f) {  // frame times add up to a hair under the duration
      blending_ = false;
      Apply(target);
    } else {
      Apply(CameraState::Lerp(start, target, blend_.Evaluate(elapsed_ / duration_)));
    }
  } else {
    Apply(target);
  }
}

void CameraBrain::Apply(const CameraState& s) {
  // Stored without poseOffset, so a blend that starts from this pose does not add the offset
  // twice.
  last_ = s;
  transform().SetPositionAndRotation(s.position + s.rotation * poseOffset, s.rotation);
  if (auto* cam = GetComponent<Camera>()) cam->fieldOfView = s.fieldOfView;
}

}  // namespace eng
