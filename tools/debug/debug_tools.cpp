/*
 * Writes tagged log lines, formats byte counts and turns shapes into line segments for visual
 * debugging. For boxes, Corners numbers the 8 corners by bits and BoxEdges walks the edges,
 * handing each to a callback that either draws it at once or collects it for a single call with a
 * material. Arrows go through Arrow or ArrowGL, which both turn away a zero direction before
 * asking ArrowHead for the head's ends. No state is kept between calls, so the methods can be used
 * in any order.
 */
#include "tools/debug/debug_tools.h"

#include "engine/core/gameobject.h"
#include "engine/core/log.h"
#include "engine/core/screen.h"
#include "engine/core/transform.h"
#include "engine/physics/collider.h"
#include "engine/platform/platform.h"
#include "engine/render/debug_lines.h"
#include "engine/render/mesh.h"

#include <fmt/format.h>

#include <array>
#include <cmath>
#include <vector>

namespace Core {

using eng::Color;
using eng::Vec3;

// [SECTION] logs

void DebugTools::LogPathfinding(std::string_view text) { eng::Log::Info("Pathfinding: {}", text); }
// The isDebug switches are not tested here: a call logs whatever their setting, so the check is up
// to the caller.
void DebugTools::LogSaveLoad(std::string_view text) { eng::Log::Info("SaveLoad: {}", text); }
void DebugTools::LogSequence(std::string_view text) { eng::Log::Info("Sequence: {}", text); }
void DebugTools::LogTracking(std::string_view text) { eng::Log::Info("Tracking: {}", text); }

// The sense is the reverse of the standard assert: the caller passes the condition that means
// trouble, and false returns silently. With style None even a true condition does nothing.
void DebugTools::Assert(bool condition, std::string_view text, AssetStyle assetType) {
  if (!condition) return;
  switch (assetType) {
    case AssetStyle::Error:
      eng::Log::Error("ASSET ERROR {}", text);
      // Comes after the log call, so the message has been issued before execution stops.
      eng::Platform::BreakIfDebuggerAttached();
      break;
    case AssetStyle::Warning:
      eng::Log::Warning("ASSET WARNING {}", text);
      break;
    case AssetStyle::None:
      break;
  }
}

std::string DebugTools::byteToPrettySize(long long nbBytes) {
  const double bytes = static_cast<double>(nbBytes);
  struct Unit {
    float size;
    const char* name;
  };
  // Ordered from largest to smallest, because the loop stops at the first unit that fits.
  static constexpr std::array<Unit, 4> kUnits{{{OneTb, "Tb"}, {OneGb, "Gb"}, {OneMb, "Mb"}, {OneKb, "Kb"}}};
  std::string head;
  for (const Unit& u : kUnits) {
    // nearbyint rounds halves to the even neighbour under the default rounding mode.
    const double q = std::nearbyint(static_cast<float>(bytes / u.size));
    // A count that rounds to 1 moves on to the next smaller unit: 1048576 bytes is 1 Mb, so it
    // prints as "1024Kb (1048576 bytes)". 2560 bytes is 2.5 Kb and rounds to the even 2.
    if (q > 1.0) {
      head = fmt::format("{}{}", static_cast<long long>(q), u.name);
      break;
    }
  }
  // Reached by sizes below 1.5 Kb, by exactly 1.5 Kb never (it rounds to 2), and by zero and
  // negative counts, which exceed 1 in no unit.
  if (head.empty()) head = fmt::format("{}B", nbBytes);
  return fmt::format("{} ({} bytes)", head, nbBytes);
}

// [SECTION] drawing

namespace {

void Line(const Vec3& a, const Vec3& b, const Color& c) { eng::Debug::DrawLine(a, b, c); }

// The 12 edges of a box given by its 8 corners (bit 0: x, bit 1: y, bit 2: z).
template <class Emit>
void BoxEdges(const std::array<Vec3, 8>& c, Emit&& emit) {
  // An edge joins two corners whose numbers differ in one bit. Emitting only from the corner where
  // that bit is clear gives each edge once: corner 0 emits to 1, 2 and 4, corner 7 emits nothing.
  for (int i = 0; i < 8; ++i)
    for (int bit = 1; bit < 8; bit <<= 1)
      if (!(i & bit)) emit(c[i], c[i | bit]);
}

std::array<Vec3, 8> Corners(const Vec3& lo, const Vec3& hi) {
  std::array<Vec3, 8> c;
  // A set bit picks the hi coordinate, so corner 5 (bits 0 and 2) is (hi.x, lo.y, hi.z). BoxEdges
  // relies on this numbering.
  for (int i = 0; i < 8; ++i) c[i] = Vec3(i & 1 ? hi.x : lo.x, i & 2 ? hi.y : lo.y, i & 4 ? hi.z : lo.z);
  return c;
}

// The scale is the distance from the centre to each tip, so the figure spans twice that along each
// axis.
void PointFigure(const Vec3& pos, const Color& col, float scale) {
  const Vec3 u = pos + eng::Vec3s::up * scale, d = pos - eng::Vec3s::up * scale;
  const Vec3 r = pos + eng::Vec3s::right * scale, l = pos - eng::Vec3s::right * scale;
  const Vec3 f = pos + eng::Vec3s::forward * scale, b = pos - eng::Vec3s::forward * scale;
  // Three axes, then the octahedron's 12 edges.
  Line(u, d, col), Line(r, l, col), Line(f, b, col);
  // Each pole joins the four points around the middle, giving 8 edges; the next line closes the
  // ring with the other 4.
  for (const Vec3& pole : {u, d}) Line(pole, r, col), Line(pole, l, col), Line(pole, f, col), Line(pole, b, col);
  Line(r, f, col), Line(f, l, col), Line(l, b, col), Line(b, r, col);
}

void Arrow(const Vec3& pos, const Vec3& direction, const Color& color, float len, float angle) {
  // A zero direction has no heading from which to orient the head, so nothing is drawn.
  if (direction == Vec3(0)) return;
  Vec3 right, left;
  DebugTools::ArrowHead(pos, direction, len, angle, right, left);
  const Vec3 tip = pos + direction;
  Line(pos, tip, color);
  Line(tip, right, color);
  Line(tip, left, color);
}

// The vectors a and b span the circle's plane; they must be perpendicular and of unit length for
// the result to be round with the given radius.
void Circle(const Vec3& center, const Vec3& a, const Vec3& b, float radius, const Color& col) {
  constexpr int kSteps = 24;
  Vec3 prev = center + a * radius;
  // Starts at 1 because prev already holds the point at angle 0, and includes kSteps so that the
  // last 15 degree step closes the loop.
  for (int i = 1; i <= kSteps; ++i) {
    const float t = 6.2831853f * static_cast<float>(i) / kSteps;
    const Vec3 p = center + (a * std::cos(t) + b * std::sin(t)) * radius;
    Line(prev, p, col);
    prev = p;
  }
}

}  // namespace

// Does not check for a zero direction itself; Arrow and ArrowGL do so before calling. The length
// of direction is the length of the shaft, while arrowHeadLength is an absolute length that does
// not grow with it.
void DebugTools::ArrowHead(const Vec3& pos, const Vec3& direction, float arrowHeadLength, float arrowHeadAngle,
                           Vec3& right, Vec3& left) {
  const eng::Quat look = eng::LookRotation(direction);
  const Vec3 tip = pos + direction;
  // Turning by 180 degrees points back from the tip, and the angle opens the two lines to either
  // side. With length 0.25 and angle 20 the ends lie about 0.235 behind the tip and 0.086 to the
  // side.
  right = tip + look * eng::Euler(0, 180.0f + arrowHeadAngle, 0) * eng::Vec3s::forward * arrowHeadLength;
  left = tip + look * eng::Euler(0, 180.0f - arrowHeadAngle, 0) * eng::Vec3s::forward * arrowHeadLength;
}

void DebugTools::DrawCube(const Vec3& pos, const Color& col, const Vec3& scale) {
  BoxEdges(Corners(pos - scale * 0.5f, pos + scale * 0.5f), [&](const Vec3& a, const Vec3& b) { Line(a, b, col); });
}

void DebugTools::DrawCubeGL(const Vec3& pos, std::shared_ptr<eng::Material> mat, const Vec3& scale) {
  // The box is placed around pos plus half the scale, so pos is a corner here, whereas DrawCube
  // centres its box on pos.
  DrawBoundsGL(eng::Bounds{pos + scale * 0.5f, scale * 0.5f}, std::move(mat));
}

void DebugTools::DrawBoundsGL(const eng::Bounds& bound, std::shared_ptr<eng::Material> mat) {
  std::vector<Vec3> segments;
  // 12 edges with two end points each.
  segments.reserve(24);
  BoxEdges(Corners(bound.min(), bound.max()), [&](const Vec3& a, const Vec3& b) {
    segments.push_back(a);
    segments.push_back(b);
  });
  eng::Debug::DrawLines(segments, eng::Colors::white, std::move(mat));
}

void DebugTools::DrawRect(const eng::Rect& rect, const Color& col) {
  // The rectangle lies in the z = 0 plane, with its corners listed in order around the outline.
  const Vec3 a(rect.x, rect.y, 0), b(rect.xMax(), rect.y, 0), c(rect.xMax(), rect.yMax(), 0), d(rect.x, rect.yMax(), 0);
  Line(a, b, col), Line(b, c, col), Line(c, d, col), Line(d, a, col);
}

void DebugTools::DrawRect(const Vec3& pos, const Color& col, const eng::Vec2& scale) {
  // A rectangle lying on the ground, centred on pos.
  const float hx = scale.x * 0.5f, hz = scale.y * 0.5f;
  // The second component of scale runs along z, and all four corners keep the height of pos.
  const Vec3 a = pos + Vec3(-hx, 0, -hz), b = pos + Vec3(hx, 0, -hz), c = pos + Vec3(hx, 0, hz), d = pos + Vec3(-hx, 0, hz);
  Line(a, b, col), Line(b, c, col), Line(c, d, col), Line(d, a, col);
}

void DebugTools::DrawPoint(const Vec3& pos, const Color& col, float scale) { PointFigure(pos, col, scale); }
void DebugTools::PointForGizmo(const Vec3& pos, const Color& col, float scale) { PointFigure(pos, col, scale); }

void DebugTools::DrawCollider(const eng::Collider& collider, const Color& col) {
  const eng::Transform& t = collider.transform();
  if (auto* box = dynamic_cast<const eng::BoxCollider*>(&collider)) {
    const Vec3 h = box->size() * 0.5f;
    std::array<Vec3, 8> c = Corners(box->center() - h, box->center() + h);
    // The corners are built in local space and transformed one by one, so the drawn box follows
    // the object's rotation and a different scale on each axis.
    for (Vec3& p : c) p = t.TransformPoint(p);
    BoxEdges(c, [&](const Vec3& a, const Vec3& b) { Line(a, b, col); });
    return;
  }
  const Vec3 s = t.lossyScale();
  // Spheres and capsules take one scale for all axes, the largest by magnitude: a scale of (2, -3,
  // 1) gives 3. The absolute values keep a mirrored object from yielding a negative radius.
  const float maxScale = std::fmax(std::fabs(s.x), std::fmax(std::fabs(s.y), std::fabs(s.z)));
  const Vec3 center = t.TransformPoint(collider.center());
  const Vec3 x = t.right(), y = t.up(), z = t.forward();
  if (auto* sphere = dynamic_cast<const eng::SphereCollider*>(&collider)) {
    const float r = sphere->radius() * maxScale;
    Circle(center, x, y, r, col), Circle(center, y, z, r, col), Circle(center, z, x, r, col);
    return;
  }
  if (auto* capsule = dynamic_cast<const eng::CapsuleCollider*>(&collider)) {
    const Vec3 axis = capsule->direction() == eng::CapsuleCollider::X ? x
                      : capsule->direction() == eng::CapsuleCollider::Z ? z
                                                                         : y;
    // Any axis perpendicular to the capsule's own will do, so y serves unless the capsule itself
    // runs along y. The cross product then completes the frame for Circle.
    const Vec3 a = capsule->direction() == eng::CapsuleCollider::Y ? x : y;
    const Vec3 b = glm::cross(axis, a);
    const float r = capsule->radius() * maxScale;
    // Distance from the centre to each cap's centre. Height 2 and radius 0.5 at scale 1 give 0.5;
    // a height below the diameter is held at 0, which leaves a sphere's outline.
    const float half = std::fmax(capsule->height() * maxScale * 0.5f - r, 0.0f);
    const Vec3 top = center + axis * half, bottom = center - axis * half;
    Circle(top, a, b, r, col), Circle(bottom, a, b, r, col);
    for (const Vec3& side : {a, -a, b, -b}) Line(top + side * r, bottom + side * r, col);
    // Full circles in the plane of the axis, whose outer halves show the rounded caps.
    Circle(top, axis, a, r, col), Circle(bottom, axis, a, r, col);
    return;
  }
  // Hulls and meshes: the box around the shape's centre at the object's scale.
  DrawCube(center, col, s);
}

void DebugTools::ArrowForDebug(const Vec3& pos, const Vec3& direction, float len, float angle) {
  Arrow(pos, direction, eng::Colors::white, len, angle);
}
void DebugTools::ArrowForDebug(const Vec3& pos, const Vec3& direction, const Color& color, float len, float angle) {
  Arrow(pos, direction, color, len, angle);
}
void DebugTools::ArrowForGizmo(const Vec3& pos, const Vec3& direction, float len, float angle) {
  Arrow(pos, direction, eng::Colors::white, len, angle);
}
void DebugTools::ArrowForGizmo(const Vec3& pos, const Vec3& direction, const Color& color, float len, float angle) {
  Arrow(pos, direction, color, len, angle);
}
void DebugTools::ArrowForGizmoXZ(const Vec3& pos, const Vec3& direction, float len, float angle) {
  // Dropping y flattens the arrow; a purely vertical direction becomes zero, and Arrow then draws
  // nothing.
  Arrow(pos, Vec3(direction.x, 0, direction.z), eng::Colors::white, len, angle);
}

void DebugTools::ArrowGL(const Vec3& pos, const Vec3& direction, std::shared_ptr<eng::Material> mat, float len,
                         float angle) {
  if (direction == Vec3(0)) return;
  Vec3 right, left;
  ArrowHead(pos, direction, len, angle, right, left);
  const Vec3 tip = pos + direction;
  // The points are read in pairs, one per segment: the shaft, then the two head lines from the
  // tip.
  eng::Debug::DrawLines({pos, tip, tip, right, tip, left}, eng::Colors::white, std::move(mat));
}

void DebugTools::TransformGizmo(const eng::Transform& t, float size, float len, float angle) {
  TransformDebug(t, size, len, angle);
}

// Red, green and blue mark the right, up and forward axes. A size of 0 makes every direction zero,
// so no arrow appears.
void DebugTools::TransformDebug(const eng::Transform& t, float size, float len, float angle) {
  const Vec3 p = t.position();
  Arrow(p, t.right() * size, eng::Colors::red, len, angle);
  Arrow(p, t.up() * size, eng::Colors::green, len, angle);
  Arrow(p, t.forward() * size, eng::Colors::blue, len, angle);
}

}  // namespace Core
