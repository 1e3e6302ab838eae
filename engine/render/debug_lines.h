// Debug lines: one-frame (or timed) lines for tools, and immediate lines with a material.
#pragma once

#include "engine/render/material.h"

#include <memory>
#include <vector>

namespace eng::Debug {
/// A line drawn this frame, or for `duration` seconds of game time.
void DrawLine(const Vec3& from, const Vec3& to, const Color& color = Colors::white, float duration = 0.0f);
void DrawRay(const Vec3& from, const Vec3& direction, const Color& color = Colors::white, float duration = 0.0f);
/// Line segments (pairs of points) drawn this frame with `material` (its "_Color" tints them).
void DrawLines(const std::vector<Vec3>& segmentPoints, const Color& color, std::shared_ptr<Material> material);
/// Lines waiting to be drawn (tests, tools).
int pendingLineCount();
}  // namespace eng::Debug
