// The race's tween load: 1500 running tweens (800 on their own, 700 inside 350 sequences) of
// positions, scales and numbers with mixed easings. Reports the time of one frame's tween
// update and the heap allocations per frame (counted by the operator new below).
#include "engine/core/engine.h"
#include "engine/core/gameobject.h"
#include "engine/core/log.h"
#include "engine/tween/tween.h"
#include "engine/tween/tween_internal.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <new>
#include <vector>

namespace {
// Counts from process start, set-up and benchmark library included, so a benchmark takes the
// difference between two readings.
long long g_allocations = 0;
}

// Replacement operators must be global functions, hence outside the unnamed namespace. A size of 0
// asks for 1 byte, since malloc(0) may return null and that would be taken for out of memory.
void* operator new(std::size_t n) {
  ++g_allocations;
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
// Forwards to the single-object form, so an array counts once.
void* operator new[](std::size_t n) { return operator new(n); }
// The memory comes from malloc, so each delete form has to hand it to free.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace {
using namespace eng;

constexpr int kTweens = 1500;
constexpr int kSequences = 350;
constexpr int kNestedPerSequence = 2;
constexpr int kLoose = kTweens - kSequences * kNestedPerSequence;
constexpr float kFrame = 1.0f / 60.0f;
constexpr Ease kEases[] = {Ease::Linear, Ease::InSine, Ease::OutSine, Ease::InOutSine, Ease::InQuad,
                           Ease::OutQuad, Ease::InBack, Ease::OutBack, Ease::InExpo};

// The tween lambdas capture this and their tweens loop without end, so a load must stay at one
// address while its engine runs.
struct RaceLoad {
  Engine engine;
  std::vector<float> numbers = std::vector<float>(kTweens, 0.0f);
  int callbacks = 0;

  explicit RaceLoad(int extraTweens = 0) {
    Log::SetEcho(false);
    // Reserves room for the whole load up front; extraTweens covers those a benchmark adds later.
    Tweens::SetTweensCapacity(kTweens + extraTweens, kSequences);
    std::vector<GameObject*> objects;
    // Objects 0 to 799 carry the loose tweens and 800 to 1149 the sequences. The numbers vector
    // uses the same indices, so no two tweens write one slot.
    for (int i = 0; i < kLoose + kSequences; ++i) objects.push_back(GameObject::Create("Thing"));
    for (int i = 0; i < kLoose; ++i) {
      Transform& t = objects[i]->transform();
      // Lengths go from 0.5 s to 2 s in seven steps, so the loops don't all turn on the same
      // frame.
      float d = 0.5f + 0.25f * static_cast<float>(i % 7);
      Tween tw;
      switch (i % 3) {
        case 0: tw = Tweens::Move(t, Vec3(i % 11, 2, i), d); break;
        case 1: tw = Tweens::Scale(t, 1.5f, d); break;
        default:
          tw = Tweens::ToFloat([this, i] { return numbers[i]; }, [this, i](float v) { numbers[i] = v; }, 10.0f, d);
      }
      tw.SetEase(kEases[i % 9]).SetLoops(-1, LoopType::Yoyo);
    }
    for (int s = 0; s < kSequences; ++s) {
      Transform& t = objects[kLoose + s]->transform();
      int n = kLoose + s;
      Sequence seq = Tweens::NewSequence();
      seq.SetId(s);
      seq.Append(Tweens::LocalMove(t, Vec3(0, 1, s), 0.4f).SetEase(kEases[s % 9]));
      if (s % 2)
        seq.Join(Tweens::Scale(t, 0.5f, 0.3f).SetEase(kEases[(s + 4) % 9]));
      else
        seq.Join(Tweens::ToFloat([this, n] { return numbers[n]; }, [this, n](float v) { numbers[n] = v; }, 1.0f, 0.3f));
      // The joined tween runs beside the 0.4 s move and ends sooner, so a round lasts 0.5 to 0.7 s
      // with this pause, and the callback comes at its end.
      seq.AppendInterval(0.1f + 0.05f * static_cast<float>(s % 5));
      seq.AppendCallback([this] { ++callbacks; });
      seq.SetLoops(-1, LoopType::Restart);
    }
    // Past the first frames every tween has started and read its start values.
    engine.RunFrames(3);
  }
};

void BM_TweenUpdate(benchmark::State& state) {
  RaceLoad load;
  TweenManager& m = TweenManager::Get();
  long long before = g_allocations;
  // Drives the manager directly, which leaves the rest of an engine frame out of the time.
  for (auto _ : state) m.Update(kFrame, kFrame, false);
  // Read before the counters are filled, because inserting them allocates too.
  long long allocs = g_allocations - before;
  state.counters["allocs_per_frame"] =
      benchmark::Counter(static_cast<double>(allocs) / static_cast<double>(state.iterations()));
  state.counters["tweens"] = static_cast<double>(Tweens::ActiveCount());
  state.counters["callbacks"] = load.callbacks;
}
BENCHMARK(BM_TweenUpdate)->Unit(benchmark::kMicrosecond);

// The same load inside whole engine frames (time, hooks, empty update phases, destroys).
void BM_EngineFrameWithTweens(benchmark::State& state) {
  RaceLoad load;
  long long before = g_allocations;
  for (auto _ : state) load.engine.RunFrames(1);
  long long allocs = g_allocations - before;
  state.counters["allocs_per_frame"] =
      benchmark::Counter(static_cast<double>(allocs) / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_EngineFrameWithTweens)->Unit(benchmark::kMicrosecond);

// Churn: each frame 20 moves are killed by their object and 20 new ones take their pooled slots.
void BM_TweenChurn(benchmark::State& state) {
  RaceLoad load(20);
  TweenManager& m = TweenManager::Get();
  std::vector<GameObject*> movers;
  for (int i = 0; i < 20; ++i) movers.push_back(GameObject::Create("Mover"));
  long long before = g_allocations;
  for (auto _ : state) {
    for (GameObject* g : movers) {
      // The first round has no move to kill. Later rounds catch one still running: 0.2 s is about
      // 12 frames, and each move gets a single update before its kill.
      Tweens::Kill(g);
      Tweens::LocalMove(g->transform(), Vec3(1, 0, 0), 0.2f).SetEase(Ease::OutBack);
    }
    m.Update(kFrame, kFrame, false);
  }
  long long allocs = g_allocations - before;
  state.counters["allocs_per_frame"] =
      benchmark::Counter(static_cast<double>(allocs) / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_TweenChurn)->Unit(benchmark::kMicrosecond);
}  // namespace

BENCHMARK_MAIN();
