// Cameras (perspective and orthographic) with world/screen/viewport conversions and rays,
// the directional light, and the scene-wide render settings (ambient, fog).
#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/screen.h"
#include "engine/render/material.h"

#include <memory>
#include <optional>

namespace eng {

/// A half line from `origin` along the unit `direction`.
struct Ray {
  Vec3 origin{0};
  Vec3 direction{0, 0, 1};
  Vec3 GetPoint(float distance) const { return origin + direction * distance; }
};

/// A plane n . p + distance = 0.
struct Plane {
  Vec3 normal{0, 1, 0};
  float distance = 0;
  Plane() = default;
  Plane(const Vec3& n, const Vec3& point) : normal(Normalized(n)), distance(-glm::dot(Normalized(n), point)) {}
  float GetDistanceToPoint(const Vec3& p) const { return glm::dot(normal, p) + distance; }
  /// Distance along the ray to the plane; false when parallel or behind (enter is then the
  /// signed distance the plane test found, 0 for parallel rays).
  bool Raycast(const Ray& ray, float& enter) const;
};

enum class CameraClearFlags { SolidColor, Depth, Nothing };

/// Draws the scene from its transform, looking along its +z.
class Camera final : public Behaviour {
  ENGINE_COMPONENT(Camera)
 public:
  /// The first enabled camera tagged "MainCamera", or nullptr.
  static Camera* main();
  static std::vector<Camera*> allCameras();

  float fieldOfView = 60.0f;  // vertical, degrees
  bool orthographic = false;
  float orthographicSize = 5.0f;  // half the visible height
  float nearClipPlane = 0.3f;
  float farClipPlane = 1000.0f;
  Color backgroundColor{0.55f, 0.78f, 0.95f, 1.0f};
  CameraClearFlags clearFlags = CameraClearFlags::SolidColor;
  /// Cameras draw from the lowest depth up.
  float depth = 0.0f;
  /// Layers drawn, one bit per layer.
  uint32_t cullingMask = 0xffffffffu;
  /// Normalised viewport rectangle on the screen.
  Rect rect{0, 0, 1, 1};
  /// Draw into this texture instead of the screen.
  std::shared_ptr<RenderTexture> targetTexture;

  /// Size in pixels of what the camera draws into (its rect of the screen or target texture).
  int pixelWidth() const;
  int pixelHeight() const;
  /// Width over height.
  float aspect() const;
  Rect pixelRect() const;

  /// Left-handed view matrix (camera looks along +z).
  Mat4 worldToCameraMatrix() const;
  /// GL clip-space projection (depth -1..1).
  Mat4 projectionMatrix() const;

  /// Screen pixels (origin bottom left); z is the distance in front of the camera.
  Vec3 WorldToScreenPoint(const Vec3& world) const;
  Vec3 ScreenToWorldPoint(const Vec3& screen) const;
  /// Viewport coordinates run from (0, 0) bottom left to (1, 1) top right.
  Vec3 WorldToViewportPoint(const Vec3& world) const;
  Vec3 ViewportToWorldPoint(const Vec3& viewport) const;
  Vec3 ViewportToScreenPoint(const Vec3& v) const;
  Vec3 ScreenToViewportPoint(const Vec3& s) const;
  /// Ray from the near plane through a screen or viewport point (x and y are used).
  Ray ScreenPointToRay(const Vec3& screen) const;
  Ray ViewportPointToRay(const Vec3& viewport) const;

  void OnEnable() override;
  void OnDisable() override;
};

enum class LightType { Directional };

/// The sun: a directional light shining along its transform's forward.
class Light final : public Behaviour {
  ENGINE_COMPONENT(Light)
 public:
  LightType type = LightType::Directional;
  Color color{1, 0.97f, 0.92f, 1};
  float intensity = 1.0f;
  void OnEnable() override;
  void OnDisable() override;
};

enum class FogMode { Linear };

/// Scene-wide look: ambient light and distance fog (per engine).
struct RenderSettings {
  Color ambientLight{0.45f, 0.48f, 0.55f, 1};
  bool fog = true;
  FogMode fogMode = FogMode::Linear;
  Color fogColor{0.55f, 0.78f, 0.95f, 1};
  float fogStartDistance = 40.0f;
  float fogEndDistance = 140.0f;
  /// Font of world texts when none is set: $RACE_FONT, else the installed DejaVu Sans.
  std::string fontPath;
  /// Walk the cameras even without a GPU, so the null backend counts draw calls (tests and
  /// benchmarks); headless game runs turn it off, since nobody looks at those frames.
  bool drawWithoutGpu = true;
};

}  // namespace eng
