/*
 * Turns a camera's pose and lens settings into matrices, frustum planes and conversions between
 * world, viewport (0 to 1) and pixel coordinates. Conversions to and from the screen go through
 * the viewport, and each call computes from the current transform, so nothing here needs
 * refreshing when a camera moves. CameraView is the exception: Build takes a snapshot, and its
 * visibility tests use that until the next Build. Cameras and lights enter the render service's
 * lists when enabled and leave them when disabled.
 */
#include "engine/render/camera.h"

#include "engine/core/gameobject.h"
#include "engine/render/render_internal.h"

#include <glm/gtc/matrix_transform.hpp>

namespace eng {

// The plane holds points where dot(normal, p) + distance = 0. For normal (0,1,0), distance -2 and
// a ray going straight down from y = 5, `enter` is -3 / -1 = 3. A plane behind the origin returns
// false but leaves a negative `enter`.
bool Plane::Raycast(const Ray& ray, float& enter) const {
  float vdot = glm::dot(ray.direction, normal);
  float ndot = -glm::dot(ray.origin, normal) - distance;
  if (std::fabs(vdot) < 1e-6f) {
    enter = 0;
    return false;
  }
  enter = ndot / vdot;
  return enter > 0;
}

// [SECTION] camera

Camera* Camera::main() {
  auto* s = RenderService::Find();
  if (!s) return nullptr;
  // With several tagged cameras active, the first in the list wins.
  for (Camera* c : s->cameras)
    if (c->isActiveAndEnabled() && c->gameObject().CompareTag("MainCamera")) return c;
  return nullptr;
}

std::vector<Camera*> Camera::allCameras() {
  std::vector<Camera*> out;
  if (auto* s = RenderService::Find())
    for (Camera* c : s->cameras)
      if (c->isActiveAndEnabled()) out.push_back(c);
  return out;
}

void Camera::OnEnable() { RenderService::AddTo(RenderService::Get().cameras, this); }
void Camera::OnDisable() {
  if (auto* s = RenderService::Find()) RenderService::RemoveFrom(s->cameras, this);
}

Rect Camera::pixelRect() const {
  float w = targetTexture ? static_cast<float>(targetTexture->width()) : static_cast<float>(Screen::width());
  float h = targetTexture ? static_cast<float>(targetTexture->height()) : static_cast<float>(Screen::height());
  return {rect.x * w, rect.y * h, rect.width * w, rect.height * h};
}
// At least one pixel, so aspect() never divides by zero.
int Camera::pixelWidth() const { return std::max(1, static_cast<int>(pixelRect().width)); }
int Camera::pixelHeight() const { return std::max(1, static_cast<int>(pixelRect().height)); }
float Camera::aspect() const { return static_cast<float>(pixelWidth()) / static_cast<float>(pixelHeight()); }

Mat4 Camera::worldToCameraMatrix() const {
  // Our world is left-handed with the camera looking along its +z, so the inverse of the
  // camera's pose (without scale) is already a left-handed view matrix.
  return glm::inverse(TRS(transform().position(), transform().rotation(), Vec3(1)));
}

Mat4 Camera::projectionMatrix() const {
  // Far is kept beyond near, since an empty depth range would divide by zero in the projection.
  float n = std::max(1e-4f, nearClipPlane), f = std::max(n + 1e-3f, farClipPlane);
  if (orthographic) {
    // The size is half the height: 5 at aspect 2 shows an area 20 wide and 10 high.
    float h = orthographicSize, w = h * aspect();
    return glm::orthoLH_NO(-w, w, -h, h, n, f);
  }
  return glm::perspectiveLH_NO(fieldOfView * Mathf::Deg2Rad, aspect(), n, f);
}

Vec3 Camera::WorldToViewportPoint(const Vec3& world) const {
  Vec4 view = worldToCameraMatrix() * Vec4(world, 1.0f);
  Vec4 clip = projectionMatrix() * view;
  float w = orthographic ? 1.0f : clip.w;
  if (std::fabs(w) < 1e-8f) w = 1e-8f;
  Vec3 ndc = Vec3(clip) / w;
  // z is the distance along the camera's forward, not clip depth, which is what
  // ViewportToWorldPoint expects back. In perspective a point behind the camera has negative z and
  // mirrored x and y, so check z before using them.
  return {ndc.x * 0.5f + 0.5f, ndc.y * 0.5f + 0.5f, view.z};
}

Vec3 Camera::ViewportToWorldPoint(const Vec3& v) const {
  // z is the distance along the camera's forward.
  float nx = v.x * 2 - 1, ny = v.y * 2 - 1;
  Vec3 local;
  if (orthographic) {
    local = Vec3(nx * orthographicSize * aspect(), ny * orthographicSize, v.z);
  } else {
    // Half the view's height at distance 1. With a 90 degree field of view, aspect 2 and v = (1,
    // 0.5, 10), the local point is (20, 0, 10).
    float t = std::tan(fieldOfView * 0.5f * Mathf::Deg2Rad);
    local = Vec3(nx * t * aspect() * v.z, ny * t * v.z, v.z);
  }
  return transform().position() + transform().rotation() * local;
}

Vec3 Camera::ViewportToScreenPoint(const Vec3& v) const {
  Rect r = pixelRect();
  return {r.x + v.x * r.width, r.y + v.y * r.height, v.z};
}
Vec3 Camera::ScreenToViewportPoint(const Vec3& s) const {
  Rect r = pixelRect();
  return {(s.x - r.x) / std::max(1.0f, r.width), (s.y - r.y) / std::max(1.0f, r.height), s.z};
}
Vec3 Camera::WorldToScreenPoint(const Vec3& w) const { return ViewportToScreenPoint(WorldToViewportPoint(w)); }
Vec3 Camera::ScreenToWorldPoint(const Vec3& s) const { return ViewportToWorldPoint(ScreenToViewportPoint(s)); }

// The ray starts on the near plane and ignores v.z. Orthographic rays all run along forward; a
// perspective ray takes its direction from two points one unit apart in depth.
Ray Camera::ViewportPointToRay(const Vec3& v) const {
  Vec3 nearP = ViewportToWorldPoint(Vec3(v.x, v.y, nearClipPlane));
  if (orthographic) return {nearP, transform().forward()};
  Vec3 farP = ViewportToWorldPoint(Vec3(v.x, v.y, nearClipPlane + 1.0f));
  return {nearP, Normalized(farP - nearP)};
}
Ray Camera::ScreenPointToRay(const Vec3& s) const { return ViewportPointToRay(ScreenToViewportPoint(s)); }

// [SECTION] light

void Light::OnEnable() { RenderService::AddTo(RenderService::Get().lights, this); }
void Light::OnDisable() {
  if (auto* s = RenderService::Find()) RenderService::RemoveFrom(s->lights, this);
}

// [SECTION] camera view

void CameraView::Build(Camera& cam) {
  camera = &cam;
  view = cam.worldToCameraMatrix();
  proj = cam.projectionMatrix();
  viewProj = proj * view;
  position = cam.transform().position();
  Quat r = cam.transform().rotation();
  forward = r * Vec3s::forward;
  right = r * Vec3s::right;
  up = r * Vec3s::up;
  width = cam.pixelWidth();
  height = cam.pixelHeight();
  // Gribb/Hartmann planes from the clip matrix rows.
  Mat4 m = glm::transpose(viewProj);
  // After the transpose m[i] is a row of the matrix. The order is left, right, bottom, top, near,
  // far, with positive values inside.
  planes[0] = m[3] + m[0];
  planes[1] = m[3] - m[0];
  planes[2] = m[3] + m[1];
  planes[3] = m[3] - m[1];
  // Near adds m[3] because the projections map depth to -1..1; a 0..1 projection would need m[2]
  // alone.
  planes[4] = m[3] + m[2];
  planes[5] = m[3] - m[2];
  // Unit normals make the plane value a distance in world units, comparable with a radius.
  for (auto& p : planes) p /= std::max(1e-8f, glm::length(Vec3(p)));
}

// Rejects only a sphere wholly outside one plane, so one just off a frustum corner may still pass.
bool CameraView::SphereVisible(const Vec3& c, float r) const {
  for (auto& p : planes)
    if (glm::dot(Vec3(p), c) + p.w < -r) return false;
  return true;
}

bool CameraView::BoundsVisible(const Bounds& b) const {
  for (auto& p : planes) {
    Vec3 n(p);
    // How far the box extends along the normal: extents (1, 2, 3) and normal (0.6, 0.8, 0) give
    // 2.2, used like a sphere's radius.
    float reach = glm::dot(glm::abs(n), b.extents);
    if (glm::dot(n, b.center) + p.w < -reach) return false;
  }
  return true;
}

}  // namespace eng
