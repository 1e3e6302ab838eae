/*
 * Finds what lies under each pointer, turns input into handler calls, and builds the draw data of
 * the active canvases. Process runs once per frame after input and passes each pointer to
 * ProcessPointer, which raycasts and then handles hover, press, drag and release in that order.
 * Raycast and BuildDrawData walk the same per-canvas plan and lay out nodes as they go, so hits
 * and drawing follow the same geometry. Selection, pointer states and remembered over-the-UI
 * answers carry over between calls.
 */
#include "engine/ui/event_system.h"

#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/ui/geometry.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_internal.h"
#include "engine/ui/walk_plan.h"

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
  // A second registration is ignored, so a canvas is walked once per raycast or draw.
  for (auto& r : canvases_)
    if (r.get() == c) return;
  canvases_.emplace_back(c);
}
void EventSystem::Unregister(Canvas* c) {
  // Also sweeps out references whose canvas is already gone.
  std::erase_if(canvases_, [c](const ObjectRef<Canvas>& r) { return !r || r.get() == c; });
  // Plans are only marked here; the next Raycast or BuildDrawData drops them before it walks.
  plansToDrop_ = true;
}

detail::WalkPlan& EventSystem::PlanOf(const Canvas* c) const {
  for (auto& [canvas, plan] : plans_)
    if (canvas == c) return *plan;
  // The plan lives behind a unique_ptr, so the returned reference stays good when plans_ grows.
  return *plans_.emplace_back(c, std::make_unique<detail::WalkPlan>()).second;
}

void EventSystem::DropLeftPlans() const {
  if (!plansToDrop_) return;
  plansToDrop_ = false;
  // Plans are keyed by bare pointer. One left behind by an unregistered canvas could be taken for
  // that of a new canvas at the same address.
  std::erase_if(plans_, [this](const auto& entry) {
    for (auto& r : canvases_)
      if (r.get() == entry.first) return false;
    return true;
  });
}

std::vector<Canvas*> EventSystem::Canvases() const {
  std::vector<Canvas*> out;
  SortedCanvases(out);
  return out;
}

// Lists the live, enabled canvases from back to front. Canvases with equal orders keep their
// registration order: A at 5, B at 0 and C at 5 come out as B, A, C.
void EventSystem::SortedCanvases(std::vector<Canvas*>& out) const {
  out.clear();
  for (auto& r : canvases_)
    if (r && r->isActiveAndEnabled()) out.push_back(r.get());
  // Insertion sort: stable, and no scratch buffer for a handful of canvases.
  for (size_t i = 1; i < out.size(); ++i) {
    Canvas* c = out[i];
    size_t j = i;
    for (; j > 0 && out[j - 1]->sortingOrder > c->sortingOrder; --j) out[j] = out[j - 1];
    out[j] = c;
  }
}

// [SECTION] raycast

namespace {
// State shared by the whole walk of one canvas. depth is a running visit number, not a nesting
// level: a root with child A, grandchild A1 and second child B gets 0, 1, 2, 3.
struct HitWalk {
  Vec3 origin, direction;
  Canvas* canvas;
  size_t first;  // where this canvas's hits start in the output
  int depth = 0;
};

// Lays out and hit-tests plan node i and its active subtree. `parentRect` is the parent's
// laid-out rectangle; `layout` is false below an object without a RectTransform (never laid out there).
template <class Out>
void CollectHits(const std::vector<detail::PlanNode>& plan, uint32_t i, const Rect* parentRect, bool layout, bool blocks,
                 HitWalk& w, Out& out) {
  const detail::PlanNode& p = plan[i];
  Transform& t = *p.transform;
  GameObject& go = t.gameObject();
  if (!go.activeSelf()) return;
  const detail::NodeParts& n = p.parts;
  Rect r{};
  // Where layout is off, the rectangle the node already has is read as it is.
  if (n.rect) r = layout ? detail::LayoutStep(n, t, parentRect) : n.rect->rect();
  const Rect* mine = n.rect && layout ? &r : nullptr;
  // A disabled group counts for nothing. An enabled one can only narrow what its parents allow,
  // unless it ignores them: false above and true here stays false, but becomes true with
  // ignoreParentGroups.
  if (n.group && n.group->enabled())
    blocks = n.group->ignoreParentGroups ? n.group->blocksRaycasts : blocks && n.group->blocksRaycasts;
  // The plane test is the costly part: once per node at most, and only where something can be hit.
  int planeState = 0;  // 0 not tried, 1 hit, -1 missed
  Vec3 world{0};
  Vec2 local{0};
  auto inside = [&] {
    if (planeState == 0) planeState = detail::HitPlaneRayCached(p, w.origin, w.direction, world, local) ? 1 : -1;
    return planeState > 0 && r.Contains(local);
  };
  if (n.mask && n.rect && n.mask->enabled() && !inside()) {
    detail::LayoutChildren(plan, i, mine);  // nothing below can be hit, but it still gets its layout
    return;
  }
  if (blocks && n.rect) {
    // One object can add several hits, one for each enabled raycast target it carries.
    detail::ForEachGraphic(go, n, [&](Graphic& gr) {
      if (gr.enabled() && gr.raycastTarget && inside()) out.push_back({&go, &gr, w.canvas, world, w.depth});
    });
  }
  ++w.depth;
  // Once a node without a RectTransform is passed, layout stays off for its whole subtree.
  const bool below = layout && n.rect;
  detail::ForEachChild(plan, i, [&](uint32_t c) {
    if (plan[c].transform->gameObject().activeSelf()) CollectHits(plan, c, mine, below, blocks, w, out);
  });
}
}  // namespace

// Fills out with the topmost hit first: canvases are taken from the highest order down and each
// canvas's hits are reversed. Callers rely on this when they use only front(). The hits hold bare
// pointers, so they are for immediate use.
void EventSystem::Raycast(const Vec2& screenPoint, std::vector<Hit>& out) const {
  out.clear();
  DropLeftPlans();
  SortedCanvases(rayCanvases_);
  for (auto it = rayCanvases_.rbegin(); it != rayCanvases_.rend(); ++it) {
    Canvas* c = *it;
    auto cam = c->GetCamera();
    // Without a camera there is no ray to cast into a world-space canvas. An overlay has no camera
    // by design and passes nullptr on.
    if (c->renderMode == RenderMode::WorldSpace && !cam) continue;
    RectTransform* root = c->rectTransform();
    // The root must have the current screen's size before its children are laid out against it.
    c->FitToScreen();
    HitWalk w;
    w.canvas = c;
    w.first = out.size();
    detail::ScreenRay(screenPoint, cam ? &*cam : nullptr, w.origin, w.direction);
    std::optional<Rect> parent = root ? detail::ParentRectOf(*root) : std::nullopt;
    CollectHits(PlanOf(c).For(c->transform()), 0, parent ? &*parent : nullptr, root != nullptr, true, w, out);
    // Only this canvas's part is turned round: with X from a higher canvas, X, a, b, c becomes X,
    // c, b, a.
    std::reverse(out.begin() + static_cast<std::ptrdiff_t>(w.first), out.end());  // later siblings draw on top
  }
}

std::vector<RaycastResult> EventSystem::RaycastAll(const Vec2& screenPoint) const {
  Raycast(screenPoint, hits_);
  std::vector<RaycastResult> all;
  all.reserve(hits_.size());
  // The bare pointers become ObjectRefs, as the caller may keep the results for longer than the
  // hits are good.
  for (const Hit& h : hits_)
    all.push_back({ObjectRef<GameObject>(h.gameObject), ObjectRef<Graphic>(h.graphic), ObjectRef<Canvas>(h.canvas),
                   h.world, h.depth});
  return all;
}

// Game code asks "is the pointer over the UI?" several times a frame at the pointer's place;
// the answer holds until the frame ends or a layout step moves something.
void EventSystem::RememberOver(const Vec2& position, const Hit* top) {
  long long frame = Time::frameCount();
  // Read after the caller's raycast, whose own layout steps may have changed the generation; an
  // earlier value would make the answer stale at once.
  uint64_t gen = detail::LayoutGeneration();
  if (frame != overFrame_ || gen != overGeneration_) {
    overAnswers_.clear();
    overFrame_ = frame;
    overGeneration_ = gen;
  }
  OverAnswer a{position, top != nullptr, top ? top->gameObject : nullptr, top ? top->graphic : nullptr,
               top ? top->canvas : nullptr};
  for (OverAnswer& old : overAnswers_)
    if (old.position == position) {
      // One answer is kept per position, so a newer raycast at the same place replaces the old
      // one.
      old = std::move(a);
      return;
    }
  overAnswers_.push_back(std::move(a));
}

bool EventSystem::RecallOver(const Vec2& position, bool& over) const {
  if (overFrame_ != Time::frameCount() || overGeneration_ != detail::LayoutGeneration()) return false;
  for (const OverAnswer& a : overAnswers_) {
    if (a.position != position) continue;
    // A remembered miss is returned without further checks; a remembered hit must still be able to
    // take touches.
    if (a.over) {
      // Hidden, switched off or let through since: work it out again.
      GameObject* go = a.gameObject.get();
      Graphic* gr = a.graphic.get();
      Canvas* c = a.canvas.get();
      if (!go || !gr || !c || !go->activeInHierarchy() || !gr->enabled() || !gr->raycastTarget ||
          !c->isActiveAndEnabled() || !GroupStateOf(*go).blocksRaycasts)
        return false;
    }
    over = a.over;
    return true;
  }
  return false;
}

bool EventSystem::IsPointerOverGameObject() { return IsPointerOverGameObject(kMousePointerId); }

bool EventSystem::IsPointerOverGameObject(int pointerId) {
  Engine* e = Engine::TryCurrent();
  EventSystem* es = e ? e->FindService<EventSystem>() : nullptr;
  // Without an engine or an event system the pointer is over nothing; asking is not an error.
  if (!es) return false;
  Vec2 pos;
  if (pointerId == kMousePointerId) {
    // The developer overlay claims only the mouse; touches go on to the raycast.
    if (es->overlayWantsPointer) return true;
    pos = Vec2(Input::mousePosition());
  } else {
    const Touch* found = nullptr;
    for (const Touch& t : Input::touches())
      if (t.fingerId == pointerId) found = &t;
    // A finger that is not among the current touches is over nothing.
    if (!found) return false;
    pos = found->position;
  }
  bool over = false;
  if (es->RecallOver(pos, over)) return over;
  // The answer is remembered even when nothing was hit, so repeated questions over empty space are
  // cheap too.
  es->Raycast(pos, es->hits_);
  es->RememberOver(pos, es->hits_.empty() ? nullptr : &es->hits_.front());
  return !es->hits_.empty();
}

void EventSystem::SetSelectedGameObject(GameObject* go) {
  // Selecting the same object again sends no events.
  if (selected_.get() == go) return;
  ObjectRef<GameObject> old = selected_;
  // Stored before the handlers run, so a handler that asks for the selection sees the new one, and
  // one that selects this object again returns at once instead of recursing.
  selected_ = go;
  if (old)
    for (auto* h : old->GetComponents<IDeselectHandler>())
      Engine::InvokeSafely("UI deselect", [h] { h->OnDeselect(); });
  if (go)
    for (auto* h : go->GetComponents<ISelectHandler>()) Engine::InvokeSafely("UI select", [h] { h->OnSelect(); });
}

// [SECTION] pointer processing

EventSystem::PointerState& EventSystem::Pointer(int id) {
  // A state is created the first time an id appears and then carries its press and drag from frame
  // to frame.
  for (auto& [pid, st] : pointers_)
    if (pid == id) return st;
  pointers_.emplace_back(id, PointerState{});
  pointers_.back().second.data.pointerId = id;
  return pointers_.back().second;
}

void EventSystem::Process() {
  if (!sendPointerEvents) return;
  for (auto& [id, st] : pointers_) st.seen = false;
  // While there are touches the mouse is not processed. Its state then stays unseen, so a mouse
  // button held at that moment is released by the sweep below.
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
    // ProcessPointer has just updated pointerEnter, so the wheel goes to what is under the mouse
    // in this frame.
    if (Vec2 wheel = Input::mouseScrollDelta(); wheel != Vec2(0) && p.data.pointerEnter) {
      p.data.scrollDelta = wheel;
      if (auto* h = FindHandler<IScrollHandler>(p.data.pointerEnter.get()))
        Engine::InvokeSafely("UI scroll", [&] { h->OnScroll(p.data); });
    }
  }
  // A pointer that vanished while pressed (touches cancelled by the backend) is released.
  for (auto& [id, st] : pointers_)
    if (!st.seen && st.pressed) ProcessPointer(st, false, false, true, st.data.position);
  // A touch that ends in frame 10 is still seen there; in frame 11 it is neither seen nor pressed
  // and its state goes. The mouse's state stays, so its position and hover carry on.
  std::erase_if(pointers_, [](auto& e) { return !e.second.seen && !e.second.pressed && e.first != kMousePointerId; });
}

void EventSystem::ProcessPointer(PointerState& p, bool down, bool held, bool up, const Vec2& pos) {
  PointerEventData& d = p.data;
  // Needs the previous position, so it comes before the line that overwrites it.
  d.delta = pos - d.position;
  d.position = pos;
  Raycast(pos, hits_);
  RememberOver(pos, hits_.empty() ? nullptr : &hits_.front());
  // The hit and its camera are taken out before any handler runs, because a handler that calls
  // IsPointerOverGameObject may refill hits_.
  GameObject* hit = hits_.empty() ? nullptr : hits_.front().gameObject;
  d.camera = hits_.empty() ? std::nullopt : hits_.front().canvas->GetCamera();

  // Exit is sent while pointerEnter still names the old object, and enter after it names the new
  // one.
  if (d.pointerEnter.get() != hit) {
    if (auto* h = FindHandler<IPointerExitHandler>(d.pointerEnter.get()))
      Engine::InvokeSafely("UI pointer exit", [&] { h->OnPointerExit(d); });
    d.pointerEnter = hit;
    if (auto* h = FindHandler<IPointerEnterHandler>(hit)) Engine::InvokeSafely("UI pointer enter", [&] { h->OnPointerEnter(d); });
  }

  if (down) {
    d.pressPosition = pos;
    // The step from the previous position is no drag movement: a new finger has no earlier
    // position to measure from.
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
    // A press on nothing that handles it passes nullptr and clears the selection, which tells the
    // old object it was deselected.
    SetSelectedGameObject(pressed);
    d.pointerPress = pressed;
    // Looked up apart from the press target, so a button can take the press while a scroll view
    // takes the drag.
    auto* drag = FindHandler<IDragHandler>(hit);
    d.pointerDrag = drag ? ObjectOf(drag) : nullptr;
    p.pressed = true;
  }

  if (p.pressed && !down && d.pointerDrag) {
    // Distance is measured from the press point, not from the last frame, so slow movement adds
    // up. With a threshold of 10, an offset of (6, 8) has length 10 and starts the drag.
    if (!d.dragging && glm::length(pos - d.pressPosition) >= pixelDragThreshold) {
      d.dragging = true;
      // Once a drag has started, the release no longer counts as a click, even over the pressed
      // object.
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
    // A resting pointer sends no drag events, but the release sends a last one before the end of
    // the drag. The first OnDrag follows OnBeginDrag in the same call.
    if (d.dragging && d.pointerDrag && (d.delta != Vec2(0) || up)) {
      if (auto* h = FindHandler<IDragHandler>(d.pointerDrag.get())) Engine::InvokeSafely("UI drag", [&] { h->OnDrag(d); });
    }
  }

  // Not an else of the press: a button that goes down and up within one frame runs both parts and
  // still clicks.
  if (up && p.pressed) {
    if (GameObject* pressObj = d.pointerPress.get()) {
      if (auto* u = FindHandler<IPointerUpHandler>(pressObj)) Engine::InvokeSafely("UI pointer up", [&] { u->OnPointerUp(d); });
      auto* click = FindHandler<IPointerClickHandler>(hit);
      // A click needs the release to find the same object as the press; sliding off a button
      // before letting go sends only OnPointerUp.
      if (click && d.eligibleForClick && ObjectOf(click) == pressObj)
        Engine::InvokeSafely("UI pointer click", [&] { click->OnPointerClick(d); });
    }
    if (d.dragging && d.pointerDrag) {
      if (auto* h = FindHandler<IEndDragHandler>(d.pointerDrag.get()))
        Engine::InvokeSafely("UI end drag", [&] { h->OnEndDrag(d); });
    }
    // Cleared after the handlers, which may still read them from the event data.
    d.pointerPress.reset();
    d.pointerDrag.reset();
    d.dragging = false;
    p.pressed = false;
  }
  (void)held;
}

// [SECTION] draw data

namespace {
// Passed by value down the walk, so a group or mask affects its own subtree and not its siblings.
struct DrawState {
  float alpha = 1.0f;
  bool clipped = false;
  Rect clip{};
};

// Encloses the four projected corners in an upright box, as the clip is a plain screen rectangle.
// A 100 by 100 mask turned by 45 degrees gives a box about 141 wide.
Rect ScreenBounds(const Transform& t, const Rect& r, const CameraView* cam) {
  Vec3 c[4] = {t.TransformPoint({r.x, r.y, 0}), t.TransformPoint({r.x, r.yMax(), 0}),
               t.TransformPoint({r.xMax(), r.yMax(), 0}), t.TransformPoint({r.xMax(), r.y, 0})};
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
  // Without overlap the size is 0, not negative: x spans 0 to 100 and 150 to 200 give 100 - 150,
  // raised to 0. DrawNode skips such a clip.
  return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

// Pixels covered by one local unit. For an overlay, world units are pixels and the x scale is
// enough; with a camera, two points one local unit apart are projected and measured. The limits
// keep the result above zero and bounded.
float PixelScale(const Transform& t, const CameraView* cam) {
  if (!cam) return std::max(1e-3f, std::fabs(t.lossyScale().x));
  Vec3 p = t.position();
  Vec2 a = RectTransformUtility::WorldToScreenPoint(cam, p);
  Vec2 b = RectTransformUtility::WorldToScreenPoint(cam, p + t.TransformVector({1, 0, 0}));
  return Mathf::Clamp(glm::length(b - a), 0.05f, 50.0f);
}

// Lays out and draws plan node i and its active subtree (the same walk as the raycast's).
void DrawNode(const std::vector<detail::PlanNode>& plan, uint32_t i, const Rect* parentRect, bool layout, DrawState st,
              const CameraView* cam, UiDrawList& list) {
  const detail::PlanNode& p = plan[i];
  Transform& t = *p.transform;
  GameObject& go = t.gameObject();
  if (!go.activeSelf()) return;
  const detail::NodeParts& n = p.parts;
  Rect r{};
  if (n.rect) r = layout ? detail::LayoutStep(n, t, parentRect) : n.rect->rect();
  const Rect* mine = n.rect && layout ? &r : nullptr;
  // Nested groups multiply: 0.5 inside 0.5 draws at 0.25, or at 0.5 if the inner one ignores its
  // parents.
  if (n.group && n.group->enabled()) st.alpha = n.group->ignoreParentGroups ? n.group->alpha : st.alpha * n.group->alpha;
  if (st.alpha <= 0.0f) {
    detail::LayoutChildren(plan, i, mine);  // invisible, but still laid out for whoever asks where it is
    return;
  }
  if (n.mask && n.rect && n.mask->enabled()) {
    // A mask inside a mask can only shrink the visible area, and it clips this node's own graphics
    // too.
    Rect b = ScreenBounds(t, r, cam);
    st.clip = st.clipped ? Intersect(st.clip, b) : b;
    st.clipped = true;
  }
  if (st.clipped && (st.clip.width <= 0 || st.clip.height <= 0)) {
    // Nothing here can show, but the subtree is still laid out, as with zero alpha.
    detail::LayoutChildren(plan, i, mine);
    return;
  }
  // Set for every node, because the list still holds the clip of whichever node was drawn before.
  list.SetClip(st.clipped ? &st.clip : nullptr);
  if (n.graphicCount > 0) {
    DrawContext ctx{&list, st.alpha, PixelScale(t, cam), n.rect ? &r : nullptr};
    detail::ForEachGraphic(go, n, [&](Graphic& gr) {
      if (gr.enabled()) Engine::InvokeSafely("UI draw", [&] { gr.Populate(ctx); });
    });
  }
  const bool below = layout && n.rect;
  detail::ForEachChild(plan, i, [&](uint32_t c) {
    if (plan[c].transform->gameObject().activeSelf()) DrawNode(plan, c, mine, below, st, cam, list);
  });
}
}  // namespace

// Returns one entry per canvas that can be drawn, ready to be drawn in sequence. The final
// partition is stable, so each group keeps its sorting order: world 5, overlay 1 and world 2 come
// out as world 2, world 5, overlay 1.
std::vector<CanvasDrawData> EventSystem::BuildDrawData() {
  std::vector<CanvasDrawData> out;
  DropLeftPlans();
  SortedCanvases(drawCanvases_);
  for (Canvas* c : drawCanvases_) {
    auto cam = c->GetCamera();
    if (c->renderMode == RenderMode::WorldSpace && !cam) continue;
    RectTransform* root = c->rectTransform();
    c->FitToScreen();
    CanvasDrawData d;
    d.worldSpace = c->renderMode == RenderMode::WorldSpace;
    d.sortingOrder = c->sortingOrder;
    // An overlay's positions are already screen pixels, so the matrix maps pixel (0, 0) to the
    // bottom left corner of clip space.
    d.viewProjection = cam ? cam->viewProjection()
                           : glm::ortho(0.0f, static_cast<float>(Screen::width()), 0.0f,
                                        static_cast<float>(Screen::height()), -10000.0f, 10000.0f);
    std::optional<Rect> parent = root ? detail::ParentRectOf(*root) : std::nullopt;
    // Node 0 of the plan is the canvas object itself, and the empty state starts it at full alpha
    // without a clip.
    DrawNode(PlanOf(c).For(c->transform()), 0, parent ? &*parent : nullptr, root != nullptr, {}, cam ? &*cam : nullptr,
             d.list);
    out.push_back(std::move(d));
  }
  // World-space boards draw first (they sit in the 3D scene), overlays on top.
  std::stable_partition(out.begin(), out.end(), [](const CanvasDrawData& d) { return d.worldSpace; });
  return out;
}

}  // namespace eng::ui
