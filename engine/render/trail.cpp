/*
 * Draws a ribbon behind a moving object. Each late update drops expired points from the front of a
 * queue and may add the current position at the back, so the queue stays ordered by age.
 * Submitting rebuilds a strip facing the camera from that queue, and each point's age sets its
 * width and colour.
 */
#include "engine/render/trail.h"

#include "engine/core/gameobject.h"
#include "engine/core/time.h"
#include "engine/render/render_internal.h"

namespace eng {

TrailRenderer::TrailRenderer() {
  static auto mat = Material::Transparent(Colors::white, "Trail");
  SetSharedMaterial(mat);
}

// The points are left out on purpose: a copy starts with an empty trail instead of a ribbon along
// the source's path.
TrailRenderer::TrailRenderer(const TrailRenderer& o)
    : Renderer(o), time(o.time), startWidth(o.startWidth), endWidth(o.endWidth), startColor(o.startColor),
      endColor(o.endColor), minVertexDistance(o.minVertexDistance), emitting(o.emitting) {}

void TrailRenderer::OnEnable() {
  Renderer::OnEnable();
  // Otherwise an object enabled again elsewhere would draw a ribbon from its old place.
  points_.clear();
}

void TrailRenderer::LateUpdate() {
  float now = Time::time();
  while (!points_.empty() && now - points_.front().born > time) points_.pop_front();
  // Comes after the expiry loop so that a trail switched off still runs out.
  if (!emitting) return;
  Vec3 p = transform().position();
  if (points_.empty() || Distance(points_.back().position, p) >= minVertexDistance) points_.push_back({p, now});
}

Bounds TrailRenderer::bounds() const {
  Bounds b{transform().position(), Vec3(0)};
  for (auto& p : points_) b.Encapsulate(p.position);
  b.extents += Vec3(std::max(startWidth, endWidth) * 0.5f);
  return b;
}

void TrailRenderer::Submit(DrawList& list, const CameraView& view) {
  // The head of the ribbon is the object itself, so the trail never lags behind it.
  std::vector<Point> pts(points_.begin(), points_.end());
  float now = Time::time();
  // The distance check avoids a zero-length last segment, which would have no direction to build a
  // side from.
  if (emitting && (pts.empty() || Distance(pts.back().position, transform().position()) > 1e-4f))
    pts.push_back({transform().position(), now});
  if (pts.size() < 2 || !sharedMaterial()) return;
  StreamScratch& scratch = Scratch();
  std::vector<StreamVertex>& v = scratch.vertices;
  std::vector<uint32_t>& idx = scratch.indices;
  for (size_t i = 0; i < pts.size(); ++i) {
    float age = Mathf::Clamp01((now - pts[i].born) / std::max(1e-3f, time));
    // The last point has no successor and reuses the segment before it; the size check above
    // guarantees there is one.
    Vec3 along = i + 1 < pts.size() ? pts[i + 1].position - pts[i].position : pts[i].position - pts[i - 1].position;
    Vec3 side = Normalized(glm::cross(along, pts[i].position - view.position));
    float w = Mathf::Lerp(startWidth, endWidth, age) * 0.5f;
    uint32_t c = PackColor(LerpColor(startColor, endColor, age));
    float u = static_cast<float>(i) / static_cast<float>(pts.size() - 1);
    v.push_back({pts[i].position - side * w, c, {u, 0}});
    v.push_back({pts[i].position + side * w, c, {u, 1}});
    if (i > 0) {
      // Two vertices per point, counted from an empty scratch buffer: for i = 1 the triangles are
      // 0, 1, 3 and 0, 3, 2.
      auto b = static_cast<uint32_t>(i * 2);
      idx.insert(idx.end(), {b - 2, b - 1, b + 1, b - 2, b + 1, b});
    }
  }
  uint32_t base = list.AddVertices(v.data(), v.size());
  const Material* mat = sharedMaterial().get();
  list.AddStream(base, idx, mat, mat->mainTexture().get(), false, sortingLayerValue(), sortingOrder,
                 view.Depth(transform().position()));
}

}  // namespace eng
