// Trail renderers: a ribbon through the object's recent positions that fades out over `time`.
#pragma once

#include "engine/core/curve.h"
#include "engine/render/renderer.h"

#include <deque>

namespace eng {

class TrailRenderer final : public Renderer {
  ENGINE_COMPONENT(TrailRenderer)
 public:
  TrailRenderer();
  TrailRenderer(const TrailRenderer& o);

  /// Seconds a point lives.
  float time = 0.6f;
  float startWidth = 0.4f;
  float endWidth = 0.0f;
  Color startColor{1, 1, 1, 0.9f};
  Color endColor{1, 1, 1, 0};
  /// New points are added once the object moved this far.
  float minVertexDistance = 0.1f;
  /// While off no points are added; existing ones still fade.
  bool emitting = true;

  /// Removes every point.
  void Clear() { points_.clear(); }
  int positionCount() const { return static_cast<int>(points_.size()); }
  Vec3 GetPosition(int i) const { return points_.at(static_cast<size_t>(i)).position; }

  void OnEnable() override;
  void LateUpdate() override;
  Bounds bounds() const override;
  void Submit(DrawList& list, const CameraView& view) override;

 private:
  struct Point {
    Vec3 position;
    float born;
  };
  std::deque<Point> points_;
};

}  // namespace eng
