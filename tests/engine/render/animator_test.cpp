/*
 * Checks how an Animator picks states, plays clips and passes their values and events on, by
 * running whole frames of 1/60 s and reading the result. AnimatorTest uses one small controller
 * whose transitions take no time, so a state change shows after a single frame. UiAnimatorTest
 * builds one-state controllers and uses a probe component to see which object receives curves and
 * events. Parameters set by a test take effect only in the next RunFrames, and many expected
 * numbers are frame counts turned into clip time.
 */
#include "tests/engine/render/render_fixture.h"

namespace eng::testing {
namespace {

// A small controller: Idle (default), Walk by trigger "Go", Jump (one shot, back to Idle),
// Sit while the bool "Seated" holds.
std::shared_ptr<AnimatorController> TestController() {
  auto c = std::make_shared<AnimatorController>("Test");
  auto idle = std::make_shared<AnimationClip>("Idle", 1.0f, true);
  auto walk = std::make_shared<AnimationClip>("Walk", 1.0f, true);
  walk->SetCurve("Leg", AnimatedProperty::LocalEulerX, AnimationCurve::Linear(0, 0, 1, 90));
  AnimationEvent step;
  step.time = 0.5f;
  step.functionName = "Step";
  walk->AddEvent(step);
  walk->rootVelocity = {0, 0, 2};
  auto jump = std::make_shared<AnimationClip>("Jump", 0.5f, false);
  auto sit = std::make_shared<AnimationClip>("Sit", 1.0f, true);
  // No call names a default state. Idle is added first, and the tests count on the animator
  // starting there.
  c->AddState("Idle", idle);
  c->AddState("Walk", walk);
  c->AddState("Jump", jump);
  c->AddState("Sit", sit);
  c->AddTriggerTransition("Go", "Walk", 0);
  c->AddTriggerTransition("Jump", "Jump", 0);
  c->AddParameter("Seated", AnimatorParameterType::Bool);
  // Starts at 3, which the "Speed greater than 2" transition in a later test relies on.
  c->AddParameter("Speed", AnimatorParameterType::Int, 3);
  // from is left unset, unlike in the two transitions below, so sitting down is not tied to one
  // source state.
  AnimatorTransition sitDown;
  sitDown.to = "Sit";
  sitDown.conditions = {{AnimatorConditionMode::If, "Seated", 0}};
  sitDown.duration = 0;
  c->AddTransition(sitDown);
  AnimatorTransition standUp;
  standUp.from = "Sit";
  standUp.to = "Idle";
  standUp.conditions = {{AnimatorConditionMode::IfNot, "Seated", 0}};
  standUp.duration = 0;
  c->AddTransition(standUp);
  AnimatorTransition back;
  back.from = "Jump";
  back.to = "Idle";
  // With no condition, the end of the clip alone takes Jump back to Idle.
  back.hasExitTime = true;
  back.duration = 0;
  c->AddTransition(back);
  return c;
}

class AnimatorTest : public RenderTest, public AnimationEventReceiver {
 protected:
  void SetUp() override {
    RenderTest::SetUp();
    body = GameObject::Create("Body");
    GameObject::Create("Leg", &body->transform());
    anim = body->AddComponent<Animator>();
    anim->runtimeAnimatorController = TestController();
    // The fixture is a receiver but not a component on the body, so it has to subscribe by hand.
    anim->animationEvent.Subscribe([this](const AnimationEvent& e) { OnAnimationEvent(e); });
    // Lets the animator enter Idle before a test sets its first parameter.
    engine->RunFrames(1);
  }
  void OnAnimationEvent(const AnimationEvent& e) override { events.push_back(e.functionName); }
  GameObject* body = nullptr;
  Animator* anim = nullptr;
  std::vector<std::string> events;
};

TEST_F(AnimatorTest, TriggerIsConsumedByTheTransitionItFires) {
  EXPECT_TRUE(anim->IsInState("Idle"));
  anim->SetTrigger("Go");
  EXPECT_TRUE(anim->IsTriggerSet("Go"));
  engine->RunFrames(1);
  EXPECT_TRUE(anim->IsInState("Walk"));
  EXPECT_FALSE(anim->IsTriggerSet("Go"));
}

TEST_F(AnimatorTest, TriggerForTheStatePlayingStaysPendingUntilReset) {
  anim->SetTrigger("Go");
  engine->RunFrames(1);
  anim->SetTrigger("Go");  // already walking: no self transition
  engine->RunFrames(3);
  EXPECT_TRUE(anim->IsTriggerSet("Go"));
  anim->ResetTrigger("Go");
  EXPECT_FALSE(anim->IsTriggerSet("Go"));
  // A pending trigger fires as soon as it can: after a jump it takes the body back to Walk.
  anim->SetTrigger("Go");
  // Both triggers are now pending. "Go" leads to the state already playing and cannot fire, so
  // "Jump" wins this frame and "Go" is kept.
  anim->SetTrigger("Jump");
  engine->RunFrames(1);
  EXPECT_TRUE(anim->IsInState("Jump"));
  EXPECT_TRUE(anim->IsTriggerSet("Go"));
  // Jump has played only a frame or so of its 0.5 s here, so it is the kept trigger that ends it
  // and not the exit time.
  engine->RunFrames(1);
  EXPECT_TRUE(anim->IsInState("Walk"));
}

TEST_F(AnimatorTest, OneShotReturnsAfterItsExitTime) {
  anim->SetTrigger("Jump");
  engine->RunFrames(1);
  EXPECT_TRUE(anim->IsInState("Jump"));
  // The frame that entered Jump plays too, so 1 + 29 frames make exactly 0.5 s. The state still
  // holds at that point and is left within the next two frames.
  engine->RunFrames(29);  // 0.5 s clip
  EXPECT_TRUE(anim->IsInState("Jump"));
  engine->RunFrames(2);
  EXPECT_TRUE(anim->IsInState("Idle"));
}

TEST_F(AnimatorTest, BoolHoldsItsStateWhileSet) {
  anim->SetBool("Seated", true);
  engine->RunFrames(5);
  EXPECT_TRUE(anim->IsInState("Sit"));
  EXPECT_TRUE(anim->GetBool("Seated"));
  // Unlike a trigger, a bool is not used up by the transition it allows, so the body sits until
  // this call.
  anim->SetBool("Seated", false);
  engine->RunFrames(1);
  EXPECT_TRUE(anim->IsInState("Idle"));
  EXPECT_EQ(anim->GetInteger("Speed"), 3);
  anim->SetInteger("Speed", 7);
  EXPECT_EQ(anim->GetInteger("Speed"), 7);
}

TEST_F(AnimatorTest, QuietFramesAreForgottenWhenTheStateOrTheControllerChanges) {
  engine->RunFrames(3);  // nothing to fire: later frames skip the check until something changes
  anim->Play("Sit");     // "Seated" is off: the way back holds at once
  engine->RunFrames(1);
  EXPECT_TRUE(anim->IsInState("Idle"));
  engine->RunFrames(3);
  AnimatorTransition toWalk;
  toWalk.from = "Idle";
  toWalk.to = "Walk";
  toWalk.conditions = {{AnimatorConditionMode::Greater, "Speed", 2}};  // 3 already
  toWalk.duration = 0;
  // Changes the controller in place, so the animator still holds the same pointer and has to
  // notice the change by other means than comparing it.
  anim->runtimeAnimatorController->AddTransition(toWalk);
  engine->RunFrames(1);
  EXPECT_TRUE(anim->IsInState("Walk")) << "a transition added to the controller is checked";
}

TEST_F(AnimatorTest, UnknownParameterWarnsAndChangesNothing) {
  LogCapture log;
  anim->SetTrigger("Fly");
  anim->SetBool("Go", true);  // a trigger, not a bool
  EXPECT_EQ(log.Count(LogLevel::Warning, "does not exist"), 1);
  EXPECT_EQ(log.Count(LogLevel::Warning, "another type"), 1);
  engine->RunFrames(1);
  // "Go" would have led to Walk, so staying in Idle shows that SetBool did not set the trigger by
  // accident.
  EXPECT_TRUE(anim->IsInState("Idle"));
}

TEST_F(AnimatorTest, CurvesEventsAndSpeed) {
  anim->SetTrigger("Go");
  anim->speed = 2.0f;
  engine->RunFrames(16);  // the transition frame plays too: 32/60 s of clip
  Transform* leg = body->transform().Find("Leg");
  // 16 frames at double speed are 32/60 = 0.533 s of clip, and 0.533 * 90 gives 48 degrees. The
  // step at 0.5 s has just been passed once.
  EXPECT_NEAR(leg->localEulerAngles().x, 48.0f, 0.5f);
  EXPECT_EQ(events, std::vector<std::string>{"Step"});
  // Another 30 frames add one second of clip, from 0.533 to 1.533, which crosses the step once
  // more at 1.5.
  engine->RunFrames(30);  // one more loop: one more step
  EXPECT_EQ(events.size(), 2u);
}

TEST_F(AnimatorTest, RootMotionMovesTheBodyOnlyWhenOn) {
  anim->SetTrigger("Go");
  engine->RunFrames(61);
  EXPECT_NEAR(body->transform().position().z, 0.0f, 1e-5);
  anim->applyRootMotion = true;
  // 60 frames at 2 units per second give 2. The second walked with root motion off is not made up
  // for, or the body would be near 4.
  engine->RunFrames(60);
  EXPECT_NEAR(body->transform().position().z, 2.0f, 0.05f);
}

TEST_F(AnimatorTest, DisabledControllerStandsStill) {
  anim->SetTrigger("Go");
  engine->RunFrames(1);
  float t = anim->normalizedTime();
  anim->SetEnabled(false);
  engine->RunFrames(10);
  // Time is held, not reset, so the clip goes on from the same point once the animator is enabled
  // again.
  EXPECT_FLOAT_EQ(anim->normalizedTime(), t);
  anim->SetEnabled(true);
  engine->RunFrames(1);
  EXPECT_GT(anim->normalizedTime(), t);
}

TEST_F(AnimatorTest, EveryStickmanTriggerReachesItsState) {
  GameObject* go = GameObject::Create("Runner");
  auto* man = go->AddComponent<Stickman>();
  Animator* a = man->animator();
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(man->parts().size(), 6u);
  engine->RunFrames(1);  // settles in its default state first
  EXPECT_TRUE(a->IsInState("Idle"));
  std::vector<std::string> all = Stickman::RacerTriggers();
  // The loop runs on one animator without a reset, so each state is entered from the one before
  // it, not from Idle. Triggers and states share their names, which lets one string serve for
  // both.
  for (auto& t : Stickman::PuppetTriggers()) all.push_back(t);
  for (auto& t : all) {
    // A trigger for the state already playing would not fire but stay pending, and would then pull
    // the animator out of a later state.
    if (t == a->currentStateName()) continue;
    a->SetTrigger(t);
    engine->RunFrames(1);
    EXPECT_TRUE(a->IsInState(t)) << t;
  }
  // The dive hands back to the run when it ends.
  a->SetTrigger("Dive");
  engine->RunFrames(60);
  EXPECT_TRUE(a->IsInState("Walking"));
}

}  // namespace
}  // namespace eng::testing

namespace eng::testing {
namespace {

// A UI-like component: takes an animated alpha and hears clip events.
class FaderProbe final : public Behaviour, public AnimatedFloatTarget, public AnimationEventReceiver {
  ENGINE_COMPONENT(FaderProbe)
 public:
  // -1 lies outside the 0 to 1 range of the fade curves, so a value that was never written can be
  // told from one animated to 0.
  float alpha = -1;
  std::vector<std::string> heard;
  void SetAnimatedFloat(const std::string& name, float v) override {
    if (name == "alpha") alpha = v;
    if (name == animated::kGroupAlpha) groupAlpha = v;
    if (name == animated::kAnchoredPositionY) anchoredY = v;
  }
  float groupAlpha = -1, anchoredY = -1;
  // The colon is added even when the parameter is empty, so an event without one is heard as
  // "AnimEventHide:".
  void OnAnimationEvent(const AnimationEvent& e) override { heard.push_back(e.functionName + ":" + e.stringParameter); }
};

class UiAnimatorTest : public RenderTest {};

TEST_F(UiAnimatorTest, CustomCurvesAndEventsReachComponentsOnTheObject) {
  auto fade = std::make_shared<AnimationClip>("FadeIn", 1.0f, false);
  fade->SetCustomCurve("", "alpha", AnimationCurve::Linear(0, 0, 1, 1));
  fade->SetCurve("", AnimatedProperty::LocalScaleX, AnimationCurve::Linear(0, 1, 1, 2));
  AnimationEvent done;
  done.time = 0.9f;
  done.functionName = "OnShown";
  done.stringParameter = "panel";
  fade->AddEvent(done);
  auto ctrl = std::make_shared<AnimatorController>("Panel");
  ctrl->AddState("FadeIn", fade);

  GameObject* panel = GameObject::Create("Panel");
  auto* probe = panel->AddComponent<FaderProbe>();
  // No subscription is needed here: the probe sits on the animator's own object and is reached
  // through the two interfaces it implements.
  panel->AddComponent<Animator>()->runtimeAnimatorController = ctrl;
  // Half a second in, the curves are half way: alpha 0.5 and scale 1.5. The event at 0.9 s is
  // still to come.
  engine->RunFrames(30);
  EXPECT_NEAR(probe->alpha, 0.5f, 0.02f);
  EXPECT_NEAR(panel->transform().localScale().x, 1.5f, 0.02f);
  EXPECT_TRUE(probe->heard.empty());
  // 70 frames in all are about 1.17 s, past the event and the end of the clip. A looping clip
  // would have started over and lowered alpha again.
  engine->RunFrames(40);
  EXPECT_FLOAT_EQ(probe->alpha, 1.0f);  // a one-shot clip holds its last value
  EXPECT_EQ(probe->heard, std::vector<std::string>{"OnShown:panel"});
}

TEST_F(UiAnimatorTest, UiPropertiesOfAChildAndAnEventAtTheVeryEndOfAOneShot) {
  // A screen sliding in from below while its fade group goes to 0, then told it is hidden.
  auto hide = std::make_shared<AnimationClip>("Hide", 0.5f, false);
  // The path names a child, so the animator on the canvas drives the probe on Screen.
  hide->SetCurve("Screen", AnimatedProperty::GroupAlpha, AnimationCurve::Linear(0, 1, 0.5f, 0));
  hide->SetCurve("Screen", AnimatedProperty::AnchoredPositionY, AnimationCurve::Linear(0, 0, 0.5f, -400));
  AnimationEvent end;
  // Placed exactly at the clip's length. A check that left out the end point would never fire it,
  // as a one-shot has no next loop to catch it in.
  end.time = 0.5f;
  end.functionName = "AnimEventHide";
  hide->AddEvent(end);
  auto ctrl = std::make_shared<AnimatorController>("Canvas");
  ctrl->AddState("Hide", hide);

  GameObject* canvas = GameObject::Create("Canvas");
  GameObject* screen = GameObject::Create("Screen", &canvas->transform());
  auto* child = screen->AddComponent<FaderProbe>();
  auto* own = canvas->AddComponent<FaderProbe>();
  canvas->AddComponent<Animator>()->runtimeAnimatorController = ctrl;
  engine->RunFrames(16);
  EXPECT_NEAR(child->groupAlpha, 0.5f, 0.04f);
  // One frame is 1/30 of this clip, or 0.033 of alpha and 13.3 units of height. The tolerances
  // therefore allow one frame either side of half way.
  EXPECT_NEAR(child->anchoredY, -200.0f, 15.0f);
  EXPECT_EQ(child->alpha, -1);  // the plain custom name is not touched
  engine->RunFrames(30);
  EXPECT_FLOAT_EQ(child->groupAlpha, 0.0f);
  EXPECT_FLOAT_EQ(child->anchoredY, -400.0f);
  // Curves went to the child, but the event arrives at the probe beside the animator. It is heard
  // once, though frames kept running after the clip had ended.
  EXPECT_EQ(own->heard, std::vector<std::string>{"AnimEventHide:"});
}

}  // namespace
}  // namespace eng::testing
