#include "engine/ui/walk_plan.h"

namespace eng::ui::detail {

// Top down, so that every transform read is known alive: the root, or one found in the child
// list of a live, checked parent. Only then is its object asked for its components version,
// which also tells a new object at a reused address from the one planned. Hidden subtrees are
// checked too: the plan is then trusted until the next change anywhere, and one may show first.
bool WalkPlan::Matches(Transform& root) const {
  if (nodes_.empty() || nodes_[0].transform != &root) return false;
  for (uint32_t i = 0, size = static_cast<uint32_t>(nodes_.size()); i < size; ++i) {
    const PlanNode& n = nodes_[i];
    if (n.transform->gameObject().componentsVersion() != n.componentsVersion) return false;
    const std::vector<Transform*>& children = n.transform->children();
    if (children.size() != n.childCount) return false;
    uint32_t c = i + 1;
    for (Transform* child : children) {
      if (nodes_[c].transform != child) return false;
      c = nodes_[c].end;
    }
  }
  return true;
}

void WalkPlan::Add(Transform& t) {
  const auto at = static_cast<uint32_t>(nodes_.size());
  const GameObject& go = t.gameObject();
  nodes_.push_back({&t, go.componentsVersion(), ScanParts(go), 0, static_cast<uint32_t>(t.children().size())});
  for (Transform* c : t.children()) Add(*c);
  nodes_[at].end = static_cast<uint32_t>(nodes_.size());
}

const std::vector<PlanNode>& WalkPlan::For(Transform& root) {
  const uint64_t childLists = Transform::childListChanges(), components = GameObject::componentsChanges();
  const bool unchanged = childLists == childLists_ && components == components_;
  if (unchanged && !nodes_.empty() && nodes_[0].transform == &root) return nodes_;
  if (!Matches(root)) {
    nodes_.clear();
    Add(root);
  }
  childLists_ = childLists;
  components_ = components;
  return nodes_;
}

bool HitPlaneRayCached(const PlanNode& n, const Vec3& origin, const Vec3& direction, Vec3& world, Vec2& local) {
  PlaneTest& c = n.lastPlaneTest;
  const uint64_t version = n.transform->worldVersion();
  if (!c.tried || c.worldVersion != version || c.origin != origin || c.direction != direction) {
    c.tried = true;
    c.worldVersion = version;
    c.origin = origin;
    c.direction = direction;
    c.hit = HitPlaneRay(*n.transform, origin, direction, &c.world, &c.local);
  }
  world = c.world;
  local = c.local;
  return c.hit;
}

void LayoutChildren(const std::vector<PlanNode>& plan, uint32_t i, const Rect* rect) {
  if (!rect) return;  // below an object without a RectTransform nothing is laid out
  ForEachChild(plan, i, [&](uint32_t c) {
    const PlanNode& n = plan[c];
    if (!n.parts.rect || !n.transform->gameObject().activeSelf()) return;
    Rect r = LayoutStep(n.parts, *n.transform, rect);
    LayoutChildren(plan, c, &r);
  });
}

}  // namespace eng::ui::detail
