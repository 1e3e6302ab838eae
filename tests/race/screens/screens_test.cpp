// The screen layer as BuildGameScreens makes it: result panels and their texts, banking, the
// level label, the overlays, the switches, the between-level button and the admin gesture.
#include "engine/core/screen.h"
#include "engine/tween/tween.h"
#include "engine/ui/ui.h"
#include "race/flow/my_game_manager.h"
#include "race/flow/tweakables.h"
#include "race/screens/game_screens_builder.h"
#include "race/screens/level_gauge.h"
#include "race/screens/my_ui_manager.h"
#include "race/screens/game_sounds.h"
#include "race/screens/next_level_button.h"
#include "race/screens/overlays.h"
#include "race/screens/result_panels.h"
#include "race/screens/toggle_sprite_swap.h"
#include "race/screens/tutorial_ui.h"
#include "../race_test.h"

#include <algorithm>

namespace {

class ScreensTest : public RaceTest {
 protected:
  ScreensTest() {
    race::SessionInfo::Instance().Load();
    eng::GameObject::Create("Tweakables")->AddComponent<race::Tweakables>();
    screens = race::BuildGameScreens();
    engine().RunFrames(1);
  }
  // Counts the resets the screens cause.
  // Tied to a scene object, so the listener ends with the test's engine.
  static void Subscribe(int& counter) {
    race::GameEventManager::OnReset.Subscribe(eng::GameObject::Create("Listener"), [&counter] { ++counter; });
  }
  static eng::ui::Text* Info(race::NextLevelButton* b) { return b->InfoText.get(); }
  static int Count(const std::deque<std::string>& v, const char* what) {
    return static_cast<int>(std::count(v.begin(), v.end(), what));
  }
  race::GameScreens screens;
};

TEST_F(ScreensTest, AWinShowsTheSuccessPanelWithNextLevel) {
  race::GameEventManager::BroadcastResult(true);
  EXPECT_TRUE(screens.successPanel->shown());
  EXPECT_FALSE(screens.failPanel->shown());
  EXPECT_FLOAT_EQ(screens.successPanel->fader()->alpha, 0.0f);
  engine().RunFor(0.7);
  EXPECT_FLOAT_EQ(screens.successPanel->fader()->alpha, 0.0f);
  EXPECT_FALSE(screens.successButton->interactable);
  engine().RunFor(0.4);
  EXPECT_FLOAT_EQ(screens.successPanel->fader()->alpha, 1.0f);
  EXPECT_TRUE(screens.successButton->interactable);
  EXPECT_EQ(screens.successLabel->NextLevelText->text, "NEXT LEVEL");
  EXPECT_TRUE(screens.successLabel->NextLevelText->gameObject().activeSelf());
  EXPECT_FALSE(Info(screens.successLabel)->gameObject().activeSelf());
}

TEST_F(ScreensTest, ALossShowsTheFailPanelWithTryAgainAndTheInfoLine) {
  race::GameEventManager::BroadcastResult(false);
  EXPECT_TRUE(screens.failPanel->shown());
  EXPECT_FALSE(screens.successPanel->shown());
  EXPECT_FLOAT_EQ(screens.failButton->transform().localScale().x, 0.0f);
  engine().RunFor(0.9);
  EXPECT_FALSE(Info(screens.failLabel)->gameObject().activeSelf());
  engine().RunFor(0.9);
  EXPECT_EQ(screens.failLabel->NextLevelText->text, "TRY AGAIN");
  EXPECT_TRUE(Info(screens.failLabel)->gameObject().activeSelf());
  EXPECT_NEAR(screens.failButton->transform().localScale().x, 1.0f, 1e-4f);
  EXPECT_TRUE(screens.failButton->interactable);
}

TEST_F(ScreensTest, TheSuccessButtonBanksTheRewardAndResetsOneAndAHalfSecondsLater) {
  int resets = 0;
  Subscribe(resets);
  race::GameEventManager::BroadcastResult(true);
  engine().RunFor(1.1);
  screens.successButton->Press();
  EXPECT_EQ(race::SessionInfo::Instance().PlayerData.Coins, 50);
  EXPECT_FALSE(screens.successButton->interactable);
  engine().RunFor(1.4);
  EXPECT_EQ(resets, 0);
  engine().RunFor(0.2);
  EXPECT_EQ(resets, 1);
  EXPECT_FALSE(screens.successPanel->shown());
  // Banked and saved: a fresh start reads the coins back.
  Restart();
  race::SessionInfo::Instance().Load();
  EXPECT_EQ(race::SessionInfo::Instance().PlayerData.Coins, 50);
}

TEST_F(ScreensTest, TheFailButtonResetsAtOnceWithoutCoins) {
  int resets = 0;
  Subscribe(resets);
  race::GameEventManager::BroadcastResult(false);
  engine().RunFor(1.6);
  screens.failButton->Press();
  EXPECT_EQ(resets, 1);
  EXPECT_FALSE(screens.failPanel->shown());
  EXPECT_EQ(race::SessionInfo::Instance().PlayerData.Coins, 0);
}

TEST_F(ScreensTest, TheLevelLabelReadsTheOneBasedLevelAfterAReset) {
  EXPECT_EQ(screens.levelGauge->LevelText->text, "LEVEL 1");
  race::SessionInfo::Instance().ForceLevelChangeSpecific(7);
  EXPECT_EQ(screens.levelGauge->LevelText->text, "LEVEL 1");
  race::GameEventManager::Reset();
  EXPECT_EQ(screens.levelGauge->LevelText->text, "LEVEL 7");
}

TEST_F(ScreensTest, TurningHapticsOnPlaysOneLightHapticAfterSavingAndOffPlaysNone) {
  race::SessionInfo::Instance().ToggleHaptic(false);
  screens.hapticToggle->Initialize(false);
  const size_t before = HapticsPlayed().size();
  screens.hapticToggle->OnClick();  // on
  auto played = HapticsPlayed();
  ASSERT_EQ(played.size(), before + 1);
  EXPECT_EQ(played.back(), "LightImpact");
  EXPECT_TRUE(race::SessionInfo::Instance().PlayerData.Haptic);
  screens.hapticToggle->OnClick();  // off
  EXPECT_EQ(HapticsPlayed().size(), before + 1);
  EXPECT_FALSE(race::SessionInfo::Instance().PlayerData.Haptic);
  EXPECT_FALSE(screens.hapticToggle->onImage->gameObject().activeSelf());
  EXPECT_TRUE(screens.hapticToggle->offImage->gameObject().activeSelf());
}

TEST_F(ScreensTest, TheIdleOverlayStaysOnTheFirstLevelAndHidesLater) {
  race::GameEventManager::Play();
  EXPECT_TRUE(screens.idleOverlay->currentlyShowing());
  EXPECT_FALSE(screens.bankOverlay->currentlyShowing());
  race::GameEventManager::Reset();
  race::SessionInfo::Instance().ForceLevelChange(1);
  race::GameEventManager::Play();
  EXPECT_FALSE(screens.idleOverlay->currentlyShowing());
  EXPECT_FALSE(screens.shopButton->interactable);
  engine().RunFor(0.2);
  EXPECT_FLOAT_EQ(screens.idleOverlay->fader()->alpha, 0.0f);
  race::GameEventManager::BroadcastResult(false);
  EXPECT_TRUE(screens.bankOverlay->currentlyShowing());
  race::GameEventManager::Reset();
  engine().RunFor(0.3);
  EXPECT_FLOAT_EQ(screens.idleOverlay->fader()->alpha, 1.0f);
  screens.idleOverlay->ForceHide(true);
  EXPECT_FLOAT_EQ(screens.idleOverlay->fader()->alpha, 0.0f);
  race::GameEventManager::Reset();
  engine().RunFor(0.3);
  EXPECT_FLOAT_EQ(screens.idleOverlay->fader()->alpha, 0.0f);
}

TEST_F(ScreensTest, TheHintIsClearedOnlyUpToTheFourthLevel) {
  struct Case {
    int level;
    bool cleared;
  };
  for (Case c : {Case{0, true}, Case{3, true}, Case{4, false}}) {
    SCOPED_TRACE(c.level);
    race::SessionInfo::Instance().ForceLevelChangeSpecific(c.level + 1);
    race::GameEventManager::Play();
    screens.tutorial->ShowText("HINT");
    engine().RunFor(0.3);
    screens.tutorial->ShowHand(true);
    ASSERT_TRUE(screens.tutorial->hintRunning());
    race::GameEventManager::BroadcastResult(true);
    engine().RunFor(0.4);
    eng::GameObject& hint = screens.tutorial->TextHint->gameObject();
    if (c.cleared) {
      EXPECT_FLOAT_EQ(hint.transform().localScale().x, 0.0f);
      EXPECT_FALSE(screens.tutorial->Hand->activeSelf());
    } else {
      EXPECT_TRUE(screens.tutorial->hintRunning());
      EXPECT_TRUE(screens.tutorial->Hand->activeSelf());
    }
    screens.tutorial->ShowHand(false);
    engine().RunFor(2.0);
  }
}

TEST_F(ScreensTest, ShowTextRestartsFromZeroAndTakesOneAndAHalfSeconds) {
  screens.tutorial->ShowText("ONE");
  engine().RunFor(0.6);
  screens.tutorial->ShowText("TWO");
  eng::GameObject& hint = screens.tutorial->TextHint->gameObject();
  EXPECT_EQ(screens.tutorial->TextHint->text, "TWO");
  EXPECT_LT(hint.transform().localScale().x, 0.15f);  // one frame into the first pop
  engine().RunFor(1.4);
  EXPECT_TRUE(hint.activeSelf());
  engine().RunFor(0.2);
  EXPECT_FALSE(hint.activeSelf());
}

TEST_F(ScreensTest, TheAdminGestureOpensThePlaceholderOnlyInSequence) {
  const float w = static_cast<float>(eng::Screen::width());
  const eng::Vec2 left(10, 10), right(w - 10, 10), middle(w / 2, 10), above(10, w * 0.3f);
  race::MyUiManager* m = screens.manager;
  for (eng::Vec2 p : {left, left, middle, right}) m->CheckForAdminPanel(p);
  EXPECT_EQ(m->step(), 3);
  m->CheckForAdminPanel(above);
  EXPECT_EQ(m->step(), 0);
  for (eng::Vec2 p : {left, right}) m->CheckForAdminPanel(p);
  EXPECT_EQ(m->step(), 0);
  EXPECT_FALSE(screens.adminPanel->activeSelf());
  for (eng::Vec2 p : {left, left, right, right}) m->CheckForAdminPanel(p);
  EXPECT_TRUE(screens.adminPanel->activeSelf());
  EXPECT_EQ(m->step(), 0);
}

TEST_F(ScreensTest, TheGestureWorksWithRealTaps) {
  const float w = static_cast<float>(eng::Screen::width());
  for (float x : {10.0f, 10.0f, w - 10, w - 10}) {
    eng::Input::QueueTouch(0, eng::TouchPhase::Began, eng::Vec2(x, 10));
    engine().RunFrames(1);
    eng::Input::QueueTouch(0, eng::TouchPhase::Ended, eng::Vec2(x, 10));
    engine().RunFrames(1);
  }
  EXPECT_TRUE(screens.adminPanel->activeSelf());
}

TEST_F(ScreensTest, BetweenLevelButtonsHideOnClearAndReturnThirtySecondsAfterSetUp) {
  eng::GameObject& skip = screens.skipButton->gameObject();
  EXPECT_FALSE(screens.skipButton->interactable);
  race::GameEventManager::SetupLevel(false);
  engine().RunFor(29.5);
  EXPECT_FLOAT_EQ(skip.transform().localScale().x, 0.0f);
  engine().RunFor(1.0);
  EXPECT_NEAR(skip.transform().localScale().x, 1.0f, 1e-4f);
  EXPECT_TRUE(screens.skipButton->interactable);
  race::GameEventManager::ClearLevel(false);
  EXPECT_FALSE(screens.skipButton->interactable);
  engine().RunFor(0.3);
  EXPECT_NEAR(skip.transform().localScale().x, 0.0f, 1e-4f);
}

TEST_F(ScreensTest, SoundsFollowTheResultsAndTheirSwitches) {
  race::GameEventManager::BroadcastResult(true);
  race::GameEventManager::BroadcastResult(false);
  screens.sounds->WinSound = false;
  race::GameEventManager::BroadcastResult(true);
  screens.soundToggle->OnClick();  // sound off
  EXPECT_FALSE(screens.sounds->soundOn());
  race::GameEventManager::BroadcastResult(false);
  const auto& played = screens.sounds->played();
  EXPECT_EQ(Count(played, "win"), 1);
  EXPECT_EQ(Count(played, "lose"), 1);
}

TEST_F(ScreensTest, ThePlayedListKeepsOnlyTheRecentClips) {
  for (int i = 0; i < 1000; ++i) screens.sounds->Play("pickup");
  screens.sounds->Play("win");
  ASSERT_EQ(screens.sounds->played().size(), race::GameSounds::kRecentPlayed);
  EXPECT_EQ(screens.sounds->played().back(), "win");
}

}  // namespace
