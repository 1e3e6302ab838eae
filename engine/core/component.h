// Components: the pieces of behaviour attached to a GameObject, with the engine's lifecycle.
#pragma once

#include "engine/core/object.h"
#include "engine/core/routine.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

namespace eng {

class GameObject;
class Transform;
// Defined by engine/physics; the core only passes them to the callbacks below.
class Collider;
class Collider2D;
struct Collision;

/// Declares the copy used when a template tree is cloned. Put it in every concrete component.
#define ENGINE_COMPONENT(T)                                                             \
 public:                                                                                \
  std::unique_ptr<::eng::Component> CloneComponent() const override {                  \
    return std::make_unique<T>(*this);                                                  \
  }                                                                                     \
  const char* TypeName() const override { return #T; }                                  \
                                                                                        \
 private:

/// Something attached to a GameObject.
class Component : public Object {
 public:
  Component() = default;
  Component(const Component& o) : Object(o) {}
  ~Component() override = default;

  GameObject& gameObject() const { return *gameObject_; }
  Transform& transform() const;
  const std::string& name() const;

  /// A copy of this component's settings for a cloned tree (see ENGINE_COMPONENT).
  virtual std::unique_ptr<Component> CloneComponent() const = 0;
  virtual const char* TypeName() const = 0;

  template <class T> T* GetComponent() const;
  template <class T> T* GetComponentInParent(bool includeInactive = false) const;
  template <class T> T* GetComponentInChildren(bool includeInactive = false) const;
  template <class T> std::vector<T*> GetComponents() const;
  template <class T> std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;

 private:
  friend class GameObject;
  friend class Behaviour;
  friend class Engine;
  GameObject* gameObject_ = nullptr;
  bool destroyPending_ = false;
};

/// A component with an enabled switch, the per-frame callbacks and routines.
class Behaviour : public Component {
 public:
  /// Which per-frame callbacks a class overrides; the engine only walks those it has.
  /// (The stay callbacks run every physics step for every touching pair: only those who
  /// listen are told.)
  enum Callback : uint8_t {
    kFixedUpdate = 1,
    kUpdate = 2,
    kLateUpdate = 4,
    kTriggerStay = 8,
    kCollisionStay = 16,
    kAllCallbacks = 31
  };

  Behaviour() = default;
  Behaviour(const Behaviour& o) : Component(o), enabled_(o.enabled_), callbacks_(o.callbacks_) {}

  bool enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  /// Enabled and on an object that is active in the hierarchy.
  inline bool isActiveAndEnabled() const;  // defined in gameobject.h
  /// Whether this behaviour's class overrides the callback (or may: unknown counts as yes).
  bool Overrides(Callback c) const { return (callbacks_ & c) != 0; }

  // Lifecycle, in the engine's order. Awake runs once when the object first becomes active;
  // Start runs before the first Update; OnDestroy runs at the end of the frame of Destroy.
  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void FixedUpdate() {}
  virtual void Update() {}
  virtual void LateUpdate() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}

  // Physics callbacks (delivered by engine/physics after each fixed step).
  virtual void OnTriggerEnter(Collider&) {}
  virtual void OnTriggerStay(Collider&) {}
  virtual void OnTriggerExit(Collider&) {}
  virtual void OnCollisionEnter(const Collision&) {}
  virtual void OnCollisionStay(const Collision&) {}
  virtual void OnCollisionExit(const Collision&) {}
  virtual void OnTriggerEnter2D(Collider2D&) {}
  virtual void OnTriggerExit2D(Collider2D&) {}

  /// Starts a routine owned by this behaviour. Refused (empty handle, error line) while inactive.
  RoutineHandle StartRoutine(Routine routine);
  void StopRoutine(RoutineHandle& handle) { handle.Stop(); }
  void StopAllRoutines();

 private:
  friend class GameObject;
  friend class Engine;
  bool enabled_ = true;
  uint8_t callbacks_ = kAllCallbacks;
  int32_t startSlot_ = -1;  // place in the engine's start list
  uint64_t seq_ = 0;        // order of registration: the order of the per-frame calls
  bool awoken_ = false;
  bool started_ = false;
  bool enableCalled_ = false;  // OnEnable ran and OnDisable has not
};

namespace detail {
// What dynamic_cast answered for one target type, per dynamic type: the pointer adjustment, or
// that the cast fails. A complete object's layout is fixed, so the answer never changes; asking
// the table is a hash probe where dynamic_cast compares type names as strings. (Sound as long
// as components have no virtual bases, whose place can differ while a base is being built.)
class CastTable {
 public:
  static constexpr std::ptrdiff_t kFails = PTRDIFF_MIN;
  CastTable() = default;
  CastTable(const CastTable&) = delete;
  CastTable& operator=(const CastTable&) = delete;
  ~CastTable();
  bool Find(const std::type_info* type, std::ptrdiff_t& adjust) const {
    if (!slots_) return false;
    for (size_t i = Hash(type) & mask_;; i = (i + 1) & mask_) {
      if (slots_[i].type == type) {
        adjust = slots_[i].adjust;
        return true;
      }
      if (!slots_[i].type) return false;
    }
  }
  void Insert(const std::type_info* type, std::ptrdiff_t adjust);

 private:
  struct Slot {
    const std::type_info* type;
    std::ptrdiff_t adjust;
  };
  static size_t Hash(const std::type_info* t) { return reinterpret_cast<uintptr_t>(t) >> 4; }
  Slot* slots_ = nullptr;
  size_t mask_ = 0;
  size_t count_ = 0;
};
}  // namespace detail

/// dynamic_cast for components, answered from a per-type table after the first time.
template <class T>
T* ComponentCast(Component* c) {
  if (!c) return nullptr;
  thread_local detail::CastTable table;
  const std::type_info* type = &typeid(*c);
  std::ptrdiff_t adjust;
  if (!table.Find(type, adjust)) {
    T* t = dynamic_cast<T*>(c);
    table.Insert(type, t ? reinterpret_cast<char*>(t) - reinterpret_cast<char*>(c) : detail::CastTable::kFails);
    return t;
  }
  return adjust == detail::CastTable::kFails ? nullptr : reinterpret_cast<T*>(reinterpret_cast<char*>(c) + adjust);
}
template <class T>
const T* ComponentCast(const Component* c) {
  return ComponentCast<T>(const_cast<Component*>(c));
}

namespace detail {
// True when T inherits the callback unchanged. An override the lookup cannot see (private)
// counts as an override, which is the safe answer.
#define ENGINE_INHERITS(fn, ...)                                                                \
  template <class T>                                                                            \
  constexpr bool Inherits##fn() {                                                               \
    if constexpr (requires { &T::fn; })                                                         \
      return std::is_same_v<decltype(&T::fn), void (Behaviour::*)(__VA_ARGS__)>;                \
    else                                                                                        \
      return false;                                                                             \
  }
ENGINE_INHERITS(FixedUpdate)
ENGINE_INHERITS(Update)
ENGINE_INHERITS(LateUpdate)
ENGINE_INHERITS(OnTriggerStay, Collider&)
ENGINE_INHERITS(OnCollisionStay, const Collision&)
#undef ENGINE_INHERITS

template <class T>
constexpr uint8_t CallbackMask() {
  return (InheritsFixedUpdate<T>() ? 0 : Behaviour::kFixedUpdate) | (InheritsUpdate<T>() ? 0 : Behaviour::kUpdate) |
         (InheritsLateUpdate<T>() ? 0 : Behaviour::kLateUpdate) |
         (InheritsOnTriggerStay<T>() ? 0 : Behaviour::kTriggerStay) |
         (InheritsOnCollisionStay<T>() ? 0 : Behaviour::kCollisionStay);
}
}  // namespace detail

}  // namespace eng
