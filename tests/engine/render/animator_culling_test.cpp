// Animators off screen, controllers swapped while playing, and parts and animators that come
// and go during play.
#include "tests/engine/render/render_fixture.h"

namespace eng::testing {
namespace {

// Idle (default) and Walk (trigger "Go"): Walk swings "Leg" 0..90 degrees over its 1 s loop,
// steps at half way and moves the body forward at 2 units per second.
std::shared_ptr<AnimatorController> WalkController() {
  auto c = std::make_shared<AnimatorController>("Walker");
  auto walk = std::make_shared<AnimationClip>("Walk", 1.0f, true);
  walk->SetCurve("Leg", AnimatedProperty::LocalEulerX, AnimationCurve::Linear(0, 0, 1, 90));
  AnimationEvent step;
  step.time = 0.5f;
  step.functionName = "Step";
  walk->AddEvent(step);
  walk->rootVelocity = {0, 0, 2};
  c->AddState("Idle", std::make_shared<AnimationClip>("Idle", 1.0f, true));
  c->AddState("Walk", walk);
  c->AddTriggerTransition("Go", "Walk", 0);
  c->AddParameter("Speed", AnimatorParameterType::Float, 1);
  return c;
}

class AnimatorCullingTest : public RenderTest {
 protected:
  void SetUp() override {
    RenderTest::SetUp();
    camera = MakeCamera(Vec3(0, 1, -10));  // looks along +z at the body
    body = GameObject::Create("Body");
    leg = GameObject::Create("Leg", &body->transform());
    leg->AddComponent<MeshRenderer>(Meshes::Sphere(0.5f), Material::Lit(Colors::white));
    anim = body->AddComponent<Animator>();
    anim->runtimeAnimatorController = WalkController();
    anim->animationEvent.Subscribe([this](const AnimationEvent& e) { events.push_back(e.functionName); });
    engine->RunFrames(1);
  }
  void LookAway() { camera->transform().SetRotation(Euler(Vec3(0, 180, 0))); }
  void LookBack() { camera->transform().SetRotation(Quat(1, 0, 0, 0)); }
  float LegAngle() const { return leg->transform().localEulerAngles().x; }
  /// Where the walk puts the leg at the animator's current time.
  float ExpectedLegAngle() const {
    float t = anim->normalizedTime();
    return 90.0f * (t - std::floor(t));
  }

  Camera* camera = nullptr;
  GameObject* body = nullptr;
  GameObject* leg = nullptr;
  Animator* anim = nullptr;
  std::vector<std::string> events;
};

TEST_F(AnimatorCullingTest, OffScreenAnimatorKeepsTimeAndEventsButHoldsThePose) {
  anim->cullingMode = AnimatorCullingMode::CullUpdateTransforms;
  anim->applyRootMotion = true;
  engine->RunFrames(2);
  ASSERT_TRUE(anim->isPosing());
  LookAway();
  engine->RunFrames(2);  // the frame after the last one seen stops posing
  EXPECT_FALSE(anim->isPosing());
  float held = LegAngle();
  float start = body->transform().position().z;

  anim->SetTrigger("Go");
  engine->RunFrames(45);  // 0.75 s of walking: past the step
  EXPECT_TRUE(anim->IsInState("Walk"));
  EXPECT_NEAR(anim->normalizedTime(), 0.75f, 0.02f);
  EXPECT_EQ(events, std::vector<std::string>{"Step"});
  EXPECT_FLOAT_EQ(LegAngle(), held);
  // Root motion moves the body, not a bone, so it goes on off screen.
  EXPECT_NEAR(body->transform().position().z - start, 1.5f, 0.05f);

  LookBack();
  engine->RunFrames(1);  // drawn again this frame...
  EXPECT_FALSE(anim->isPosing());
  engine->RunFrames(1);  // ...so the next one poses it where the clip is now
  EXPECT_TRUE(anim->isPosing());
  EXPECT_NEAR(LegAngle(), ExpectedLegAngle(), 0.5f);
  EXPECT_GT(LegAngle(), 60.0f);
}

TEST_F(AnimatorCullingTest, CullCompletelyStandsStillUntilSeen) {
  anim->cullingMode = AnimatorCullingMode::CullCompletely;
  anim->SetTrigger("Go");
  engine->RunFrames(10);
  float t = anim->normalizedTime();
  EXPECT_GT(t, 0.0f);
  LookAway();
  engine->RunFrames(60);
  EXPECT_NEAR(anim->normalizedTime(), t, 1.0f / 60.0f);  // at most the frame it was last seen
  EXPECT_TRUE(events.empty());
  LookBack();
  engine->RunFrames(30);
  EXPECT_GT(anim->normalizedTime(), t + 0.4f);
  EXPECT_NEAR(LegAngle(), ExpectedLegAngle(), 0.5f);
}

TEST_F(AnimatorCullingTest, AlwaysAnimatePosesOffScreenToo) {
  LookAway();
  anim->SetTrigger("Go");
  engine->RunFrames(20);
  EXPECT_TRUE(anim->isPosing());
  EXPECT_NEAR(LegAngle(), ExpectedLegAngle(), 0.5f);
  EXPECT_GT(LegAngle(), 20.0f);
}

TEST_F(AnimatorCullingTest, RendererAddedLaterCountsForVisibility) {
  // An animator whose body is built after it starts: it must notice the new renderer.
  GameObject* rig = GameObject::Create("Rig");
  rig->transform().SetPosition(Vec3(0, 0, 5));
  GameObject* arm = GameObject::Create("Leg", &rig->transform());
  auto* a = rig->AddComponent<Animator>();
  a->runtimeAnimatorController = WalkController();
  a->cullingMode = AnimatorCullingMode::CullUpdateTransforms;
  engine->RunFrames(3);
  EXPECT_FALSE(a->isPosing());
  arm->AddComponent<MeshRenderer>(Meshes::Sphere(0.5f), Material::Lit(Colors::white));
  engine->RunFrames(2);
  EXPECT_TRUE(a->isPosing());
}

// [SECTION] controllers swapped or grown while playing

TEST_F(AnimatorCullingTest, SwappedControllerKeepsWhatItSharesAndRestsTheRest) {
  GameObject* arm = GameObject::Create("Arm", &body->transform());
  arm->transform().SetLocalEulerAngles(Vec3(0, 0, 10));
  anim->SetFloat("Speed", 4);
  anim->SetTrigger("Go");
  engine->RunFrames(30);
  ASSERT_GT(LegAngle(), 30.0f);

  // Another walk that swings the arm and leaves the leg alone, and no "Speed".
  auto other = std::make_shared<AnimatorController>("Waver");
  auto wave = std::make_shared<AnimationClip>("Wave", 1.0f, true);
  wave->SetCurve("Arm", AnimatedProperty::LocalEulerZ, AnimationCurve::Constant(0, 1, 45));
  other->AddState("Stand", std::make_shared<AnimationClip>("Stand", 1.0f, true));
  other->AddState("Walk", wave);
  other->AddTriggerTransition("Sit", "Stand", 0);
  anim->runtimeAnimatorController = other;
  engine->RunFrames(1);
  EXPECT_TRUE(anim->IsInState("Walk"));  // the state it shares by name keeps playing
  EXPECT_NEAR(LegAngle(), 0.0f, 1e-3f);  // no longer animated: back to its rest pose
  EXPECT_NEAR(arm->transform().localEulerAngles().z, 45.0f, 1e-3f);

  LogCapture log;
  anim->SetFloat("Speed", 2);
  EXPECT_EQ(log.Count(LogLevel::Warning, "does not exist"), 1);
  anim->SetTrigger("Sit");
  engine->RunFrames(1);
  EXPECT_TRUE(anim->IsInState("Stand"));
  EXPECT_NEAR(arm->transform().localEulerAngles().z, 10.0f, 1e-3f);  // its own rest pose

  // Back to the first: a state it lacks sends it to the default one; "Speed" is there again.
  anim->runtimeAnimatorController = WalkController();
  engine->RunFrames(1);
  EXPECT_TRUE(anim->IsInState("Idle"));
  EXPECT_FLOAT_EQ(anim->GetFloat("Speed"), 1.0f);
}

TEST_F(AnimatorCullingTest, StatesAddedToAPlayingControllerAreReachable) {
  auto ctrl = anim->runtimeAnimatorController;
  anim->SetTrigger("Go");
  engine->RunFrames(5);
  auto kneel = std::make_shared<AnimationClip>("Kneel", 1.0f, true);
  kneel->SetCurve("Leg", AnimatedProperty::LocalEulerX, AnimationCurve::Constant(0, 1, 30));
  ctrl->AddState("Kneel", kneel);
  ctrl->AddTriggerTransition("Kneel", "Kneel", 0);
  EXPECT_TRUE(anim->IsInState("Walk"));
  anim->SetTrigger("Kneel");
  engine->RunFrames(1);
  EXPECT_TRUE(anim->IsInState("Kneel"));
  EXPECT_NEAR(LegAngle(), 30.0f, 1e-3f);
}

// [SECTION] parts and animators that come and go

TEST_F(AnimatorCullingTest, ARebuiltPartIsFoundByItsPath) {
  anim->SetTrigger("Go");
  engine->RunFrames(10);
  Destroy(leg);
  engine->RunFrames(1);
  leg = GameObject::Create("Leg", &body->transform());
  engine->RunFrames(10);
  EXPECT_GT(LegAngle(), 10.0f);
  EXPECT_NEAR(LegAngle(), ExpectedLegAngle(), 0.5f);
}

// Switches other animators on and off from a clip event, as a game script would.
class Switcher final : public Behaviour, public AnimationEventReceiver {
  ENGINE_COMPONENT(Switcher)
 public:
  Animator* off = nullptr;
  Animator* on = nullptr;
  void OnAnimationEvent(const AnimationEvent&) override {
    if (off) off->SetEnabled(false);
    if (on) on->SetEnabled(true);
  }
};

TEST_F(AnimatorCullingTest, AnimatorsSwitchedByAnEventMidWalk) {
  auto make = [&](const char* name) {
    GameObject* go = GameObject::Create(name);
    GameObject::Create("Leg", &go->transform());
    auto* a = go->AddComponent<Animator>();
    a->runtimeAnimatorController = WalkController();
    a->SetTrigger("Go");
    return a;
  };
  Animator* later = make("Later");
  Animator* sleeper = make("Sleeper");
  sleeper->SetEnabled(false);
  auto* sw = body->AddComponent<Switcher>();
  sw->off = later;
  sw->on = sleeper;
  anim->SetTrigger("Go");
  engine->RunFrames(29);
  float t = later->normalizedTime();
  engine->RunFrames(2);  // the step fires: "Later" goes off, "Sleeper" comes on
  EXPECT_FALSE(later->isActiveAndEnabled());
  EXPECT_LE(later->normalizedTime(), t + 1.0f / 60.0f + 1e-4f);
  sw->off = nullptr;
  sw->on = nullptr;
  engine->RunFrames(10);
  EXPECT_GT(sleeper->normalizedTime(), 0.1f);
  later->SetEnabled(true);
  float before = later->normalizedTime();
  engine->RunFrames(10);
  EXPECT_GT(later->normalizedTime(), before + 0.1f);
  // Destroyed mid-play: the walk goes on without it.
  Destroy(&sleeper->gameObject());
  engine->RunFrames(3);
  EXPECT_GT(anim->normalizedTime(), 0.0f);
}

}  // namespace
}  // namespace eng::testing
