// Internal helpers shared by the UI's .cpp files (not part of the module's promise).
#pragma once

#include "engine/ui/canvas.h"
#include "engine/ui/draw_list.h"

#include <vector>

namespace eng::ui {
class RectTransform;
namespace detail {
/// Where a screen point's ray meets the element's plane, without laying anything out first.
bool HitPlane(const RectTransform& rt, const Vec2& screenPoint, const CameraView* camera, Vec3* world, Vec2* local);
/// The camera to use for an element when the caller gave none (a world canvas's own camera).
std::optional<CameraView> CameraFor(const RectTransform& rt);
}  // namespace detail
}  // namespace eng::ui

namespace eng::ui::detail {
/// The GL side of the UI renderer (ui_gl_backend.cpp); only called with a current GL context.
struct GlBackend;
GlBackend* CreateGlBackend();
void DestroyGlBackend(GlBackend* b);
void RenderGl(GlBackend* b, const std::vector<CanvasDrawData>& canvases);
}  // namespace eng::ui::detail
