/*
 * Throws a test exception from Update each time its countdown of updates runs out.
 */
#include "tools/debug/crash_tester.h"

#include <stdexcept>

namespace VYK::GameEventProto::Demo {

void CrashTesterBehavior::Update() {
  if (updatesBeforeException <= 0) {
    // Reset before the throw, which skips the rest; otherwise every later update would throw.
    updatesBeforeException = kFramesBetween;
    throw std::runtime_error("test exception please ignore");
  }
  --updatesBeforeException;
}

}  // namespace VYK::GameEventProto::Demo
