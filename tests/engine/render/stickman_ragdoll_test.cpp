// The stickman's ragdoll rig: kinematic bodies that follow the clips, a ragdoll that falls and
// stays joined, and a model that stands up where its pelvis lay once the animator is back.
#include "engine/physics/physics.h"
#include "engine/render/stickman.h"

#include "render_fixture.h"

#include <nlohmann/json.hpp>

#include <cmath>

namespace eng::testing {
namespace {

class StickmanRagdollTest : public RenderTest {
 protected:
  void SetUp() override {
    RenderTest::SetUp();
    GameObject* ground = GameObject::Create("Ground");
    // The box is 1 high and centred at -0.5, so its top lies at y = 0. The height checks on the
    // pelvis and the root count on that.
    ground->transform().SetPosition({0, -0.5f, 0});
    ground->AddComponent<BoxCollider>()->SetSize({40, 1, 40});
    GameObject* go = GameObject::Create("Puppet");
    go->transform().SetPosition({1, 0, 2});
    stickman = go->AddComponent<Stickman>();
    rig = stickman->BuildRagdoll();
    ASSERT_NE(rig, nullptr);
    // Taken before the first frame runs, so these are the offsets the parts were built with and
    // not those of a clip. The index is the segment number.
    for (int i = 0; i < rig->segmentCount(); ++i) restLocal.push_back(rig->part(i)->localPosition());
  }
  Animator& animator() { return *stickman->animator(); }
  // The two switches belong together: the animator lets go of the parts as the bodies start to
  // move freely, and the reverse on the way back. Nothing is called on the rig itself, which has
  // to notice the change during the next frame.
  void SetRagdoll(bool on) {
    animator().SetEnabled(!on);
    for (Rigidbody* rb : rig->bodies()) rb->SetIsKinematic(!on);
  }
  // The distance between where a joint holds its body and where its parent holds it.
  static float JointGap(const ConfigurableJoint& j) {
    // Each anchor is local to its own body, so both are taken to world space before they are
    // subtracted. A joint that holds perfectly gives 0.
    Vec3 a = j.transform().TransformPoint(j.anchor());
    Vec3 b = j.connectedBody()->transform().TransformPoint(j.connectedAnchor());
    return Magnitude(a - b);
  }
  // The pelvis has no joint and is passed over, so the result is the widest gap among the limbs.
  float WorstJointGap() {
    float worst = 0;
    for (Rigidbody* rb : rig->bodies())
      if (auto* j = rb->GetComponent<ConfigurableJoint>()) worst = std::max(worst, JointGap(*j));
    return worst;
  }
  // A body and its part share one pose.
  float WorstPartOffset() {
    float worst = 0;
    for (int i = 0; i < rig->segmentCount(); ++i)
      worst = std::max(worst, Magnitude(rig->body(i)->transform().position() - rig->part(i)->position()));
    return worst;
  }

  Stickman* stickman = nullptr;
  Ragdoll* rig = nullptr;
  std::vector<Vec3> restLocal;
};

TEST_F(StickmanRagdollTest, TheRigHasAJoinedCapsuleOnEveryPartOnItsOwnLayerAndIsBuiltOnce) {
  ASSERT_EQ(rig->segmentCount(), 6);
  EXPECT_EQ(rig->part(0)->gameObject().name(), "Hips");
  EXPECT_EQ(rig->body(0)->GetComponent<ConfigurableJoint>(), nullptr) << "the pelvis hangs from nothing";
  for (int i = 1; i < rig->segmentCount(); ++i) {
    auto* j = rig->body(i)->GetComponent<ConfigurableJoint>();
    ASSERT_NE(j, nullptr) << i;
    // The rig is a star and not a chain: the limbs all hang directly from the pelvis body.
    EXPECT_EQ(j->connectedBody(), rig->body(0));
    EXPECT_FALSE(j->settings().enableCollision) << "joined limbs never push each other apart";
    EXPECT_TRUE(j->isConnected());
  }
  for (Rigidbody* rb : rig->bodies()) {
    EXPECT_TRUE(rb->isKinematic());
    EXPECT_EQ(rb->gameObject().layer(), LayerMask::NameToLayer("Ragdoll"));
    EXPECT_NE(rb->GetComponent<CapsuleCollider>(), nullptr);
  }
  // A second call hands back the same rig, and the count of six shows that it added no bodies.
  EXPECT_EQ(stickman->BuildRagdoll(), rig);
  EXPECT_EQ(stickman->GetComponentsInChildren<Rigidbody>(true).size(), 6u);

  // A racer's stickman never gets one.
  auto* racer = GameObject::Create("Racer")->AddComponent<Stickman>();
  // The frames give a rig that is built late, during an update, the chance to show up before the
  // check.
  engine->RunFrames(3);
  EXPECT_TRUE(racer->GetComponentsInChildren<Rigidbody>(true).empty());
}

TEST_F(StickmanRagdollTest, WhileAnimatedTheBodiesFollowTheDanceAndStayKinematic) {
  animator().SetTrigger("Dance1");
  float armTravel = 0;
  // The path is summed frame by frame, because a dance can bring the arm back to where it began
  // and the plain distance from start to end would then be near zero.
  Vec3 lastArm = rig->body(2)->transform().position();
  for (int i = 0; i < 60; ++i) {
    engine->RunFrames(1);
    armTravel += Magnitude(rig->body(2)->transform().position() - lastArm);
    lastArm = rig->body(2)->transform().position();
  }
  EXPECT_TRUE(animator().IsInState("Dance1"));
  EXPECT_GT(armTravel, 0.5f) << "the arm's body dances with the arm";
  EXPECT_LT(WorstPartOffset(), 0.12f) << "at most one frame behind its part";
  for (Rigidbody* rb : rig->bodies()) EXPECT_TRUE(rb->isKinematic());
  EXPECT_FALSE(rig->isRagdollActive());
  EXPECT_EQ(stickman->transform().position(), Vec3(1, 0, 2));
}

TEST_F(StickmanRagdollTest, OnTheRagdollItFallsUnderGravityAndTheImpulseAndStaysJoined) {
  animator().SetTrigger("Dance2");
  // The fall begins in the middle of a dance, so the bodies start from a pose other than the one
  // the joints were built in.
  engine->RunFrames(20);
  SetRagdoll(true);
  // A velocity change ignores mass, so heavy and light bodies set off at the same speed and the
  // push itself does not pull the joints apart.
  for (Rigidbody* rb : rig->bodies()) rb->AddForce(Vec3(0, 1, 3), ForceMode::VelocityChange);
  float worstGap = 0;
  // The gap is sampled on every frame, since a joint may stretch when the body hits the ground and
  // be closed again by the time it lies still.
  for (int i = 0; i < 150; ++i) {
    engine->RunFrames(1);
    worstGap = std::max(worstGap, WorstJointGap());
  }
  EXPECT_TRUE(rig->isRagdollActive());
  Vec3 pelvis = rig->body(0)->transform().position();
  EXPECT_LT(pelvis.y, 0.4f) << "lying on the ground";
  EXPECT_GT(pelvis.y, -0.05f) << "not through it";
  EXPECT_GT(pelvis.z, 2.5f) << "pushed along the impulse";
  EXPECT_LT(worstGap, 0.06f) << "the joints hold the limbs on";
  // Far tighter than the 0.12 allowed while animated: here the parts take their pose from the
  // bodies, so there is no frame of lag to forgive.
  EXPECT_LT(WorstPartOffset(), 1e-4f) << "the parts lie where their bodies lie";
  for (int i = 1; i < rig->segmentCount(); ++i) {
    float d = Magnitude(rig->body(i)->transform().position() - rig->body(0)->transform().position());
    EXPECT_LT(d, 0.85f) << "segment " << i << " stays by the pelvis";
  }
  EXPECT_EQ(stickman->transform().position(), Vec3(1, 0, 2)) << "the root waits where it was";
}

TEST_F(StickmanRagdollTest, BackOnTheAnimatorItStandsUpWhereThePelvisLay) {
  SetRagdoll(true);
  for (Rigidbody* rb : rig->bodies()) rb->AddForce(Vec3(2, 0, 0), ForceMode::VelocityChange);
  engine->RunFrames(120);
  // Read before the switch back, while physics still decides the pose. Afterwards the bodies
  // follow the parts and the lying pose is gone.
  const Vec3 lay = rig->body(0)->transform().position();
  const Quat lies = rig->body(0)->transform().rotation();

  SetRagdoll(false);
  animator().SetTrigger("Idle");
  // One frame must be enough to move the root below the pelvis. The hips are a part under that
  // root, so their local offset has to make up for the move, or the figure would jump at the start
  // of the blend.
  engine->RunFrames(1);
  EXPECT_TRUE(rig->isRecovering());
  EXPECT_NEAR(stickman->transform().position().x, lay.x, 1e-4f);
  EXPECT_NEAR(stickman->transform().position().z, lay.z, 1e-4f);
  EXPECT_NEAR(stickman->transform().position().y, 0.0f, 1e-3f) << "on the ground below the pelvis";
  EXPECT_LT(Magnitude(rig->part(0)->position() - lay), 0.02f) << "the blend starts from the lying pose";

  engine->RunFrames(60);
  EXPECT_FALSE(rig->isRecovering());
  EXPECT_TRUE(animator().enabled());
  EXPECT_TRUE(animator().IsInState("Idle"));
  Transform* hips = rig->part(0);
  EXPECT_NEAR(hips->localPosition().x, 0.0f, 1e-4f);
  EXPECT_NEAR(hips->localPosition().y, 0.82f, 0.03f) << "standing";
  EXPECT_GT(glm::dot(hips->up(), Vec3(0, 1, 0)), 0.99f);
  // It swung upright by the shortest way, with no turn about itself on top.
  const float turned = 2.0f * std::acos(std::min(1.0f, std::fabs(glm::dot(lies, hips->rotation())))) * Mathf::Rad2Deg;
  // The swing is the angle between the lying up axis and the world's. A pure swing makes both
  // angles equal, while a spin on top makes the full turn larger: a swing of 90 degrees with a
  // twist of 90 comes to 120.
  const float swing = std::acos(std::clamp(glm::dot(lies * Vec3(0, 1, 0), Vec3(0, 1, 0)), -1.0f, 1.0f)) * Mathf::Rad2Deg;
  EXPECT_NEAR(turned, swing, 3.0f);
  EXPECT_GT(swing, 45.0f) << "it had fallen";
  // Starts at 1 because the hips are checked above. While ragdolled the limbs were placed by their
  // bodies, so their local offsets drift and must come back to the ones stored in SetUp.
  for (int i = 1; i < rig->segmentCount(); ++i)
    EXPECT_LT(Magnitude(rig->part(i)->localPosition() - restLocal[i]), 1e-5f) << "limb " << i << " back on the body";
  EXPECT_LT(WorstPartOffset(), 0.05f) << "the bodies follow the parts again";
}

TEST_F(StickmanRagdollTest, WithoutTheAnimatorTheKinematicBodiesHoldTheLyingPose) {
  SetRagdoll(true);
  engine->RunFrames(90);
  const Vec3 lay = rig->part(0)->position();
  // Only half of SetRagdoll(false): the animator stays off, so there is no clip to blend to and
  // recovery has to wait.
  for (Rigidbody* rb : rig->bodies()) rb->SetIsKinematic(true);
  engine->RunFrames(30);
  EXPECT_FALSE(rig->isRecovering());
  EXPECT_LT(Magnitude(rig->part(0)->position() - lay), 1e-4f);
  animator().SetEnabled(true);
  engine->RunFrames(1);
  EXPECT_TRUE(rig->isRecovering()) << "it gets up once the animator is on";
}

// One push and the range in which the widest swing must end. For a backward push both bounds are
// negative, so minAngle is the far limit and maxAngle the least swing that counts.
struct SwingCase {
  const char* name;
  float push;       // along +z (forwards) or -z
  float minAngle;   // of the leg from hanging, towards +z positive
  float maxAngle;
};

class RagdollLegLimitTest : public StickmanRagdollTest, public ::testing::WithParamInterface<SwingCase> {};

TEST_P(RagdollLegLimitTest, TheHipLetsTheLegFarForwardsButLittleBackwards) {
  const SwingCase& c = GetParam();
  // The pelvis held up high, the left leg hanging free.
  stickman->transform().SetPosition({0, 3, 0});
  // Kinematic bodies may trail their parts by a frame, so they get time to arrive at the new
  // height before the leg is let go.
  engine->RunFrames(2);
  animator().SetEnabled(false);
  Rigidbody* leg = rig->body(4);
  // The leg alone is freed. The pelvis body stays kinematic and does not give way, so the joint's
  // limit decides how far the leg goes.
  leg->SetIsKinematic(false);
  float most = 0;
  for (int i = 0; i < 40; ++i) {
    // Applied anew before each frame, since a force acts for a step only. As an acceleration it
    // does not depend on the leg's mass.
    leg->AddForce(Vec3(0, 0, c.push), ForceMode::Acceleration);
    engine->RunFrames(1);
    Vec3 down = -leg->transform().up();
    // A hanging leg has down = (0, -1, 0) and gives atan2(0, 1) = 0 degrees; one that points along
    // +z gives atan2(1, 0) = 90.
    float angle = std::atan2(down.z, -down.y) * Mathf::Rad2Deg;
    // Compares sizes but keeps the sign, so a backward swing is stored as a negative angle instead
    // of losing to the 0 it started with.
    if (std::fabs(angle) > std::fabs(most)) most = angle;
  }
  EXPECT_GE(most, c.minAngle);
  EXPECT_LE(most, c.maxAngle);
}

// Forwards the leg must pass 80 degrees and stop by 105; backwards it must reach 20 and stop by
// 36. The names become the suffixes of the test names.
INSTANTIATE_TEST_SUITE_P(Swings, RagdollLegLimitTest,
                         ::testing::Values(SwingCase{"forwards", 60, 80, 105}, SwingCase{"backwards", -60, -36, -20}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(StickmanRagdollTest, UnderTheRaceLayersTheRagdollMeetsTheGroundButNoRacer) {
  // The race's matrix collides nothing by default; the rig's layer keeps the ground and itself.
  nlohmann::json race = nlohmann::json::parse(
      R"({"names": {"10": "Filter0"}, "collideByDefault": false, "collide": [["Default", "Default"]]})");
  ASSERT_TRUE(Physics::LoadLayerSettings(race));
  Physics::SetLayerName(29, "");
  const int layer = Ragdoll::Layer();
  EXPECT_EQ(layer, 29);
  // The JSON allows only Default with Default, so the two pairs checked here, the rig with the
  // ground and the rig with itself, do not come from it.
  EXPECT_FALSE(Physics::GetIgnoreLayerCollision(layer, 0));
  EXPECT_FALSE(Physics::GetIgnoreLayerCollision(layer, layer));
  // Layer 10 is the one the JSON names Filter0. It has no pair of its own there, so the default of
  // no collision stands.
  EXPECT_TRUE(Physics::GetIgnoreLayerCollision(layer, 10));
}

}  // namespace
}  // namespace eng::testing
