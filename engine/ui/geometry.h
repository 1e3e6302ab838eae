// Screen and rectangle geometry for UI elements (overlay canvases: world units are screen pixels).
#pragma once

#include "engine/ui/canvas.h"

namespace eng::ui {

class RectTransform;

namespace RectTransformUtility {
/// Whether the element's rectangle covers a screen point. `camera` is the canvas camera
/// (nullptr for overlays; world-space canvases fall back to their own camera).
bool RectangleContainsScreenPoint(RectTransform& rt, const Vec2& screenPoint, const CameraView* camera = nullptr);
/// The screen point in the element's local space (origin at its pivot); false when the point's ray
/// misses the element's plane.
bool ScreenPointToLocalPointInRectangle(RectTransform& rt, const Vec2& screenPoint, const CameraView* camera,
                                        Vec2& localPoint);
/// The world point on the element's plane under a screen point.
bool ScreenPointToWorldPointInRectangle(RectTransform& rt, const Vec2& screenPoint, const CameraView* camera,
                                        Vec3& worldPoint);
/// Screen pixel of a world point seen by `camera` (nullptr: overlay, the point's x and y).
Vec2 WorldToScreenPoint(const CameraView* camera, const Vec3& world);
}  // namespace RectTransformUtility

/// Where the element's pivot is on screen.
Vec2 ScreenPositionOf(RectTransform& rt);
/// The world point that `worldCamera` sees at the element's screen position, `distance` in front.
Vec3 WorldPointUnder(RectTransform& rt, const CameraView& worldCamera, float distance);

}  // namespace eng::ui
