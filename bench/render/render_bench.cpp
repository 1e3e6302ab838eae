// CPU time per rendered frame of a race-sized scene: 5 animated stickmen, 140 pickups, 60
// course boxes and 3 particle systems at 540 x 960. "Null" measures the engine side alone
// (collection, culling, batching, animation, particles); "GL" adds the GL submission through
// a real context (SDL offscreen driver, or the X display when there is one). Counters report
// draw calls and instances of the last frame.
#include "engine/core/core.h"
#include "engine/render/render.h"

#include <benchmark/benchmark.h>

using namespace eng;

namespace {

void BuildRaceScene() {
  Screen::SetSize(540, 960);
  GameObject* camGo = GameObject::Create("Main Camera");
  camGo->SetTag("MainCamera");
  camGo->transform().SetPosition({0, 11, -9});
  camGo->transform().SetEulerAngles({38, 0, 0});
  camGo->AddComponent<Camera>();
  GameObject::Create("Sun")->AddComponent<Light>();
  GameObject* ground = GameObject::Create("Ground");
  ground->AddComponent<MeshRenderer>(Meshes::Plane(40, 120), Material::Lit({0.8f, 0.7f, 0.5f, 1}));

  const Color colours[5] = {Colors::red, Colors::blue, Colors::green, Colors::yellow, {0.6f, 0.3f, 0.9f, 1}};
  for (int i = 0; i < 5; ++i) {
    GameObject* man = GameObject::Create("Racer");
    man->transform().SetPosition({-2.4f + i * 1.2f, 0, 2});
    auto* anim = man->AddComponent<Animator>();
    anim->runtimeAnimatorController = Stickman::Controller();
    anim->SetTrigger(i % 2 ? "Run" : "Walking");
    man->AddComponent<Stickman>()->color = colours[i];
  }
  auto diamond = Meshes::Diamond();
  for (int i = 0; i < 140; ++i) {
    GameObject* d = GameObject::Create("Pickup");
    d->transform().SetPosition({-2.9f + (i % 10) * 0.65f, 0.6f, 4.0f + (i / 10) * 1.2f});
    d->AddComponent<MeshRenderer>(diamond, Stickman::MaterialFor(colours[i % 5]));
  }
  auto box = Meshes::Box();
  auto boxMat = Material::Lit({0.9f, 0.5f, 0.3f, 1});
  for (int i = 0; i < 60; ++i) {
    GameObject* b = GameObject::Create("Block");
    b->transform().SetPosition({(i % 2 ? 4.0f : -4.0f), 0.5f, (i / 2) * 2.5f});
    b->transform().SetLocalScale({1, 1, 2});
    b->AddComponent<MeshRenderer>(box, boxMat);
  }
  for (int i = 0; i < 3; ++i) {
    GameObject* fx = GameObject::Create("Fx");
    fx->transform().SetPosition({-3.0f + i * 3.0f, 0.2f, 8});
    auto* ps = fx->AddComponent<ParticleSystem>();
    ps->rateOverTime = 60;
    ps->startLifetime = 1.5f;
    ps->simulationSpace = ParticleSystemSimulationSpace::World;
  }
}

void RunScene(benchmark::State& state, bool gl) {
  Log::SetEchoLevel(LogLevel::Error);
  Engine engine;
  if (gl) {
    WindowSettings ws;
    ws.hidden = true;
    ws.vsync = false;
    if (!Window::displayAvailable()) ws.videoDriver = "offscreen";
    std::string error;
    if (!Window::Open(ws, &error)) {
      state.SkipWithError(("no GL context: " + error).c_str());
      return;
    }
  }
  BuildRaceScene();
  engine.RunFrames(30);  // warm up: uploads, particle counts settle
  for (auto _ : state) engine.RunFrames(1);
  const RenderStats& s = Render::stats();
  state.counters["drawCalls"] = s.drawCalls;
  state.counters["instances"] = s.instances;
  state.counters["triangles"] = s.triangles;
  state.counters["culled"] = s.renderersCulled;
  if (gl) Window::Close();
}

void BM_RaceFrameNull(benchmark::State& state) { RunScene(state, false); }
void BM_RaceFrameGL(benchmark::State& state) { RunScene(state, true); }

}  // namespace

BENCHMARK(BM_RaceFrameNull)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RaceFrameGL)->Unit(benchmark::kMicrosecond)->UseRealTime();

BENCHMARK_MAIN();
