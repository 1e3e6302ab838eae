// Canvases (the roots of UI trees) and fade groups.
#pragma once

#include "engine/core/animated_float.h"
#include "engine/core/event.h"
#include "engine/core/gameobject.h"
#include "engine/core/screen.h"
#include "engine/tween/tween.h"

#include <functional>
#include <optional>
#include <vector>

namespace eng::ui {

class RectTransform;

/// What a camera sees, as the UI needs it: matrices and the screen rectangle it draws into.
/// The UI takes it from a provider so it does not depend on the renderer's camera class.
struct CameraView {
  Mat4 view{1.0f};
  Mat4 projection{1.0f};
  /// Screen pixels covered by the camera (origin bottom left).
  Rect pixelRect{};

  Mat4 viewProjection() const { return projection * view; }
  /// Screen pixel of a world point; z is the distance along the view direction (negative behind).
  Vec3 WorldToScreenPoint(const Vec3& world) const;
  /// The world point `distance` units in front of the camera under a screen pixel.
  Vec3 ScreenToWorldPoint(const Vec2& screen, float distance) const;
  /// The ray through a screen pixel: origin on the near plane, unit direction.
  void ScreenPointToRay(const Vec2& screen, Vec3& origin, Vec3& direction) const;
};
using CameraProvider = std::function<std::optional<CameraView>()>;

enum class RenderMode { ScreenSpaceOverlay, WorldSpace };

/// The root of a UI tree. A screen-overlay canvas covers the screen and scales its units so that
/// the reference resolution fits (matching width, height or in between); a world-space canvas is
/// placed by its Transform like any 3D object and drawn with the world camera.
class Canvas final : public Behaviour {
  ENGINE_COMPONENT(Canvas)
 public:
  RenderMode renderMode = RenderMode::ScreenSpaceOverlay;
  /// Higher orders draw on top and are hit first.
  int sortingOrder = 0;
  /// Scale with screen size towards this resolution (portrait phone by default).
  bool scaleWithScreenSize = true;
  Vec2 referenceResolution{1080.0f, 1920.0f};
  /// 0 matches the width, 1 the height, in between a logarithmic blend.
  float matchWidthOrHeight = 0.5f;
  /// Canvas units per pixel when not scaling with the screen size.
  float constantScaleFactor = 1.0f;
  /// Camera of a world-space canvas; empty means the default world camera (SetDefaultCamera).
  CameraProvider camera;

  /// Raised after the canvas has been laid out for a new screen size.
  Event<> viewportChanged;

  /// Pixels per canvas unit of a screen-overlay canvas (1 for world space).
  float scaleFactor() const;
  RectTransform* rectTransform() const;
  /// The camera used to draw and hit this canvas; nullopt for an overlay (screen = world).
  std::optional<CameraView> GetCamera() const;
  /// Sizes the root to the screen (overlay) and lays out the whole tree.
  void UpdateLayout();
  /// Only the first step of UpdateLayout: sizes and places the root of an overlay to the screen.
  void FitToScreen();

  /// Provider of the main 3D camera, used by world-space canvases without their own.
  static void SetDefaultCamera(CameraProvider provider);
  static std::optional<CameraView> DefaultCamera();

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  SubscriptionId sizeSub_ = 0;
};

/// Fades and gates everything below it: alpha multiplies the graphics' alpha, interactable gates
/// the controls, blocksRaycasts lets touches through when false.
class CanvasGroup final : public Behaviour, public IFadeTarget, public AnimatedFloatTarget {
  ENGINE_COMPONENT(CanvasGroup)
 public:
  float alpha = 1.0f;
  bool interactable = true;
  bool blocksRaycasts = true;
  /// Ignore the groups above this one.
  bool ignoreParentGroups = false;

  /// Fade hook for tweens.
  float GetAlpha() const override { return alpha; }
  void SetAlpha(float a) override { alpha = a; }
  /// An animator's clip drives the alpha (animated::kGroupAlpha).
  void SetAnimatedFloat(const std::string& name, float value) override;

  // Switching a group on or off changes what touches hit.
  void OnEnable() override;
  void OnDisable() override;
};

/// Combined state of the fade groups above (and on) an object.
struct GroupState {
  float alpha = 1.0f;
  bool interactable = true;
  bool blocksRaycasts = true;
};
GroupState GroupStateOf(const GameObject& go);

/// GroupStateOf for an object that asks every frame (a control's tint): the objects on the way up
/// and their fade groups are found once, and looked for again only when the hierarchy or the
/// components of one of those objects change. The groups' own settings are read on every call.
class GroupStateCache {
 public:
  GroupState Of(const GameObject& go);

 private:
  struct Link {
    const GameObject* object;
    uint64_t componentsVersion;
  };
  bool Fresh(const GameObject& go);
  const GameObject* for_ = nullptr;
  uint64_t hierarchy_ = 0, components_ = 0;
  std::vector<Link> chain_;                 // the object first, then its parents
  std::vector<const CanvasGroup*> groups_;  // the groups found on the way up, nearest first
};

/// Creates a screen-overlay canvas object (Canvas + RectTransform).
Canvas* CreateCanvas(std::string name = "Canvas", RenderMode mode = RenderMode::ScreenSpaceOverlay);

}  // namespace eng::ui
