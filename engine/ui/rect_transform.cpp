#include "engine/ui/rect_transform.h"

#include "engine/ui/canvas.h"

#include <vector>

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

// The point, in the parent's local space, that anchoredPosition is measured from.
Vec2 RectTransform::AnchorReference() const {
  RectTransform* p = parentRect();
  if (!p) return Vec2(0);
  Rect pr = p->rect();
  Vec2 lo{pr.x + pr.width * anchorMin.x, pr.y + pr.height * anchorMin.y};
  Vec2 hi{pr.x + pr.width * anchorMax.x, pr.y + pr.height * anchorMax.y};
  return lo + (hi - lo) * pivot;
}

void RectTransform::ApplyLayout() {
  if (!parentRect()) return;  // a UI root is placed by its canvas or its own Transform
  Transform& t = transform();
  Vec3 lp = t.localPosition();
  // Someone moved the Transform since our last write (a tween, a drag): keep that move.
  if (written_ && (lp.x != lastWritten_.x || lp.y != lastWritten_.y))
    anchoredPosition += Vec2(lp.x, lp.y) - lastWritten_;
  Vec2 target = AnchorReference() + anchoredPosition;
  if (lp.x != target.x || lp.y != target.y) t.SetLocalPosition({target.x, target.y, lp.z});
  lastWritten_ = target;
  written_ = true;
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
  if (parentRect()) anchoredPosition = Vec2(lp.x, lp.y) - AnchorReference();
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
  float h = paddingTop + paddingBottom;
  int n = 0;
  for (Transform* c : transform().children()) {
    auto* rt = c->gameObject().GetComponent<RectTransform>();
    if (!rt || !c->gameObject().activeSelf()) continue;
    h += rt->size().y;
    ++n;
  }
  if (n > 1) h += spacing * static_cast<float>(n - 1);
  return h;
}

void VerticalLayoutGroup::Arrange() {
  auto* self = GetComponent<RectTransform>();
  if (!self) return;
  if (fitHeightToContent && self->anchorMin.y == self->anchorMax.y) self->sizeDelta.y = ContentHeight();
  float y = -paddingTop;  // from the top edge down
  for (Transform* c : transform().children()) {
    auto* rt = c->gameObject().GetComponent<RectTransform>();
    if (!rt || !c->gameObject().activeSelf()) continue;
    float h = rt->size().y;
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

namespace {
void LayoutNode(RectTransform& rt, bool recurse) {
  GameObject& go = rt.gameObject();
  if (auto* safe = go.GetComponent<SafeAreaPanel>()) safe->Refresh();
  rt.ApplyLayout();
  if (auto* group = go.GetComponent<VerticalLayoutGroup>(); group && group->enabled()) group->Arrange();
  if (!recurse) return;
  for (Transform* c : rt.transform().children()) {
    if (!c->gameObject().activeSelf()) continue;
    if (auto* crt = c->gameObject().GetComponent<RectTransform>()) LayoutNode(*crt, true);
  }
}
}  // namespace

void LayoutTree(RectTransform& root) { LayoutNode(root, true); }

void LayoutChain(RectTransform& rt) {
  std::vector<RectTransform*> chain;
  for (RectTransform* r = &rt; r; r = r->parentRect()) chain.push_back(r);
  // A root canvas sizes itself to the screen first.
  if (auto* c = chain.back()->gameObject().GetComponent<Canvas>()) {
    c->UpdateLayout();
    return;
  }
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) LayoutNode(**it, false);
}

}  // namespace eng::ui
