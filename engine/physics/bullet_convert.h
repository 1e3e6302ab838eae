// Conversions between our math types and Bullet's (internal).
#pragma once

#include "engine/core/math.h"

#include <LinearMath/btTransform.h>

namespace eng::phys {

inline btVector3 ToBt(const Vec3& v) { return {v.x, v.y, v.z}; }
inline Vec3 FromBt(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
// btQuaternion takes w last, while Quat's constructor takes it first: identity Quat(1, 0, 0, 0)
// becomes (0, 0, 0, 1).
inline btQuaternion ToBt(const Quat& q) { return {q.x, q.y, q.z, q.w}; }
inline Quat FromBt(const btQuaternion& q) { return Quat(q.w(), q.x(), q.y(), q.z()); }
// Carries no scale, and btTransform takes rotation before position, the reverse of the parameters
// here.
inline btTransform ToBt(const Vec3& p, const Quat& q) { return btTransform(ToBt(q), ToBt(p)); }

}  // namespace eng::phys
