// The tree below a canvas as the frame's walks visit it, kept between frames (internal).
#pragma once

#include "engine/ui/ui_internal.h"

#include <cstdint>
#include <vector>

namespace eng::ui::detail {

/// Where a ray met an element's plane, kept so that a pointer that stays put over an element
/// that stays put costs no new test.
struct PlaneTest {
  bool tried = false;
  bool hit = false;
  uint64_t worldVersion = 0;  // the element's Transform::worldVersion() when tried
  Vec3 origin{0}, direction{0};
  Vec3 world{0};
  Vec2 local{0};
};

/// One object of the tree, in walk order: depth first, children in sibling order.
struct PlanNode {
  Transform* transform;
  uint64_t componentsVersion;
  NodeParts parts;
  uint32_t end;         // index just past this node's subtree
  uint32_t childCount;  // its children, the first at index + 1, each next one at the previous end
  /// The hit walk's last plane test here (a cache the walk keeps; the plan itself is unchanged).
  mutable PlaneTest lastPlaneTest{};
};

/// HitPlaneRay through a plan node, reusing its last answer while neither the ray nor the node moved.
bool HitPlaneRayCached(const PlanNode& n, const Vec3& origin, const Vec3& direction, Vec3& world, Vec2& local);

/// A canvas's tree flattened once, so the walks of every frame visit it without looking up what
/// each object holds. While no child list and no object's components changed anywhere since the
/// last check the plan holds as it is. Otherwise it is checked against the live tree: each
/// object's child list and components version must be what was found, and anything else (an
/// object added, destroyed, moved or reordered, a component added or removed) builds it again.
/// Hidden objects stay in the plan (showing or hiding one changes nothing); the walks skip them.
class WalkPlan {
 public:
  /// The plan of the tree below (and with) `root`, fresh for a walk that starts now.
  const std::vector<PlanNode>& For(Transform& root);

 private:
  bool Matches(Transform& root) const;
  void Add(Transform& t);

  std::vector<PlanNode> nodes_;
  uint64_t childLists_ = 0, components_ = 0;  // the global change counts at the last check
};

/// Calls f(index) for each child of plan node i, in sibling order.
template <class F>
void ForEachChild(const std::vector<PlanNode>& plan, uint32_t i, F&& f) {
  for (uint32_t c = i + 1, end = plan[i].end; c < end; c = plan[c].end) f(c);
}

/// LayoutChildren over a plan: lays out the shown children of node i and everything below them.
void LayoutChildren(const std::vector<PlanNode>& plan, uint32_t i, const Rect* rect);

}  // namespace eng::ui::detail
