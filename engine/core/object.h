// Scene-object identity and weak references that read as empty once their target is destroyed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace eng {

class Object;

namespace detail {
/// Shared control block of one object: `target` is cleared when the object is destroyed.
struct Lifetime {
  Object* target = nullptr;
  uint64_t id = 0;
};

/// Active while a tree of objects is being copied: weak references copied inside the tree are
/// pointed at the copies afterwards (so a copied board still refers to its own texts).
struct CloneContext {
  struct PendingRef {
    void* ref;
    void (*fix)(void* ref, CloneContext& ctx);
  };
  std::unordered_map<const Lifetime*, Object*> map;
  std::vector<PendingRef> refs;
  static CloneContext*& Active();
};
}  // namespace detail

/// Base of everything that lives in a scene: an id and a lifetime that weak references watch.
class Object {
 public:
  Object();
  /// A copy is a new object: it gets its own identity, never the original's.
  Object(const Object&);
  Object& operator=(const Object&) { return *this; }
  virtual ~Object();

  uint64_t GetInstanceID() const { return life_->id; }
  /// True until the object is destroyed (a pending Destroy still reads as alive until frame end).
  bool IsAlive() const { return life_->target != nullptr; }
  const std::shared_ptr<detail::Lifetime>& lifetime() const { return life_; }

 protected:
  friend class Engine;
  void MarkDestroyed() { life_->target = nullptr; }

 private:
  std::shared_ptr<detail::Lifetime> life_;
};

/// A weak reference to a scene object: empty once the object is destroyed.
/// Copied as part of a cloned tree, it is re-pointed at the clone of its target.
template <class T>
class ObjectRef {
 public:
  ObjectRef() = default;
  ObjectRef(std::nullptr_t) {}
  ObjectRef(T* p) { Set(p); }
  ObjectRef(const ObjectRef& o) : life_(o.life_), ptr_(o.ptr_) { RegisterForClone(); }
  ObjectRef& operator=(const ObjectRef& o) {
    life_ = o.life_;
    ptr_ = o.ptr_;
    return *this;
  }
  ObjectRef(ObjectRef&&) noexcept = default;
  ObjectRef& operator=(ObjectRef&&) noexcept = default;
  ObjectRef& operator=(T* p) {
    Set(p);
    return *this;
  }
  template <class U>
    requires std::is_convertible_v<U*, T*>
  ObjectRef(const ObjectRef<U>& o) {
    Set(o.get());
  }

  /// The target, or nullptr once it has been destroyed.
  T* get() const { return life_ && life_->target ? ptr_ : nullptr; }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }
  void reset() {
    life_.reset();
    ptr_ = nullptr;
  }
  bool operator==(const ObjectRef& o) const { return get() == o.get(); }
  bool operator==(const T* p) const { return get() == p; }

 private:
  void Set(T* p) {
    if (p) {
      life_ = static_cast<const Object*>(p)->lifetime();
      ptr_ = p;
    } else {
      reset();
    }
  }
  void RegisterForClone() {
    if (auto* ctx = detail::CloneContext::Active(); ctx && life_)
      ctx->refs.push_back({this, &ObjectRef::Fix});
  }
  // The copy has the same most-derived type as the original, so T sits at the same offset
  // inside it; this needs no complete T (headers may hold refs to classes they only declare).
  static void Fix(void* self, detail::CloneContext& ctx) {
    auto* r = static_cast<ObjectRef*>(self);
    if (!r->life_ || !r->life_->target) return;
    auto it = ctx.map.find(r->life_.get());
    if (it == ctx.map.end()) return;
    Object* oldObject = r->life_->target;
    Object* newObject = it->second;
    std::ptrdiff_t offset = reinterpret_cast<char*>(r->ptr_) - reinterpret_cast<char*>(oldObject);
    r->ptr_ = reinterpret_cast<T*>(reinterpret_cast<char*>(newObject) + offset);
    r->life_ = newObject->lifetime();
  }

  std::shared_ptr<detail::Lifetime> life_;
  T* ptr_ = nullptr;
};

}  // namespace eng
