// GameObject: a named node of a scene with a Transform, a layer, an active flag and components.
#pragma once

#include "engine/core/component.h"
#include "engine/core/log.h"
#include "engine/core/math.h"
#include "engine/core/transform.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

class Engine;
class Scene;

class GameObject final : public Object {
 public:
  /// Creates an empty, active object in the active scene (under `parent` when given).
  static GameObject* Create(std::string name = "GameObject", Transform* parent = nullptr);
  /// Creates an object that stays inactive until SetActive(true): set it up first, then activate,
  /// so Awake sees the finished settings.
  static GameObject* CreateInactive(std::string name = "GameObject", Transform* parent = nullptr);
  /// The first active object with this name in any loaded scene.
  static GameObject* Find(std::string_view name);

  ~GameObject() override;

  const std::string& name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  Transform& transform() const { return *transform_; }
  int layer() const { return layer_; }
  void SetLayer(int layer) {
    if (layer_ == layer) return;
    layer_ = layer;
    ++layerChanges_;
  }
  /// Counts layer changes on every object: a system that follows layers can tell "none since".
  static uint64_t layerChanges() { return layerChanges_; }
  const std::string& tag() const { return tag_; }
  void SetTag(std::string tag) { tag_ = std::move(tag); }
  bool CompareTag(std::string_view t) const { return tag_ == t; }

  bool activeSelf() const { return activeSelf_; }
  /// Destroy was called; the object goes at the end of the frame.
  bool destroyPending() const { return destroyPending_; }
  bool activeInHierarchy() const { return activeInHierarchy_; }
  /// Activating runs Awake (first time) and OnEnable; deactivating runs OnDisable and stops
  /// the routines of every behaviour below.
  void SetActive(bool active);
  /// The scene the object's root belongs to.
  Scene* scene() const;

  template <class T, class... Args>
  T* AddComponent(Args&&... args) {
    auto c = std::make_unique<T>(std::forward<Args>(args)...);
    T* p = c.get();
    if constexpr (std::is_base_of_v<Behaviour, T>) SetCallbackMask(p, detail::CallbackMask<T>());
    Attach(std::move(c));
    return p;
  }
  template <class T>
  T* GetComponent() const {
    for (auto& c : components_)
      if (auto* t = ComponentCast<T>(c.get())) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetComponents() const {
    std::vector<T*> out;
    for (auto& c : components_)
      if (auto* t = ComponentCast<T>(c.get())) out.push_back(t);
    return out;
  }
  /// This object first, then its parents (only active ones unless includeInactive).
  template <class T>
  T* GetComponentInParent(bool includeInactive = false) const {
    for (Transform* t = transform_; t; t = t->parent()) {
      GameObject& g = t->gameObject();
      if (!includeInactive && !g.activeInHierarchy()) continue;
      if (T* c = g.GetComponent<T>()) return c;
    }
    return nullptr;
  }
  /// This object first, then its descendants depth first.
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const {
    if (!includeInactive && !activeInHierarchy_) return nullptr;
    if (T* c = GetComponent<T>()) return c;
    for (Transform* ch : transform_->children())
      if (T* c = ch->gameObject().GetComponentInChildren<T>(includeInactive)) return c;
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
    std::vector<T*> out;
    CollectInChildren<T>(out, includeInactive);
    return out;
  }
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
  /// Changes whenever a component is added or removed, and is never the same on two objects,
  /// so a cache of what an object holds can tell when it is stale (even at a reused address).
  uint64_t componentsVersion() const { return componentsVersion_; }
  /// Counts component changes on every object: a cache over many objects can tell "none since".
  static uint64_t componentsChanges() { return componentsChanges_; }

  // Internal: used by Transform and the engine.
  void OnParentChanged();
  void AttachClone(std::unique_ptr<Component> c);

 private:
  friend class Engine;
  friend class Behaviour;
  friend class SceneManager;
  GameObject(std::string name, Engine& engine);
  void Attach(std::unique_ptr<Component> c);
  static void SetCallbackMask(Behaviour* b, uint8_t mask);
  void RefreshActive(bool parentActive);
  template <class T>
  void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy_) return;
    for (auto& c : components_)
      if (auto* t = ComponentCast<T>(c.get())) out.push_back(t);
    for (Transform* ch : transform_->children()) ch->gameObject().CollectInChildren<T>(out, includeInactive);
  }

  std::string name_;
  std::string tag_ = "Untagged";
  int layer_ = 0;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = true;
  bool destroyPending_ = false;
  Engine* engine_;
  Scene* scene_ = nullptr;  // meaningful on roots
  Transform* transform_ = nullptr;
  std::vector<std::unique_ptr<Component>> components_;
  uint64_t componentsVersion_ = 0;
  void ComponentsChanged() { componentsVersion_ = ++componentsChanges_; }
  inline static uint64_t layerChanges_ = 0;
  inline static uint64_t componentsChanges_ = 0;
};

// [SECTION] component helpers
// Asked for every behaviour in every phase of every frame: inline.
inline bool Behaviour::isActiveAndEnabled() const { return enabled_ && gameObject_ && gameObject_->activeInHierarchy(); }
template <class T> T* Component::GetComponent() const { return gameObject_->GetComponent<T>(); }
template <class T> T* Component::GetComponentInParent(bool inc) const { return gameObject_->GetComponentInParent<T>(inc); }
template <class T> T* Component::GetComponentInChildren(bool inc) const { return gameObject_->GetComponentInChildren<T>(inc); }
template <class T> std::vector<T*> Component::GetComponents() const { return gameObject_->GetComponents<T>(); }
template <class T> std::vector<T*> Component::GetComponentsInChildren(bool inc) const {
  return gameObject_->GetComponentsInChildren<T>(inc);
}

// [SECTION] object functions
/// Destroys an object or component at the end of this frame (or after `delay` seconds of game time).
void Destroy(Object* object, float delay = 0.0f);
/// Destroys at once. Not for use while the engine iterates components (prefer Destroy).
void DestroyImmediate(Object* object);
/// Keeps a root object alive across single scene loads.
void DontDestroyOnLoad(GameObject* object);

/// Copies `original` with all its children and components (settings copied, references inside
/// the tree re-pointed at the copies) under `parent`. Named "<name>(Clone)"; active if the original is.
GameObject* Instantiate(const GameObject& original, Transform* parent = nullptr, bool worldPositionStays = false);
GameObject* Instantiate(const GameObject& original, const Vec3& position, const Quat& rotation,
                        Transform* parent = nullptr);
/// Copies the object holding `component` and returns the matching component of the copy.
template <class T>
T* Instantiate(const T& component, Transform* parent = nullptr, bool worldPositionStays = false) {
  const GameObject& src = component.gameObject();
  size_t index = 0;
  for (; index < src.components().size(); ++index)
    if (src.components()[index].get() == &component) break;
  GameObject* copy = Instantiate(src, parent, worldPositionStays);
  return dynamic_cast<T*>(copy->components()[index].get());
}

/// Calls `visit` for every component of objects in loaded scenes, in creation order, until it
/// returns false. Walks the objects in place: nothing is allocated.
using ComponentVisitor = bool (*)(Component* component, void* context);
void VisitComponents(bool includeInactive, ComponentVisitor visit, void* context);
/// Every component on objects in loaded scenes, in creation order.
std::vector<Component*> AllComponentsRaw(bool includeInactive);

namespace detail {
/// The per-type list behind FindObjectsOfType: every T on objects in loaded scenes (active or
/// not, not being destroyed) in creation order. Walked once, then kept up to date as components
/// come and go: one added behind everything else is appended, one going is taken out; anything
/// else (an engine made or destroyed, a component added to an older object) has it walked again.
class TypeList {
 public:
  TypeList();
  virtual ~TypeList();
  TypeList(const TypeList&) = delete;
  TypeList& operator=(const TypeList&) = delete;
  /// Internal: `c` was added to an object of `engine`; `last` when nothing comes after it in the
  /// walk over the engine's objects.
  static void Added(const void* engine, Component* c, bool last);
  /// Internal: `c` (or its object) is being destroyed.
  static void Going(const void* engine, Component* c);
  /// Internal: an engine is made or destroyed.
  static void Forget();

 protected:
  /// Walks every component again unless the list is up to date for the current engine.
  void Refresh();
  virtual void Clear() = 0;
  /// Appends `c` if it is a T; says whether it is one.
  virtual bool Append(Component* c) = 0;
  /// Takes `c` out if it is listed.
  virtual void Remove(Component* c) = 0;

 private:
  const void* engine_ = nullptr;
  bool built_ = false;
  TypeList* next_ = nullptr;
};

template <class T>
class ListOfType final : public TypeList {
 public:
  const std::vector<T*>& Get() {
    Refresh();
    return all_;
  }

 private:
  void Clear() override { all_.clear(); }
  bool Append(Component* c) override {
    T* t = ComponentCast<T>(c);
    if (t) all_.push_back(t);
    return t != nullptr;
  }
  void Remove(Component* c) override {
    if (T* t = ComponentCast<T>(c)) std::erase(all_, t);
  }
  std::vector<T*> all_;
};

/// Every T on objects in loaded scenes, in creation order (see TypeList). One list per type for
/// the process, as the current engine is one for the process (Engine::Current).
template <class T>
const std::vector<T*>& AllOfType() {
  static ListOfType<T> list;
  return list.Get();
}

template <class T>
bool FoundWhenActiveOnly(const T* t) {
  if (!t->gameObject().activeInHierarchy()) return false;
  if constexpr (std::is_base_of_v<Behaviour, T>) return t->enabled();
  return true;
}
}  // namespace detail

/// The first component of type T in loaded scenes (enabled and active unless includeInactive).
template <class T>
T* FindObjectOfType(bool includeInactive = false) {
  for (T* t : detail::AllOfType<T>())
    if (includeInactive || detail::FoundWhenActiveOnly(t)) return t;
  return nullptr;
}
template <class T>
std::vector<T*> FindObjectsOfType(bool includeInactive = false) {
  const std::vector<T*>& all = detail::AllOfType<T>();
  if (includeInactive) return all;
  std::vector<T*> out;
  for (T* t : all)
    if (detail::FoundWhenActiveOnly(t)) out.push_back(t);
  return out;
}

}  // namespace eng
