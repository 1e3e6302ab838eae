// The world's fixed set-up: up axis, gravity and step length, pinned.
#include "physics_test_util.h"

#include "engine/physics/world_internal.h"

#include <cmath>

using namespace eng;

TEST_F(PhysicsTest, SetupIsPinned) {
  EXPECT_EQ(PhysicsSetup::kUp, Vec3(0, 1, 0));
  EXPECT_EQ(PhysicsSetup::kGravity, Vec3(0, -9.81f, 0));
  EXPECT_EQ(Physics::gravity(), PhysicsSetup::kGravity);
  EXPECT_FLOAT_EQ(Time::fixedDeltaTime(), PhysicsSetup::kDefaultFixedStep);
  // Capsules stand along the up axis unless told otherwise.
  EXPECT_EQ(CapsuleCollider().direction(), CapsuleCollider::Y);
}

TEST_F(PhysicsTest, FreeFallFollowsGravityStepByStep) {
  Rigidbody* rb = Box({0, 100, 0});
  const int steps = 50;
  long long before = world().stepCount();
  engine().RunFrames(steps);
  ASSERT_EQ(world().stepCount() - before, steps);
  float dt = PhysicsSetup::kDefaultFixedStep;
  // Semi-implicit Euler: v_n = -g n dt, y_n = y0 - g dt^2 n(n+1)/2.
  EXPECT_NEAR(rb->velocity().y, -9.81f * steps * dt, 1e-3f);
  EXPECT_NEAR(rb->transform().position().y, 100.0f - 9.81f * dt * dt * steps * (steps + 1) / 2.0f, 1e-3f);
  EXPECT_NEAR(rb->velocity().x, 0.0f, 1e-6f);
  EXPECT_NEAR(rb->velocity().z, 0.0f, 1e-6f);
}

TEST_F(PhysicsTest, StepLengthFollowsFixedDeltaTimeAndZeroPauses) {
  Rigidbody* rb = Box({0, 100, 0});
  engine().RunFrames(1);
  float v1 = rb->velocity().y;
  EXPECT_NEAR(v1, -9.81f * 0.02f, 1e-4f);

  // A time warp halves the step: two steps per frame of 0.02 s.
  Time::SetFixedDeltaTime(0.01f);
  long long before = world().stepCount();
  engine().RunFrames(1);
  EXPECT_EQ(world().stepCount() - before, 2);
  EXPECT_NEAR(rb->velocity().y, v1 - 9.81f * 0.02f, 1e-4f);

  // A pause: no steps, nothing moves.
  Time::SetFixedDeltaTime(0.0f);
  Vec3 p = rb->transform().position();
  before = world().stepCount();
  engine().RunFrames(10);
  EXPECT_EQ(world().stepCount(), before);
  EXPECT_EQ(rb->transform().position(), p);
}

TEST_F(PhysicsTest, GravityOffAndOnAgain) {
  Rigidbody* rb = Box({0, 10, 0});
  rb->SetUseGravity(false);
  engine().RunFrames(20);
  EXPECT_NEAR(rb->transform().position().y, 10.0f, 1e-5f);
  rb->SetUseGravity(true);
  engine().RunFrames(1);
  EXPECT_LT(rb->velocity().y, -0.1f);
}

// Bullet's pools are sized for a race; a scene with many more contacts than that still settles
// (Bullet takes the rest from the heap).
TEST_F(PhysicsTest, MoreContactsThanThePoolsHoldStillSettle) {
  auto* ground = GameObject::Create("Ground");
  ground->transform().SetPosition({0, -0.5f, 0});
  ground->AddComponent<BoxCollider>()->SetSize({200, 1, 200});
  std::vector<Rigidbody*> boxes;
  for (int i = 0; i < 600; ++i)
    boxes.push_back(Box({static_cast<float>(i % 30) * 3.0f - 45.0f, 1.0f, static_cast<float>(i / 30) * 3.0f - 30.0f}));
  engine().RunFor(1.0);
  EXPECT_GT(world().impl().dispatcher.getNumManifolds(), 512) << "past both pools";
  for (Rigidbody* b : boxes) ASSERT_NEAR(b->transform().position().y, 0.5f, 0.05f) << b->name();
}
