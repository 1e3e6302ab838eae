// Configurable joints: a chain of linked pieces hanging under gravity, re-linked at run time.
#include "physics_test_util.h"

using namespace eng;

namespace {
// Builds bodies tied together by configurable joints, runs the simulation for a few seconds, and
// compares the resting positions with plain geometry. The chain tests share a fixture that hangs
// four pieces from a kinematic clasp and then change anchors and connected bodies while it runs.
// The other tests build their own small scenes for joints to the world, angular limits, settings
// checks and solver iterations. They start from joint settings with linear motion locked on all
// three axes and add what they need.
JointSettings BallJoint() {
  JointSettings s;
  s.xMotion = s.yMotion = s.zMotion = JointMotion::Locked;
  return s;
}
}  // namespace

// The joint at index i sits on the body above and holds piece i, so joints[0] belongs to the clasp
// and joints[3] to piece 2. The fifth joint sits on the last piece and is left free.
class ChainTest : public PhysicsTest {
 protected:
  // A kinematic clasp at (0, 5, 0) holding four pieces 0.5 apart, each holding the next.
  void SetUp() override {
    auto* claspObj = GameObject::Create("Clasp");
    claspObj->transform().SetPosition({0, 5, 0});
    claspObj->AddComponent<SphereCollider>()->SetRadius(0.1f);
    clasp = claspObj->AddComponent<Rigidbody>();
    clasp->SetIsKinematic(true);
    for (int i = 0; i < 4; ++i) {
      auto* g = GameObject::Create("Piece" + std::to_string(i));
      // Gives y = 4.5, 4.0, 3.5 and 3.0, so the chain starts at its rest length.
      g->transform().SetPosition({0, 5 - 0.5f * (i + 1), 0});
      g->AddComponent<SphereCollider>()->SetRadius(0.1f);
      auto* rb = g->AddComponent<Rigidbody>();
      rb->SetMass(0.2f);
      rb->SetDrag(2.0f);
      rb->SetAngularDrag(2.0f);
      pieces.push_back(rb);
    }
    for (int i = 0; i < 5; ++i) {
      Rigidbody* self = i == 0 ? clasp : pieces[i - 1];
      auto* j = self->gameObject().AddComponent<ConfigurableJoint>();
      j->SetSettings(BallJoint());
      // Both anchors meet halfway between neighbours: 0.25 below the clasp at 5 and 0.25 above
      // piece 0 at 4.5 are both y = 4.75.
      j->SetAnchor({0, -0.25f, 0});
      if (i < 4) {
        j->SetConnectedBody(pieces[i]);
        j->SetConnectedAnchor({0, 0.25f, 0});
      } else {
        JointSettings free;  // the last piece's joint holds nothing
        j->SetSettings(free);
      }
      joints.push_back(j);
    }
  }
  // Distance from piece i to the body above it. At rest it equals the two anchor offsets added
  // together, 0.25 + 0.25 = 0.5.
  float Link(int i) const {
    Vec3 a = i == 0 ? clasp->transform().position() : pieces[i - 1]->transform().position();
    return Distance(a, pieces[i]->transform().position());
  }

  Rigidbody* clasp = nullptr;
  std::vector<Rigidbody*> pieces;
  std::vector<ConfigurableJoint*> joints;
};

TEST_F(ChainTest, HangsUnderGravityAndFollowsAnchorChanges) {
  engine().RunFor(3.0);
  for (int i = 0; i < 4; ++i) {
    EXPECT_NEAR(Link(i), 0.5f, 0.02f) << i;
    EXPECT_NEAR(pieces[i]->transform().position().x, 0.0f, 0.01f);
  }
  EXPECT_TRUE(joints[0]->isConnected());
  // Four links of 0.5 below the clasp at y = 5.
  EXPECT_NEAR(pieces[3]->transform().position().y, 3.0f, 0.05f);

  // Grow every link like a tween would: a little each frame.
  for (int f = 1; f <= 25; ++f) {
    // Runs from -0.26 at f = 1 to -0.5 at f = 25. The connected anchor stays at 0.25, so each link
    // ends at 0.75 and the last piece at 5 - 4 * 0.75 = 2.
    float a = -0.25f - 0.25f * f / 25.0f;
    for (int i = 0; i < 4; ++i) joints[i]->SetAnchor({0, a, 0});
    engine().RunFrames(1);
  }
  engine().RunFor(2.0);
  for (int i = 0; i < 4; ++i) EXPECT_NEAR(Link(i), 0.75f, 0.02f) << i;
  EXPECT_NEAR(pieces[3]->transform().position().y, 2.0f, 0.06f);

  // The clasp moves sideways; the chain comes along and settles under it.
  for (int f = 0; f < 50; ++f) {
    // Fifty moves of 0.04 take the clasp to x = 2.
    clasp->MovePosition(clasp->position() + Vec3(0.04f, 0, 0));
    engine().RunFrames(1);
  }
  engine().RunFor(4.0);
  for (int i = 0; i < 4; ++i) EXPECT_NEAR(pieces[i]->transform().position().x, 2.0f, 0.05f) << i;
}

TEST_F(ChainTest, ConnectedBodyChangedAndCleared) {
  engine().RunFor(2.0);
  // Take piece 2 out: it lets go of piece 3 (its joint cleared and made free), piece 1 takes
  // piece 3 instead, and nothing holds piece 2 any more.
  joints[3]->SetSettings(JointSettings{});
  joints[3]->SetConnectedBody(nullptr);
  // Only the connected body changes; the anchors set in SetUp still apply, so the new link is
  // again 0.5 long.
  joints[2]->SetConnectedBody(pieces[3]);
  pieces[2]->SetVelocity({4, 0, 0});  // out of the way of the rising piece 3
  engine().RunFor(3.0);
  EXPECT_LT(pieces[2]->transform().position().y, -3.0f);  // fell away
  EXPECT_NEAR(Distance(pieces[1]->transform().position(), pieces[3]->transform().position()), 0.5f, 0.02f);
  // Piece 1 hangs at y = 4, and piece 3 now hangs one link below it.
  EXPECT_NEAR(pieces[3]->transform().position().y, 3.5f, 0.05f);

  // A destroyed connected body leaves the joint holding nothing, without a crash.
  Destroy(&pieces[3]->gameObject());
  engine().RunFrames(2);
  // This joint sits on piece 1, so it outlives piece 3 and can still be asked. joints[4] sat on
  // piece 3 and must not be used from here on.
  EXPECT_FALSE(joints[2]->isConnected());
  EXPECT_TRUE(joints[0]->isConnected());
}

TEST_F(PhysicsTest, JointToTheWorldPinsABody) {
  auto* g = GameObject::Create("Bob");
  g->transform().SetPosition({1, 3, 0});
  g->AddComponent<SphereCollider>()->SetRadius(0.1f);
  auto* rb = g->AddComponent<Rigidbody>();
  auto* j = g->AddComponent<ConfigurableJoint>();
  j->SetSettings(BallJoint());
  j->SetConnectedAnchor({0, 3, 0});  // world point
  // With no connected body the connected anchor is in world space. The body starts at (1, 3, 0),
  // so this anchor lies exactly on (0, 3, 0) and the joint starts without any error to correct.
  j->SetAnchor({-1, 0, 0});
  engine().RunFor(4.0);
  // A pendulum of length 1 under the world point.
  EXPECT_NEAR(Distance(rb->transform().position(), Vec3(0, 3, 0)), 1.0f, 0.02f);
  EXPECT_LT(rb->transform().position().y, 3.0f);
}

TEST_F(PhysicsTest, AutoConfiguredAnchorPinsABodyWhereItIs) {
  auto* g = GameObject::Create("Pinned");
  g->transform().SetPosition({2, 4, 1});
  g->AddComponent<SphereCollider>()->SetRadius(0.1f);
  auto* rb = g->AddComponent<Rigidbody>();
  auto* j = g->AddComponent<ConfigurableJoint>();
  JointSettings s = BallJoint();
  // The joint works out the connected anchor from where the body is when it is set up, which the
  // last check reads back as the body's own start point.
  s.autoConfigureConnectedAnchor = true;
  j->SetSettings(s);
  engine().RunFor(1.0);
  EXPECT_NEAR(Distance(rb->transform().position(), Vec3(2, 4, 1)), 0.0f, 0.01f);
  EXPECT_NEAR(Distance(j->connectedAnchor(), Vec3(2, 4, 1)), 0.0f, 1e-4f);
}

TEST_F(PhysicsTest, JointSettingsAreChecked) {
  auto* g = GameObject::Create("J");
  g->AddComponent<Rigidbody>();
  auto* j = g->AddComponent<ConfigurableJoint>();
  LogCapture log;
  JointSettings s;
  s.angularYLimit = 120.0f;
  s.axis = Vec3(0, 1, 0);
  s.secondaryAxis = Vec3(0, 2, 0);
  j->SetSettings(s);
  // Values past the limit are clamped with a warning, here from 120 to 89.
  EXPECT_FLOAT_EQ(j->settings().angularYLimit, 89.0f);
  // The two axes are parallel and cannot span a joint frame, so the axis falls back to x and an
  // error is logged.
  EXPECT_EQ(j->settings().axis, Vec3(1, 0, 0));
  EXPECT_GE(log.Count(LogLevel::Warning, "angularYLimit"), 1);
  EXPECT_GE(log.Count(LogLevel::Error, "axis"), 1);

  auto* lonely = GameObject::Create("NoBody")->AddComponent<ConfigurableJoint>();
  engine().RunFrames(2);
  EXPECT_FALSE(lonely->isConnected());
  // Exactly one error after two frames: the message does not repeat every frame.
  EXPECT_EQ(log.Count(LogLevel::Error, "needs a Rigidbody"), 1);
}

TEST_F(PhysicsTest, AngularLimitHoldsAHinge) {
  // A door on a hinge about y, limited to +-30 degrees, pushed hard.
  auto* g = GameObject::Create("Door");
  g->transform().SetPosition({0.5f, 1, 0});
  g->AddComponent<BoxCollider>()->SetSize({1, 2, 0.1f});
  auto* rb = g->AddComponent<Rigidbody>();
  rb->SetUseGravity(false);
  auto* j = g->AddComponent<ConfigurableJoint>();
  JointSettings s = BallJoint();
  s.axis = Vec3(0, 1, 0);
  s.secondaryAxis = Vec3(1, 0, 0);
  s.angularXMotion = JointMotion::Limited;
  s.lowAngularXLimit = -30.0f;
  s.highAngularXLimit = 30.0f;
  s.angularYMotion = s.angularZMotion = JointMotion::Locked;
  j->SetSettings(s);
  // The door is 1 wide with its centre at x = 0.5, so this anchor is its edge at x = 0, on the
  // hinge point.
  j->SetAnchor({-0.5f, 0, 0});
  j->SetConnectedAnchor({0, 1, 0});
  engine().RunFrames(1);
  rb->SetAngularVelocity({0, 500, 0});
  engine().RunFor(1.0);
  // DeltaAngle wraps the angle into -180..180, so a yaw reported as 330 counts as -30.
  float yaw = Mathf::DeltaAngle(0.0f, rb->transform().eulerAngles().y);
  EXPECT_LE(std::abs(yaw), 32.0f);
  // The lower bound shows that the door really swung to a limit, whichever side it ended on.
  EXPECT_GE(std::abs(yaw), 25.0f);
  EXPECT_NEAR(rb->transform().eulerAngles().x, 0.0f, 1.0f);
}

// A long chain carrying a heavy weight stretches at its joints; more solver iterations per
// joint hold it together. Values outside 0..1000 fall back to the world's count.
TEST_F(PhysicsTest, MoreSolverIterationsKeepALoadedChainTogether) {
  // Returns how far the chain hangs beyond its rest length of 12 * 0.5 = 6, using the given
  // iteration count for each joint.
  auto stretch = [&](int iterations) {
    std::vector<Rigidbody*> bodies;
    auto* top = GameObject::Create("Top");
    top->transform().SetPosition({0, 10, 0});
    bodies.push_back(top->AddComponent<Rigidbody>());
    bodies.back()->SetIsKinematic(true);
    for (int i = 1; i <= 12; ++i) {
      auto* g = GameObject::Create("Link");
      g->transform().SetPosition({0, 10 - 0.5f * i, 0});
      g->AddComponent<SphereCollider>()->SetRadius(0.05f);
      bodies.push_back(g->AddComponent<Rigidbody>());
      // The last link weighs forty times as much as the others, which makes the joints hard to
      // solve.
      bodies.back()->SetMass(i == 12 ? 20.0f : 0.5f);
    }
    for (size_t i = 0; i + 1 < bodies.size(); ++i) {
      auto* j = bodies[i]->gameObject().AddComponent<ConfigurableJoint>();
      JointSettings s = BallJoint();
      s.solverIterations = iterations;
      j->SetSettings(s);
      j->SetAnchor({0, -0.25f, 0});
      j->SetConnectedBody(bodies[i + 1]);
      j->SetConnectedAnchor({0, 0.25f, 0});
    }
    engine().RunFor(3.0);
    float s = Distance(bodies.front()->transform().position(), bodies.back()->transform().position()) - 6.0f;
    // Removed at once, so the next chain is built in the same place without touching this one.
    for (auto* b : bodies) DestroyImmediate(&b->gameObject());
    return s;
  };
  // Zero means the world's own count.
  const float loose = stretch(0);
  const float held = stretch(100);
  EXPECT_GT(loose, 0.05f);
  EXPECT_LT(held, loose * 0.5f);

  auto* g = GameObject::Create("J");
  g->AddComponent<Rigidbody>();
  auto* j = g->AddComponent<ConfigurableJoint>();
  LogCapture log;
  JointSettings s;
  s.solverIterations = -3;
  j->SetSettings(s);
  EXPECT_EQ(j->settings().solverIterations, 0);
  EXPECT_GE(log.Count(LogLevel::Warning, "solverIterations"), 1);
}
