/*
 * Implements damping, vector and rotation helpers that take and return angles in degrees,
 * switching to radians around the trigonometric calls. Input without a usable direction gets a
 * fixed fallback, such as the identity rotation, instead of a division by zero. Nothing is stored
 * between calls: the damping functions keep their speed in the caller's `velocity`, which must be
 * handed back unchanged on the next step.
 */
#include "engine/core/math.h"

#include <glm/gtc/matrix_transform.hpp>

namespace eng {

float Mathf::SmoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime,
                        float maxSpeed) {
  smoothTime = std::max(0.0001f, smoothTime);
  float omega = 2.0f / smoothTime;
  float x = omega * deltaTime;
  float exp = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
  float change = current - target;
  float originalTo = target;
  float maxChange = maxSpeed * smoothTime;
  // Capping the remaining distance caps the speed; the default infinite maxSpeed leaves it as it
  // is. The target is then moved to match the capped distance, which is why the real one is kept
  // in originalTo.
  change = Clamp(change, -maxChange, maxChange);
  target = current - change;
  float temp = (velocity + omega * change) * deltaTime;
  velocity = (velocity - omega * temp) * exp;
  float output = target + (change + temp) * exp;
  // Never overshoot the original target.
  if ((originalTo - current > 0.0f) == (output > originalTo)) {
    output = originalTo;
    velocity = deltaTime > 0.0f ? (output - originalTo) / deltaTime : 0.0f;
  }
  return output;
}

float Mathf::SmoothDampAngle(float current, float target, float& velocity, float smoothTime, float deltaTime,
                             float maxSpeed) {
  // Moves the target to within half a turn of current: from 350 to 10 the difference is 20, so the
  // target becomes 370. The result can therefore leave [0, 360).
  target = current + DeltaAngle(current, target);
  return SmoothDamp(current, target, velocity, smoothTime, deltaTime, maxSpeed);
}

Vec3 MoveTowards(const Vec3& current, const Vec3& target, float maxDistance) {
  Vec3 d = target - current;
  float dist = glm::length(d);
  // The second test keeps the division below away from a near-zero length.
  if (dist <= maxDistance || dist < 1e-6f) return target;
  return current + d / dist * maxDistance;
}

Vec3 ClampMagnitude(const Vec3& v, float maxLength) {
  float m = glm::length(v);
  return m > maxLength && m > 0.0f ? v * (maxLength / m) : v;
}

Vec3 ProjectOnPlane(const Vec3& v, const Vec3& normal) {
  float sq = glm::dot(normal, normal);
  // Dividing by the squared length means the normal need not be a unit vector; one with almost no
  // length leaves v unchanged.
  if (sq < 1e-12f) return v;
  return v - normal * (glm::dot(v, normal) / sq);
}

float Angle(const Vec3& from, const Vec3& to) {
  float denom = std::sqrt(glm::dot(from, from) * glm::dot(to, to));
  if (denom < 1e-15f) return 0.0f;
  // Rounding can push the quotient just past 1, where acos would return NaN.
  float c = Mathf::Clamp(glm::dot(from, to) / denom, -1.0f, 1.0f);
  return std::acos(c) * Mathf::Rad2Deg;
}

float SignedAngle(const Vec3& from, const Vec3& to, const Vec3& axis) {
  float a = Angle(from, to);
  // A zero product counts as positive, so exactly opposite directions give +180.
  float s = glm::dot(axis, glm::cross(from, to)) >= 0.0f ? 1.0f : -1.0f;
  return a * s;
}

Vec3 SmoothDamp(const Vec3& current, const Vec3& target, Vec3& velocity, float smoothTime, float deltaTime,
                float maxSpeed) {
  Vec3 out;
  // Each axis is damped on its own, so maxSpeed limits each component and not the length of the
  // velocity.
  for (int i = 0; i < 3; ++i) out[i] = Mathf::SmoothDamp(current[i], target[i], velocity[i], smoothTime, deltaTime, maxSpeed);
  return out;
}

Quat AngleAxis(float degrees, const Vec3& axis) {
  Vec3 n = Normalized(axis);
  // The exact comparison works because Normalized returns exactly zero for a vector that is too
  // short.
  if (n == Vec3(0)) return kIdentity;
  return glm::angleAxis(degrees * Mathf::Deg2Rad, n);
}

// The product AngleAxis(y, up) * AngleAxis(x, right) * AngleAxis(z, forward), written out.
Quat Euler(float x, float y, float z) {
  const float hx = x * Mathf::Deg2Rad * 0.5f, hy = y * Mathf::Deg2Rad * 0.5f, hz = z * Mathf::Deg2Rad * 0.5f;
  // Most rotations turn about one axis: a zero angle needs no sine and cosine (cos(±0) is 1 and
  // sin(±0) is ±0 exactly, so the result is the same to the bit).
  auto cosOf = [](float h) { return h == 0.0f ? 1.0f : std::cos(h); };
  auto sinOf = [](float h) { return h == 0.0f ? h : std::sin(h); };
  const float cx = cosOf(hx), sx = sinOf(hx), cy = cosOf(hy), sy = sinOf(hy);
  const float cz = cosOf(hz), sz = sinOf(hz);
  // Quat takes w first. With only y = 90, hy is 45 degrees and the result is (0.707, 0, 0.707, 0),
  // which turns +z to +x.
  return Quat(cy * cx * cz + sy * sx * sz, cy * sx * cz + sy * cx * sz, sy * cx * cz - cy * sx * sz,
              cy * cx * sz - sy * sx * cz);
}

namespace {
float Wrap360(float a) {
  a = std::fmod(a, 360.0f);
  if (a < 0.0f) a += 360.0f;
  // Adding 360 to a tiny negative angle can round to 360 itself, so values this close to the top
  // become 0 and the result stays below 360.
  if (a >= 360.0f - 1e-4f) a = 0.0f;
  return a;
}
}  // namespace

Vec3 EulerAngles(const Quat& qIn) {
  Quat q = glm::normalize(qIn);
  // Rotation matrix of q (column-major glm): R = Ry * Rx * Rz.
  glm::mat3 m = glm::mat3_cast(q);
  // For R = Ry(y) Rx(x) Rz(z): m[2][1] (row 1, col 2) = -sin x.
  float sx = -m[2][1];
  sx = Mathf::Clamp(sx, -1.0f, 1.0f);
  float x = std::asin(sx);
  float y, z;
  // The limit is reached at about 89.2 degrees of pitch. Below it cos x is positive and cancels
  // out of both atan2 calls; near 90 degrees it vanishes and y and z can no longer be told apart.
  if (std::fabs(sx) < 0.9999f) {
    y = std::atan2(m[2][0], m[2][2]);
    z = std::atan2(m[0][1], m[1][1]);
  } else {
    // Gimbal lock: put all the remaining rotation into y.
    y = std::atan2(-m[0][2], m[0][0]);
    z = 0.0f;
  }
  return {Wrap360(x * Mathf::Rad2Deg), Wrap360(y * Mathf::Rad2Deg), Wrap360(z * Mathf::Rad2Deg)};
}

Quat LookRotation(const Vec3& forward, const Vec3& up) {
  Vec3 f = Normalized(forward);
  if (f == Vec3(0)) return kIdentity;
  Vec3 r = glm::cross(up, f);  // right = up x forward in this frame
  if (SqrMagnitude(r) < 1e-10f) {
    // forward parallel to up: pick any perpendicular right.
    r = glm::cross(std::fabs(f.x) < 0.9f ? Vec3s::right : Vec3s::forward, f);
    r = glm::cross(f, r);
  }
  r = Normalized(r);
  Vec3 u = glm::cross(f, r);
  glm::mat3 m(r, u, f);  // columns: images of +x, +y, +z
  return glm::normalize(glm::quat_cast(m));
}

Quat FromToRotation(const Vec3& from, const Vec3& to) {
  Vec3 a = Normalized(from), b = Normalized(to);
  if (a == Vec3(0) || b == Vec3(0)) return kIdentity;
  float d = glm::dot(a, b);
  if (d > 1.0f - 1e-6f) return kIdentity;
  // For opposite directions the cross product vanishes, so this makes a half turn about an axis
  // perpendicular to a, trying another base axis if a lies along x.
  if (d < -1.0f + 1e-6f) {
    Vec3 axis = glm::cross(Vec3s::right, a);
    if (SqrMagnitude(axis) < 1e-6f) axis = glm::cross(Vec3s::up, a);
    return glm::angleAxis(Mathf::PI, Normalized(axis));
  }
  Vec3 c = glm::cross(a, b);
  // Normalising (1 + cos, cross) yields the half-angle quaternion without trigonometry: at 90
  // degrees w is 1 / sqrt(2), the cosine of 45.
  return glm::normalize(Quat(1.0f + d, c.x, c.y, c.z));
}

float Angle(const Quat& a, const Quat& b) {
  // q and -q are the same rotation, so the sign of the dot product is dropped.
  float d = std::fabs(glm::dot(glm::normalize(a), glm::normalize(b)));
  d = std::min(d, 1.0f);
  return d > 1.0f - 1e-6f ? 0.0f : std::acos(d) * 2.0f * Mathf::Rad2Deg;
}

Quat SlerpUnclamped(const Quat& a, const Quat& bIn, float t) {
  Quat b = bIn;
  if (glm::dot(a, b) < 0.0f) b = -b;  // shortest path
  return glm::normalize(glm::slerp(a, b, t));
}

Quat Slerp(const Quat& a, const Quat& b, float t) { return SlerpUnclamped(a, b, Mathf::Clamp01(t)); }

Quat RotateTowards(const Quat& from, const Quat& to, float maxDegrees) {
  float angle = Angle(from, to);
  // Angle returns exactly 0 for nearly equal rotations, which ends the motion on `to` and avoids
  // dividing by zero.
  if (angle == 0.0f) return to;
  return SlerpUnclamped(from, to, std::min(1.0f, maxDegrees / angle));
}

Mat4 TRS(const Vec3& position, const Quat& rotation, const Vec3& scale) {
  Mat4 m = glm::mat4_cast(rotation);
  // Scaling the columns equals rotation * scale, so the scale acts along the object's own axes.
  m[0] *= scale.x;
  m[1] *= scale.y;
  m[2] *= scale.z;
  m[3] = Vec4(position, 1.0f);
  return m;
}

}  // namespace eng
