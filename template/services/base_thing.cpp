/*
 * Keeps a scene object's cached position, culling sphere and active flag in step with its
 * transform, its culling manager and its pool. Moves should go through SetPosition, which updates
 * the transform, the cache and the sphere together; range tests and the sphere read only the
 * cache. Init must run before range tests, since it computes the size root they use. A pooled
 * thing uses its pool's culling manager, and others use the one of the current game.
 */
#include "template/services/base_thing.h"

#include "engine/core/engine.h"
#include "engine/core/gameobject.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/render/debug_lines.h"
#include "template/frame/core_game_manager.h"
#include "template/services/culling_manager.h"
#include "template/services/pool.h"

#include <cmath>
#include <fmt/format.h>
#include <numbers>
#include <vector>

namespace tpl {

namespace {
const char* Bool(bool b) { return b ? "True" : "False"; }
}  // namespace

std::string HierarchyPath(const eng::GameObject& go) {
  std::vector<const std::string*> names;
  // Names are gathered from the object up to the root, then read backwards, giving for example
  // "/Root/Arm/Hand".
  for (const eng::Transform* t = &go.transform(); t; t = t->parent()) names.push_back(&t->gameObject().name());
  std::string path;
  for (auto it = names.rbegin(); it != names.rend(); ++it) path += "/" + **it;
  return path;
}

std::string BaseThing::ToString() const {
  return fmt::format("{} Pos: ({}, {}, {}) Size: {} IsVisible: {} IsActive: {} Pooled: {} Tsfm: {}", name(), _pos.x,
                     _pos.y, _pos.z, Size, Bool(IsVisible()), Bool(_isActive), Pool ? Pool->ToString() : "no",
                     HierarchyPath(gameObject()));
}

std::string BaseThing::InfoEditor() const {
  std::string s = fmt::format("Is Active: {}\nIs Visible: {}\nPool: {}\n", Bool(_isActive), Bool(IsVisible()),
                              Pool ? Pool->Name + " at " + HierarchyPath(Pool->gameObject()) : "None");
  // Reveals code that changed _pos without calling RefreshSphere.
  if (hasCullingBoundingSphere && eng::Engine::TryCurrent() && boundingSphere.position != _pos)
    s += "ERROR Bounding Sphere position does not match\n";
  return s;
}

// May return null, so callers have to test the result.
CullingManager* BaseThing::OwningCullingManager() const {
  if (Pool) return Pool->cullingManager();
  CoreGameManager* game = CoreGameManager::Instance();
  return game ? game->CullingManager.get() : nullptr;
}

void BaseThing::RefreshSphere() {
  boundingSphere.position = _pos;
  // Only the x scale counts, so scaling is taken as uniform: Size 0.4 at world scale 2 gives a
  // radius of 0.8.
  boundingSphere.radius = transform().lossyScale().x * Size;
}

void BaseThing::Init() {
  _sizeSqrt = std::sqrt(Size);
  // This is the cached position, still zero unless SetPosition or Reset ran earlier; the sphere
  // below is centred on it too.
  _posInit = _pos;
  _posLocalInit = transform().localPosition();
  if (hasCullingBoundingSphere) {
    RefreshSphere();
    // A pooled thing is not registered here, as its culling manager is the pool's.
    if (!Pool) {
      CoreGameManager* game = CoreGameManager::Instance();
      CullingManager* culling = game ? game->CullingManager.get() : nullptr;
      if (culling) {
        idxBoundingSphere = culling->AddThingToCullingGroup(this);
      } else {
        eng::Log::Error("[CullingManager] AddThingToCullingGroup but _isInit is false!");
        idxBoundingSphere = -1;
      }
    }
  }
}

void BaseThing::Reset() {
  _pos = transform().position();
  if (hasCullingBoundingSphere) {
    RefreshSphere();
    // Hide is virtual, so a subclass's own way of hiding runs, and true asks it to remember the
    // parts already off. The thing then stays hidden until Show is called.
    Hide(true);
  }
}

void BaseThing::SetPosition(eng::Vec3 p) {
  transform().SetPosition(p);
  _pos = p;
  if (hasCullingBoundingSphere) {
    // The sphere has to be refreshed before the manager is told of the move.
    RefreshSphere();
    if (CullingManager* culling = OwningCullingManager()) culling->UpdateThingInGroup(this);
  }
}

void BaseThing::SetActive(bool isActive_, bool isFromPool) {
  // The flag starts false, so deactivating a thing that was never activated does nothing, even if
  // its object is active.
  if (_isActive == isActive_) return;
  gameObject().SetActive(isActive_);
  _isActive = isActive_;
  // Reported after the flag is set, so the pool sees the new state. Changes made by the pool
  // itself are not echoed back to it.
  if (!isFromPool && Pool) Pool->OnChangeActive(this, isActive_);
}

// Show and Hide switch the object directly, leaving the active flag alone and the pool uninformed.
bool BaseThing::Show() {
  gameObject().SetActive(true);
  return true;
}

bool BaseThing::Hide(bool) {
  gameObject().SetActive(false);
  return true;
}

// An inactive ancestor also makes the thing invisible.
bool BaseThing::IsVisible() const { return gameObject().activeInHierarchy(); }

void BaseThing::DoGizmo(bool isSelected_) {
  if (!isSelected_ || !hasCullingBoundingSphere) return;
  const eng::Color red(1, 0, 0, 1);
  // Has no length while the sphere is in step, so a visible line means the two have drifted apart.
  eng::Debug::DrawLine(_pos, boundingSphere.position, red);
  // The outline: three great circles.
  constexpr int kSegments = 24;
  const eng::Vec3 c = boundingSphere.position;
  const float r = boundingSphere.radius;
  for (int axis = 0; axis < 3; ++axis) {
    for (int i = 0; i < kSegments; ++i) {
      auto at = [&](int k) {
        const float a = 2.0f * std::numbers::pi_v<float> * static_cast<float>(k) / kSegments;
        const float u = std::cos(a) * r, v = std::sin(a) * r;
        return c + (axis == 0 ? eng::Vec3(0, u, v) : axis == 1 ? eng::Vec3(u, 0, v) : eng::Vec3(u, v, 0));
      };
      // Each step is 15 degrees, and the last one ends at k = 24, a full turn, which closes the
      // circle.
      eng::Debug::DrawLine(at(i), at(i + 1), red);
    }
  }
}

// The margin widens only this thing's share, so with a non-zero margin the answer can depend on
// which of the two is asked. Both need Init first, and a later change of Size has no effect until
// Init runs again.
bool BaseThing::IsInRange(const BaseThing& other, float margin) const {
  const float d2 = eng::SqrMagnitude(_pos - other._pos);
  return d2 <= (margin + 1.0f) * _sizeSqrt * transform().localScale().x + other._sizeSqrt * other.transform().localScale().x;
}

bool BaseThing::IsInRange(eng::Vec3 point, float margin) const {
  return eng::SqrMagnitude(_pos - point) <= (margin + 1.0f) * _sizeSqrt * transform().localScale().x;
}

// A subclass that overrides this must call it, or the pool is not told that the thing is gone.
void BaseThing::OnDestroy() {
  if (Pool) Pool->OnThingDestroyed(this);
}

}  // namespace tpl
