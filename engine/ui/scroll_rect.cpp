/*
 * Moves a content rectangle inside a view and reports its place as a 0 to 1 position. Drags, the
 * wheel, leftover drag speed and SetNormalizedPosition all end in MoveContent, which clamps the
 * move in the view's local space, shifts the content's anchoredPosition and raises onValueChanged.
 * Measurements come from world corners, so LayoutChain has to run on the content first.
 */
#include "engine/core/time.h"
#include "engine/ui/controls.h"
#include "engine/ui/geometry.h"
#include "engine/ui/rect_transform.h"

#include <cmath>

namespace eng::ui {

namespace {
// The content's rectangle in the view's local space.
Rect BoundsIn(RectTransform& content, RectTransform& view) {
  Vec3 c[4];
  content.GetWorldCorners(c);
  // Starts inside out so the first corner sets both ends; a rotated content gets its upright
  // bounding box.
  Vec2 lo{1e30f}, hi{-1e30f};
  for (auto& w : c) {
    Vec3 l = view.transform().InverseTransformPoint(w);
    lo = glm::min(lo, Vec2(l));
    hi = glm::max(hi, Vec2(l));
  }
  return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}
}  // namespace

RectTransform* ScrollRect::View() const {
  if (viewport) return viewport.get();
  return GetComponent<RectTransform>();
}

Vec2 ScrollRect::Overflow() const {
  RectTransform* v = View();
  if (!content || !v) return Vec2(0);
  Rect b = BoundsIn(*content, *v), r = v->rect();
  return {std::max(0.0f, b.width - r.width), std::max(0.0f, b.height - r.height)};
}

void ScrollRect::MoveContent(Vec2 delta) {
  RectTransform* v = View();
  if (!content || !v) return;
  if (!horizontal) delta.x = 0;
  if (!vertical) delta.y = 0;
  LayoutChain(*content);
  Rect b = BoundsIn(*content, *v), r = v->rect();
  // Clamped movement: the content never leaves a gap at either end of the view.
  auto clampAxis = [](float lo, float size, float viewLo, float viewSize, float d, bool fromTop) {
    float nlo = lo + d;
    // Content that fits is pinned to the top or left whatever the move, which also keeps the clamp
    // bounds below in order.
    if (size <= viewSize) return fromTop ? (viewLo + viewSize - size) - lo : viewLo - lo;
    // With a view from 0 to 100 and content 300 long, the low edge may lie from -200 to 0, so a
    // move of 50 from -30 is cut to 30.
    nlo = std::clamp(nlo, viewLo + viewSize - size, viewLo);
    return nlo - lo;
  };
  Vec2 applied{clampAxis(b.x, b.width, r.x, r.width, delta.x, false),
               clampAxis(b.y, b.height, r.y, r.height, delta.y, true)};
  // Pinning can return a move even for a zero delta, so a locked axis is cleared again.
  if (!horizontal) applied.x = 0;
  if (!vertical) applied.y = 0;
  if (applied == Vec2(0)) return;
  // View units to the content's parent units (they are the same unless scaled in between).
  Vec3 w0 = v->transform().TransformPoint({0, 0, 0});
  Vec3 w1 = v->transform().TransformPoint({applied.x, applied.y, 0});
  Transform* parent = content->transform().parent();
  Vec3 p0 = parent ? parent->InverseTransformPoint(w0) : w0;
  Vec3 p1 = parent ? parent->InverseTransformPoint(w1) : w1;
  content->anchoredPosition += Vec2(p1 - p0);
  LayoutChain(*content);
  onValueChanged.Raise(normalizedPosition());
}

Vec2 ScrollRect::normalizedPosition() const {
  RectTransform* v = View();
  if (!content || !v) return Vec2(0);
  LayoutChain(*content);
  Rect b = BoundsIn(*content, *v), r = v->rect();
  Vec2 over = Overflow();
  float nx = over.x > 0 ? (r.x - b.x) / over.x : 0.0f;
  // y is 1 at the top: with 200 of overflow and the content's top 50 above the view's, 1 - 50 /
  // 200 gives 0.75.
  float ny = over.y > 0 ? 1.0f - (b.yMax() - r.yMax()) / over.y : 1.0f;
  return {Mathf::Clamp01(nx), Mathf::Clamp01(ny)};
}

void ScrollRect::SetNormalizedPosition(Vec2 n) {
  // normalizedPosition() must come first: its layout pass refreshes what Overflow() then measures.
  Vec2 cur = normalizedPosition(), over = Overflow();
  MoveContent({-(n.x - cur.x) * over.x, -(n.y - cur.y) * over.y});
}

void ScrollRect::OnBeginDrag(PointerEventData& d) {
  dragging_ = true;
  velocity_ = Vec2(0);
  prevPos_ = d.position;
}

void ScrollRect::OnDrag(PointerEventData& d) {
  RectTransform* v = View();
  if (!v || !dragging_) return;
  const CameraView* cam = d.camera ? &*d.camera : nullptr;
  Vec2 a, b;
  if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(*v, prevPos_, cam, a) ||
      !RectTransformUtility::ScreenPointToLocalPointInRectangle(*v, d.position, cam, b))
    return;
  prevPos_ = d.position;
  MoveContent(b - a);
  float dt = Time::unscaledDeltaTime();
  if (dt > 0) velocity_ = glm::mix(velocity_, (b - a) / dt, std::min(1.0f, dt * 10.0f));
}

void ScrollRect::OnEndDrag(PointerEventData&) { dragging_ = false; }

void ScrollRect::OnScroll(PointerEventData& d) {
  // Wheel up shows what is above: the content moves down.
  MoveContent({-d.scrollDelta.x * scrollSensitivity, -d.scrollDelta.y * scrollSensitivity});
}

void ScrollRect::LateUpdate() {
  if (dragging_ || !inertia || velocity_ == Vec2(0)) return;
  float dt = Time::unscaledDeltaTime();
  // The rate is the share of speed left after one second: 0.25 over half a second keeps 0.5, at
  // any frame rate.
  velocity_ *= std::pow(decelerationRate, dt);
  if (glm::length(velocity_) < 1.0f) {
    velocity_ = Vec2(0);
    return;
  }
  MoveContent(velocity_ * dt);
}

}  // namespace eng::ui
