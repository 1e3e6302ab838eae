/*
 * Fits canvases to the screen, converts points between world and pixels, and works out the fade
 * and input state that nested groups give an object. Enabling a canvas registers it with the event
 * system, subscribes it to screen size changes and lays it out; each later size change sizes the
 * root first, then lays out the tree below it. Cameras come from callbacks, so a view is asked for
 * at each use and may be absent. Group state is gathered by walking up the parents, either afresh
 * or through a cache that checks change counters before reusing the chain it stored.
 */
#include "engine/ui/canvas.h"

#include "engine/ui/event_system.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_internal.h"
#include "engine/ui/ui_renderer.h"

#include <glm/gtc/matrix_inverse.hpp>

#include <cmath>

namespace eng::ui {

// [SECTION] camera view

Vec3 CameraView::WorldToScreenPoint(const Vec3& world) const {
  Vec4 clip = viewProjection() * Vec4(world, 1.0f);
  // Keeps the divide finite for points level with the camera. The returned z is the unmodified
  // clip w, so its sign survives.
  float w = std::fabs(clip.w) > 1e-7f ? clip.w : 1e-7f;
  Vec3 ndc = Vec3(clip) / w;
  return {pixelRect.x + (ndc.x * 0.5f + 0.5f) * pixelRect.width,
          pixelRect.y + (ndc.y * 0.5f + 0.5f) * pixelRect.height, clip.w};
}

void CameraView::ScreenPointToRay(const Vec2& screen, Vec3& origin, Vec3& direction) const {
  // A rect without width or height maps to the centre of the view instead of dividing by zero.
  float nx = pixelRect.width > 0 ? (screen.x - pixelRect.x) / pixelRect.width * 2.0f - 1.0f : 0.0f;
  float ny = pixelRect.height > 0 ? (screen.y - pixelRect.y) / pixelRect.height * 2.0f - 1.0f : 0.0f;
  Mat4 inv = glm::inverse(viewProjection());
  // Unprojects the pixel at both ends of the clip depth range, -1 and 1; the ray starts on the
  // near plane, not at the camera.
  Vec4 a = inv * Vec4(nx, ny, -1.0f, 1.0f);
  Vec4 b = inv * Vec4(nx, ny, 1.0f, 1.0f);
  origin = Vec3(a) / a.w;
  direction = Normalized(Vec3(b) / b.w - origin);
}

Vec3 CameraView::ScreenToWorldPoint(const Vec2& screen, float distance) const {
  Vec3 origin, dir;
  ScreenPointToRay(screen, origin, dir);
  // Distance is measured from the camera position along its view axis, as a depth.
  Mat4 invView = glm::inverse(view);
  Vec3 camPos = Vec3(invView[3]);
  Vec3 forward = Normalized(Vec3(invView * Vec4(0, 0, 1, 0)));
  // The renderer may look down -z (right-handed view matrices); pick the axis the ray follows.
  if (glm::dot(forward, dir) < 0) forward = -forward;
  float along = glm::dot(dir, forward);
  // Dividing by the cosine turns depth into length along the ray: at 60 degrees off the axis,
  // along is 0.5, so depth 10 needs 20 units. A ray almost square to the axis would blow up, so it
  // uses the plain distance.
  if (along < 1e-6f) return camPos + dir * distance;
  return camPos + dir * (distance / along);
}

// [SECTION] canvas

namespace {
CameraProvider& DefaultCameraProvider() {
  static CameraProvider p;
  return p;
}
}  // namespace

void Canvas::SetDefaultCamera(CameraProvider provider) { DefaultCameraProvider() = std::move(provider); }
std::optional<CameraView> Canvas::DefaultCamera() {
  auto& p = DefaultCameraProvider();
  return p ? p() : std::nullopt;
}

float Canvas::scaleFactor() const {
  if (renderMode == RenderMode::WorldSpace) return 1.0f;
  if (!scaleWithScreenSize) return constantScaleFactor > 0 ? constantScaleFactor : 1.0f;
  float w = static_cast<float>(Screen::width()), h = static_cast<float>(Screen::height());
  if (w <= 0 || h <= 0 || referenceResolution.x <= 0 || referenceResolution.y <= 0) return 1.0f;
  float m = Mathf::Clamp01(matchWidthOrHeight);
  // Blends in log space so that doubling and halving cancel out: ratios 2 and 0.5 at match 0.5
  // give logs 1 and -1, hence scale 1, where a plain average gives 1.25.
  float logW = std::log2(w / referenceResolution.x), logH = std::log2(h / referenceResolution.y);
  return std::exp2(logW + (logH - logW) * m);
}

RectTransform* Canvas::rectTransform() const { return GetComponent<RectTransform>(); }

std::optional<CameraView> Canvas::GetCamera() const {
  if (renderMode == RenderMode::ScreenSpaceOverlay) return std::nullopt;
  // The canvas's own provider wins even when it returns no view; the default is not tried then.
  if (camera) return camera();
  return DefaultCamera();
}

void Canvas::UpdateLayout() {
  FitToScreen();
  if (RectTransform* rt = rectTransform()) LayoutTree(*rt);
}

void Canvas::FitToScreen() {
  RectTransform* rt = rectTransform();
  if (!rt) return;
  if (renderMode == RenderMode::ScreenSpaceOverlay) {
    float s = scaleFactor();
    float w = static_cast<float>(Screen::width()), h = static_cast<float>(Screen::height());
    rt->anchorMin = rt->anchorMax = {0.5f, 0.5f};
    rt->pivot = {0.5f, 0.5f};
    // Size in canvas units: 1920 pixels at scale 2 become 960, which the local scale below brings
    // back to 1920. scaleFactor() stays above zero, so the division holds.
    Vec2 size{w / s, h / s};
    bool changed = rt->sizeDelta != size;
    rt->sizeDelta = size;
    Transform& t = transform();
    if (t.localScale() != Vec3(s, s, s)) {
      t.SetLocalScale({s, s, s});
      changed = true;
    }
    if (t.localRotation() != kIdentity) t.SetLocalRotation(kIdentity);
    Vec3 centre{w * 0.5f, h * 0.5f, 0.0f};
    if (t.position() != centre) {
      t.SetPosition(centre);
      changed = true;
    }
    if (changed) detail::BumpLayoutGeneration();
  }
}

void Canvas::Awake() {
  if (!GetComponent<RectTransform>()) gameObject().AddComponent<RectTransform>();
}

void Canvas::OnEnable() {
  UiRenderer::Install();
  EventSystem::current().Register(this);
  detail::BumpLayoutGeneration();
  // Layout runs before the event is raised, so viewportChanged listeners see the new size.
  sizeSub_ = Screen::sizeChanged().Subscribe(this, [this](int, int) {
    UpdateLayout();
    viewportChanged.Raise();
  });
  UpdateLayout();
}

void Canvas::OnDisable() {
  Screen::sizeChanged().Unsubscribe(sizeSub_);
  detail::BumpLayoutGeneration();
  // The engine or its event system may already be gone during shutdown, so both are checked.
  if (auto* es = Engine::TryCurrent() ? Engine::TryCurrent()->FindService<EventSystem>() : nullptr) es->Unregister(this);
}

void Canvas::OnDestroy() { Screen::sizeChanged().Unsubscribe(sizeSub_); }

Canvas* CreateCanvas(std::string name, RenderMode mode) {
  // Created inactive so that renderMode is set before OnEnable does the first layout.
  GameObject* go = GameObject::CreateInactive(std::move(name));
  go->AddComponent<RectTransform>();
  auto* c = go->AddComponent<Canvas>();
  c->renderMode = mode;
  go->SetActive(true);
  return c;
}

// [SECTION] fade groups

void CanvasGroup::OnEnable() { detail::BumpLayoutGeneration(); }
void CanvasGroup::OnDisable() { detail::BumpLayoutGeneration(); }

GroupState GroupStateOf(const GameObject& go) {
  GroupState s;
  for (const Transform* t = &go.transform(); t; t = t->parent()) {
    auto* g = t->gameObject().GetComponent<CanvasGroup>();
    // A disabled group is skipped whole, its ignoreParentGroups included.
    if (!g || !g->enabled()) continue;
    s.alpha *= g->alpha;
    s.interactable = s.interactable && g->interactable;
    s.blocksRaycasts = s.blocksRaycasts && g->blocksRaycasts;
    // The group that ignores its parents still counts itself; only those above it are left out.
    if (g->ignoreParentGroups) break;
  }
  return s;
}

bool GroupStateCache::Fresh(const GameObject& go) {
  if (for_ != &go || hierarchy_ != Transform::hierarchyChanges()) return false;
  if (components_ == GameObject::componentsChanges()) return true;
  // Components changed somewhere. With the hierarchy unchanged the objects on the way up are the
  // same ones (and alive while go is): only theirs count.
  for (const Link& l : chain_)
    if (l.object->componentsVersion() != l.componentsVersion) return false;
  // Remembers the new global count, so the next call returns early without walking the chain.
  components_ = GameObject::componentsChanges();
  return true;
}

GroupState GroupStateCache::Of(const GameObject& go) {
  if (!Fresh(go)) {
    for_ = &go;
    hierarchy_ = Transform::hierarchyChanges();
    components_ = GameObject::componentsChanges();
    chain_.clear();
    groups_.clear();
    for (const Transform* t = &go.transform(); t; t = t->parent()) {
      const GameObject& o = t->gameObject();
      // Objects without a group are recorded too, otherwise a group added to one later would go
      // unnoticed.
      chain_.push_back({&o, o.componentsVersion()});
      if (const auto* g = o.GetComponent<CanvasGroup>()) groups_.push_back(g);
    }
  }
  GroupState s;
  // Only the list of groups is cached. Alpha, flags and enabled state are read on each call, so
  // animating them needs no invalidation.
  for (const CanvasGroup* g : groups_) {
    if (!g->enabled()) continue;
    s.alpha *= g->alpha;
    s.interactable = s.interactable && g->interactable;
    s.blocksRaycasts = s.blocksRaycasts && g->blocksRaycasts;
    if (g->ignoreParentGroups) break;
  }
  return s;
}

}  // namespace eng::ui

namespace eng::ui {

void CanvasGroup::SetAnimatedFloat(const std::string& name, float value) {
  // Other names are ignored, and the value is stored unclamped.
  if (name == animated::kGroupAlpha) alpha = value;
}

}  // namespace eng::ui
