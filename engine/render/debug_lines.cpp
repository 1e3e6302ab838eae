/*
 * Appends line segments to the render service's shared list, whose length is the pending count.
 */
#include "engine/render/debug_lines.h"

#include "engine/core/time.h"
#include "engine/render/render_internal.h"

namespace eng {

void Debug::DrawLine(const Vec3& a, const Vec3& b, const Color& c, float duration) {
  // The end is an absolute game time: 2 seconds queued at time 10 store 12, while a zero or
  // negative duration stores -1.
  RenderService::Get().lines.push_back({a, b, c, duration > 0 ? Time::time() + duration : -1.0f, nullptr});
}

void Debug::DrawRay(const Vec3& from, const Vec3& dir, const Color& c, float duration) { DrawLine(from, from + dir, c, duration); }

void Debug::DrawLines(const std::vector<Vec3>& pts, const Color& c, std::shared_ptr<Material> material) {
  auto& s = RenderService::Get();
  // An unpaired last point is ignored: five points give two segments.
  for (size_t i = 0; i + 1 < pts.size(); i += 2) s.lines.push_back({pts[i], pts[i + 1], c, -1.0f, material});
}

int Debug::pendingLineCount() {
  auto* s = RenderService::Find();
  return s ? static_cast<int>(s->lines.size()) : 0;
}

}  // namespace eng
