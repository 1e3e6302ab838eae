/*
 * Resizes a hair segment, either at once or by a routine that eases the visible parts frame by
 * frame. SetLength stops the running blend first, so two routines don't write the parts in turn.
 */
#include "prototypes/hair/hair_segment.h"

#include "engine/core/gameobject.h"
#include "engine/core/time.h"
#include "engine/render/renderer.h"
#include "engine/tween/ease.h"

namespace proto {

void HairSegment::SetLength(float length, float time) {
  _blend.Stop();
  const float from = Length;
  Length = length;
  // A disabled segment takes the final size directly instead of relying on a routine.
  if (time <= 0.0f || !isActiveAndEnabled()) {
    SetLengthInternal(length);
    return;
  }
  _blend = StartRoutine(BlendLength(from, length, time));
}

eng::Routine HairSegment::BlendLength(float from, float to, float time) {
  float elapsed = 0.0f;
  for (;;) {
    elapsed += eng::Time::deltaTime();
    if (elapsed >= time) break;
    SetLengthInternal(eng::Mathf::LerpUnclamped(from, to, eng::EaseValue(eng::Ease::InOutSine, elapsed / time)));
    co_await eng::NextFrame{};
  }
  // Lands on the exact target, since the loop breaks before showing a value at or past the end.
  SetLengthInternal(to);
}

void HairSegment::SetLengthInternal(float length) {
  _shown = length;
  // A length of 2 puts the sphere at x 1 and scales the 2-high mesh by 1.
  if (EndSphere) EndSphere->SetLocalPosition(eng::Vec3(0.5f * length, 0, 0));
  if (Cylinder) {
    eng::Vec3 s = Cylinder->localScale();
    Cylinder->SetLocalScale(eng::Vec3(s.x, 0.5f * length, s.z));
  }
}

void HairSegment::SetMaterial(const std::shared_ptr<eng::Material>& material) {
  for (eng::Transform* t : {EndSphere.get(), Cylinder.get()})
    if (t)
      if (auto* r = t->gameObject().GetComponent<eng::MeshRenderer>()) r->SetSharedMaterial(material);
}

}  // namespace proto
