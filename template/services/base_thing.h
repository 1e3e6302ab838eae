// Base of the template's scene things (effects, sprites, options, UI elements): a cached
// position, a size for range tests and culling, show and hide, and membership of a pool.
#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/render/culling.h"

#include <string>

namespace tpl {

class CullingManager;
class Pool;

class BaseThing : public eng::Behaviour {
 public:
  virtual std::string ToString() const;
  virtual void SaveAndSerializeEditor() {}
  /// Caches the size's root and the start positions; an unpooled thing with a sphere joins the
  /// frame's culling manager.
  virtual void Init();
  /// Takes the object's world position as the cached one; a thing with a sphere hides.
  virtual void Reset();
  virtual bool DoUpdate() { return true; }
  virtual bool DoFixedUpdate() { return true; }
  /// Activates or deactivates the object; a change not made by the pool is reported to it.
  virtual void SetActive(bool isActive_, bool isFromPool);
  virtual bool Show();
  virtual bool Hide(bool isNeedRememberAlreadyHidden_);
  virtual bool IsVisible() const;
  /// Editor drawing: the sphere and a line to it when selected.
  virtual void DoGizmo(bool isSelected_);
  virtual std::string InfoEditor() const;

  eng::Vec3 Position() const { return _pos; }
  /// Moves the object; a thing with a sphere moves its sphere in its culling manager.
  void SetPosition(eng::Vec3 p);
  eng::Vec3 PosInit() const { return _posInit; }
  eng::Vec3 PosLocalInit() const { return _posLocalInit; }
  bool IsActive() const { return _isActive; }
  /// Within (margin + 1) × this thing's reach plus the other's reach.
  bool IsInRange(const BaseThing& otherThing_, float marginFactor_) const;
  bool IsInRange(eng::Vec3 point_, float marginFactor_) const;
  /// The culling manager of the thing's pool, else the frame's.
  CullingManager* OwningCullingManager() const;

  /// Copies the template object, runs its component T's Init and returns it.
  template <class T>
  static T* CreateAndInit(const eng::GameObject& templateObject);

  float Size = 0.4f;
  bool hasCullingBoundingSphere = false;
  int idxBoundingSphere = -1;
  eng::BoundingSphere boundingSphere;
  /// The owning pool, or none.
  eng::ObjectRef<tpl::Pool> Pool;

  void OnDestroy() override;

 protected:
  void RefreshSphere();
  eng::Vec3 _pos{0, 0, 0};
  float _sizeSqrt = 0.0f;

 private:
  eng::Vec3 _posInit{0, 0, 0};
  eng::Vec3 _posLocalInit{0, 0, 0};
  bool _isActive = false;
};

/// "/" followed by the names of the object's ancestors and the object, joined by "/".
std::string HierarchyPath(const eng::GameObject& go);

}  // namespace tpl

#include "engine/core/gameobject.h"

template <class T>
T* tpl::BaseThing::CreateAndInit(const eng::GameObject& templateObject) {
  eng::GameObject* copy = eng::Instantiate(templateObject);
  T* t = copy->GetComponent<T>();
  if (t) t->Init();
  return t;
}
