// Where the mouse or the first finger points onto a plane of the world, seen by the main camera.
#pragma once

#include "engine/core/math.h"

#include <optional>

namespace eng {
struct Plane;
struct Ray;
}  // namespace eng

namespace proto {

/// The ray of the main camera through the pointer; nothing without a main camera.
std::optional<eng::Ray> PointerRay();
/// The point of `plane` under the pointer; nothing when the ray misses it.
std::optional<eng::Vec3> PointerOnPlane(const eng::Plane& plane);

}  // namespace proto
