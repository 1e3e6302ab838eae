#include "template/services/base_thing.h"

#include "engine/core/gameobject.h"
#include "engine/core/transform.h"

#include <cmath>
#include <fmt/format.h>
#include <vector>

namespace tpl {

std::string HierarchyPath(const eng::GameObject& go) {
  std::vector<const std::string*> names;
  for (const eng::Transform* t = &go.transform(); t; t = t->parent()) names.push_back(&t->gameObject().name());
  std::string path;
  for (auto it = names.rbegin(); it != names.rend(); ++it) path += "/" + **it;
  return path;
}

std::string BaseThing::ToString() const {
  return fmt::format("{} Pos: ({}, {}, {}) Size: {} IsVisible: {} IsActive: {} Pooled: no Tsfm: {}", name(), _pos.x,
                     _pos.y, _pos.z, Size, IsVisible() ? "True" : "False", _isActive ? "True" : "False",
                     HierarchyPath(gameObject()));
}

void BaseThing::Init() {
  _sizeSqrt = std::sqrt(Size);
  _posInit = _pos;
  _posLocalInit = transform().localPosition();
}

void BaseThing::Reset() { _pos = transform().position(); }

void BaseThing::SetPosition(eng::Vec3 p) {
  transform().SetPosition(p);
  _pos = p;
}

void BaseThing::SetActive(bool isActive_, bool) {
  _isActive = isActive_;
  if (isActive_) Show();
  else Hide(false);
}

bool BaseThing::Show() {
  gameObject().SetActive(true);
  return true;
}

bool BaseThing::Hide(bool) {
  gameObject().SetActive(false);
  return true;
}

bool BaseThing::IsVisible() const { return gameObject().activeInHierarchy(); }

bool BaseThing::IsInRange(const BaseThing& other, float margin) const {
  const float d2 = eng::SqrMagnitude(_pos - other._pos);
  return d2 <= (margin + 1.0f) * _sizeSqrt * transform().localScale().x + other._sizeSqrt * other.transform().localScale().x;
}

bool BaseThing::IsInRange(eng::Vec3 point, float margin) const {
  return eng::SqrMagnitude(_pos - point) <= (margin + 1.0f) * _sizeSqrt * transform().localScale().x;
}

}  // namespace tpl
