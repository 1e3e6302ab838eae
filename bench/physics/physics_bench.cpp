// One physics step with the race's population: 5 capsule racers walking, 100 pickups (a solid
// sphere and a sphere trigger each), 40 extra pickups, ~60 static boxes and 15 trigger volumes.
#include "engine/core/core.h"
#include "engine/physics/physics.h"
#include "engine/physics/world_internal.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

using namespace eng;

namespace {

struct RaceScene {
  std::unique_ptr<Engine> engine;
  std::vector<Rigidbody*> racers;
  float time = 0.0f;

  RaceScene() {
    Log::SetEcho(false);
    EngineConfig c;
    c.persistentDataPath = "/tmp/race-bench-physics";
    engine = std::make_unique<Engine>(c);
    Physics::SetLayerName(8, "Solid");
    Physics::SetLayerName(9, "Pickup");
    Physics::IgnoreLayerCollision(9, 9);

    auto* ground = GameObject::Create("Ground");
    ground->transform().SetPosition({0, -0.5f, 150});
    ground->AddComponent<BoxCollider>()->SetSize({40, 1, 320});
    // Walls, gates, ramps and decoration: 59 more static boxes along the course.
    for (int i = 0; i < 59; ++i) {
      auto* b = GameObject::Create("Static");
      b->SetLayer(8);
      b->transform().SetPosition({(i % 2 ? -12.0f : 12.0f) + (i % 3), 1, 5.0f * i});
      b->AddComponent<BoxCollider>()->SetSize({1, 2, 3});
    }
    // Zone, toll and win triggers.
    for (int i = 0; i < 15; ++i) {
      auto* t = GameObject::Create("Trigger");
      t->transform().SetPosition({0, 1, 20.0f * i + 10});
      auto* box = t->AddComponent<BoxCollider>();
      box->SetSize({24, 2, 1});
      box->SetIsTrigger(true);
    }
    // 100 permanent pickups on a grid around the racers' path, 40 extra ones further on.
    for (int i = 0; i < 140; ++i) {
      auto* p = GameObject::Create(i < 100 ? "MoneyPickup" : "MoneyPickupExtra");
      p->SetLayer(9);
      float x = static_cast<float>(i % 10) * 1.8f - 8.1f;
      float z = static_cast<float>(i / 10) * 1.8f + (i < 100 ? 2.0f : 30.0f);
      p->transform().SetPosition({x, 0.5f, z});
      p->transform().SetLocalScale(Vec3(0.5f));
      p->AddComponent<SphereCollider>()->SetRadius(0.5f);
      auto* trigger = p->AddComponent<SphereCollider>();
      trigger->SetIsTrigger(true);
      trigger->SetRadius(i < 100 ? 1.0f : 4.0f);
    }
    for (int i = 0; i < 5; ++i) {
      auto* r = GameObject::Create("Racer");
      r->transform().SetPosition({-6.0f + 3.0f * i, 0.01f, 0});
      auto* cap = r->AddComponent<CapsuleCollider>();
      cap->SetRadius(0.4f);
      cap->SetHeight(1.8f);
      cap->SetCenter({0, 0.9f, 0});
      auto* sensor = GameObject::Create("CollisionTrigger", &r->transform());
      auto* s = sensor->AddComponent<SphereCollider>();
      s->SetIsTrigger(true);
      s->SetCenter({0, 0.9f, 0});
      auto* rb = r->AddComponent<Rigidbody>();
      rb->SetConstraints(FreezeRotation);
      racers.push_back(rb);
    }
    Physics::SyncTransforms();
  }

  // What the racers' FixedUpdate does: one velocity change per step towards a weaving heading.
  void Walk() {
    time += 0.02f;
    for (size_t i = 0; i < racers.size(); ++i) {
      Rigidbody* rb = racers[i];
      float a = std::sin(time * 0.7f + static_cast<float>(i)) * 0.6f;
      Vec3 wanted = Vec3(std::sin(a), 0, std::cos(a)) * 6.0f;
      Vec3 v = rb->velocity();
      rb->AddForce(Vec3(-v.x, 0, -v.z) + wanted, ForceMode::VelocityChange);
      if (rb->transform().position().z > 60.0f) rb->transform().SetPosition({-6.0f + 3.0f * i, 0.01f, 0});
    }
  }
};

void BM_RaceStep(benchmark::State& state) {
  RaceScene scene;
  PhysicsWorld& world = PhysicsWorld::Get();
  for (int i = 0; i < 50; ++i) {  // settle on the ground first
    scene.Walk();
    world.Step(0.02f);
  }
  for (auto _ : state) {
    scene.Walk();
    world.Step(0.02f);
  }
  // What one step had to handle, to read the time against.
  state.counters["objects"] = world.impl().world.getNumCollisionObjects();
  state.counters["pairs"] = world.impl().world.getPairCache()->getNumOverlappingPairs();
  state.counters["touching"] = static_cast<double>(world.impl().pairs.size());
}
BENCHMARK(BM_RaceStep)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
