// One frame of each prototype scene at work: the necklace with four threaded beads (its string
// joints solve 100 iterations), and the hair grown to its longest while the racer runs.
#include "engine/core/core.h"
#include "engine/input/input.h"
#include "prototypes/hair/hair.h"
#include "prototypes/hair/hair_builder.h"
#include "prototypes/necklace/necklace.h"
#include "prototypes/necklace/necklace_builder.h"

#include <benchmark/benchmark.h>

#include <memory>

using namespace eng;

namespace {

std::unique_ptr<Engine> MakeEngine() {
  Log::SetEcho(false);
  EngineConfig c;
  c.persistentDataPath = "/tmp/race-bench-prototypes";
  c.assetsPath = std::string(RACE_SOURCE_DIR) + "/assets";
  c.frameSeconds = 1.0 / 60.0;
  return std::make_unique<Engine>(c);
}

void BM_NecklaceFrame(benchmark::State& state) {
  auto engine = MakeEngine();
  proto::Necklace* necklace = proto::BuildNecklacePrototype();
  engine->RunFor(1.5);
  for (int i = 0; i < 4; ++i) necklace->AddRight();
  engine->RunFor(2.0);
  for (auto _ : state) engine->RunFrames(1);
}
BENCHMARK(BM_NecklaceFrame)->Unit(benchmark::kMicrosecond);

void BM_HairFrameWhileRunning(benchmark::State& state) {
  auto engine = MakeEngine();
  proto::Hair* hair = proto::BuildHairPrototype();
  engine->RunFor(1.0);
  for (int i = 0; i < 14; ++i) {
    hair->Grow();
    engine->RunFor(0.5);
  }
  Input::QueueKey(KeyCode::D, true);
  int frame = 0;
  for (auto _ : state) {
    // Back and forth over the ground, so the hair keeps being dragged.
    if (++frame % 240 == 0) {
      bool right = (frame / 240) % 2 == 0;
      Input::QueueKey(KeyCode::D, right);
      Input::QueueKey(KeyCode::A, !right);
    }
    engine->RunFrames(1);
  }
}
BENCHMARK(BM_HairFrameWhileRunning)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
