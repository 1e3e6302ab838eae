// Argument guards of the kit's constructors and set-up operations, and the kit's error type.
#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace eventkit {

/// Every error the kit raises; the message is the kit's fixed text.
class EventKitError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

/// A text argument that may be absent, the way a caller can hand the kit a null text.
/// Taking `const char*` keeps string literals from binding to the boolean overloads.
class NullableText {
 public:
  NullableText(const char* s) {
    if (s) value_ = s;
  }
  NullableText(std::string s) : value_(std::move(s)) {}
  NullableText(std::string_view s) : value_(std::string(s)) {}
  NullableText(std::optional<std::string> s) : value_(std::move(s)) {}
  NullableText(std::nullptr_t) {}

  bool isNull() const { return !value_; }
  /// The text; only meaningful when not null.
  const std::string& get() const { return *value_; }

 private:
  std::optional<std::string> value_;
};

namespace Precondition {
/// Fails with "Object is null" when `object` is missing.
void CheckNotNull(const void* object);
void CheckNotNull(const NullableText& object);
/// Fails with `message` when `object` is missing.
void CheckNotNull(const void* object, const std::string& message);
void CheckNotNull(const NullableText& object, const std::string& message);
}  // namespace Precondition

}  // namespace eventkit
