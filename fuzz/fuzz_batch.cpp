// The collector's batch validation: any body is valid or refused with a reason.
#include "app/collector/collector_lib/collector.h"

#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  auto why = collector::ValidateBatch(std::string(reinterpret_cast<const char*>(data), size));
  if (why && why->empty()) __builtin_trap();
  return 0;
}
