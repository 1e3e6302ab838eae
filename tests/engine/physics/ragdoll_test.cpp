// The ragdoll rig on plain parts: its definition checks, and a model with no animator that
// falls, then gets up into its rest pose on the ground below where it lay.
#include "engine/core/log.h"
#include "physics_test_util.h"

namespace {

using namespace eng;

class RagdollTest : public PhysicsTest {
 protected:
  // A root with a "Body" part and an "Arm" under it, a capsule each.
  GameObject* Model() {
    GameObject* root = GameObject::Create("Model");
    root->transform().SetPosition({0, 0, 0});
    GameObject* body = GameObject::Create("Body", &root->transform());
    body->transform().SetLocalPosition({0, 1, 0});
    // The arm's offset is relative to Body, so with the root at the origin it starts at (0.3, 1.4,
    // 0) in the world.
    GameObject::Create("Arm", &body->transform())->transform().SetLocalPosition({0.3f, 0.4f, 0});
    return root;
  }
  // A segment's parent is an index into this same list. The body comes first and keeps the default
  // parent, which makes it the root, and the arm names it as 0.
  static std::vector<RagdollSegmentDef> Defs() {
    RagdollSegmentDef body;
    body.partPath = "Body";
    body.radius = 0.15f;
    body.height = 0.8f;
    RagdollSegmentDef arm;
    arm.partPath = "Body/Arm";
    arm.parent = 0;
    arm.radius = 0.05f;
    arm.height = 0.4f;
    // Half the height of 0.4 is 0.2, so this shift makes the arm hang from its part's origin
    // instead of being centred on it.
    arm.center = {0, -0.2f, 0};
    return {body, arm};
  }
};

struct BadDef {
  const char* name;
  const char* path;
  int parent;
  const char* error;
};

class RagdollBadDefTest : public RagdollTest, public ::testing::WithParamInterface<BadDef> {};

TEST_P(RagdollBadDefTest, ABadSegmentIsRefusedWithAnErrorAndBuildsNothing) {
  const BadDef& c = GetParam();
  GameObject* root = Model();
  std::vector<RagdollSegmentDef> defs = Defs();
  // Only the second segment is spoiled. The first stays valid, so the zero counts below also prove
  // that a good segment ahead of a bad one leaves no body behind.
  defs[1].partPath = c.path;
  defs[1].parent = c.parent;
  LogCapture log;
  auto* rig = root->AddComponent<Ragdoll>();
  EXPECT_FALSE(rig->Build(defs));
  EXPECT_EQ(log.Count(LogLevel::Error, c.error), 1);
  EXPECT_EQ(rig->segmentCount(), 0);
  EXPECT_TRUE(root->GetComponentsInChildren<Rigidbody>(true).empty());
}

// The arm is at index 1, so parent 1 names the segment itself and parent -1 would make a second
// root beside the body. Both fail the same rule with the same message.
INSTANTIATE_TEST_SUITE_P(Defs, RagdollBadDefTest,
                         ::testing::Values(BadDef{"MissingPart", "Body/Leg", 0, "has no part 'Body/Leg'"},
                                           BadDef{"ParentNotEarlier", "Body/Arm", 1, "must be an earlier segment"},
                                           BadDef{"SecondRoot", "Body/Arm", -1, "must be an earlier segment"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(RagdollTest, WithoutADriverItGetsUpIntoItsRestPoseOnTheGroundBelowThePelvis) {
  GameObject* step = GameObject::Create("Step");
  // The step is 0.5 high and centred at 0.25, so its top is at y = 0.5. It covers x from 1 to 5,
  // which leaves the model at x = 0 clear of it.
  step->transform().SetPosition({3, 0.25f, 0});
  step->AddComponent<BoxCollider>()->SetSize({4, 0.5f, 4});
  Ground();
  GameObject* root = Model();
  auto* rig = root->AddComponent<Ragdoll>();
  ASSERT_TRUE(rig->Build(Defs()));
  rig->recoverSeconds = 0.2f;
  engine().RunFrames(2);
  for (Rigidbody* rb : rig->bodies()) {
    // Every body has to turn dynamic for the rig to fall. The equal velocity change then throws
    // all segments together, whatever their masses, towards the step's edge at x = 1.
    rb->SetIsKinematic(false);
    rb->AddForce({3, 2, 0}, ForceMode::VelocityChange);
  }
  engine().RunFor(2.0);
  // Copied before the recovery starts, because the root is compared with this place after it has
  // been moved.
  const Vec3 lay = rig->body(0)->transform().position();
  // Without this the height check below would mean nothing: a body that stopped short of the step
  // would get up at ground level, not at 0.5.
  ASSERT_GT(lay.x, 1.2f) << "it landed on the step";
  // Turning all bodies kinematic again is what starts the recovery, and the rig takes it up in the
  // next frame.
  for (Rigidbody* rb : rig->bodies()) rb->SetIsKinematic(true);
  engine().RunFrames(1);
  EXPECT_TRUE(rig->isRecovering());
  EXPECT_NEAR(root->transform().position().x, lay.x, 1e-4f);
  EXPECT_NEAR(root->transform().position().y, 0.5f, 1e-3f) << "on top of the step";
  // 0.3 s outlasts the recoverSeconds of 0.2 set above, so the blend has to be over.
  engine().RunFor(0.3);
  EXPECT_FALSE(rig->isRecovering());
  // The pose is compared in local space since the root now stands elsewhere. The expected offsets
  // are the ones Model() gave the parts, and a dot product above 0.999 allows a tilt of about 2.5
  // degrees.
  EXPECT_LT(Magnitude(rig->part(0)->localPosition() - Vec3(0, 1, 0)), 1e-4f);
  EXPECT_GT(glm::dot(rig->part(0)->up(), Vec3(0, 1, 0)), 0.999f);
  EXPECT_LT(Magnitude(rig->part(1)->localPosition() - Vec3(0.3f, 0.4f, 0)), 1e-4f);
}

}  // namespace
