// The race tuning reader.
#include "race/flow/tweakables_data.h"

#include "fuzz/fuzz_support.h"

// Whatever the bytes, the reader must give back a tuning whose gem pickup value is above zero.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Quiet();
  auto tuning = race::TweakablesData::FromJsonText(fuzz::Text(data, size), "fuzz");
  if (tuning.ValueOfGemPickup <= 0) __builtin_trap();
  return 0;
}
