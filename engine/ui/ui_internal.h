// Internal helpers shared by the UI's .cpp files (not part of the module's promise).
#pragma once

#include "engine/ui/canvas.h"
#include "engine/ui/draw_list.h"

#include <vector>

namespace eng::ui {
class RectTransform;
class SafeAreaPanel;
class VerticalLayoutGroup;
class RectMask2D;
class Graphic;
namespace detail {
/// Where a screen point's ray meets the element's plane, without laying anything out first.
bool HitPlane(const RectTransform& rt, const Vec2& screenPoint, const CameraView* camera, Vec3* world, Vec2* local);
/// The ray a screen point casts through a canvas (camera nullptr: an overlay, straight into the screen).
void ScreenRay(const Vec2& screenPoint, const CameraView* camera, Vec3& origin, Vec3& direction);
/// HitPlane for a ray worked out once per canvas.
bool HitPlaneRay(const Transform& t, const Vec3& origin, const Vec3& direction, Vec3* world, Vec2* local);

/// The UI parts of one object, found in a single pass over its components (no allocation).
struct NodeParts {
  RectTransform* rect = nullptr;
  SafeAreaPanel* safeArea = nullptr;
  VerticalLayoutGroup* layoutGroup = nullptr;
  CanvasGroup* group = nullptr;
  RectMask2D* mask = nullptr;
  /// The first graphic; graphicCount > 1 means walking the components for the others.
  Graphic* graphic = nullptr;
  int graphicCount = 0;
};
/// Finds the object's UI parts (each component type is classified once, then looked up).
NodeParts ScanParts(const GameObject& go);
/// The component as a Graphic, or nullptr (a table look-up after the first of each type).
Graphic* AsGraphic(Component* c);
/// Calls f(Graphic&) for each graphic of a scanned node, in component order.
template <class F>
void ForEachGraphic(const GameObject& go, const NodeParts& n, F&& f) {
  if (n.graphicCount == 1) {
    f(*n.graphic);
    return;
  }
  if (n.graphicCount == 0) return;
  for (auto& c : go.components())
    if (Graphic* g = AsGraphic(c.get())) f(*g);
}

/// One node's layout step inside its parent's rectangle (nullptr at a UI root): safe area,
/// position, layout group. `t` is the node's Transform. Returns the node's own rectangle.
Rect LayoutStep(const NodeParts& n, Transform& t, const Rect* parentRect);
/// Lays out the active children of `t` and everything below them (`t`'s rectangle given, or nullptr
/// when `t` has no RectTransform: nothing below is laid out then).
void LayoutChildren(Transform& t, const Rect* rect);
/// The rectangle of a walk's root's parent (nullopt at a UI root), worked out up the chain once.
std::optional<Rect> ParentRectOf(const RectTransform& rt);
/// Bumped whenever a layout step moves or resizes something, a canvas, group or graphic is
/// switched on or off, or the safe area changes: answers cached against it (the pointer-over-UI
/// test) go stale with it.
uint64_t LayoutGeneration();
void BumpLayoutGeneration();
/// The camera to use for an element when the caller gave none (a world canvas's own camera).
std::optional<CameraView> CameraFor(const RectTransform& rt);
}  // namespace detail
}  // namespace eng::ui

namespace eng::ui::detail {
/// The GL side of the UI renderer (ui_gl_backend.cpp); only called with a current GL context.
struct GlBackend;
GlBackend* CreateGlBackend();
/// Deletes the backend; its GL objects too while their context is still current.
void DestroyGlBackend(GlBackend* b, bool contextCurrent);
void RenderGl(GlBackend* b, const std::vector<CanvasDrawData>& canvases);
}  // namespace eng::ui::detail
