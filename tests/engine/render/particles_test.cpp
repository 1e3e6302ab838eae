/*
 * Runs particle systems through a headless engine and checks how many particles live, when
 * emission stops and where particles end up. Time moves only through RunFrames, at 60 frames per
 * second, so counts follow from frames and rates. Tests that need an exact count first stop the
 * system, then emit by hand or clear and play again, because a new system is already playing.
 */
#include "tests/engine/render/render_fixture.h"

namespace eng::testing {
namespace {

class ParticlesTest : public RenderTest {
 protected:
  // The object is created inactive so the lifetime and zero rate are in place before activation
  // starts the system. With rate 0, particles come only from what a test asks for, and 5 seconds
  // outlasts the runs here.
  ParticleSystem* Make(const char* name = "Fx", Transform* parent = nullptr) {
    GameObject* go = GameObject::CreateInactive(name, parent);
    auto* ps = go->AddComponent<ParticleSystem>();
    ps->startLifetime = 5.0f;
    ps->rateOverTime = 0;
    go->SetActive(true);
    return ps;
  }
};

TEST_F(ParticlesTest, EmissionCounts) {
  // Frames divide by 60: rate 30 for 30 frames gives 15. A burst at 0.5 s is absent after 29
  // frames (0.483 s) and present after 31 (0.517 s). In the last case the burst of 40 plus the
  // rate would pass 50, so the limit decides.
  struct Case {
    const char* what;
    float rate;
    std::vector<ParticleBurst> bursts;
    int maxParticles;
    int frames;
    int expected;
  } cases[] = {
      {"rate 10 for one second", 10, {}, 1000, 60, 10},
      {"rate 30 for half a second", 30, {}, 1000, 30, 15},
      {"burst at start", 0, {{0, 25}}, 1000, 1, 25},
      {"burst later", 0, {{0.5f, 7}}, 1000, 29, 0},
      {"burst later, reached", 0, {{0.5f, 7}}, 1000, 31, 7},
      {"capped by max particles", 100, {{0, 40}}, 50, 60, 50},
  };
  for (auto& c : cases) {
    ParticleSystem* ps = Make(c.what);
    ps->rateOverTime = c.rate;
    ps->bursts = c.bursts;
    ps->maxParticles = c.maxParticles;
    ps->duration = 5.0f;
    // Activation in Make has already started the system, so it is cleared and restarted to make
    // the bursts and rate count from time zero.
    ps->Stop(true, ParticleSystemStopBehavior::StopEmittingAndClear);
    ps->Play();
    engine->RunFrames(c.frames);
    EXPECT_EQ(ps->particleCount(), c.expected) << c.what;
    Destroy(&ps->gameObject());
  }
}

TEST_F(ParticlesTest, EmitNowStopAndClear) {
  ParticleSystem* ps = Make();
  ps->Stop();
  ps->Emit(12);
  EXPECT_EQ(ps->particleCount(), 12);
  EXPECT_FALSE(ps->isEmitting());
  EXPECT_TRUE(ps->IsAlive());
  ps->Play();
  ps->Stop();  // stops emitting, particles live on
  engine->RunFrames(1);
  EXPECT_EQ(ps->particleCount(), 12);
  EXPECT_TRUE(ps->IsAlive());
  ps->Stop(true, ParticleSystemStopBehavior::StopEmittingAndClear);
  EXPECT_EQ(ps->particleCount(), 0);
  EXPECT_FALSE(ps->IsAlive());
}

TEST_F(ParticlesTest, ParticlesDieAfterTheirLifetime) {
  ParticleSystem* ps = Make();
  ps->startLifetime = 0.5f;
  ps->Stop();
  ps->Emit(5);
  // 29 frames are 0.483 s and two more make 0.517 s, either side of the 0.5 s lifetime. Frame 30
  // is avoided because rounding could decide it.
  engine->RunFrames(29);
  EXPECT_EQ(ps->particleCount(), 5);
  engine->RunFrames(2);
  EXPECT_EQ(ps->particleCount(), 0);
  EXPECT_FALSE(ps->IsAlive());
}

TEST_F(ParticlesTest, NonLoopingSystemStopsEmittingAfterItsDuration) {
  ParticleSystem* ps = Make();
  ps->loop = false;
  ps->duration = 0.5f;
  ps->rateOverTime = 20;
  ps->Stop(true, ParticleSystemStopBehavior::StopEmittingAndClear);
  ps->Play();
  engine->RunFrames(60);
  EXPECT_FALSE(ps->isEmitting());
  // 20 per second over the 0.5 s duration gives 10, although a full second runs; their 5 s
  // lifetime keeps them alive.
  EXPECT_EQ(ps->particleCount(), 10);
  EXPECT_TRUE(ps->IsAlive());
}

TEST_F(ParticlesTest, ChildrenFollowPlayStopAndAliveChecks) {
  ParticleSystem* parent = Make("Parent");
  ParticleSystem* child = Make("Child", &parent->transform());
  parent->Stop(true, ParticleSystemStopBehavior::StopEmittingAndClear);
  EXPECT_FALSE(child->isPlaying());
  child->Emit(3);
  // The three particles belong to the child, so the parent is alive only when its children are
  // counted.
  EXPECT_TRUE(parent->IsAlive(true));
  EXPECT_FALSE(parent->IsAlive(false));
  parent->Play(true);
  EXPECT_TRUE(child->isEmitting());
  parent->Stop(false);
  EXPECT_TRUE(child->isEmitting());
  parent->Clear(true);
  EXPECT_EQ(child->particleCount(), 0);
}

TEST_F(ParticlesTest, ParticlePositionsCanBeReadAndWritten) {
  ParticleSystem* ps = Make();
  ps->simulationSpace = ParticleSystemSimulationSpace::World;
  // Without speed, the frame run after SetParticles must leave the positions as written.
  ps->startSpeed = 0.0f;
  ps->Stop();
  std::vector<Vec3> want{{1, 2, 3}, {4, 5, 6}, {-1, 0, 2}};
  ps->Emit(static_cast<int>(want.size()));
  std::vector<Particle> buf;
  ASSERT_EQ(ps->GetParticles(buf), 3);
  for (size_t i = 0; i < want.size(); ++i) buf[i].position = want[i];
  ps->SetParticles(buf);
  engine->RunFrames(1);
  ps->GetParticles(buf);
  for (size_t i = 0; i < want.size(); ++i) EXPECT_NEAR(Distance(buf[i].position, want[i]), 0, 1e-5);
}

TEST_F(ParticlesTest, WorldParticlesStayWhereTheyWereEmitted) {
  ParticleSystem* world = Make("World");
  ParticleSystem* local = Make("Local");
  for (ParticleSystem* ps : {world, local}) {
    ps->startSpeed = 0.0f;
    ps->shape = ParticleShape::Point;
    ps->Stop();
    ps->Emit(1);
  }
  // The particle emitted above was made before the switch, so it is cleared and a new one is
  // emitted in world space.
  world->simulationSpace = ParticleSystemSimulationSpace::World;
  world->Clear();
  world->Emit(1);
  world->transform().SetPosition({10, 0, 0});
  local->transform().SetPosition({10, 0, 0});
  engine->RunFrames(1);
  std::vector<Particle> w, l;
  world->GetParticles(w);
  local->GetParticles(l);
  EXPECT_NEAR(w[0].position.x, 0, 1e-5);   // world space: left behind
  // A local particle's position is relative to its system, so it has to be transformed before it
  // can be compared in world space.
  EXPECT_NEAR(local->transform().TransformPoint(l[0].position).x, 10, 1e-5);  // local: moves along
}

TEST_F(ParticlesTest, DeactivatingClearsAndPlayOnAwakeRestarts) {
  ParticleSystem* ps = Make();
  ps->rateOverTime = 60;
  engine->RunFrames(10);
  EXPECT_GT(ps->particleCount(), 0);
  ps->gameObject().SetActive(false);
  // No frame runs in between: deactivation itself must drop the particles.
  EXPECT_EQ(ps->particleCount(), 0);
  ps->gameObject().SetActive(true);
  EXPECT_TRUE(ps->isEmitting());
}

}  // namespace
}  // namespace eng::testing
