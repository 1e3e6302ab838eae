// The colour asset reader.
#include "race/flow/course_loader.h"

#include "engine/core/engine.h"
#include "fuzz/fuzz_support.h"

#include <nlohmann/json.hpp>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Quiet();
  static eng::Engine engine{eng::EngineConfig{}};
  auto j = nlohmann::json::parse(data, data + size, nullptr, false);
  if (j.is_discarded()) return 0;
  auto colour = race::ColourFromJson(j, "fuzz");
  // Whatever the input, the asset has every material.
  if (!colour || !colour->HairColor || !colour->BridgeMaterial || !colour->FrameMaterial || !colour->DiamondMaterial)
    __builtin_trap();
  return 0;
}
