#include "engine/ui/rect_transform.h"

#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/ui_internal.h"

#include <atomic>
#include <memory>
#include <typeinfo>

namespace eng::ui {

RectTransform* RectTransform::parentRect() const {
  Transform* p = transform().parent();
  return p ? p->gameObject().GetComponent<RectTransform>() : nullptr;
}

Vec2 RectTransform::size() const {
  RectTransform* p = parentRect();
  if (!p) return sizeDelta;
  return p->size() * (anchorMax - anchorMin) + sizeDelta;
}

Rect RectTransform::rect() const {
  Vec2 s = size();
  return {-pivot.x * s.x, -pivot.y * s.y, s.x, s.y};
}

Canvas* RectTransform::canvas() const {
  Canvas* found = nullptr;
  for (Transform* t = &transform(); t; t = t->parent())
    if (auto* c = t->gameObject().GetComponent<Canvas>()) found = c;
  return found;
}

Rect RectTransform::RectWithin(const Rect* parentRect) const {
  Vec2 s = parentRect ? Vec2(parentRect->width, parentRect->height) * (anchorMax - anchorMin) + sizeDelta : sizeDelta;
  return {-pivot.x * s.x, -pivot.y * s.y, s.x, s.y};
}

// The point, in the parent's local space, that anchoredPosition is measured from.
Vec2 RectTransform::AnchorReference(const Rect& pr) const {
  Vec2 lo{pr.x + pr.width * anchorMin.x, pr.y + pr.height * anchorMin.y};
  Vec2 hi{pr.x + pr.width * anchorMax.x, pr.y + pr.height * anchorMax.y};
  return lo + (hi - lo) * pivot;
}

void RectTransform::ApplyLayout() {
  RectTransform* p = parentRect();
  if (!p) return;  // a UI root is placed by its canvas or its own Transform
  ApplyLayoutWithin(p->rect());
}

void RectTransform::ApplyLayoutWithin(const Rect& parentRect) { LayoutWithin(transform(), parentRect); }

Rect RectTransform::LayoutWithin(Transform& t, const Rect& parentRect) {
  const Vec3& lp = t.localPosition();
  // Someone moved the Transform since our last write (a tween, a drag): keep that move.
  if (written_ && (lp.x != lastWritten_.x || lp.y != lastWritten_.y))
    anchoredPosition += Vec2(lp.x, lp.y) - lastWritten_;
  Vec2 target = AnchorReference(parentRect) + anchoredPosition;
  if (lp.x != target.x || lp.y != target.y) {
    t.SetLocalPosition({target.x, target.y, lp.z});
    detail::BumpLayoutGeneration();
  }
  lastWritten_ = target;
  written_ = true;
  Vec2 s = Vec2(parentRect.width, parentRect.height) * (anchorMax - anchorMin) + sizeDelta;
  if (s != lastSize_) {
    lastSize_ = s;
    detail::BumpLayoutGeneration();
  }
  return {-pivot.x * s.x, -pivot.y * s.y, s.x, s.y};
}

void RectTransform::SetSizeWithCurrentAnchors(int axis, float s) {
  RectTransform* p = parentRect();
  float parentSize = p ? p->size()[axis] : 0.0f;
  sizeDelta[axis] = s - parentSize * (anchorMax[axis] - anchorMin[axis]);
}

void RectTransform::FillParent() {
  anchorMin = {0, 0};
  anchorMax = {1, 1};
  anchoredPosition = {0, 0};
  sizeDelta = {0, 0};
}

void RectTransform::SetParentKeepScreenPosition(RectTransform* parent) {
  LayoutChain(*this);
  if (parent) LayoutChain(*parent);
  transform().SetParent(parent ? &parent->transform() : nullptr, true);
  Vec3 lp = transform().localPosition();
  if (RectTransform* p = parentRect()) anchoredPosition = Vec2(lp.x, lp.y) - AnchorReference(p->rect());
  lastWritten_ = Vec2(lp.x, lp.y);
  written_ = true;
}

void RectTransform::GetWorldCorners(Vec3 out[4]) const {
  Rect r = rect();
  const Transform& t = transform();
  out[0] = t.TransformPoint({r.x, r.y, 0});
  out[1] = t.TransformPoint({r.x, r.yMax(), 0});
  out[2] = t.TransformPoint({r.xMax(), r.yMax(), 0});
  out[3] = t.TransformPoint({r.xMax(), r.y, 0});
}

// [SECTION] layout group

float VerticalLayoutGroup::ContentHeight() const {
  auto* self = GetComponent<RectTransform>();
  return ContentHeightWithin(self ? self->size() : Vec2(0));
}

float VerticalLayoutGroup::ContentHeightWithin(Vec2 selfSize) const {
  float h = paddingTop + paddingBottom;
  int n = 0;
  for (Transform* c : transform().children()) {
    auto* rt = c->gameObject().GetComponent<RectTransform>();
    if (!rt || !c->gameObject().activeSelf()) continue;
    h += selfSize.y * (rt->anchorMax.y - rt->anchorMin.y) + rt->sizeDelta.y;
    ++n;
  }
  if (n > 1) h += spacing * static_cast<float>(n - 1);
  return h;
}

void VerticalLayoutGroup::Arrange() {
  if (auto* self = GetComponent<RectTransform>()) ArrangeWithin(self->size());
}

Vec2 VerticalLayoutGroup::ArrangeWithin(Vec2 selfSize) {
  auto* self = GetComponent<RectTransform>();
  if (!self) return selfSize;
  if (fitHeightToContent && self->anchorMin.y == self->anchorMax.y) {
    self->sizeDelta.y = ContentHeightWithin(selfSize);
    selfSize.y = self->sizeDelta.y;  // agreeing anchors: the height is the size delta
  }
  float y = -paddingTop;  // from the top edge down
  for (Transform* c : transform().children()) {
    auto* rt = c->gameObject().GetComponent<RectTransform>();
    if (!rt || !c->gameObject().activeSelf()) continue;
    float h = selfSize.y * (rt->anchorMax.y - rt->anchorMin.y) + rt->sizeDelta.y;
    rt->anchorMin.y = rt->anchorMax.y = 1.0f;
    rt->sizeDelta.y = h;
    if (childControlWidth) {
      rt->anchorMin.x = 0.0f;
      rt->anchorMax.x = 1.0f;
      rt->sizeDelta.x = -(paddingLeft + paddingRight);
      rt->anchoredPosition.x = (paddingLeft - paddingRight) * 0.5f;
    }
    rt->anchoredPosition.y = y - (1.0f - rt->pivot.y) * h;
    y -= h + spacing;
  }
  return selfSize;
}

// [SECTION] safe area

bool SafeAreaPanel::Refresh() {
  Rect safe = Screen::safeArea();
  int w = Screen::width(), h = Screen::height();
  if (safe.x == last_.x && safe.y == last_.y && safe.width == last_.width && safe.height == last_.height &&
      w == lastW_ && h == lastH_)
    return false;
  last_ = safe;
  lastW_ = w;
  lastH_ = h;
  detail::BumpLayoutGeneration();
  auto* rt = GetComponent<RectTransform>();
  if (!rt || w <= 0 || h <= 0) return true;
  rt->anchorMin = {safe.x / static_cast<float>(w), safe.y / static_cast<float>(h)};
  rt->anchorMax = {(safe.x + safe.width) / static_cast<float>(w), (safe.y + safe.height) / static_cast<float>(h)};
  rt->anchoredPosition = {0, 0};
  rt->sizeDelta = {0, 0};
  return true;
}

// [SECTION] layout passes

RectTransform* CreateUiObject(std::string name, Transform* parent) {
  GameObject* go = GameObject::Create(std::move(name), parent);
  return go->AddComponent<RectTransform>();
}

namespace detail {

namespace {
// What each component type is to the walks, answered once per type.
enum Kind : std::ptrdiff_t { kOther, kRect, kSafeArea, kLayoutGroup, kGroup, kMask, kGraphic };

Kind KindOf(Component* c) {
  thread_local ::eng::detail::CastTable kinds;
  const std::type_info* type = &typeid(*c);
  std::ptrdiff_t k;
  if (kinds.Find(type, k)) return static_cast<Kind>(k);
  Kind kind = dynamic_cast<RectTransform*>(c)         ? kRect
              : dynamic_cast<Graphic*>(c)             ? kGraphic
              : dynamic_cast<CanvasGroup*>(c)         ? kGroup
              : dynamic_cast<RectMask2D*>(c)          ? kMask
              : dynamic_cast<SafeAreaPanel*>(c)       ? kSafeArea
              : dynamic_cast<VerticalLayoutGroup*>(c) ? kLayoutGroup
                                                      : kOther;
  kinds.Insert(type, kind);
  return kind;
}

std::atomic<uint64_t> generation{1};

// Components derive from Component along one non-virtual line, so once the dynamic type is
// known a static downcast is exact.
NodeParts ScanComponents(const GameObject& go) {
  NodeParts n;
  for (auto& up : go.components()) {
    Component* c = up.get();
    switch (KindOf(c)) {
      case kRect:
        if (!n.rect) n.rect = static_cast<RectTransform*>(c);
        break;
      case kGraphic:
        if (!n.graphic) n.graphic = static_cast<Graphic*>(c);
        ++n.graphicCount;
        break;
      case kGroup:
        if (!n.group) n.group = static_cast<CanvasGroup*>(c);
        break;
      case kMask:
        if (!n.mask) n.mask = static_cast<RectMask2D*>(c);
        break;
      case kSafeArea:
        if (!n.safeArea) n.safeArea = static_cast<SafeAreaPanel*>(c);
        break;
      case kLayoutGroup:
        if (!n.layoutGroup) n.layoutGroup = static_cast<VerticalLayoutGroup*>(c);
        break;
      case kOther:
        break;
    }
  }
  return n;
}

// The walks visit every shown UI node each frame and its components rarely change: the parts
// found are kept per object until its components version moves. A direct-mapped table; two
// objects on one slot only cost a scan each.
struct PartsCache {
  struct Entry {
    const GameObject* object = nullptr;
    uint64_t version = 0;
    NodeParts parts;
  };
  static constexpr size_t kSlots = 1024;
  Entry entries[kSlots];
  static size_t Slot(const GameObject* go) {
    return static_cast<size_t>((reinterpret_cast<uintptr_t>(go) >> 4) * 0x9E3779B97F4A7C15ull >> 54) & (kSlots - 1);
  }
};
}  // namespace

NodeParts ScanParts(const GameObject& go) {
  // On the heap: a table in thread-local storage would be laid out (and zeroed) for every thread
  // of the process, the GL driver's too.
  thread_local std::unique_ptr<PartsCache> cache;
  if (!cache) cache = std::make_unique<PartsCache>();
  PartsCache::Entry& e = cache->entries[PartsCache::Slot(&go)];
  if (e.object != &go || e.version != go.componentsVersion()) {
    e.object = &go;
    e.version = go.componentsVersion();
    e.parts = ScanComponents(go);
  }
  return e.parts;
}

Graphic* AsGraphic(Component* c) { return c && KindOf(c) == kGraphic ? static_cast<Graphic*>(c) : nullptr; }

uint64_t LayoutGeneration() { return generation.load(std::memory_order_relaxed); }
void BumpLayoutGeneration() { generation.fetch_add(1, std::memory_order_relaxed); }

Rect LayoutStep(const NodeParts& n, Transform& t, const Rect* parentRect) {
  RectTransform& rt = *n.rect;
  if (n.safeArea) n.safeArea->Refresh();
  Rect r = parentRect ? rt.LayoutWithin(t, *parentRect) : rt.RectWithin(nullptr);
  if (n.layoutGroup && n.layoutGroup->enabled()) {
    Vec2 s = n.layoutGroup->ArrangeWithin({r.width, r.height});
    r = {-rt.pivot.x * s.x, -rt.pivot.y * s.y, s.x, s.y};
  }
  return r;
}

void LayoutChildren(Transform& t, const Rect* rect) {
  if (!rect) return;  // below an object without a RectTransform nothing is laid out
  for (Transform* c : t.children()) {
    GameObject& go = c->gameObject();
    if (!go.activeSelf()) continue;
    NodeParts n = ScanParts(go);
    if (!n.rect) continue;
    Rect r = LayoutStep(n, *c, rect);
    LayoutChildren(*c, &r);
  }
}

std::optional<Rect> ParentRectOf(const RectTransform& rt) {
  RectTransform* p = rt.parentRect();
  if (!p) return std::nullopt;
  return p->rect();
}

}  // namespace detail

void LayoutTree(RectTransform& root) {
  std::optional<Rect> parent = detail::ParentRectOf(root);
  Rect r = detail::LayoutStep(detail::ScanParts(root.gameObject()), root.transform(), parent ? &*parent : nullptr);
  detail::LayoutChildren(root.transform(), &r);
}

namespace {
// Lays out the chain from the UI root down to rt; returns rt's rectangle.
Rect LayoutUpTo(RectTransform& rt) {
  if (RectTransform* p = rt.parentRect()) {
    Rect pr = LayoutUpTo(*p);
    return detail::LayoutStep(detail::ScanParts(rt.gameObject()), rt.transform(), &pr);
  }
  // A root canvas sizes itself to the screen first.
  if (auto* c = rt.GetComponent<Canvas>()) c->FitToScreen();
  return detail::LayoutStep(detail::ScanParts(rt.gameObject()), rt.transform(), nullptr);
}
}  // namespace

// Only the chain is walked: a query on one element should not cost the whole tree.
void LayoutChain(RectTransform& rt) { LayoutUpTo(rt); }

}  // namespace eng::ui

namespace eng::ui {

void RectTransform::SetAnimatedFloat(const std::string& name, float value) {
  // The next layout pass writes the new place into the Transform.
  if (name == animated::kAnchoredPositionX) anchoredPosition.x = value;
  else if (name == animated::kAnchoredPositionY) anchoredPosition.y = value;
}

}  // namespace eng::ui
