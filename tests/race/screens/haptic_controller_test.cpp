/*
 * Checks when a haptic is played, held back or logged, by counting what the desktop recorder kept.
 * Two switches decide: the controller's static activated flag and the Haptic setting saved in the
 * session. A call without delay is counted at once, while a delayed one needs a controller in the
 * scene and frames to run. The tests compare counts before and after, because creating a
 * controller already plays a haptic.
 */
#include "race/screens/haptic_controller.h"

#include "engine/render/camera.h"

#include "../race_test.h"

using race::HapticController;
using eng::HapticType;

// The activated flag is static and survives the engine, so it is set to true before each test and
// put back afterwards.
class HapticTest : public RaceTest {
 protected:
  HapticTest() {
    race::SessionInfo::Instance().Load();
    HapticController::SetActivated(true);
  }
  ~HapticTest() override { HapticController::SetActivated(true); }
  static int Vibrations() {
    auto* rec = dynamic_cast<eng::DesktopHapticsRecorder*>(&eng::Haptics::Backend());
    // -1 marks a backend that is not the recorder, which keeps it apart from a true count of 0.
    return rec ? static_cast<int>(rec->CallsOf("Vibrate").size()) : -1;
  }
  HapticController* MakeController(bool withCamera) {
    if (withCamera) eng::GameObject::Create("Camera")->AddComponent<eng::Camera>();
    return eng::GameObject::Create("Haptics")->AddComponent<HapticController>();
  }
};

TEST_F(HapticTest, ACreatedControllerPlaysALightImpactAndVibratesOnlyWithoutACamera) {
  for (bool camera : {true, false}) {
    const size_t before = HapticsPlayed().size();
    const int vibrations = Vibrations();
    auto* c = MakeController(camera);
    ASSERT_EQ(HapticsPlayed().size(), before + 1);
    EXPECT_EQ(HapticsPlayed().back(), "LightImpact");
    EXPECT_EQ(Vibrations() - vibrations, camera ? 0 : 1);
    // The second case expects a scene without a camera, so the first case's camera has to be gone
    // at once.
    for (auto* cam : eng::FindObjectsOfType<eng::Camera>()) eng::DestroyImmediate(&cam->gameObject());
    eng::DestroyImmediate(&c->gameObject());
  }
}

TEST_F(HapticTest, EitherSwitchOffSilencesEveryCall) {
  MakeController(true);
  struct Case {
    bool runtime, saved;
    size_t played;
  };
  // Each case makes one immediate call and one delayed by 0.2 s, and the 0.3 s run covers both.
  // With both switches on that is 1 * 2 haptics; with either one off it is 0.
  for (Case c : {Case{true, true, 1}, Case{false, true, 0}, Case{true, false, 0}, Case{false, false, 0}}) {
    HapticController::SetActivated(c.runtime);
    race::SessionInfo::Instance().PlayerData.Haptic = c.saved;
    const size_t before = HapticsPlayed().size();
    HapticController::Haptic(HapticType::HeavyImpact, 0.0f);
    HapticController::Haptic(HapticType::MediumImpact, 0.2f);
    engine().RunFor(0.3);
    EXPECT_EQ(HapticsPlayed().size() - before, c.played * 2) << c.runtime << c.saved;
  }
}

TEST_F(HapticTest, TheButtonPlaysSuccessWhenSwitchedOnAndNothingWhenOff) {
  MakeController(true);
  size_t before = HapticsPlayed().size();
  HapticController::ToggleHapticWithButton(true, true);
  ASSERT_EQ(HapticsPlayed().size(), before + 1);
  EXPECT_EQ(HapticsPlayed().back(), "Success");
  HapticController::ToggleHapticWithButton(false, true);
  EXPECT_EQ(HapticsPlayed().size(), before + 1) << "the light impact is silenced by the switch itself";
  EXPECT_FALSE(HapticController::activated());
  // The second argument asks for the haptic: with false the switch still turns on, but nothing is
  // played.
  HapticController::ToggleHapticWithButton(true, false);
  EXPECT_EQ(HapticsPlayed().size(), before + 1);
  EXPECT_TRUE(HapticController::activated());
}

// The switches are looked at when Haptic is called, not when the wait ends. The call is made while
// on, the flag goes off at 0.3 s, and the haptic still plays by 0.6 s.
TEST_F(HapticTest, ADelayedHapticPlaysAfterItsWaitEvenIfSwitchedOffMeanwhile) {
  MakeController(true);
  const size_t before = HapticsPlayed().size();
  HapticController::Haptic(HapticType::Success, 0.5f);
  engine().RunFor(0.3);
  HapticController::SetActivated(false);
  EXPECT_EQ(HapticsPlayed().size(), before);
  engine().RunFor(0.3);
  ASSERT_EQ(HapticsPlayed().size(), before + 1);
  EXPECT_EQ(HapticsPlayed().back(), "Success");
}

// No controller is created here, so the delayed call has nothing to wait on and reports an error
// instead.
TEST_F(HapticTest, ADelayedHapticWithoutAControllerIsLogged) {
  eng::LogCapture log;
  HapticController::Haptic(HapticType::LightImpact, 0.5f);
  EXPECT_EQ(log.Count(eng::LogLevel::Error, "needs a controller"), 1);
}
