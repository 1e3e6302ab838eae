// CPU time per frame (animation, one physics step, the rigs' follow) of N dancing stickman
// puppets on a ground, with their ragdoll rigs kinematic ("Animated") or all fallen ("Ragdoll").
#include "engine/core/core.h"
#include "engine/physics/physics.h"
#include "engine/render/render.h"

#include <benchmark/benchmark.h>

using namespace eng;

namespace {

void RunPuppets(benchmark::State& state, bool ragdoll) {
  Log::SetEchoLevel(LogLevel::Error);
  EngineConfig cfg;
  cfg.frameSeconds = 0.02;  // one physics step per frame
  Engine engine(cfg);
  GameObject* ground = GameObject::Create("Ground");
  ground->transform().SetPosition({0, -0.5f, 0});
  ground->AddComponent<BoxCollider>()->SetSize({200, 1, 200});
  const int n = static_cast<int>(state.range(0));
  std::vector<Ragdoll*> rigs;
  for (int i = 0; i < n; ++i) {
    GameObject* go = GameObject::Create("Puppet");
    go->transform().SetPosition({(i % 10) * 2.0f, 0, (i / 10) * 2.0f});
    auto* s = go->AddComponent<Stickman>();
    s->animator()->SetTrigger(i % 2 ? "Dance1" : "Dance3");
    rigs.push_back(s->BuildRagdoll());
  }
  engine.RunFrames(10);
  if (ragdoll)
    for (Ragdoll* r : rigs) {
      r->GetComponent<Animator>()->SetEnabled(false);
      for (Rigidbody* rb : r->bodies()) rb->SetIsKinematic(false);
    }
  engine.RunFrames(50);  // fallen and settling
  for (auto _ : state) engine.RunFrames(1);
  state.counters["bodies"] = static_cast<double>(n * 6);
}

void BM_PuppetsAnimated(benchmark::State& state) { RunPuppets(state, false); }
void BM_PuppetsRagdoll(benchmark::State& state) { RunPuppets(state, true); }

}  // namespace

BENCHMARK(BM_PuppetsAnimated)->Arg(1)->Arg(10)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PuppetsRagdoll)->Arg(1)->Arg(10)->Unit(benchmark::kMicrosecond);
