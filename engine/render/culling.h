// A visibility-culling group: an array of bounding spheres (owned by the caller) tested
// against a target camera each rendered frame, reporting spheres that became visible or not.
#pragma once

#include "engine/core/math.h"
#include "engine/core/object.h"

#include <functional>
#include <vector>

namespace eng {

class Camera;

/// A sphere of the culling group.
struct BoundingSphere {
  Vec3 position{0};
  float radius = 0;
};

/// The visibility change of one sphere.
struct CullingGroupEvent {
  int index = 0;
  bool isVisible = false;
  bool wasVisible = false;
  bool hasBecomeVisible() const { return isVisible && !wasVisible; }
  bool hasBecomeInvisible() const { return !isVisible && wasVisible; }
};

class CullingGroup {
 public:
  CullingGroup();
  ~CullingGroup();
  CullingGroup(const CullingGroup&) = delete;
  CullingGroup& operator=(const CullingGroup&) = delete;

  /// The spheres are read from `array` (not copied); the caller keeps it alive until Dispose.
  void SetBoundingSpheres(BoundingSphere* array, int capacity);
  /// How many of the array's spheres take part (clamped to the capacity).
  void SetBoundingSphereCount(int count);
  int boundingSphereCount() const { return count_; }
  /// Camera the spheres are tested against (the main camera when unset).
  void SetTargetCamera(Camera* c);
  bool enabled = true;
  /// Called for each sphere whose visibility changed, with its index.
  std::function<void(const CullingGroupEvent&)> onStateChanged;
  bool IsVisible(int index) const;
  /// Stops testing and forgets the array.
  void Dispose();

  /// Tests the spheres (the render module calls it each frame before drawing).
  void Evaluate();

 private:
  BoundingSphere* spheres_ = nullptr;
  int capacity_ = 0, count_ = 0;
  std::vector<bool> visible_;
  ObjectRef<Camera> camera_;
  bool registered_ = false;
};

}  // namespace eng
