// Bodies: falling and resting, kinematic switching, velocity changes, constraints, copies.
#include "physics_test_util.h"

#include <cmath>

using namespace eng;

TEST_F(PhysicsTest, BoxFallsAndRestsOnTheGroundWithOneCollisionEnter) {
  GameObject* ground = Ground();
  auto* groundLog = ground->AddComponent<ContactLog>();
  Rigidbody* rb = Box({0, 3, 0});
  auto* log = rb->gameObject().AddComponent<ContactLog>();
  // The box's centre drops from 3 to 0.5, which takes about 0.71 s or 36 steps of 0.02 s. Some 114
  // of the 150 steps remain for resting, hence more than 100 stays.
  engine().RunFor(3.0);
  EXPECT_NEAR(rb->transform().position().y, 0.5f, 0.02f);
  EXPECT_NEAR(Magnitude(rb->velocity()), 0.0f, 0.05f);
  // One enter with no exit means that the contact never broke, so neither a bounce nor solver
  // jitter split it into several.
  EXPECT_EQ(log->Count("CollisionEnter:Ground"), 1);
  EXPECT_EQ(log->Count("CollisionExit:Ground"), 0);
  EXPECT_GT(log->Count("CollisionStay:Ground"), 100);
  EXPECT_EQ(groundLog->Count("CollisionEnter:Box"), 1);
  ASSERT_FALSE(log->collisions.empty());
  const Collision& hit = log->collisions.front();
  // This has to stop the test on failure, because contacts[0] is read next.
  ASSERT_GT(hit.contactCount(), 0);
  // Seen from the box, the ground pushes up; the impact was downward at about sqrt(2 g h).
  EXPECT_GT(hit.contacts[0].normal.y, 0.99f);
  EXPECT_NEAR(hit.contacts[0].point.y, 0.0f, 0.1f);
  // For a drop of 2.5 the formula gives about 7 units/s, so the limit of 5 leaves room. The
  // velocity is the one before the impact, not the near-zero one after it.
  EXPECT_LT(hit.relativeVelocity.y, -5.0f);
  // The ground has a collider but no body, so only the game object identifies it.
  EXPECT_EQ(hit.rigidbody(), nullptr);
  EXPECT_EQ(hit.gameObject(), ground);
  // The ground hears the same contact from its side: the box pushes down on it.
  ASSERT_FALSE(groundLog->collisions.empty());
  const Collision& under = groundLog->collisions.front();
  ASSERT_EQ(under.contactCount(), hit.contactCount());
  EXPECT_LT(under.contacts[0].normal.y, -0.99f);
  EXPECT_EQ(under.contacts[0].thisCollider.get(), ground->GetComponent<BoxCollider>());
  EXPECT_EQ(under.contacts[0].otherCollider.get(), rb->GetComponent<BoxCollider>());
  // Compared exactly: both sides must report one and the same impulse with the sign turned, not
  // two separately computed values.
  EXPECT_EQ(under.impulse, -hit.impulse);
}

TEST_F(PhysicsTest, KinematicBodyFollowsItsTransformAndSwitchesBack) {
  Ground();
  Rigidbody* rb = Box({0, 5, 0});
  rb->SetIsKinematic(true);
  engine().RunFrames(30);
  EXPECT_NEAR(rb->transform().position().y, 5.0f, 1e-5f);

  // While the body is kinematic the transform leads. The frame that follows is needed before the
  // body's own position agrees with it.
  rb->transform().SetPosition({2, 4, 0});
  engine().RunFrames(1);
  EXPECT_NEAR(rb->position().x, 2.0f, 1e-5f);
  EXPECT_NEAR(rb->position().y, 4.0f, 1e-5f);
  // A body standing on it proves Bullet has it where the transform is.
  Rigidbody* top = Box({2, 5.2f, 0}, "Top");
  engine().RunFor(1.0);
  // The lower box's centre is at 4, and two half heights of 0.5 put the upper centre at 5.0. It
  // was dropped from 5.2 and has settled.
  EXPECT_NEAR(top->transform().position().y, 5.0f, 0.03f);

  rb->SetIsKinematic(false);
  // A fall from 4 to 0.5 takes about 0.85 s, so 2 s also covers the settling.
  engine().RunFor(2.0);
  EXPECT_NEAR(rb->transform().position().y, 0.5f, 0.03f);
  EXPECT_NEAR(rb->transform().position().x, 2.0f, 0.05f);

  rb->SetIsKinematic(true);
  rb->transform().SetPosition({2, 3, 0});
  engine().RunFrames(20);
  EXPECT_NEAR(rb->transform().position().y, 3.0f, 1e-5f);
  // The body was dynamic just before, so this also checks that no speed is left over from that
  // time.
  EXPECT_EQ(rb->velocity(), Vec3(0.0f));
}

// The racer's walking rule: one velocity change per step makes the horizontal speed exact.
class Walker : public Behaviour {
  ENGINE_COMPONENT(Walker)
 public:
  Vec3 wanted{0.0f};
  // Sampled inside FixedUpdate, right after the push and before the step runs, so it shows that a
  // velocity change is readable at once.
  std::vector<Vec3> afterChange;
  void FixedUpdate() override {
    auto* rb = GetComponent<Rigidbody>();
    Vec3 v = rb->velocity();
    // The change cancels the present x and z and adds the wanted ones, but leaves y to gravity.
    // With v = (1, -2, 0) and wanted = (3, 0, 4) it is (2, 0, 4), and the result is (3, -2, 4).
    rb->AddForce(Vec3(-v.x, 0, -v.z) + wanted, ForceMode::VelocityChange);
    afterChange.push_back(rb->velocity());
  }
};

TEST_F(PhysicsTest, VelocityChangeGivesAnExactHorizontalSpeed) {
  Ground();
  Rigidbody* rb = Racer({0, 0.01f, 0});
  auto* w = rb->gameObject().AddComponent<Walker>();
  w->wanted = Vec3(3.0f, 0, 4.0f);
  engine().RunFrames(30);
  // One frame is one fixed step here, so 30 frames give 30 samples.
  ASSERT_EQ(w->afterChange.size(), 30u);
  for (const Vec3& v : w->afterChange) {
    EXPECT_NEAR(v.x, 3.0f, 1e-5f);
    EXPECT_NEAR(v.z, 4.0f, 1e-5f);
  }
  // Frictionless feet keep it through the step: 5 units/s over 1 s from the first step.
  Vec3 p0 = rb->transform().position();
  engine().RunFor(1.0);
  Vec3 d = rb->transform().position() - p0;
  EXPECT_NEAR(d.x, 3.0f, 1e-3f);
  EXPECT_NEAR(d.z, 4.0f, 1e-3f);
  EXPECT_NEAR(rb->transform().position().y, 0.0f, 0.02f);
}

TEST_F(PhysicsTest, ForceModesChangeVelocityAsTheirUnitsSay) {
  struct Case {
    ForceMode mode;
    float expected;  // x velocity after one step, mass 2, push 10
  };
  // With mass 2, push 10 and a step of 0.02 s the results are 0.1, 0.2, 5 and 10. Force and
  // Impulse divide by the mass, while Force and Acceleration are spread over the step.
  const Case cases[] = {{ForceMode::Force, 10.0f / 2.0f * 0.02f},
                        {ForceMode::Acceleration, 10.0f * 0.02f},
                        {ForceMode::Impulse, 10.0f / 2.0f},
                        {ForceMode::VelocityChange, 10.0f}};
  int i = 0;
  for (const Case& c : cases) {
    // The boxes stay in the world after their turn, so each gets its own place 5 units along, high
    // above anything it could touch.
    Rigidbody* rb = Box({i * 5.0f, 50, 0});
    rb->SetUseGravity(false);
    rb->SetMass(2.0f);
    engine().RunFrames(1);
    rb->AddForce({10, 0, 0}, c.mode);
    // Force and Acceleration only become velocity through a step, so the result is read after
    // exactly one.
    engine().RunFrames(1);
    EXPECT_NEAR(rb->velocity().x, c.expected, 1e-4f) << "mode " << i;
    ++i;
  }
}

TEST_F(PhysicsTest, ConstraintsFreezeAxes) {
  Rigidbody* rb = Box({0, 10, 0});
  rb->SetConstraints(FreezePositionY | FreezeRotation);
  engine().RunFrames(1);
  // The push has a part along the frozen y and a part along the free x, so one call shows both.
  // Gravity is still on, and the frozen axis must resist that as well.
  rb->AddForce({1, 5, 0}, ForceMode::VelocityChange);
  rb->AddTorque({0, 90, 0}, ForceMode::VelocityChange);
  engine().RunFrames(10);
  EXPECT_NEAR(rb->transform().position().y, 10.0f, 1e-4f);
  // Ten steps are 0.2 s, so 1 unit/s gives about 0.2. The lower limit leaves room for drag.
  EXPECT_GT(rb->transform().position().x, 0.15f);
  EXPECT_NEAR(Angle(rb->transform().rotation(), kIdentity), 0.0f, 1e-3f);
}

TEST_F(PhysicsTest, AngularVelocityIsInDegreesPerSecond) {
  Rigidbody* rb = Box({0, 10, 0});
  rb->SetUseGravity(false);
  // Any angular drag would slow the turn and spoil both the speed check and the angle: 90
  // degrees/s for 0.5 s has to give 45.
  rb->SetAngularDrag(0.0f);
  engine().RunFrames(1);
  rb->SetAngularVelocity({0, 90, 0});
  engine().RunFor(0.5);
  EXPECT_NEAR(rb->angularVelocity().y, 90.0f, 1e-3f);
  // A positive turn about +y takes +z towards +x.
  Vec3 f = rb->transform().forward();
  EXPECT_NEAR(SignedAngle(Vec3s::forward, f, Vec3s::up), 45.0f, 0.5f);
}

TEST_F(PhysicsTest, KinematicMovePositionPushesADynamicBody) {
  Ground();
  auto* pusherObj = GameObject::Create("Pusher");
  pusherObj->transform().SetPosition({-2, 0.5f, 0});
  pusherObj->AddComponent<BoxCollider>();
  auto* pusher = pusherObj->AddComponent<Rigidbody>();
  pusher->SetIsKinematic(true);
  Rigidbody* box = Box({0, 0.5f, 0});
  engine().RunFrames(5);
  for (int i = 0; i < 100; ++i) {
    // Each target is built from where the body is now, and a frame runs before the next one, so no
    // move overwrites another. 0.03 per step of 0.02 s is a speed of 1.5 units/s.
    pusher->MovePosition(pusher->position() + Vec3(0.03f, 0, 0));
    engine().RunFrames(1);
  }
  // 100 moves of 0.03 carry the pusher from -2 to 1. Its front face is then at 1.5, so the box's
  // centre must be near 2 or beyond, and 1.8 allows for some overlap.
  EXPECT_NEAR(pusherObj->transform().position().x, 1.0f, 1e-3f);
  EXPECT_GT(box->transform().position().x, 1.8f);
}

TEST_F(PhysicsTest, TeleportingADynamicBodyThroughItsTransform) {
  Rigidbody* rb = Box({0, 10, 0});
  engine().RunFrames(10);
  rb->transform().SetPosition({5, 20, 0});
  engine().RunFrames(1);
  EXPECT_NEAR(rb->transform().position().x, 5.0f, 1e-4f);
  // Even if the body keeps its falling speed of about 2 units/s, the one step after the teleport
  // costs only some 0.04, so it stays above 19.9.
  EXPECT_GT(rb->transform().position().y, 19.9f);
}

TEST_F(PhysicsTest, ACopyHasItsOwnBodyAndTheSameSettings) {
  Ground();
  Rigidbody* rb = Box({0, 2, 0});
  rb->SetMass(3.0f);
  rb->SetDrag(0.5f);
  // The frames make sure that the copy is taken from a body already in the simulation and falling.
  engine().RunFrames(5);
  GameObject* copy = Instantiate(rb->gameObject());
  // Moved aside at once, because the copy would otherwise overlap the original and the two would
  // push each other away.
  copy->transform().SetPosition({4, 2, 0});
  auto* rb2 = copy->GetComponent<Rigidbody>();
  ASSERT_NE(rb2, nullptr);
  EXPECT_FLOAT_EQ(rb2->mass(), 3.0f);
  EXPECT_FLOAT_EQ(rb2->drag(), 0.5f);
  engine().RunFor(2.0);
  EXPECT_NEAR(rb->transform().position().y, 0.5f, 0.03f);
  EXPECT_NEAR(rb2->transform().position().y, 0.5f, 0.03f);
  EXPECT_NEAR(rb2->transform().position().x, 4.0f, 0.05f);
  Destroy(copy);
  engine().RunFrames(2);
  // The original still rests on the ground after the copy is gone, so destroying one does not take
  // the other's body along.
  EXPECT_NEAR(rb->transform().position().y, 0.5f, 0.03f);
}

TEST_F(PhysicsTest, CentreOfMassIsTheCollidersCentreUntilSet) {
  Rigidbody* rb = Racer({0, 5, 0});
  engine().RunFrames(1);
  // Nothing has set a centre yet, so 0.9 comes from the racer's collider, measured from the
  // object's origin.
  EXPECT_NEAR(rb->centerOfMass().y, 0.9f, 1e-4f);
  rb->SetCenterOfMass({0, 0.2f, 0});
  engine().RunFrames(1);
  EXPECT_NEAR(rb->centerOfMass().y, 0.2f, 1e-6f);
  // The racer is falling, so the world value is compared with its current position and not with a
  // fixed height.
  EXPECT_NEAR(rb->worldCenterOfMass().y, rb->transform().position().y + 0.2f, 1e-4f);
}
