/*
 * Tests the manager that decides when the start, end and admin screens show and what else happens
 * then: pausing, saving, starting a new game and reporting the visit. Results are read from its
 * flags, the log, the recorded events and the saved preferences. Several tests depend on exact
 * frames, because the save after an end screen waits for the next frame and is dropped if the
 * screen closes before that.
 */
#include "template/ui/core_ui_manager.h"

#include "engine/core/log.h"
#include "template/services/save_manager.h"
#include "template/services/options.h"

#include "template_ui_test.h"

using tpl::EnumGamestatTypeStd;
using tpl::InfoGamestat;

namespace {

class CoreUIManagerTest : public TemplateUiTest {};

TEST_F(CoreUIManagerTest, TheFrameInitialisesTheInterfaceAtStartUp) {
  events = std::make_shared<MenuRecordingEvents>();
  Build(events);
  parts = tpl::BuildTemplateCanvas();
  // The manager has to be in place before the first frame runs, because start-up is what
  // initialises it. That is why this test assembles the parts by hand.
  core->UIManager = parts.uiManager;
  // Start-up takes several frames. The limit of 20 turns a start-up that never ends into a failed
  // assertion instead of a hang.
  for (int i = 0; i < 20 && !core->hasGameLoaded(); ++i) engine_->RunFrames(1);
  ASSERT_TRUE(core->hasGameLoaded());
  // Only an initialised manager knows the game whose event manager reports the visit.
  EXPECT_TRUE(parts.uiManager->ShowStartScreen());
  EXPECT_EQ(events->Count("enter core_start_screen"), 1);
}

TEST_F(CoreUIManagerTest, TheStartScreenShowsOnce) {
  Up();
  eng::LogCapture log;
  EXPECT_TRUE(ui->ShowStartScreen());
  EXPECT_FALSE(ui->ShowStartScreen());
  // The second call is logged like the first but returns false and reports no new visit.
  EXPECT_EQ(log.Count(eng::LogLevel::Info, "Template-Show start screen"), 2);
  EXPECT_EQ(events->Count("enter core_start_screen"), 1);
  EXPECT_TRUE(ui->IsShowingStartScreen());
}

TEST_F(CoreUIManagerTest, PlayWithoutAStartScreenOnlyLogs) {
  Up();
  eng::LogCapture log;
  ui->OnClickPlay_TitleScreen();
  EXPECT_TRUE(log.Contains("Template-Click play"));
  EXPECT_FALSE(log.Contains("Template-Hide start screen"));
  EXPECT_EQ(events->Count("exit core_start_screen"), 0);
}

TEST_F(CoreUIManagerTest, TheDeathScreenWhileNotPlayingStartsANewGameInstead) {
  Up();
  const int before = game->newGames;
  // With no player in a level there is nothing to end, so the request is turned into a new game:
  // no end screen and no event.
  game->playing = false;
  ui->ShowDeathScreen(false);
  engine_->RunFrames(3);
  EXPECT_EQ(game->newGames, before + 1);
  EXPECT_FALSE(ui->IsShowingDeathScreen());
  EXPECT_EQ(events->Count("enter core_end_screen"), 0);
}

TEST_F(CoreUIManagerTest, TheGameIsSavedOneFrameAfterTheEndScreen) {
  Up();
  InfoGamestat::SetNewValueCurrent(EnumGamestatTypeStd::Score, 30);
  // The maximum is what gets saved. Its key is fetched up front so that the preference can be read
  // directly, without going through the statistic.
  const std::string key = InfoGamestat::GetGameStat(EnumGamestatTypeStd::Score)->KeySaveValueMax();
  ui->ShowDeathScreen(false);
  EXPECT_TRUE(ui->IsShowingDeathScreen());
  EXPECT_TRUE(core->IsPaused());
  EXPECT_EQ(InfoGamestat::GetValueCurrent(EnumGamestatTypeStd::Score), 30);
  // The save happens in this frame although the game is already paused, so it must not depend on
  // game time running.
  engine_->RunFrames(1);
  EXPECT_FLOAT_EQ(eng::PlayerPrefs::GetFloat(key, 0), 30.0f);
  EXPECT_TRUE(cm->EndObjectSpawned->transform().GetChild(1)->gameObject().activeSelf());
}

TEST_F(CoreUIManagerTest, AnEndScreenClosedInItsOwnFrameIsNotSaved) {
  Up();
  InfoGamestat::SetNewValueCurrent(EnumGamestatTypeStd::Score, 30);
  const std::string key = InfoGamestat::GetGameStat(EnumGamestatTypeStd::Score)->KeySaveValueMax();
  ui->ShowDeathScreen(true);
  // Closing the screen in the same call sequence cancels the waiting save. Two frames are then
  // run, one more than a save needs, to be sure that it does not come late.
  ui->HideDeathScreen();
  engine_->RunFrames(2);
  EXPECT_NE(eng::PlayerPrefs::GetFloat(key, 0), 30.0f);
  EXPECT_EQ(InfoGamestat::GetValueCurrent(EnumGamestatTypeStd::Score), 30);
}

TEST_F(CoreUIManagerTest, WithoutAnEndScreenTheDeathScreenHidesAtOnceWithoutPauseOrSave) {
  Up({.endScreen = false});
  InfoGamestat::SetNewValueCurrent(EnumGamestatTypeStd::Score, 30);
  // False tells the caller that there is nothing to show. ShowDeathScreen then goes straight on to
  // hiding, which is why an exit is reported while neither the pause nor the save takes place.
  EXPECT_FALSE(cm->ShowScreenEnd(false, true));
  ui->ShowDeathScreen(true);
  EXPECT_FALSE(ui->IsShowingDeathScreen());
  EXPECT_FALSE(core->IsPaused());
  engine_->RunFrames(2);
  EXPECT_EQ(InfoGamestat::GetValueCurrent(EnumGamestatTypeStd::Score), 30);
  EXPECT_EQ(events->Count("exit core_end_screen"), 1);
}

TEST_F(CoreUIManagerTest, HidingNoDeathScreenOnlyLogs) {
  Up();
  eng::LogCapture log;
  ui->HideDeathScreen();
  EXPECT_TRUE(log.Contains("Template-Hide death screen"));
  EXPECT_EQ(events->Count("exit core_end_screen"), 0);
}

TEST_F(CoreUIManagerTest, AReleaseBuildHidesTheReadOutsAtEveryReset) {
  Up();
  auto* root = cm->CanvasObject->gameObject().GetComponent<eng::ui::RectTransform>();
  // The loop goes over the addresses of the three members because it assigns a new label to each
  // of them.
  for (auto* slot : {&ui->txtFPS, &ui->txtMemory, &ui->txtDebug})
    *slot = eng::ui::CreateUiObject("ReadOut", root)->gameObject().AddComponent<eng::ui::Text>();
  ui->Reset();
  EXPECT_TRUE(ui->txtFPS->gameObject().activeSelf());
  core->GameOptions()->isRelease = true;
  ui->Reset();
  for (auto* label : {ui->txtFPS.get(), ui->txtMemory.get(), ui->txtDebug.get()})
    EXPECT_FALSE(label->gameObject().activeSelf());
  // Something may switch a read-out back on later. Showing it again by hand proves that every
  // Reset hides it, not just the first one.
  ui->txtDebug->gameObject().SetActive(true);
  ui->Reset();
  EXPECT_FALSE(ui->txtDebug->gameObject().activeSelf());
}

/// The admin screen as the interface sees it.
class FakeAdmin : public tpl::AdminPanelLink {
  ENGINE_COMPONENT(FakeAdmin)
 public:
  void Init(tpl::CoreGameManager* g) override { game = g; }
  bool IsPanelOpen() const override { return open; }
  tpl::CoreGameManager* game = nullptr;
  bool open = false;
};

TEST_F(CoreUIManagerTest, InitHandsTheGameToTheAdminScreen) {
  Up();
  auto* admin = eng::GameObject::Create("Admin")->AddComponent<FakeAdmin>();
  EXPECT_FALSE(ui->IsAdminPanelOpen());
  ui->AdminPanel = admin;
  ui->Init(core);
  EXPECT_EQ(admin->game, core);
  admin->open = true;
  EXPECT_TRUE(ui->IsAdminPanelOpen());
  // The fake still says it is open when it is destroyed, so the false afterwards comes from the
  // reference noticing that its object is gone.
  eng::Destroy(&admin->gameObject());
  engine_->RunFrames(1);
  EXPECT_FALSE(ui->IsAdminPanelOpen());
}

}  // namespace
