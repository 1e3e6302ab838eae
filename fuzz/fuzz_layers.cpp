// The physics layer file reader (names and the collision matrix).
#include "race/physics_layers.h"

#include "engine/core/engine.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Quiet();
  static eng::Engine engine{eng::EngineConfig{}};
  if (race::Layers::LoadPhysicsLayers(fuzz::WriteScratch("physics_layers.json", data, size)))
    (void)race::Layers::CheckPhysicsLayers(5);
  return 0;
}
