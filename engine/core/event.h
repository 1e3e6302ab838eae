// Multicast events. Raising works on a snapshot: a listener added or removed during a raise
// takes effect from the next raise. A listener owned by a scene object dies with it.
#pragma once

#include "engine/core/object.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace eng {

using SubscriptionId = uint64_t;

namespace detail {
SubscriptionId NextSubscriptionId();
}

template <class... Args>
class Event {
 public:
  using Fn = std::function<void(Args...)>;

  Event() = default;
  /// Copying an object never copies who listens to it.
  Event(const Event&) {}
  Event& operator=(const Event&) { return *this; }

  /// Listener for as long as it is not unsubscribed.
  SubscriptionId Subscribe(Fn fn) { return Add(nullptr, std::move(fn)); }
  /// Listener tied to `owner`: never called once the owner is destroyed.
  SubscriptionId Subscribe(const Object* owner, Fn fn) { return Add(owner, std::move(fn)); }
  void Unsubscribe(SubscriptionId id) {
    Mutate([id](auto& v) { std::erase_if(v, [id](const Listener& l) { return l.id == id; }); });
  }
  /// Removes every listener `owner` subscribed.
  void UnsubscribeAll(const Object* owner) {
    if (!owner) return;
    const detail::Lifetime* life = owner->lifetime().get();
    Mutate([life](auto& v) { std::erase_if(v, [life](const Listener& l) { return l.ownerKey == life; }); });
  }
  void Clear() { list_.reset(); }

  bool HasListeners() const { return list_ && !list_->empty(); }
  size_t ListenerCount() const { return list_ ? list_->size() : 0; }

  /// Calls every listener in subscription order.
  void Raise(Args... args) const {
    auto snapshot = list_;
    if (!snapshot) return;
    bool stale = false;
    for (const Listener& l : *snapshot) {
      if (l.ownerKey) {
        auto owner = l.owner.lock();
        if (!owner || !owner->target) {
          stale = true;
          continue;
        }
      }
      l.fn(args...);
    }
    if (stale) const_cast<Event*>(this)->Prune();
  }
  void operator()(Args... args) const { Raise(args...); }

 private:
  struct Listener {
    SubscriptionId id;
    const detail::Lifetime* ownerKey;
    std::weak_ptr<detail::Lifetime> owner;
    Fn fn;
  };
  SubscriptionId Add(const Object* owner, Fn fn) {
    SubscriptionId id = detail::NextSubscriptionId();
    Listener l{id, owner ? owner->lifetime().get() : nullptr,
               owner ? std::weak_ptr<detail::Lifetime>(owner->lifetime()) : std::weak_ptr<detail::Lifetime>(),
               std::move(fn)};
    Mutate([&](auto& v) { v.push_back(std::move(l)); });
    return id;
  }
  template <class F>
  void Mutate(F&& f) {
    auto next = list_ ? std::make_shared<std::vector<Listener>>(*list_) : std::make_shared<std::vector<Listener>>();
    f(*next);
    list_ = std::move(next);
  }
  void Prune() {
    Mutate([](auto& v) {
      std::erase_if(v, [](const Listener& l) {
        if (!l.ownerKey) return false;
        auto o = l.owner.lock();
        return !o || !o->target;
      });
    });
  }
  std::shared_ptr<const std::vector<Listener>> list_;
};

}  // namespace eng
