/*
 * Turns a missing pointer or text into an EventKitError; the one-argument forms only supply a
 * default message to the two-argument forms, which throw.
 */
#include "eventkit/events/precondition.h"

namespace eventkit {

void Precondition::CheckNotNull(const void* object) { CheckNotNull(object, "Object is null"); }
void Precondition::CheckNotNull(const NullableText& object) { CheckNotNull(object, "Object is null"); }

void Precondition::CheckNotNull(const void* object, const std::string& message) {
  if (!object) throw EventKitError(message);
}
void Precondition::CheckNotNull(const NullableText& object, const std::string& message) {
  // An empty text counts as present and passes.
  if (object.isNull()) throw EventKitError(message);
}

}  // namespace eventkit
