/*
 * Drives the in-game canvas through its manager and reads the result from the widgets. Score,
 * level, coins and progress do not jump to a new value but run to it over about sixty frames, so
 * 30 frames land half way and 61 are past the end. Other tests cover the safe area, the sound
 * switch and the settings screen. The last two follow the start, tutorial, play and end screens
 * through the animator, once by direct calls and once by taps on screen.
 */
#include "template/ui/canvas_manager.h"

#include "engine/core/log.h"
#include "engine/input/input.h"
#include "engine/ui/geometry.h"
#include "engine/core/screen.h"
#include "engine/render/animator.h"
#include "engine/render/camera.h"

#include "template_ui_test.h"

using tpl::EnumGamestatTypeStd;
using tpl::InfoGamestat;
using tpl::UpdateType;

namespace {

class CanvasManagerTest : public TemplateUiTest {};

TEST_F(CanvasManagerTest, ASecondScoreWriteCountsFromTheStoredValueNotFromTheScreen) {
  Up();
  cm->SetScore(100);
  engine_->RunFrames(30);
  const int halfWay = std::stoi(ScoreText()->text);
  // A linear run from 0 to 100 stands near 50 here. The wide window only rules out a counter that
  // has not moved or has jumped straight to its target.
  EXPECT_GT(halfWay, 30);
  EXPECT_LT(halfWay, 70);
  // This write arrives while the first count is still running and has to replace it. If both went
  // on, the label would not settle on 50.
  cm->SetScore(50);
  engine_->RunFrames(1);
  // From 100 (what the first write stored) down to 50: one frame in, it still reads 100.
  EXPECT_EQ(ScoreText()->text, "100");
  engine_->RunFrames(60);
  EXPECT_EQ(ScoreText()->text, "50");
  EXPECT_FALSE(cm->IsCounting(UpdateType::Score));
  EXPECT_FLOAT_EQ(ScoreText()->transform().localScale().x, 1.0f);  // the pulse ends where it began
}

TEST_F(CanvasManagerTest, AProgressWriteDuringAFillGoesOnFromTheFillReached) {
  Up();
  cm->SetProgress(1.0f);
  engine_->RunFrames(30);
  const float reached = Fill()->fillAmount;
  EXPECT_NEAR(reached, 0.5f, 0.05f);
  // The new target lies below the fill reached, so the bar has to run backwards from about 0.5 to
  // 0.2. Starting from the stored 1.0, as the score does, would make it leap to nearly full in the
  // next frame.
  cm->SetProgress(0.2f);
  engine_->RunFrames(1);
  EXPECT_NEAR(Fill()->fillAmount, reached, 0.01f);
  engine_->RunFrames(60);
  EXPECT_FLOAT_EQ(Fill()->fillAmount, 0.2f);
  EXPECT_FLOAT_EQ(cm->Progress(), 0.2f);
}

TEST_F(CanvasManagerTest, BarsWithoutAFillOnlyStoreTheProgress) {
  for (int type : {1, 2}) {
    SCOPED_TRACE(type);
    Up({.levelBarType = type});
    cm->SetProgress(0.7f);
    // Seventy frames are more than a whole count needs, so a fill that was merely slow to start
    // would show up.
    engine_->RunFrames(70);
    EXPECT_FLOAT_EQ(cm->Progress(), 0.7f);
    EXPECT_FALSE(cm->IsCounting(UpdateType::Progress));
    EXPECT_FLOAT_EQ(Fill()->fillAmount, 0.0f);
    // The canvas and its manager are separate objects and both have to go. The frame after that
    // lets the destruction take effect before the next round builds a new pair.
    eng::Destroy(&cm->CanvasObject->gameObject());
    eng::Destroy(&cm->gameObject());
    engine_->RunFrames(1);
  }
}

TEST_F(CanvasManagerTest, TheScoreSitsInsideTheBarOfType2) {
  Up({.levelBarType = 2});
  cm->SetScore(12);
  engine_->RunFrames(61);
  // With this bar the score goes to the bar's own label 4, while the usual score label keeps its
  // initial 0.
  EXPECT_EQ(BarText(4)->text, "12");
  EXPECT_EQ(ScoreText()->text, "0");
}

TEST_F(CanvasManagerTest, ALevelChangeFrom4To5Shows5And6) {
  Up();
  cm->SetLevel(4);
  engine_->RunFrames(61);
  cm->SetLevel(5);
  engine_->RunFrames(30);
  // Half way through, the level is still being counted, so the change is animated like the score.
  // When it ends, the bar shows the current level on the left and the next one on the right.
  EXPECT_TRUE(cm->IsCounting(UpdateType::Level));
  engine_->RunFrames(31);
  EXPECT_EQ(BarText(1)->text, "5");
  EXPECT_EQ(BarText(3)->text, "6");
}

TEST_F(CanvasManagerTest, AResetShowsTheLevelReachedNotTheGamesOwnCount) {
  Up();
  InfoGamestat::SetNewValuePersistent(EnumGamestatTypeStd::Level, 4);
  InfoGamestat::SetNewValueCurrent(EnumGamestatTypeStd::Score, 70);
  // Reset takes the level from the persistent statistic and the score from the current one, and
  // both then count up on screen like any other write.
  cm->Reset();
  engine_->RunFrames(61);
  EXPECT_EQ(BarText(1)->text, "4");
  EXPECT_EQ(BarText(3)->text, "5");
  EXPECT_EQ(ScoreText()->text, "70");
}

TEST_F(CanvasManagerTest, CoinsCountUpWhileTheIconTurnsThreeTimes) {
  Up();
  cm->SetResources(300);
  engine_->RunFrames(30);
  // Three turns are 1080 degrees, so half the time gives about 540, which reads as 180 within a
  // single turn. Only "not zero" is checked, as the exact angle depends on the frame.
  const float turned = eng::EulerAngles(cm->Coins->transform().GetChild(0)->localRotation()).y;
  EXPECT_GT(turned, 0.0f);  // somewhere in the second of the three turns
  engine_->RunFrames(31);
  EXPECT_EQ(CoinText()->text, "300");
  EXPECT_NEAR(eng::EulerAngles(cm->Coins->transform().GetChild(0)->localRotation()).y, 0.0f, 0.5f);
}

TEST_F(CanvasManagerTest, TheCountersFollowTheStatisticsOnceTheGameStops) {
  Up();
  InfoGamestat::SetNewValueCurrent(EnumGamestatTypeStd::Score, 10);
  engine_->RunFrames(61);
  EXPECT_EQ(ScoreText()->text, "0");  // still playing: not listening yet
  game->running = false;
  // Gives the manager time to notice that the game has stopped. The 40 written afterwards reaches
  // the label, unlike the 10 written during play.
  engine_->RunFrames(2);
  InfoGamestat::SetNewValueCurrent(EnumGamestatTypeStd::Score, 40);
  InfoGamestat::AddToValueCurrent(EnumGamestatTypeStd::SoftCurrency, 25);
  engine_->RunFrames(61);
  EXPECT_EQ(ScoreText()->text, "40");
  // Compared with the statistic and not with 25, because the 25 is added to whatever balance was
  // there before.
  EXPECT_EQ(cm->Resources(), static_cast<int>(InfoGamestat::GetValueCurrent(EnumGamestatTypeStd::SoftCurrency)));
}

TEST_F(CanvasManagerTest, TheSafeAreaIsAppliedOnceAndLogged) {
  Up();
  auto* effects = eng::GameObject::Create("EffectCamera")->AddComponent<eng::Camera>();
  effects->orthographic = true;
  cm->EffectCamera = effects;
  eng::LogCapture log;
  // Size and safe area belong to the whole process, so they are remembered here and put back at
  // the end for the tests that follow.
  const int w = eng::Screen::width(), h = eng::Screen::height();
  const eng::Rect safe = eng::Screen::safeArea();
  eng::Screen::SetSize(1080, 2340);
  eng::Screen::SetSafeArea({0, 90, 1080, 2200});
  engine_->RunFrames(1);
  EXPECT_EQ(log.Count(eng::LogLevel::Info,
                      "New safe area applied to TemplateUI: x=0, y=90, w=1080, h=2200 on full extents w=1080, h=2340"),
            1);
  // The anchors are the safe area as fractions of the screen height: the lower edge is 90 / 2340,
  // about 0.038, and the upper edge is (90 + 2200) / 2340, about 0.979.
  EXPECT_NEAR(cm->Panel->anchorMin.y, 90.0f / 2340.0f, 1e-6);
  EXPECT_NEAR(cm->Panel->anchorMax.y, 2290.0f / 2340.0f, 1e-6);
  EXPECT_FLOAT_EQ(effects->orthographicSize, 1080.0f);
  log.Clear();
  // Setting an equal rectangle again must stay silent: what counts is whether the values differ,
  // not whether the setter was called.
  eng::Screen::SetSafeArea({0, 90, 1080, 2200});
  engine_->RunFrames(3);
  EXPECT_EQ(log.Count(eng::LogLevel::Info, "New safe area"), 0);
  eng::Screen::SetSize(w, h);
  eng::Screen::SetSafeArea(safe);
}

TEST_F(CanvasManagerTest, TheSoundSwitchTwiceIsBackOnAtFullVolume) {
  Up();
  engine_->RunFrames(1);
  ASSERT_TRUE(cm->IsSoundOn());
  cm->ClickSound();
  EXPECT_FALSE(cm->IsSoundOn());
  EXPECT_EQ(cm->SoundIcon->sprite, cm->SoundOff);
  EXPECT_FLOAT_EQ(core->SaveManager->VolumeSFX(), 0.0f);
  cm->ClickSound();
  EXPECT_EQ(cm->SoundIcon->sprite, cm->SoundOn);
  EXPECT_FLOAT_EQ(core->SaveManager->VolumeSFX(), 1.0f);
}

TEST_F(CanvasManagerTest, TheSettingsScreenPausesAndReportsItsVisit) {
  Up();
  cm->ShowSettings();
  EXPECT_TRUE(cm->SettingsScreen->activeSelf());
  // Showing the settings pauses the game and hiding them resumes it, and each visit reports one
  // enter and one exit.
  EXPECT_TRUE(core->IsPaused());
  cm->HideSettings();
  EXPECT_FALSE(cm->SettingsScreen->activeSelf());
  EXPECT_FALSE(core->IsPaused());
  EXPECT_EQ(events->Count("enter settings"), 1);
  EXPECT_EQ(events->Count("exit settings"), 1);
}

TEST_F(CanvasManagerTest, TheScreensComeAndGoThroughTheAnimator) {
  Up();
  eng::Animator* animator = cm->CanvasAnimator();
  ASSERT_NE(animator, nullptr);
  eng::GameObject* start = cm->StartObjectSpawned.get();
  eng::GameObject* tuto = cm->TutoObjectSpawned.get();
  eng::GameObject* end = cm->EndObjectSpawned.get();

  EXPECT_TRUE(ui->ShowStartScreen());
  engine_->RunFor(0.5f);
  EXPECT_TRUE(animator->IsInState("Start"));
  EXPECT_TRUE(start->activeSelf());
  EXPECT_FLOAT_EQ(Alpha(start), 1.0f);
  // The header stays active behind the start screen and is only faded out, so its alpha is what
  // tells whether it shows.
  EXPECT_FLOAT_EQ(Alpha(Header()), 0.0f);

  ui->OnClickPlay_TitleScreen();
  engine_->RunFrames(9);  // half way through the cross-fade: both on screen
  EXPECT_GT(Alpha(start), 0.2f);
  EXPECT_LT(Alpha(start), 0.8f);
  // The start screen slides down while it fades. A position strictly between the two bounds shows
  // that the movement is under way, neither waiting nor finished.
  EXPECT_GT(start->GetComponent<eng::ui::RectTransform>()->anchoredPosition.y, -250.0f);
  EXPECT_LT(start->GetComponent<eng::ui::RectTransform>()->anchoredPosition.y, -10.0f);
  engine_->RunFor(0.5f);
  EXPECT_TRUE(animator->IsInState("Tuto"));
  EXPECT_FALSE(start->activeSelf());  // switched off by the clip's end
  EXPECT_TRUE(tuto->activeSelf());
  EXPECT_FLOAT_EQ(Alpha(Header()), 1.0f);
  // The kind of tutorial reaches the animator as an integer parameter holding the value of the
  // enum.
  EXPECT_EQ(animator->GetInteger(tpl::CanvasManager::kShowTutoID), static_cast<int>(tpl::TutoType::Tap));

  cm->HideTuto();
  engine_->RunFor(0.5f);
  EXPECT_TRUE(animator->IsInState("Play"));
  EXPECT_FALSE(tuto->activeSelf());

  ui->ShowDeathScreen(true);
  engine_->RunFor(0.5f);
  EXPECT_TRUE(animator->IsInState("End"));
  EXPECT_TRUE(end->activeSelf());
  // Child 1 of the end screen is for a lost level and child 2 for a win, and only the matching one
  // is active.
  EXPECT_FALSE(end->transform().GetChild(1)->gameObject().activeSelf());
  EXPECT_TRUE(end->transform().GetChild(2)->gameObject().activeSelf());
  EXPECT_TRUE(core->IsPaused());

  ui->HideDeathScreen();
  engine_->RunFor(0.5f);
  EXPECT_FALSE(end->activeSelf());
  // Each screen was opened and closed once in this run, so any second report would mean that a
  // transition had fired twice.
  EXPECT_EQ(events->Count("enter core_start_screen"), 1);
  EXPECT_EQ(events->Count("exit core_start_screen"), 1);
  EXPECT_EQ(events->Count("enter core_end_screen"), 1);
  EXPECT_EQ(events->Count("exit core_end_screen"), 1);
}

TEST_F(CanvasManagerTest, ThePlayButtonTappedOnScreenStartsTheGameAndTheHeaderTakesTapsOnlyWhenShown) {
  Up();
  ui->ShowStartScreen();
  engine_->RunFor(0.5f);
  // Taps the way a player does. The layout is brought up to date first so that the position is
  // current, and press and release get a frame each so that the input system sees both edges.
  auto tap = [&](eng::Transform* target) {
    auto* rt = target->gameObject().GetComponent<eng::ui::RectTransform>();
    eng::ui::LayoutChain(*rt);
    const eng::Vec2 p = eng::ui::ScreenPositionOf(*rt);
    eng::Input::QueueMouseMove(p);
    eng::Input::QueueMouseButton(0, true);
    engine_->RunFrames(1);
    eng::Input::QueueMouseButton(0, false);
    engine_->RunFrames(1);
  };
  tap(&cm->SettingsButton->transform());  // faded out behind the start screen
  EXPECT_FALSE(cm->SettingsScreen->activeSelf());
  tap(cm->StartObjectSpawned->transform().Find("PlayButton"));
  EXPECT_FALSE(ui->IsShowingStartScreen());
  engine_->RunFor(0.5f);
  cm->HideTuto();
  engine_->RunFor(0.5f);
  // The same tap that did nothing behind the start screen now works, because the header is visible
  // again.
  tap(&cm->SettingsButton->transform());
  EXPECT_TRUE(cm->SettingsScreen->activeSelf());
}

}  // namespace
