/*
 * Collects typed event fields and turns them into checked, read-only records. The builder keeps
 * one key list across its text, boolean and 64-bit fields, so a repeated key fails at the Put that
 * brings it. Build hands copies to the Event constructor, which checks the keys again because an
 * event can also be made straight from field lists. A query's Result files its one text under
 * response or error, depending on the success flag.
 */
#include "eventkit/events/event.h"

#include <algorithm>

namespace eventkit {
namespace {
template <class V>
bool HasKey(const FieldList<V>& fields, std::string_view key) {
  return std::any_of(fields.begin(), fields.end(), [&](const auto& f) { return f.first == key; });
}

[[noreturn]] void FailTwice(const std::string& key) { throw EventKitError("Two times the same key: " + key); }
}  // namespace

// [SECTION] event

Event::Event(FieldList<std::string> stringFields, FieldList<bool> booleanFields, FieldList<int64_t> longFields)
    : _stringFields(std::move(stringFields)),
      _booleanFields(std::move(booleanFields)),
      _longFields(std::move(longFields)) {
  EnsureValidEvent();
}

// Keys must be unique across the three lists together: a text field "a" and a 64-bit field "a"
// fail just as two text fields would. The views in `seen` stay valid because the fields do not
// change during the check.
void Event::EnsureValidEvent() const {
  // A vector can hold a key twice where a map could not (a damaged store file): same message.
  std::vector<std::string_view> seen;
  auto check = [&seen](const std::string& key) {
    if (std::find(seen.begin(), seen.end(), key) != seen.end()) FailTwice(key);
    seen.push_back(key);
  };
  for (const auto& f : _stringFields) check(f.first);
  for (const auto& f : _booleanFields) check(f.first);
  for (const auto& f : _longFields) check(f.first);
}

// Looks at text fields only, so a key that holds a boolean or a number gives nullptr. The pointer
// leads into this event and must not outlive it.
const std::string* Event::FindString(std::string_view key) const {
  for (const auto& f : _stringFields)
    if (f.first == key) return &f.second;
  return nullptr;
}

void Event::CheckNotNull(const NullableText& object) { Precondition::CheckNotNull(object, "Should not be null"); }

// [SECTION] builder

Event::Builder::Builder(const NullableText& eventType, const NullableText& eventValue) {
  CheckNotNull(eventType);
  CheckNotNull(eventValue);
  // These two take the first text positions and reserve their keys, so a later Put of "value"
  // throws.
  Put("event_type", eventType);
  Put("value", eventValue);
}

void Event::Builder::AddKey(const NullableText& fieldName) {
  CheckNotNull(fieldName);
  if (std::find(_keys.begin(), _keys.end(), fieldName.get()) != _keys.end())
    throw EventKitError("Key already put: " + fieldName.get());
  _keys.push_back(fieldName.get());
}

Event::Builder& Event::Builder::Put(const NullableText& fieldName, const NullableText& value) {
  CheckNotNull(fieldName);
  CheckNotNull(value);
  // Both null checks come before this, so a refused value does not leave its key marked as used.
  AddKey(fieldName);
  _stringFields.emplace_back(fieldName.get(), value.get());
  return *this;
}

Event::Builder& Event::Builder::PutBool(const NullableText& fieldName, bool value) {
  AddKey(fieldName);
  _booleanFields.emplace_back(fieldName.get(), value);
  return *this;
}

Event::Builder& Event::Builder::Put(const NullableText& fieldName, int64_t value) {
  AddKey(fieldName);
  _longFields.emplace_back(fieldName.get(), value);
  return *this;
}

Event Event::Builder::Build() const { return Event(_stringFields, _booleanFields, _longFields); }

// [SECTION] result

Result::Result(bool isSuccess, std::string resultString) : IsSuccess(isSuccess) {
  (isSuccess ? ResponseString : ErrorString) = std::move(resultString);
}

}  // namespace eventkit
