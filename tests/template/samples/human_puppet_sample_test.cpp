// The puppet sample on a bare stage with physics: it dances at random, a hit (or H) knocks it
// over, and it gets up where it fell and dances on.
#include "template/samples/human_puppet_sample.h"

#include "engine/core/log.h"
#include "engine/input/input.h"
#include "engine/physics/physics.h"
#include "engine/render/animator.h"
#include "engine/render/stickman.h"
#include "template/services/human_puppet.h"

#include "../template_test.h"

#include <set>

namespace {

using Phase = tpl::HumanPuppetSample::Phase;

class HumanPuppetSampleTest : public TemplateTest {
 protected:
  void SetUp() override {
    eng::GameObject* ground = eng::GameObject::Create("Ground");
    // The box is 1 high and centred at y = -0.5, so its top lies at y = 0, the level against which
    // the tests measure lying and standing heights.
    ground->transform().SetPosition({0, -0.5f, 0});
    ground->AddComponent<eng::BoxCollider>()->SetSize({30, 1, 30});
    eng::GameObject* stage = eng::GameObject::Create("Stage");
    stage->transform().SetPosition({2, 0, 1});
    sample = stage->AddComponent<tpl::HumanPuppetSample>();
    // The puppet is read only after two frames have run. The assertion stops a test here if it is
    // missing, since the helpers below dereference the stickman and rig without a check.
    engine_->RunFrames(2);
    ASSERT_NE(sample->puppet(), nullptr);
  }
  eng::Animator& animator() { return *sample->stickman()->animator(); }
  std::string State() { return animator().currentStateName(); }
  // rfind with position 0 can match only at the start of the string, so this is a prefix test and
  // does not scan the whole name.
  static bool IsDance(const std::string& s) { return s.rfind("Dance", 0) == 0; }
  eng::Vec3 Pelvis() { return sample->rig()->body(0)->transform().position(); }

  tpl::HumanPuppetSample* sample = nullptr;
};

TEST_F(HumanPuppetSampleTest, ItDancesAtRandomOnItsStage) {
  EXPECT_EQ(&sample->puppet()->transform().parent()->gameObject(), &sample->gameObject());
  EXPECT_EQ(sample->puppet()->ragdollRigibodies.size(), 6u);
  std::set<std::string> danced;
  // Twenty seconds are sampled frame by frame, so a state other than a dance that lasted a single
  // frame would still land in the set and fail the prefix check.
  for (int i = 0; i < 60 * 20; ++i) {
    engine_->RunFrames(1);
    danced.insert(State());
  }
  for (const std::string& s : danced) EXPECT_TRUE(IsDance(s)) << s;
  EXPECT_GE(danced.size(), 2u) << "a new dance every few seconds";
  EXPECT_FALSE(sample->rig()->isRagdollActive());
}

TEST_F(HumanPuppetSampleTest, AHitKnocksItOverItLiesAndGetsUpWhereItFell) {
  engine_->RunFrames(30);
  const eng::Vec3 before = sample->puppet()->transform().position();
  sample->Hit({1, 0, 0});
  EXPECT_EQ(sample->phase(), Phase::Lying);
  EXPECT_TRUE(sample->rig()->isRagdollActive());
  EXPECT_FALSE(animator().enabled());
  // The fall is timed from the hit: at 1.5 s the body still lies, and at 2.1 s the phase is
  // Dancing again with the animator enabled.
  engine_->RunFor(1.5);
  const eng::Vec3 lying = Pelvis();
  eng::Log::Info(fmt::format("pelvis lying at ({:.2f}, {:.2f}, {:.2f})", lying.x, lying.y, lying.z));
  EXPECT_GT(lying.x, before.x + 0.3f) << "pushed along the hit";
  EXPECT_LT(lying.y, 0.45f) << "down on the ground";

  engine_->RunFor(0.6);
  EXPECT_EQ(sample->phase(), Phase::Dancing);
  EXPECT_TRUE(animator().enabled());
  const eng::Vec3 root = sample->puppet()->transform().position();
  eng::Log::Info(fmt::format("root after getting up ({:.2f}, {:.2f}, {:.2f})", root.x, root.y, root.z));
  EXPECT_NEAR(root.x, Pelvis().x, 0.6f) << "it stands where it lay";
  EXPECT_NEAR(root.y, 0.0f, 0.02f);

  // At 2.6 s after the hit the recovery is over but the state is still Idle, although the phase
  // already says Dancing. A dance state is expected only after one more second.
  engine_->RunFor(0.5);
  EXPECT_FALSE(sample->rig()->isRecovering());
  EXPECT_EQ(State(), "Idle");
  EXPECT_GT(sample->rig()->part(0)->position().y, 0.75f) << "standing";
  engine_->RunFor(1.0);
  EXPECT_TRUE(IsDance(State())) << State();
}

TEST_F(HumanPuppetSampleTest, TheHKeyHitsItAwayFromTheCamera) {
  eng::GameObject* cam = eng::GameObject::Create("Main Camera");
  cam->SetTag("MainCamera");
  cam->AddComponent<eng::Camera>();
  // The camera stands at z = -6 and the stage at z = 1, so away from the camera means towards
  // greater z, which is what the last check measures.
  cam->transform().SetPosition({2, 2, -6});
  const float startZ = Pelvis().z;
  eng::Input::TapKey(eng::KeyCode::H);
  engine_->RunFrames(1);
  EXPECT_EQ(sample->phase(), Phase::Lying);
  engine_->RunFor(1.0);
  EXPECT_GT(Pelvis().z, startZ + 0.3f);
}

}  // namespace
