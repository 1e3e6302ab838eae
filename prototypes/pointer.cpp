/*
 * Casts a ray from the main camera through the pointer's screen position and meets it with a
 * plane; a missing camera passes on as an empty result.
 */
#include "prototypes/pointer.h"

#include "engine/input/input.h"
#include "engine/render/camera.h"

namespace proto {

std::optional<eng::Ray> PointerRay() {
  eng::Camera* cam = eng::Camera::main();
  if (!cam) return std::nullopt;
  return cam->ScreenPointToRay(eng::Input::mousePosition());
}

std::optional<eng::Vec3> PointerOnPlane(const eng::Plane& plane) {
  auto ray = PointerRay();
  float enter = 0.0f;
  if (!ray || !plane.Raycast(*ray, enter)) return std::nullopt;
  return ray->GetPoint(enter);
}

}  // namespace proto
