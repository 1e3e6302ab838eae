/*
 * Gives each Object a new id and a shared lifetime record whose target is cleared on destruction,
 * so weak references holding that record read as empty. Subscription ids come from a separate
 * counter.
 */
#include "engine/core/object.h"

namespace eng {
namespace {
uint64_t NextId() {
  static uint64_t next = 1;
  return next++;
}
}  // namespace

detail::CloneContext*& detail::CloneContext::Active() {
  static CloneContext* active = nullptr;
  return active;
}

Object::Object() : life_(std::make_shared<detail::Lifetime>()) {
  life_->target = this;
  life_->id = NextId();
}

Object::Object(const Object&) : Object() {}

Object::~Object() { life_->target = nullptr; }

}  // namespace eng

#include "engine/core/event.h"

namespace eng::detail {
SubscriptionId NextSubscriptionId() {
  static SubscriptionId next = 1;
  return next++;
}
}  // namespace eng::detail
