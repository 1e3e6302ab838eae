// The admin tools' cost per frame: the tweakables page refreshing the rows of many tunable
// components, the log page under a stream of lines, the event screen shown, and a frame with
// the window closed; and the cost of building the tools (the event screen among them).
#include "engine/core/core.h"
#include "engine/ui/log_page.h"
#include "tools/admin/admin_builder.h"
#include "tools/admin/admin_screen_manager.h"
#include "tools/tweakables/tweakable_manager.h"
#include "tools/tweakables/tweakable_sample.h"

#include <benchmark/benchmark.h>

#include <memory>

using namespace eng;

namespace {

std::unique_ptr<Engine> MakeEngine() {
  Log::SetEcho(false);
  EngineConfig c;
  c.persistentDataPath = "/tmp/race-bench-tools";
  c.assetsPath = std::string(RACE_SOURCE_DIR) + "/assets";
  return std::make_unique<Engine>(c);
}

// The first build in the process, which paints the sprites the later builds share: a start-up's cost.
void BM_BuildAdminToolsFirstInProcess(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    auto engine = MakeEngine();
    state.ResumeTiming();
    Admin::BuildAdminTools();
    state.PauseTiming();
    Core::TweakableManager::inst.reset();
    engine.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_BuildAdminToolsFirstInProcess)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_TweakablesPageFrame(benchmark::State& state) {
  auto engine = MakeEngine();
  Admin::AdminTools tools = Admin::BuildAdminTools();
  for (int i = 0; i < state.range(0); ++i) GameObject::Create("Sample")->AddComponent<Core::TweakableSample>();
  tools.screen->ShowAdminWindow();
  tools.screen->ShowTweakableTab();
  engine->RunFrames(2);
  for (auto _ : state) engine->RunFrames(1);
  state.counters["rows"] = static_cast<double>(tools.tweakables->rowsMade());
  Core::TweakableManager::inst.reset();
}
BENCHMARK(BM_TweakablesPageFrame)->Arg(1)->Arg(20)->Unit(benchmark::kMicrosecond);

void BM_LogPageFrameWithTenLines(benchmark::State& state) {
  auto engine = MakeEngine();
  Admin::AdminTools tools = Admin::BuildAdminTools();
  tools.screen->ShowAdminWindow();
  tools.screen->ShowLogTab();
  engine->RunFrames(2);
  int n = 0;
  for (auto _ : state) {
    for (int i = 0; i < 10; ++i) Log::Info("bench line {}", ++n);
    engine->RunFrames(1);
  }
  Core::TweakableManager::inst.reset();
}
BENCHMARK(BM_LogPageFrameWithTenLines)->Unit(benchmark::kMicrosecond);

void BM_ClosedWindowFrame(benchmark::State& state) {
  auto engine = MakeEngine();
  Admin::BuildAdminTools();
  GameObject::Create("Sample")->AddComponent<Core::TweakableSample>();
  engine->RunFrames(2);
  for (auto _ : state) engine->RunFrames(1);
  Core::TweakableManager::inst.reset();
}
BENCHMARK(BM_ClosedWindowFrame)->Unit(benchmark::kMicrosecond);

void BM_EventScreenFrame(benchmark::State& state) {
  auto engine = MakeEngine();
  Admin::AdminTools tools = Admin::BuildAdminTools();
  tools.screen->ShowEventScreen();
  engine->RunFrames(2);
  for (auto _ : state) engine->RunFrames(1);
  Core::TweakableManager::inst.reset();
}
BENCHMARK(BM_EventScreenFrame)->Unit(benchmark::kMicrosecond);

// The whole set of tools in a fresh scene; the painted sprites are made once per process.
void BM_BuildAdminTools(benchmark::State& state) {
  std::unique_ptr<Engine> engine;
  for (auto _ : state) {
    state.PauseTiming();
    Core::TweakableManager::inst.reset();
    engine.reset();
    engine = MakeEngine();
    state.ResumeTiming();
    Admin::BuildAdminTools();
  }
  Core::TweakableManager::inst.reset();
}
BENCHMARK(BM_BuildAdminTools)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
