#include "engine/ui/event_system.h"

#include "engine/input/input.h"
#include "engine/ui/geometry.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_internal.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>

namespace eng::ui {

EventSystem::EventSystem() {
  // Right after input is latched (order 0 is the window's event pump), before any Update.
  hook_ = Engine::Current().AddHook(Engine::Phase::FrameBegin, [this] { Process(); }, 100);
}
// The engine's hooks are gone by the time services are destroyed: nothing to remove.
EventSystem::~EventSystem() = default;

EventSystem& EventSystem::current() { return Engine::Current().Service<EventSystem>(); }

void EventSystem::Register(Canvas* c) {
  for (auto& r : canvases_)
    if (r.get() == c) return;
  canvases_.emplace_back(c);
}
void EventSystem::Unregister(Canvas* c) {
  std::erase_if(canvases_, [c](const ObjectRef<Canvas>& r) { return !r || r.get() == c; });
}

std::vector<Canvas*> EventSystem::Canvases() const {
  std::vector<Canvas*> out;
  for (auto& r : canvases_)
    if (r && r->isActiveAndEnabled()) out.push_back(r.get());
  std::stable_sort(out.begin(), out.end(), [](Canvas* a, Canvas* b) { return a->sortingOrder < b->sortingOrder; });
  return out;
}

// [SECTION] raycast

namespace {
void CollectHits(Transform& t, const Vec2& p, const CameraView* cam, bool blocks, Canvas* canvas,
                 std::vector<RaycastResult>& out, int& depth) {
  GameObject& go = t.gameObject();
  if (!go.activeSelf()) return;
  if (auto* g = go.GetComponent<CanvasGroup>(); g && g->enabled())
    blocks = g->ignoreParentGroups ? g->blocksRaycasts : blocks && g->blocksRaycasts;
  auto* rt = go.GetComponent<RectTransform>();
  if (auto* m = go.GetComponent<RectMask2D>(); m && m->enabled() && rt) {
    Vec2 local;
    if (!detail::HitPlane(*rt, p, cam, nullptr, &local) || !rt->rect().Contains(local)) return;
  }
  if (blocks && rt) {
    for (Graphic* gr : go.GetComponents<Graphic>()) {
      if (!gr->enabled() || !gr->raycastTarget) continue;
      Vec3 world;
      Vec2 local;
      if (!detail::HitPlane(*rt, p, cam, &world, &local) || !rt->rect().Contains(local)) continue;
      out.push_back({ObjectRef<GameObject>(&go), ObjectRef<Graphic>(gr), ObjectRef<Canvas>(canvas), world, depth});
    }
  }
  ++depth;
  for (Transform* c : t.children()) CollectHits(*c, p, cam, blocks, canvas, out, depth);
}
}  // namespace

std::vector<RaycastResult> EventSystem::RaycastAll(const Vec2& screenPoint) const {
  std::vector<RaycastResult> all;
  auto canvases = Canvases();
  for (auto it = canvases.rbegin(); it != canvases.rend(); ++it) {
    Canvas* c = *it;
    auto cam = c->GetCamera();
    if (c->renderMode == RenderMode::WorldSpace && !cam) continue;
    c->UpdateLayout();
    std::vector<RaycastResult> hits;
    int depth = 0;
    CollectHits(c->transform(), screenPoint, cam ? &*cam : nullptr, true, c, hits, depth);
    all.insert(all.end(), hits.rbegin(), hits.rend());  // later siblings draw on top
  }
  return all;
}

bool EventSystem::IsPointerOverGameObject() { return IsPointerOverGameObject(kMousePointerId); }

bool EventSystem::IsPointerOverGameObject(int pointerId) {
  Engine* e = Engine::TryCurrent();
  EventSystem* es = e ? e->FindService<EventSystem>() : nullptr;
  if (!es) return false;
  Vec2 pos;
  if (pointerId == kMousePointerId) {
    if (es->overlayWantsPointer) return true;
    pos = Vec2(Input::mousePosition());
  } else {
    const Touch* found = nullptr;
    for (const Touch& t : Input::touches())
      if (t.fingerId == pointerId) found = &t;
    if (!found) return false;
    pos = found->position;
  }
  return !es->RaycastAll(pos).empty();
}

void EventSystem::SetSelectedGameObject(GameObject* go) {
  if (selected_.get() == go) return;
  ObjectRef<GameObject> old = selected_;
  selected_ = go;
  if (old)
    for (auto* h : old->GetComponents<IDeselectHandler>())
      Engine::InvokeSafely("UI deselect", [h] { h->OnDeselect(); });
  if (go)
    for (auto* h : go->GetComponents<ISelectHandler>()) Engine::InvokeSafely("UI select", [h] { h->OnSelect(); });
}

// [SECTION] pointer processing

EventSystem::PointerState& EventSystem::Pointer(int id) {
  for (auto& [pid, st] : pointers_)
    if (pid == id) return st;
  pointers_.emplace_back(id, PointerState{});
  pointers_.back().second.data.pointerId = id;
  return pointers_.back().second;
}

void EventSystem::Process() {
  if (!sendPointerEvents) return;
  for (auto& [id, st] : pointers_) st.seen = false;
  if (Input::touchCount() > 0) {
    for (const Touch& t : Input::touches()) {
      bool up = t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
      PointerState& p = Pointer(t.fingerId);
      p.seen = true;
      ProcessPointer(p, t.phase == TouchPhase::Began, !up, up, t.position);
    }
  } else {
    PointerState& p = Pointer(kMousePointerId);
    p.seen = true;
    ProcessPointer(p, Input::GetMouseButtonDown(0), Input::GetMouseButton(0), Input::GetMouseButtonUp(0),
                   Vec2(Input::mousePosition()));
    if (Vec2 wheel = Input::mouseScrollDelta(); wheel != Vec2(0) && p.data.pointerEnter) {
      p.data.scrollDelta = wheel;
      if (auto* h = FindHandler<IScrollHandler>(p.data.pointerEnter.get()))
        Engine::InvokeSafely("UI scroll", [&] { h->OnScroll(p.data); });
    }
  }
  // A pointer that vanished while pressed (touches cancelled by the backend) is released.
  for (auto& [id, st] : pointers_)
    if (!st.seen && st.pressed) ProcessPointer(st, false, false, true, st.data.position);
  std::erase_if(pointers_, [](auto& e) { return !e.second.seen && !e.second.pressed && e.first != kMousePointerId; });
}

void EventSystem::ProcessPointer(PointerState& p, bool down, bool held, bool up, const Vec2& pos) {
  PointerEventData& d = p.data;
  d.delta = pos - d.position;
  d.position = pos;
  auto hits = RaycastAll(pos);
  GameObject* hit = hits.empty() ? nullptr : hits.front().gameObject.get();
  d.camera = hits.empty() || !hits.front().canvas ? std::nullopt : hits.front().canvas->GetCamera();

  if (d.pointerEnter.get() != hit) {
    if (auto* h = FindHandler<IPointerExitHandler>(d.pointerEnter.get()))
      Engine::InvokeSafely("UI pointer exit", [&] { h->OnPointerExit(d); });
    d.pointerEnter = hit;
    if (auto* h = FindHandler<IPointerEnterHandler>(hit)) Engine::InvokeSafely("UI pointer enter", [&] { h->OnPointerEnter(d); });
  }

  if (down) {
    d.pressPosition = pos;
    d.delta = Vec2(0);
    d.eligibleForClick = true;
    d.dragging = false;
    d.clickCount = 1;
    GameObject* pressed = nullptr;
    if (auto* h = FindHandler<IPointerDownHandler>(hit)) {
      pressed = ObjectOf(h);
      Engine::InvokeSafely("UI pointer down", [&] { h->OnPointerDown(d); });
    } else if (auto* c = FindHandler<IPointerClickHandler>(hit)) {
      pressed = ObjectOf(c);
    }
    SetSelectedGameObject(pressed);
    d.pointerPress = pressed;
    auto* drag = FindHandler<IDragHandler>(hit);
    d.pointerDrag = drag ? ObjectOf(drag) : nullptr;
    p.pressed = true;
  }

  if (p.pressed && !down && d.pointerDrag) {
    if (!d.dragging && glm::length(pos - d.pressPosition) >= pixelDragThreshold) {
      d.dragging = true;
      d.eligibleForClick = false;
      if (auto* h = FindHandler<IBeginDragHandler>(d.pointerDrag.get()))
        Engine::InvokeSafely("UI begin drag", [&] { h->OnBeginDrag(d); });
      // A drag that belongs to another object (a scroll view under a button) releases the press.
      if (d.pointerPress && d.pointerPress != d.pointerDrag) {
        if (auto* u = FindHandler<IPointerUpHandler>(d.pointerPress.get()))
          Engine::InvokeSafely("UI pointer up", [&] { u->OnPointerUp(d); });
        d.pointerPress.reset();
      }
    }
    if (d.dragging && d.pointerDrag && (d.delta != Vec2(0) || up)) {
      if (auto* h = FindHandler<IDragHandler>(d.pointerDrag.get())) Engine::InvokeSafely("UI drag", [&] { h->OnDrag(d); });
    }
  }

  if (up && p.pressed) {
    if (GameObject* pressObj = d.pointerPress.get()) {
      if (auto* u = FindHandler<IPointerUpHandler>(pressObj)) Engine::InvokeSafely("UI pointer up", [&] { u->OnPointerUp(d); });
      auto* click = FindHandler<IPointerClickHandler>(hit);
      if (click && d.eligibleForClick && ObjectOf(click) == pressObj)
        Engine::InvokeSafely("UI pointer click", [&] { click->OnPointerClick(d); });
    }
    if (d.dragging && d.pointerDrag) {
      if (auto* h = FindHandler<IEndDragHandler>(d.pointerDrag.get()))
        Engine::InvokeSafely("UI end drag", [&] { h->OnEndDrag(d); });
    }
    d.pointerPress.reset();
    d.pointerDrag.reset();
    d.dragging = false;
    p.pressed = false;
  }
  (void)held;
}

// [SECTION] draw data

namespace {
struct DrawState {
  float alpha = 1.0f;
  bool clipped = false;
  Rect clip{};
};

Rect ScreenBounds(RectTransform& rt, const CameraView* cam) {
  Vec3 c[4];
  rt.GetWorldCorners(c);
  Vec2 lo{1e30f}, hi{-1e30f};
  for (auto& w : c) {
    Vec2 s = RectTransformUtility::WorldToScreenPoint(cam, w);
    lo = glm::min(lo, s);
    hi = glm::max(hi, s);
  }
  return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

Rect Intersect(const Rect& a, const Rect& b) {
  float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
  float x1 = std::min(a.xMax(), b.xMax()), y1 = std::min(a.yMax(), b.yMax());
  return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

float PixelScale(const Transform& t, const CameraView* cam) {
  if (!cam) return std::max(1e-3f, std::fabs(t.lossyScale().x));
  Vec3 p = t.position();
  Vec2 a = RectTransformUtility::WorldToScreenPoint(cam, p);
  Vec2 b = RectTransformUtility::WorldToScreenPoint(cam, p + t.TransformVector({1, 0, 0}));
  return Mathf::Clamp(glm::length(b - a), 0.05f, 50.0f);
}

void DrawNode(Transform& t, DrawState st, const CameraView* cam, UiDrawList& list) {
  GameObject& go = t.gameObject();
  if (!go.activeSelf()) return;
  if (auto* g = go.GetComponent<CanvasGroup>(); g && g->enabled())
    st.alpha = g->ignoreParentGroups ? g->alpha : st.alpha * g->alpha;
  if (st.alpha <= 0.0f) return;
  auto* rt = go.GetComponent<RectTransform>();
  if (auto* m = go.GetComponent<RectMask2D>(); m && m->enabled() && rt) {
    Rect b = ScreenBounds(*rt, cam);
    st.clip = st.clipped ? Intersect(st.clip, b) : b;
    st.clipped = true;
  }
  if (st.clipped && (st.clip.width <= 0 || st.clip.height <= 0)) return;
  list.SetClip(st.clipped ? &st.clip : nullptr);
  for (Graphic* gr : go.GetComponents<Graphic>()) {
    if (!gr->enabled()) continue;
    DrawContext ctx{&list, st.alpha, PixelScale(t, cam)};
    Engine::InvokeSafely("UI draw", [&] { gr->Populate(ctx); });
  }
  for (Transform* c : t.children()) DrawNode(*c, st, cam, list);
}
}  // namespace

std::vector<CanvasDrawData> EventSystem::BuildDrawData() {
  std::vector<CanvasDrawData> out;
  for (Canvas* c : Canvases()) {
    auto cam = c->GetCamera();
    if (c->renderMode == RenderMode::WorldSpace && !cam) continue;
    c->UpdateLayout();
    CanvasDrawData d;
    d.worldSpace = c->renderMode == RenderMode::WorldSpace;
    d.sortingOrder = c->sortingOrder;
    d.viewProjection = cam ? cam->viewProjection()
                           : glm::ortho(0.0f, static_cast<float>(Screen::width()), 0.0f,
                                        static_cast<float>(Screen::height()), -10000.0f, 10000.0f);
    DrawNode(c->transform(), {}, cam ? &*cam : nullptr, d.list);
    out.push_back(std::move(d));
  }
  // World-space boards draw first (they sit in the 3D scene), overlays on top.
  std::stable_partition(out.begin(), out.end(), [](const CanvasDrawData& d) { return d.worldSpace; });
  return out;
}

}  // namespace eng::ui
