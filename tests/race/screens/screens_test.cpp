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
#include "race/screens/race_summary.h"
#include "race/screens/result_panels.h"
#include "race/screens/toggle_sprite_swap.h"
#include "race/screens/tutorial_ui.h"
#include "../course_fixture.h"

#include <algorithm>

namespace {

// The built screens without a course. The constructor loads the session, makes the tweakables,
// builds the screens and runs one frame. Tests then raise race events or press the widgets
// directly, and use RunFor to reach a chosen moment of an animation.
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
    // The counter is held by reference, so it must stay alive for as long as a reset can be
    // raised.
    race::GameEventManager::OnReset.Subscribe(eng::GameObject::Create("Listener"), [&counter] { ++counter; });
  }
  static eng::ui::Text* Info(race::NextLevelButton* b) { return b->InfoText.get(); }
  static int Count(const std::deque<std::string>& v, const char* what) {
    return static_cast<int>(std::count(v.begin(), v.end(), what));
  }
  race::GameScreens screens;
};

// The panel counts as shown at once but stays transparent for at least 0.7 s. By 1.1 s it is
// opaque, and the button can be pressed only then.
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

// The button grows from nothing and the info line comes later: hidden at 0.9 s, there at 1.8 s.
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
  // The button accepts a press only after the panel has faded in, which is done by 1.1 s.
  engine().RunFor(1.1);
  screens.successButton->Press();
  EXPECT_EQ(race::SessionInfo::Instance().PlayerData.Coins, 50);
  // Switched off by the press itself, so the reward cannot be banked a second time during the wait
  // before the reset.
  EXPECT_FALSE(screens.successButton->interactable);
  // The reset is due 1.5 s after the press: none at 1.4 s, one at 1.6 s.
  engine().RunFor(1.4);
  EXPECT_EQ(resets, 0);
  engine().RunFor(0.2);
  EXPECT_EQ(resets, 1);
  EXPECT_FALSE(screens.successPanel->shown());
  // Banked and saved: a fresh start reads the coins back.
  Restart();
  // Restart destroyed the session, so the coins seen next can come only from the save file. The
  // screens of the old engine must not be used from here on.
  race::SessionInfo::Instance().Load();
  EXPECT_EQ(race::SessionInfo::Instance().PlayerData.Coins, 50);
}

// Unlike a win there is no reward and no wait: the reset has run by the time Press returns.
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
  // Takes the level as the player reads it, counted from 1. The label is not touched until a
  // reset, so it still says LEVEL 1 on the next line.
  race::SessionInfo::Instance().ForceLevelChangeSpecific(7);
  EXPECT_EQ(screens.levelGauge->LevelText->text, "LEVEL 1");
  race::GameEventManager::Reset();
  EXPECT_EQ(screens.levelGauge->LevelText->text, "LEVEL 7");
}

TEST_F(ScreensTest, TurningHapticsOnPlaysOneLightHapticAfterSavingAndOffPlaysNone) {
  race::SessionInfo::Instance().ToggleHaptic(false);
  // The saved setting and the widget must both start as off, or the first click would not mean on.
  screens.hapticToggle->Initialize(false);
  const size_t before = HapticsPlayed().size();
  // The setting has to be saved before the haptic is asked for, because HapticController stays
  // silent while the saved setting is off.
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

// On the first level the idle overlay stays through Play; on a later one it fades out within 0.2 s
// and the shop button is locked. The bank overlay is hidden while racing and appears with the
// result.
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
  // Hides without a fade, and the hiding outlasts a reset: the overlay is still transparent 0.3 s
  // after the next one.
  screens.idleOverlay->ForceHide(true);
  EXPECT_FLOAT_EQ(screens.idleOverlay->fader()->alpha, 0.0f);
  race::GameEventManager::Reset();
  engine().RunFor(0.3);
  EXPECT_FLOAT_EQ(screens.idleOverlay->fader()->alpha, 0.0f);
}

// Levels here count from 0, so 3 is the fourth level and the last where a result clears the hint
// and the hand. On level 4 both are left alone.
TEST_F(ScreensTest, TheHintIsClearedOnlyUpToTheFourthLevel) {
  struct Case {
    int level;
    bool cleared;
  };
  for (Case c : {Case{0, true}, Case{3, true}, Case{4, false}}) {
    SCOPED_TRACE(c.level);
    // The call counts levels from 1, hence the + 1.
    race::SessionInfo::Instance().ForceLevelChangeSpecific(c.level + 1);
    race::GameEventManager::Play();
    screens.tutorial->ShowText("HINT");
    engine().RunFor(0.3);
    screens.tutorial->ShowHand(true);
    ASSERT_TRUE(screens.tutorial->hintRunning());
    race::GameEventManager::BroadcastResult(true);
    // Now 0.7 s into a hint that lasts 1.5 s, so one that was not cleared must still be running.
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
    // Lets a hint that was not cleared run out, so that it does not reach into the next case.
    engine().RunFor(2.0);
  }
}

// The second text starts the full 1.5 s again: still there at 1.4 s, gone at 1.6 s. Had the first
// timing gone on, the hint would have vanished 0.9 s after the second call.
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

// The gesture is two taps in the bottom left corner, then two in the bottom right. step() counts
// the taps matched so far and returns to 0 when the panel opens.
TEST_F(ScreensTest, TheAdminGestureOpensThePlaceholderOnlyInSequence) {
  const float w = static_cast<float>(eng::Screen::width());
  const eng::Vec2 left(10, 10), right(w - 10, 10), middle(w / 2, 10), above(10, w * 0.3f);
  race::MyUiManager* m = screens.manager;
  // The two lefts give 1 and 2, the middle is ignored without losing progress, and the right gives
  // 3.
  for (eng::Vec2 p : {left, left, middle, right}) m->CheckForAdminPanel(p);
  EXPECT_EQ(m->step(), 3);
  // This tap is on the left but too high up, at 0.3 of the screen width, and it throws away the
  // three steps.
  m->CheckForAdminPanel(above);
  EXPECT_EQ(m->step(), 0);
  // A right after a single left is out of order: the count goes to 1 and back to 0.
  for (eng::Vec2 p : {left, right}) m->CheckForAdminPanel(p);
  EXPECT_EQ(m->step(), 0);
  EXPECT_FALSE(screens.adminPanel->activeSelf());
  for (eng::Vec2 p : {left, left, right, right}) m->CheckForAdminPanel(p);
  EXPECT_TRUE(screens.adminPanel->activeSelf());
  EXPECT_EQ(m->step(), 0);
}

TEST_F(ScreensTest, TheGestureWorksWithRealTaps) {
  const float w = static_cast<float>(eng::Screen::width());
  // The same four taps sent through the input queue. Press and release each get their own frame,
  // so the two taps at one place are seen as separate.
  for (float x : {10.0f, 10.0f, w - 10, w - 10}) {
    eng::Input::QueueTouch(0, eng::TouchPhase::Began, eng::Vec2(x, 10));
    engine().RunFrames(1);
    eng::Input::QueueTouch(0, eng::TouchPhase::Ended, eng::Vec2(x, 10));
    engine().RunFrames(1);
  }
  EXPECT_TRUE(screens.adminPanel->activeSelf());
}

// The button is due 30 s after SetupLevel: still at scale 0 after 29.5 s, full size and pressable
// at 30.5 s. ClearLevel locks it at once and shrinks it within 0.3 s.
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

// Four results but two sounds: the first win and the first loss play, the second win is stopped by
// WinSound, and the second loss by the sound switch.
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


TEST_F(ScreensTest, AtTheEndAResultPanelIsTheOnlyThingInFrontOfTheRace) {
  // On the first level the idle overlay stays up through the race, with its pieces; the how-to
  // line goes with the first touch.
  race::GameEventManager::Play();
  EXPECT_TRUE(screens.idleOverlay->currentlyShowing());
  EXPECT_FALSE(screens.howToPlay->activeSelf());
  EXPECT_FLOAT_EQ(screens.idlePieces->alpha, 1.0f);
  race::GameEventManager::BroadcastResult(true);
  engine().RunFor(1.1);
  EXPECT_TRUE(screens.successPanel->shown());
  // The overlay still counts as shown; its pieces are just not drawn, nor pressed, behind the panel.
  EXPECT_TRUE(screens.idleOverlay->currentlyShowing());
  EXPECT_FLOAT_EQ(screens.idlePieces->alpha, 0.0f);
  EXPECT_FALSE(screens.idlePieces->blocksRaycasts);
  race::GameEventManager::Reset();
  // The pieces return within 0.3 s of the reset, together with the how-to line.
  engine().RunFor(0.3);
  EXPECT_FLOAT_EQ(screens.idlePieces->alpha, 1.0f);
  EXPECT_TRUE(screens.idlePieces->blocksRaycasts);
  EXPECT_TRUE(screens.howToPlay->activeSelf());
}

TEST_F(ScreensTest, WhatStaysUpThroughARaceKeepsToTheTopOfAPhoneScreen) {
  // On a 540 x 960 screen the finish banner shows in the middle and the thumb steers in the
  // lower half: the switches, the shop and the between-level button sit in the top seventh.
  eng::Screen::SetSize(540, 960);
  // Gives the canvases a frame at the new size before anything is measured.
  engine().RunFrames(1);
  eng::ui::RectTransform* pieces[] = {screens.hapticToggle->GetComponent<eng::ui::RectTransform>(),
                                      screens.soundToggle->GetComponent<eng::ui::RectTransform>(),
                                      screens.shopButton->GetComponent<eng::ui::RectTransform>(),
                                      screens.skipButton->GetComponent<eng::ui::RectTransform>()};
  for (eng::ui::RectTransform* rt : pieces) {
    // Brings the layout of the piece and its parents up to date; the corners read below depend on
    // it.
    eng::ui::LayoutChain(*rt);
    eng::Vec3 c[4];
    rt->GetWorldCorners(c);
    // The top seventh starts at 960 * 6 / 7, about 823. The lower of the two left corners is the
    // bottom edge, so the whole piece must lie above that line.
    EXPECT_GE(std::min(c[0].y, c[1].y), 960.0f * 6.0f / 7.0f) << rt->gameObject().name();
    EXPECT_GE(c[0].x, 0.0f) << rt->gameObject().name();
    EXPECT_LE(c[2].x, 540.0f) << rt->gameObject().name();
  }
}

// The summary needs real racers with positions, so this fixture builds the screens over the course
// and not over an empty scene.
class FailSummaryTest : public CourseTest {
 protected:
  FailSummaryTest() { screens = race::BuildGameScreens(); }
  race::GameScreens screens;
};

TEST_F(FailSummaryTest, TheFailPanelNamesTheWinnerInItsColourAndTheHumansPlace) {
  // Where the race left them when the winner crossed the line: the human is fourth.
  const float z[] = {100, 200, 150, 50, 120};
  for (size_t i = 0; i < course.racers.size(); ++i) {
    // The transform and the physics body are both moved, so that they agree when the next frame
    // runs.
    Body(course.racers[i])->transform().SetPosition(eng::Vec3(0, 0, z[i]));
    Body(course.racers[i])->body()->SetPosition(eng::Vec3(0, 0, z[i]));
  }
  engine().RunFrames(1);
  race::PersonManager* blue = course.racers[1];
  // The place comes from how far along z each racer is: 200, 150 and 120 are ahead of the human's
  // 100, and 50 is behind, which makes fourth.
  race::GameEventManager::BroadcastWinnerDecided(blue);
  race::RaceSummary* summary = screens.raceSummary;
  EXPECT_EQ(summary->WinnerText->text, "BLUE WON");
  EXPECT_EQ(summary->PlaceText->text, "YOU CAME 4TH");
  EXPECT_EQ(summary->WinnerBadge->color, blue->PlayerVisualData->UiColor);
  EXPECT_EQ(summary->WinnerText->color, eng::Color(1, 1, 1, 1));
  // On the light yellow badge the name is written in ink.
  summary->OnWinner(course.racers[3]);
  EXPECT_EQ(summary->WinnerText->text, "YELLOW WON");
  EXPECT_LT(summary->WinnerText->color.r, 0.5f);
  // The argument is the winner. With the human passed in, the place is 1, although by position he
  // is still fourth.
  EXPECT_EQ(race::RaceSummary::HumanPlace(course.human), 1);
}

// 11, 12 and 13 take TH in spite of their last digit, while 21 goes back to ST.
TEST(RaceSummaryText, PlacesReadAsOrdinals) {
  const std::pair<int, const char*> cases[] = {{1, "1ST"}, {2, "2ND"}, {3, "3RD"}, {4, "4TH"},
                                               {11, "11TH"}, {12, "12TH"}, {13, "13TH"}, {21, "21ST"}};
  for (auto [place, text] : cases) EXPECT_EQ(race::RaceSummary::Ordinal(place), text);
}

// After 1001 clips the list holds just kRecentPlayed of them. The oldest are dropped, so the
// newest, "win", is at the back.
TEST_F(ScreensTest, ThePlayedListKeepsOnlyTheRecentClips) {
  for (int i = 0; i < 1000; ++i) screens.sounds->Play("pickup");
  screens.sounds->Play("win");
  ASSERT_EQ(screens.sounds->played().size(), race::GameSounds::kRecentPlayed);
  EXPECT_EQ(screens.sounds->played().back(), "win");
}

}  // namespace
