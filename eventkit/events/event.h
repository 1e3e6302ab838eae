// Event records of the publisher's event kit: typed fields in insertion order, a builder that
// refuses duplicate keys, the JSON of one event and of a batch, and the outcome of one query.
#pragma once

#include "eventkit/events/precondition.h"

#include <concepts>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace eventkit {

/// Fields of one type, in the order their keys were first put (the JSON depends on it).
template <class V>
using FieldList = std::vector<std::pair<std::string, V>>;

/// An immutable analytics event: text, boolean and 64-bit fields, each key in one map only.
class Event {
 public:
  class Builder;

  /// Copies the three maps and validates them ("Two times the same key: " on a shared key).
  Event(FieldList<std::string> stringFields, FieldList<bool> booleanFields, FieldList<int64_t> longFields);

  const FieldList<std::string>& stringFields() const { return _stringFields; }
  const FieldList<bool>& booleanFields() const { return _booleanFields; }
  const FieldList<int64_t>& longFields() const { return _longFields; }
  /// The text field under `key`, or nullptr.
  const std::string* FindString(std::string_view key) const;

  /// The compact JSON object of one event: text members, then booleans, then 64-bit numbers.
  static std::string ToJson(const Event& event);
  /// The batch document {"events":[...]}.
  static std::string ToJson(const std::vector<Event>& events);
  /// A text as the inside of a JSON string (RFC 8259), so the service decodes exactly this text.
  static std::string EscapeQuote(std::string_view text);
  /// Fails with "Should not be null" when the text is missing.
  static void CheckNotNull(const NullableText& object);

  bool operator==(const Event&) const = default;

 private:
  void EnsureValidEvent() const;

  FieldList<std::string> _stringFields;
  FieldList<bool> _booleanFields;
  FieldList<int64_t> _longFields;
};

/// Collects the fields of one event; starts with "event_type" and "value". Calls chain.
class Event::Builder {
 public:
  Builder(const NullableText& eventType, const NullableText& eventValue);

  /// Adds a text field; fails on a null key or value and on a key already put.
  Builder& Put(const NullableText& fieldName, const NullableText& value);
  /// Adds a boolean field (only a real bool binds here, never a pointer).
  template <class B>
    requires std::same_as<B, bool>
  Builder& Put(const NullableText& fieldName, B value) {
    return PutBool(fieldName, value);
  }
  /// Adds a signed 64-bit field.
  Builder& Put(const NullableText& fieldName, int64_t value);
  Builder& Put(const NullableText& fieldName, int value) { return Put(fieldName, static_cast<int64_t>(value)); }

  /// A new event holding copies of the fields; the builder stays as it is.
  Event Build() const;
  /// Every key put so far, across the three maps, in order.
  const std::vector<std::string>& keys() const { return _keys; }

 private:
  Builder& PutBool(const NullableText& fieldName, bool value);
  void AddKey(const NullableText& fieldName);

  std::vector<std::string> _keys;
  FieldList<std::string> _stringFields;
  FieldList<bool> _booleanFields;
  FieldList<int64_t> _longFields;
};

/// Outcome of one HTTP query: the body on success, the transport's error text otherwise.
struct Result {
  Result(bool isSuccess, std::string resultString);

  std::string ResponseString;
  std::string ErrorString;
  bool IsSuccess = false;
  /// HTTP status of a complete answer, 0 after a network error (lets the sender tell 5xx from 4xx).
  long Status = 0;
};

}  // namespace eventkit
