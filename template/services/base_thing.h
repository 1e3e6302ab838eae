// Base of the template's scene things (effects, sprites, options, UI elements): a cached
// position, a size for range tests, show and hide. Pools and culling join it later.
#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"

#include <string>

namespace tpl {

class BaseThing : public eng::Behaviour {
 public:
  virtual std::string ToString() const;
  virtual void SaveAndSerializeEditor() {}
  /// Caches the size's root and the start positions.
  virtual void Init();
  /// Takes the object's world position as the cached one.
  virtual void Reset();
  virtual bool DoUpdate() { return true; }
  virtual bool DoFixedUpdate() { return true; }
  virtual void SetActive(bool isActive_, bool isFromPool);
  virtual bool Show();
  virtual bool Hide(bool isNeedRememberAlreadyHidden_);
  virtual bool IsVisible() const;

  eng::Vec3 Position() const { return _pos; }
  void SetPosition(eng::Vec3 p);
  eng::Vec3 PosInit() const { return _posInit; }
  eng::Vec3 PosLocalInit() const { return _posLocalInit; }
  bool IsActive() const { return _isActive; }
  /// Within (margin + 1) × this thing's reach plus the other's reach.
  bool IsInRange(const BaseThing& otherThing_, float marginFactor_) const;
  bool IsInRange(eng::Vec3 point_, float marginFactor_) const;

  float Size = 0.4f;

 protected:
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
