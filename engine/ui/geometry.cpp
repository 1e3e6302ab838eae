/*
 * Converts between screen points and the planes of UI elements by casting a ray through the point
 * and intersecting it with the element's plane. With a camera the ray comes from that camera;
 * without one it runs straight along z. The public functions run LayoutChain first, because the
 * transform and rectangle they read depend on it, and most then pick a camera and go through
 * HitPlane.
 */
#include "engine/ui/geometry.h"

#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_internal.h"

#include <cmath>

namespace eng::ui {

void detail::ScreenRay(const Vec2& p, const CameraView* cam, Vec3& origin, Vec3& dir) {
  if (cam) {
    cam->ScreenPointToRay(p, origin, dir);
  } else {
    // The point's x and y pass through unchanged: an unrotated element at z = 0 is met at distance
    // 1e5, at world (p.x, p.y, 0).
    origin = {p.x, p.y, -1.0e5f};
    dir = {0, 0, 1};
  }
}

bool detail::HitPlaneRay(const Transform& t, const Vec3& origin, const Vec3& dir, Vec3* world, Vec2* local) {
  Vec3 n = t.rotation() * Vec3s::forward;
  float denom = glm::dot(n, dir);
  // A ray almost parallel to the plane has no usable intersection, and the division below would
  // blow up. The outputs stay untouched then.
  if (std::fabs(denom) < 1e-6f) return false;
  float dist = glm::dot(t.position() - origin, n) / denom;
  Vec3 w = origin + dir * dist;
  if (world) *world = w;
  if (local) {
    Vec3 l = t.InverseTransformPoint(w);
    *local = {l.x, l.y};
  }
  return true;
}

bool detail::HitPlane(const RectTransform& rt, const Vec2& p, const CameraView* cam, Vec3* world, Vec2* local) {
  Vec3 origin, dir;
  ScreenRay(p, cam, origin, dir);
  return HitPlaneRay(rt.transform(), origin, dir, world, local);
}

std::optional<CameraView> detail::CameraFor(const RectTransform& rt) {
  Canvas* c = rt.canvas();
  return c ? c->GetCamera() : std::nullopt;
}

namespace {
// The result may point into `storage`, so the caller has to keep that variable alive while using
// it. Null means overlay.
const CameraView* Resolve(RectTransform& rt, const CameraView* given, std::optional<CameraView>& storage) {
  if (given) return given;
  storage = detail::CameraFor(rt);
  return storage ? &*storage : nullptr;
}
}  // namespace

bool RectTransformUtility::RectangleContainsScreenPoint(RectTransform& rt, const Vec2& p, const CameraView* camera) {
  LayoutChain(rt);
  std::optional<CameraView> cam;
  Vec2 local;
  if (!detail::HitPlane(rt, p, Resolve(rt, camera, cam), nullptr, &local)) return false;
  Rect r = rt.rect();
  // All four edges count as inside, so a point on the border shared by two elements is in both.
  return local.x >= r.x && local.x <= r.xMax() && local.y >= r.y && local.y <= r.yMax();
}

bool RectTransformUtility::ScreenPointToLocalPointInRectangle(RectTransform& rt, const Vec2& p, const CameraView* camera,
                                                              Vec2& localPoint) {
  LayoutChain(rt);
  std::optional<CameraView> cam;
  return detail::HitPlane(rt, p, Resolve(rt, camera, cam), nullptr, &localPoint);
}

bool RectTransformUtility::ScreenPointToWorldPointInRectangle(RectTransform& rt, const Vec2& p, const CameraView* camera,
                                                              Vec3& worldPoint) {
  LayoutChain(rt);
  std::optional<CameraView> cam;
  return detail::HitPlane(rt, p, Resolve(rt, camera, cam), &worldPoint, nullptr);
}

Vec2 RectTransformUtility::WorldToScreenPoint(const CameraView* camera, const Vec3& world) {
  if (!camera) return {world.x, world.y};
  Vec3 s = camera->WorldToScreenPoint(world);
  return {s.x, s.y};
}

Vec2 ScreenPositionOf(RectTransform& rt) {
  LayoutChain(rt);
  auto cam = detail::CameraFor(rt);
  return RectTransformUtility::WorldToScreenPoint(cam ? &*cam : nullptr, rt.transform().position());
}

Vec3 WorldPointUnder(RectTransform& rt, const CameraView& worldCamera, float distance) {
  return worldCamera.ScreenToWorldPoint(ScreenPositionOf(rt), distance);
}

}  // namespace eng::ui
