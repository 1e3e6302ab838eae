/*
 * Places 2D circles and axis-aligned boxes in world space, tests pairs for overlap and registers
 * enabled colliders with the physics world. Position and scale are read from the transform on each
 * call, so a moved object needs no update here. The registration flag keeps repeated enable or
 * disable calls from adding or removing a collider twice.
 */
#include "engine/physics/collider2d.h"

#include "engine/core/gameobject.h"
#include "engine/physics/world_internal.h"

#include <cmath>

namespace eng {

Vec2 Collider2D::worldCenter() const {
  const Transform& t = transform();
  Vec3 s = t.lossyScale();
  Vec3 p = t.position();
  return Vec2(p.x + offset_.x * s.x, p.y + offset_.y * s.y);
}

float CircleCollider2D::worldRadius() const {
  Vec3 s = transform().lossyScale();
  return std::fabs(radius_) * std::max(std::fabs(s.x), std::fabs(s.y));
}

Vec2 BoxCollider2D::worldHalfSize() const {
  Vec3 s = transform().lossyScale();
  return glm::abs(size_ * Vec2(s.x, s.y)) * 0.5f;
}

bool Collider2D::Overlaps(const Collider2D& o) const {
  Vec2 a = worldCenter(), b = o.worldCenter();
  if (isCircle() && o.isCircle()) {
    float r = worldRadius() + o.worldRadius();
    // Comparing squares avoids a square root. Shapes that just touch count as overlapping, here
    // and in the other cases.
    return glm::dot(a - b, a - b) <= r * r;
  }
  if (!isCircle() && !o.isCircle()) {
    Vec2 d = glm::abs(a - b), h = worldHalfSize() + o.worldHalfSize();
    return d.x <= h.x && d.y <= h.y;
  }
  const Collider2D& circle = isCircle() ? *this : o;
  const Collider2D& box = isCircle() ? o : *this;
  Vec2 c = circle.worldCenter(), bc = box.worldCenter(), h = box.worldHalfSize();
  // Nearest point of the box to the circle's centre. With half size 1 at the origin, a centre at
  // (2, 0) gives (1, 0), so radius 1 just touches. A centre inside the box gives itself and
  // distance 0.
  Vec2 closest = glm::clamp(c, bc - h, bc + h);
  float r = circle.worldRadius();
  return glm::dot(c - closest, c - closest) <= r * r;
}

void Collider2D::OnEnable() {
  if (registered_.value) return;
  phys::CurrentWorld().Add2D(this);
  registered_.value = true;
}

void Collider2D::OnDisable() {
  if (!registered_.value) return;
  phys::CurrentWorld().Remove2D(this);
  registered_.value = false;
}

}  // namespace eng
