// The event manager's per-moment costs on the main thread: building and writing one standard event's
// value object (the sender is switched off, so only the manager's own work is timed), and one
// frame of the frame-rate counter with its critical-rate watcher listening.
#include "engine/core/core.h"
#include "eventkit/manager/event_manager.h"
#include "eventkit/sender/game_event_sender.h"
#include "eventkit/strategies/critical_framerate_event_sender.h"
#include "eventkit/strategies/fps_manager.h"

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

namespace {
using namespace eventkit;

// Three benchmarks share one fixture: Kit builds an engine, a sender and a manager that takes its
// statistics and levels from Values, which answers without any game state behind it. Each
// benchmark creates its own Kit before the timed loop, so construction stays out of the figures.
struct Values : GamestatSource, RealLevelSource, SavedLevelSource {
  float GetValuePersistent(EnumGamestatTypeStd t) const override { return 12.5f + static_cast<float>(t); }
  float GetValueCurrent(EnumGamestatTypeStd) const override { return 41.25f; }
  int RealLevel() const override { return 23; }
  int SavedLevelNumber() const override { return 22; }
};

struct Kit {
  Kit() : engine(eng::EngineConfig{}) {
    eng::Log::SetEcho(false);
    auto* go = eng::GameObject::Create("EventManager");
    sender = go->AddComponent<GameEventSender>();
    sender->SetConfigProvider([] { return std::shared_ptr<VykPublishingConfig>(); });  // off: nothing leaves
    sender->logLevel = EnumLogLevel::disabled;
    manager = go->AddComponent<EventManagerBehavior>();
    manager->SetGameEventSender(sender);
    // One object fills all three source slots, since Values implements each of the interfaces.
    manager->Init({&values, &values, &values}, false);
  }
  // Declared first so that it exists before the constructor body creates game objects, and is
  // destroyed after the other members.
  eng::Engine engine;
  Values values;
  GameEventSender* sender = nullptr;
  EventManagerBehavior* manager = nullptr;
};

void BM_EndLevelEvent(benchmark::State& state) {
  Kit kit;
  bool win = false;
  for (auto _ : state) {
    // The flag flips before the call, so the argument runs true, false, true and both outcomes are
    // timed equally.
    kit.manager->SendEndLevelEvent(win = !win);
  }
}
BENCHMARK(BM_EndLevelEvent);

void BM_GenericActionWithAValue(benchmark::State& state) {
  Kit kit;
  EventValueJson value = EventValueJson::object();
  value["reward"] = 3.0f;
  value["kind"] = "coins";
  for (auto _ : state) kit.manager->SendGenericActionEvent("chest_opened", &value);
}
BENCHMARK(BM_GenericActionWithAValue);

void BM_FpsFrameWithWatcher(benchmark::State& state) {
  Kit kit;
  // Bridges the watcher's launcher interface to the engine's routines by forwarding to the
  // Behaviour base.
  struct Launcher : eng::Behaviour, RoutineLauncher {
    ENGINE_COMPONENT(Launcher)
   public:
    eng::RoutineHandle StartRoutineTask(eng::Routine r) override { return StartRoutine(std::move(r)); }
    void StopRoutineTask(eng::RoutineHandle& h) override { StopRoutine(h); }
  };
  auto* go = eng::GameObject::Create("Root");
  auto* launcher = go->AddComponent<Launcher>();
  auto* fps = go->AddComponent<FpsManagerBehavior>();
  fps->Init();
  CriticalFramerateEventSenderImpl watcher;
  watcher.Init(kit.manager, launcher, fps, 30, true);
  // Frames are fed by hand; the engine's own loop does not run here, so its cost stays out.
  for (auto _ : state) fps->AddFrame(1.0f / 60.0f);
}
BENCHMARK(BM_FpsFrameWithWatcher);

}  // namespace

