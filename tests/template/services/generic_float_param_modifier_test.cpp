// A number of an object animated along a curve: by time or by the camera's heading, forwards
// or backwards, once or in a loop, on each kind of property.
#include "template/services/generic_float_param_modifier.h"

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/render/camera.h"
#include "engine/render/renderer.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"

#include "../template_test.h"

#include <cmath>

namespace {

using Modifier = tpl::GenericFloatParamModifier;
using Value = Modifier::ValueToModify;
using State = Modifier::ParamAnimState;

// The tests turn seconds into frames with this rate, on the basis of a fixed step of 1/60 s: 60 /
// 4 = 15 frames make a quarter of a second.
constexpr int kFramesPerSecond = 60;

class GenericFloatParamModifierTest : public TemplateTest {
 protected:
  // Fills the fields after AddComponent, so the caller must not run a frame before it has set up
  // the rest (a camera driver, an offset, extra components): an autoplaying modifier begins once
  // frames run. With autoPlay false it stays idle until Play or PlayBackward is called.
  Modifier* Make(Value v, float minV, float maxV, float seconds, bool loop, bool autoPlay = true) {
    eng::GameObject* go = eng::GameObject::Create("Animated");
    Modifier* m = go->AddComponent<Modifier>();
    m->valueToModify = v;
    m->minValue = minV;
    m->maxValue = maxV;
    m->timeTotal = seconds;
    m->isLoop = loop;
    m->autoPlayOnStart = autoPlay;
    return m;
  }
  // Heading in degrees, which wraps round after a full turn, so differences between two readings
  // need the modulo used below.
  static float Yaw(const Modifier& m) { return m.transform().eulerAngles().y; }
};

TEST_F(GenericFloatParamModifierTest, AUniformScaleFrom1To2OverHalfASecondIsHalfWayAtAQuarterAndEndsAtExactly2) {
  Modifier* m = Make(Value::ScaleUniform, 1.0f, 2.0f, 0.5f, false);
  // 15 frames are 0.25 s of 0.5 s, fraction 0.5, so the scale is 1 + 0.5 * (2 - 1) = 1.5.
  // Comparing x with z shows that one number goes to more than one axis.
  engine_->RunFrames(kFramesPerSecond / 4);
  EXPECT_EQ(m->currentState, State::PlayForward);
  EXPECT_NEAR(m->transform().localScale().x, 1.5f, 1e-4f);
  EXPECT_EQ(m->transform().localScale().x, m->transform().localScale().z);

  // Two frames more than the remaining quarter second carry the time past its end even if the
  // summed frame times fall slightly short. The exact comparison then holds because the finished
  // play rests on the maximum itself and not on a rounded fraction.
  engine_->RunFrames(kFramesPerSecond / 4 + 2);
  EXPECT_EQ(m->currentState, State::None);
  EXPECT_EQ(m->transform().localScale(), eng::Vec3(2.0f));
}

// One row per way of playing; the name becomes the suffix of the test's name, and stateAfter is
// the state expected long after the first end.
struct LoopCase {
  const char* name;
  bool isLoop;
  State stateAfter;
};

class ParamLoopTest : public GenericFloatParamModifierTest, public ::testing::WithParamInterface<LoopCase> {};

TEST_P(ParamLoopTest, GivenATimeDrivenHeightWhenPlayedPastItsEndThenOnlyTheLoopKeepsPlaying) {
  const LoopCase& c = GetParam();
  Modifier* m = Make(Value::PositionY, 3.0f, 5.0f, 0.5f, c.isLoop);
  // X and z get values of their own, so a modifier that wrote the whole position instead of its y
  // would be noticed.
  m->transform().SetPosition({7, 0, -2});
  bool leftPlay = false;
  // 180 frames are 3 s, six lengths of the 0.5 s animation. The state is read after each frame,
  // because a loop that dropped out of PlayForward for one frame and came back would look right at
  // the end.
  for (int i = 0; i < 3 * kFramesPerSecond; ++i) {
    engine_->RunFrames(1);
    leftPlay |= m->currentState != State::PlayForward;
  }
  EXPECT_EQ(leftPlay, !c.isLoop);
  EXPECT_EQ(m->currentState, c.stateAfter);
  eng::Vec3 p = m->transform().position();
  EXPECT_NEAR(p.x, 7.0f, 1e-4f);
  EXPECT_NEAR(p.z, -2.0f, 1e-4f);
  // Where the loop stands after six turns depends on how the frame times add up, so its height is
  // checked against the range and not against one value.
  if (c.isLoop) {
    EXPECT_GE(p.y, 3.0f);
    EXPECT_LE(p.y, 5.0f);
  } else {
    EXPECT_EQ(p.y, 5.0f) << "a finished play rests on the value for fraction 1";
  }
}

INSTANTIATE_TEST_SUITE_P(Loops, ParamLoopTest,
                         ::testing::Values(LoopCase{"Loop", true, State::PlayForward},
                                           LoopCase{"Once", false, State::None}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(GenericFloatParamModifierTest, ALoopSurvivesAFrameLongerThanTwoTurns) {
  Modifier* m = Make(Value::PositionY, 0.0f, 1.0f, 0.1f, true);
  // One frame at normal speed gets the loop going before time is stretched.
  engine_->RunFrames(1);
  // 25 / 60 is about 0.417 s against a length of 0.1 s. Taking one length off the time would still
  // leave about 0.3 s, which the check of timeSinceStartAnim against timeTotal would catch.
  eng::Time::SetTimeScale(25.0f);  // a frame of about 0.42 s, four turns of the loop
  engine_->RunFrames(3);
  // The time scale belongs to the engine's clock and not to this object, so it is put back before
  // the checks.
  eng::Time::SetTimeScale(1.0f);
  EXPECT_EQ(m->currentState, State::PlayForward);
  EXPECT_LE(m->timeSinceStartAnim, m->timeTotal);
}

TEST_F(GenericFloatParamModifierTest, ALocalYTurnKeepsTurningTheObjectEveryFrameWhilePlaying) {
  // Equal ends make the value 2 at each fraction. For this kind the value is a turn in degrees
  // added per frame, not an angle to be set, so the object goes on turning although the value
  // stands still.
  Modifier* m = Make(Value::RotLocalY, 2.0f, 2.0f, 1.0f, true);
  engine_->RunFrames(1);
  float before = Yaw(*m);
  for (int i = 0; i < 2 * kFramesPerSecond; ++i) {
    engine_->RunFrames(1);
    float now = Yaw(*m);
    // Adding 360 before the modulo keeps the step positive across the wrap: from 359 to 1 the
    // difference is -358, which becomes 2. The 120 frames span two lengths of the loop, so its
    // restart must not skip or double a step.
    ASSERT_NEAR(std::fmod(now - before + 360.0f, 360.0f), 2.0f, 1e-2f) << "frame " << i;
    before = now;
  }
  EXPECT_EQ(m->currentState, State::PlayForward);
}

TEST_F(GenericFloatParamModifierTest, PlayedBackwardsTheValueStartsAtTheMaximumAndEndsAtTheMinimum) {
  // Autoplay is off, so the frame before PlayBackward leaves the modifier idle and the backward
  // play is the first one.
  Modifier* m = Make(Value::PositionX, 10.0f, 20.0f, 0.5f, false, false);
  engine_->RunFrames(1);
  m->PlayBackward();
  EXPECT_EQ(m->currentState, State::PlayBackward);
  // No frame has run since the call, so PlayBackward itself must write the starting value, here
  // the maximum.
  EXPECT_EQ(m->transform().position().x, 20.0f);

  // Half of the 0.5 s has gone, so x is half way down from 20 to 10.
  engine_->RunFrames(kFramesPerSecond / 4);
  EXPECT_NEAR(m->transform().position().x, 15.0f, 1e-3f);
  m->PlayBackward();  // already going backwards: not restarted
  EXPECT_NEAR(m->transform().position().x, 15.0f, 1e-3f);

  engine_->RunFrames(kFramesPerSecond / 4 + 2);
  EXPECT_EQ(m->currentState, State::None);
  EXPECT_EQ(m->transform().position().x, 10.0f);
}

TEST_F(GenericFloatParamModifierTest, AForwardPlayStartsAtTheOffsetAndIsNotRestartedWhilePlaying) {
  Modifier* m = Make(Value::PositionZ, 0.0f, 1.0f, 1.0f, false, false);
  // The offset shows in the time and not in the value written by Play: z is 0 right after the
  // call, and 15 frames later it is 0.5 + 0.25 = 0.75 of a 1 s animation.
  m->timeOffset = 0.5f;
  engine_->RunFrames(1);
  m->Play();
  EXPECT_EQ(m->transform().position().z, 0.0f) << "the value for fraction 0 is set at once";
  engine_->RunFrames(kFramesPerSecond / 4);
  EXPECT_NEAR(m->transform().position().z, 0.75f, 1e-3f);
  // A restart would put z back to 0 at once, so an unchanged 0.75 proves that the second call did
  // nothing.
  m->Play();
  EXPECT_NEAR(m->transform().position().z, 0.75f, 1e-3f);
  m->PlayBackward();  // a change of direction starts over from the end
  EXPECT_EQ(m->transform().position().z, 1.0f);
}

TEST_F(GenericFloatParamModifierTest, TheCameraHeadingDrivesTheFraction) {
  eng::GameObject* camObj = eng::GameObject::Create("Camera");
  camObj->SetTag("MainCamera");
  camObj->AddComponent<eng::Camera>();
  // A heading of 90 out of 360 degrees is fraction 0.25, and 0.25 * 8 = 2; the later 270 gives
  // 0.75 * 8 = 6.
  camObj->transform().SetEulerAngles({0, 90, 0});
  Modifier* m = Make(Value::PositionY, 0.0f, 8.0f, 1.0f, false);
  m->animWith = Modifier::EnumAnimFloat::CameraAngleY;
  // Three seconds are three times timeTotal, so a fraction still driven by time would have
  // finished by now.
  engine_->RunFrames(3 * kFramesPerSecond);
  EXPECT_NEAR(m->transform().position().y, 2.0f, 1e-3f);
  camObj->transform().SetEulerAngles({0, 270, 0});
  engine_->RunFrames(1);
  EXPECT_NEAR(m->transform().position().y, 6.0f, 1e-3f);
  EXPECT_EQ(m->currentState, State::PlayForward) << "the heading never runs past its end";
}

TEST_F(GenericFloatParamModifierTest, TheCameraDriverWithoutACameraHoldsAndWarnsOnce) {
  Modifier* m = Make(Value::PositionY, 1.0f, 8.0f, 1.0f, false);
  m->animWith = Modifier::EnumAnimFloat::CameraAngleY;
  // The capture must exist before the first frame, when the missing camera is first met; ten
  // frames then show that the warning is not repeated.
  eng::LogCapture log;
  engine_->RunFrames(10);
  EXPECT_EQ(m->transform().position().y, 1.0f);
  EXPECT_EQ(log.Count(eng::LogLevel::Warning, "no main camera"), 1);
}

// Min and max equal, so every fraction gives 0.5 and only the target of each kind differs.
TEST_F(GenericFloatParamModifierTest, EachKindOfPropertyReceivesTheValue) {
  Modifier* rotZ = Make(Value::RectTransformRotZ, 30.0f, 30.0f, 1.0f, false);
  Modifier* rotY = Make(Value::RectTransformRotY, 40.0f, 40.0f, 1.0f, false);
  Modifier* rotX = Make(Value::RectTransformRotX, 20.0f, 20.0f, 1.0f, false);
  Modifier* ui = Make(Value::RtsfmLocalX, 12.0f, 12.0f, 1.0f, false);
  auto* rect = ui->gameObject().AddComponent<eng::ui::RectTransform>();
  // The value is an offset from the starting position: 3 + 12 = 15 in x here, and 4 + 12 = 16 in y
  // for the other one. Five frames run, so an offset added afresh each frame would overshoot.
  rect->anchoredPosition = {3, 4};
  Modifier* uiY = Make(Value::RtsfmLocalY, 12.0f, 12.0f, 1.0f, false);
  auto* rectY = uiY->gameObject().AddComponent<eng::ui::RectTransform>();
  rectY->anchoredPosition = {3, 4};
  Modifier* light = Make(Value::LightIntensity, 0.5f, 0.5f, 1.0f, false);
  auto* l = light->gameObject().AddComponent<eng::Light>();
  Modifier* tint = Make(Value::TintColorAlpha, 0.5f, 0.5f, 1.0f, false);
  auto* mr = tint->gameObject().AddComponent<eng::MeshRenderer>();
  // The material is shared on purpose: the modifier has to fade the renderer's own copy, and the
  // original must keep its alpha of 1. The uneven colour shows that red, green and blue survive.
  auto shared = eng::Material::Transparent(eng::Colors::white);
  shared->SetColor("_TintColor", {0.2f, 0.4f, 0.6f, 1.0f});
  mr->SetSharedMaterial(shared);
  Modifier* graphic = Make(Value::GraphicColorAlpha, 0.5f, 0.5f, 1.0f, false);
  auto* img = graphic->gameObject().AddComponent<eng::ui::Image>();
  img->color = {0.1f, 0.2f, 0.3f, 1.0f};

  engine_->RunFrames(5);

  EXPECT_NEAR(rotZ->transform().eulerAngles().z, 30.0f, 1e-3f);
  EXPECT_NEAR(rotY->transform().eulerAngles().y, 40.0f, 1e-3f);
  EXPECT_NEAR(rotX->transform().eulerAngles().x, 20.0f, 1e-3f);
  EXPECT_NEAR(rotX->transform().eulerAngles().y, 0.0f, 1e-3f);
  EXPECT_EQ(rect->anchoredPosition, eng::Vec2(15, 4));
  EXPECT_EQ(rectY->anchoredPosition, eng::Vec2(3, 16));
  EXPECT_EQ(l->intensity, 0.5f);
  EXPECT_EQ(mr->material().GetColor("_TintColor"), eng::Color(0.2f, 0.4f, 0.6f, 0.5f));
  EXPECT_EQ(shared->GetColor("_TintColor").a, 1.0f) << "the shared material is left alone";
  EXPECT_EQ(img->color, eng::Color(0.1f, 0.2f, 0.3f, 0.5f));
}

TEST_F(GenericFloatParamModifierTest, AnUnsupportedPropertyWarnsOnceAndTheAnimationStillRuns) {
  eng::LogCapture log;
  Modifier* m = Make(Value::None, 0.0f, 1.0f, 0.25f, false);
  // One second covers the 0.25 s animation and many attempts to write the value, yet a single
  // warning is expected and the state still reaches None.
  engine_->RunFrames(kFramesPerSecond);
  EXPECT_EQ(log.Count(eng::LogLevel::Warning, "[GenericFloatParamModifier] valueToModify: None not supported"), 1);
  EXPECT_EQ(m->currentState, State::None);

  // A number outside the enumeration has no name, so the warning shows the number itself. Two
  // frames are well short of 0.25 s, hence PlayForward.
  Modifier* odd = Make(static_cast<Value>(42), 0.0f, 1.0f, 0.25f, false);
  engine_->RunFrames(2);
  EXPECT_TRUE(log.Contains("[GenericFloatParamModifier] valueToModify: 42 not supported"));
  EXPECT_EQ(odd->currentState, State::PlayForward);
}

}  // namespace
