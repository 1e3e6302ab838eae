/*
 * Tests caller-owned bounding spheres against a camera and reports each change of visibility
 * through a callback. Construction registers the group with the render service when an engine is
 * current, and Dispose takes it out again. Evaluate compares each sphere's fresh result with the
 * flag kept from the last pass and calls back only where the two differ. The array has to be set
 * before the count, since the count is clamped to the capacity.
 */
#include "engine/render/culling.h"

#include "engine/core/log.h"
#include "engine/render/camera.h"
#include "engine/render/render_internal.h"

namespace eng {

CullingGroup::CullingGroup() {
  if (Engine::TryCurrent()) {
    RenderService::AddTo(RenderService::Get().cullingGroups, this);
    registered_ = true;
  }
}

CullingGroup::~CullingGroup() { Dispose(); }

void CullingGroup::Dispose() {
  if (registered_)
    if (auto* s = RenderService::Find()) RenderService::RemoveFrom(s->cullingGroups, this);
  registered_ = false;
  spheres_ = nullptr;
  capacity_ = count_ = 0;
  visible_.clear();
  onStateChanged = nullptr;
}

void CullingGroup::SetBoundingSpheres(BoundingSphere* array, int capacity) {
  spheres_ = array;
  capacity_ = array ? std::max(0, capacity) : 0;
  // A smaller array trims the count: 10 spheres in use and a new capacity of 6 leave 6. The flags
  // all restart as invisible, so spheres already in view are reported again.
  count_ = std::min(count_, capacity_);
  visible_.assign(static_cast<size_t>(capacity_), false);
}

void CullingGroup::SetBoundingSphereCount(int count) {
  if (count < 0 || count > capacity_) Log::Warning("CullingGroup: sphere count {} outside 0..{}", count, capacity_);
  int n = std::clamp(count, 0, capacity_);
  // Spheres leaving the group read as invisible again, so re-adding them reports them anew.
  for (int i = n; i < count_; ++i) visible_[static_cast<size_t>(i)] = false;
  count_ = n;
}

void CullingGroup::SetTargetCamera(Camera* c) { camera_ = c; }

bool CullingGroup::IsVisible(int i) const { return i >= 0 && i < count_ && visible_[static_cast<size_t>(i)]; }

void CullingGroup::Evaluate() {
  if (!enabled || !spheres_ || count_ == 0) return;
  Camera* cam = camera_ ? camera_.get() : Camera::main();
  if (!cam) return;
  CameraView view;
  view.Build(*cam);
  for (int i = 0; i < count_; ++i) {
    const BoundingSphere& s = spheres_[i];
    bool now = view.SphereVisible(s.position, s.radius);
    bool was = visible_[static_cast<size_t>(i)];
    if (now == was) continue;
    // Stored before the callback runs, so IsVisible called from inside it already gives the new
    // value.
    visible_[static_cast<size_t>(i)] = now;
    if (onStateChanged) onStateChanged({i, now, was});
    if (!spheres_ || i >= count_ - 1) break;  // the callback may dispose or shrink the group
  }
}

}  // namespace eng
