// The event system: pointer and touch events dispatched to the top-most UI element that takes them.
//
// Every frame (just after input is latched) each pointer is hit-tested against the raycast
// targets of all canvases, top-most first. The hit graphic's object and then its parents are
// asked, in that order, for a behaviour implementing the event's handler interface; the first
// one gets the event. Touches are pointers with their finger id; the mouse is pointer -1 when no
// finger is down (the first touch also drives the mouse, so it is not counted twice).
#pragma once

#include "engine/core/engine.h"
#include "engine/ui/canvas.h"
#include "engine/ui/draw_list.h"

#include <memory>
#include <optional>
#include <vector>

namespace eng::ui {

class Graphic;
namespace detail {
class WalkPlan;
}

/// The mouse's pointer id.
inline constexpr int kMousePointerId = -1;

/// What a handler learns of a pointer.
struct PointerEventData {
  int pointerId = kMousePointerId;
  Vec2 position{0};
  Vec2 delta{0};
  Vec2 pressPosition{0};
  /// The object under the pointer (hit graphic's object), the pressed handler, the dragged one.
  ObjectRef<GameObject> pointerEnter;
  ObjectRef<GameObject> pointerPress;
  ObjectRef<GameObject> pointerDrag;
  bool dragging = false;
  /// False once a drag began: a drag never ends in a click.
  bool eligibleForClick = false;
  int clickCount = 0;
  /// Camera of the canvas that was hit (nullopt for overlays).
  std::optional<CameraView> camera;
  Vec2 scrollDelta{0};
};

// Handler interfaces, implemented by Behaviours on UI objects.
struct IPointerDownHandler { virtual ~IPointerDownHandler() = default; virtual void OnPointerDown(PointerEventData&) = 0; };
struct IPointerUpHandler { virtual ~IPointerUpHandler() = default; virtual void OnPointerUp(PointerEventData&) = 0; };
struct IPointerClickHandler { virtual ~IPointerClickHandler() = default; virtual void OnPointerClick(PointerEventData&) = 0; };
struct IPointerEnterHandler { virtual ~IPointerEnterHandler() = default; virtual void OnPointerEnter(PointerEventData&) = 0; };
struct IPointerExitHandler { virtual ~IPointerExitHandler() = default; virtual void OnPointerExit(PointerEventData&) = 0; };
struct IBeginDragHandler { virtual ~IBeginDragHandler() = default; virtual void OnBeginDrag(PointerEventData&) = 0; };
struct IDragHandler { virtual ~IDragHandler() = default; virtual void OnDrag(PointerEventData&) = 0; };
struct IEndDragHandler { virtual ~IEndDragHandler() = default; virtual void OnEndDrag(PointerEventData&) = 0; };
struct IScrollHandler { virtual ~IScrollHandler() = default; virtual void OnScroll(PointerEventData&) = 0; };
struct ISelectHandler { virtual ~ISelectHandler() = default; virtual void OnSelect() = 0; };
struct IDeselectHandler { virtual ~IDeselectHandler() = default; virtual void OnDeselect() = 0; };

/// One graphic under a screen point.
struct RaycastResult {
  ObjectRef<GameObject> gameObject;
  ObjectRef<Graphic> graphic;
  ObjectRef<Canvas> canvas;
  Vec3 worldPosition{0};
  int depth = 0;
};

/// The per-engine event system (and the registry of canvases).
class EventSystem final : public EngineService {
 public:
  EventSystem();
  ~EventSystem() override;

  /// The current engine's event system (made on first use).
  static EventSystem& current();

  /// True when the mouse pointer (or, with touches down, the first touch) is over a UI element.
  static bool IsPointerOverGameObject();
  /// True when the pointer with this id (a finger id, or -1 for the mouse) is over a UI element.
  static bool IsPointerOverGameObject(int pointerId);

  /// Graphics under a screen point, top-most first (only raycast targets that block touches).
  std::vector<RaycastResult> RaycastAll(const Vec2& screenPoint) const;

  /// The selected object (the last pressed control; an input field keeps keyboard focus here).
  GameObject* currentSelectedGameObject() const { return selected_.get(); }
  void SetSelectedGameObject(GameObject* go);

  /// Pixels a pointer must move before a drag begins.
  float pixelDragThreshold = 10.0f;
  /// Off: no pointer events are sent (touches still reach the game).
  bool sendPointerEvents = true;
  /// Set by the developer overlay while it wants the mouse, so the game treats it as UI.
  bool overlayWantsPointer = false;

  /// Processes this frame's pointers (run by the engine hook; tests may call it too).
  void Process();

  // Canvas registry (Canvas calls these).
  void Register(Canvas* c);
  void Unregister(Canvas* c);
  /// The enabled root canvases, bottom-most first.
  std::vector<Canvas*> Canvases() const;
  /// Builds the draw data of every canvas (run by the renderer; headless tests may call it).
  std::vector<CanvasDrawData> BuildDrawData();

 private:
  struct PointerState {
    PointerEventData data;
    bool pressed = false;
    bool seen = false;
  };
  /// A raycast hit as the walk finds it (plain pointers: used before anything can run).
  struct Hit {
    GameObject* gameObject;
    Graphic* graphic;
    Canvas* canvas;
    Vec3 world;
    int depth;
  };
  /// A pointer-over-UI answer, good for the frame and layout generation it was worked out in
  /// (a yes also only while the graphic it found can still be hit).
  struct OverAnswer {
    Vec2 position;
    bool over;
    ObjectRef<GameObject> gameObject;
    ObjectRef<Graphic> graphic;
    ObjectRef<Canvas> canvas;
  };
  void ProcessPointer(PointerState& p, bool down, bool held, bool up, const Vec2& pos);
  PointerState& Pointer(int id);
  /// Hits top-most first into `out` (cleared first); lays out what it walks.
  void Raycast(const Vec2& screenPoint, std::vector<Hit>& out) const;
  /// The enabled root canvases, bottom-most first, into a reused list.
  void SortedCanvases(std::vector<Canvas*>& out) const;
  void RememberOver(const Vec2& position, const Hit* top);
  bool RecallOver(const Vec2& position, bool& over) const;
  /// The walk plan of a canvas (made on first use).
  detail::WalkPlan& PlanOf(const Canvas* c) const;
  /// Drops the plans of canvases that left the registry (never during a walk, which may hold one).
  void DropLeftPlans() const;

  std::vector<ObjectRef<Canvas>> canvases_;
  mutable std::vector<std::pair<const Canvas*, std::unique_ptr<detail::WalkPlan>>> plans_;
  mutable bool plansToDrop_ = false;
  mutable std::vector<Hit> hits_;
  mutable std::vector<Canvas*> rayCanvases_;
  std::vector<Canvas*> drawCanvases_;
  std::vector<OverAnswer> overAnswers_;
  long long overFrame_ = -1;
  uint64_t overGeneration_ = 0;
  std::vector<std::pair<int, PointerState>> pointers_;
  ObjectRef<GameObject> selected_;
  Engine::HookId hook_ = 0;
};

/// Finds, from `go` up its parents, the first active behaviour implementing T.
template <class T>
T* FindHandler(GameObject* go) {
  for (Transform* t = go ? &go->transform() : nullptr; t; t = t->parent()) {
    for (auto& c : t->gameObject().components()) {
      auto* b = ComponentCast<Behaviour>(c.get());
      if (!b || !b->isActiveAndEnabled()) continue;
      if (T* h = ComponentCast<T>(c.get())) return h;
    }
  }
  return nullptr;
}
/// The object of a handler found by FindHandler.
template <class T>
GameObject* ObjectOf(T* handler) {
  auto* c = dynamic_cast<Component*>(handler);
  return c ? &c->gameObject() : nullptr;
}

}  // namespace eng::ui
