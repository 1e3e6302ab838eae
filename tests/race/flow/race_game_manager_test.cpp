/*
 * Checks how the race feeds the template frame: play time, level, game and death statistics, level
 * events, the UI manager and the character's position. Races are driven by Play, BroadcastResult
 * and Reset or by the conductor's level changes, and the outcome is read back from the statistics,
 * the stored preferences and a recording event manager. The first fixture builds the whole frame
 * and waits for its load, while the second needs just a scene with racers.
 */
#include "race/flow/race_game_manager.h"

#include "race/flow/my_game_manager.h"
#include "race/flow/player_tracker.h"
#include "race/screens/game_screens_builder.h"
#include "race/screens/my_ui_manager.h"
#include "template/frame/core_game_manager.h"
#include "template/services/core_data.h"
#include "template/services/gamestat.h"

#include "../race_scene_fixture.h"

#include <algorithm>

using race::GameEventManager;
using tpl::EnumGamestatTypeStd;
using tpl::InfoGamestat;

namespace {

// Takes the place of the frame's event sender and keeps application and level events as text in
// call order, so a test can compare the whole sequence. A win and a loss give different entries;
// user status and tracking calls leave no trace.
class RecordingEvents : public tpl::FrameEventManager {
 public:
  void Init(tpl::CoreGameManager&, bool) override {}
  void SendApplicationStartEvent(int) override { calls.push_back("application_start"); }
  void SendUserStatusEvent(int) override {}
  void SendStartLevelEvent() override { calls.push_back("start_level"); }
  void SendEndLevelEvent(bool win) override { calls.push_back(win ? "end_level win" : "end_level lost"); }
  void EnableTrackingTransparency(bool) override {}
  std::vector<std::string> calls;
};

class RaceGameManagerTest : public RaceTest {
 protected:
  RaceGameManagerTest() {
    race::SessionInfo::Instance().Load();
    conductor = eng::GameObject::Create("GameManager")->AddComponent<race::MyGameManager>();
    tpl::EventKitParts kit;
    kit.startSessionPinger = false;
    // The kit is moved into the frame below, so the fixture keeps its own shared pointer to read
    // the calls later.
    kit.eventManager = events;
    manager = race::BuildRaceTemplateFrame(std::move(kit));
    for (int i = 0; i < 20 && !Frame()->hasGameLoaded(); ++i) engine().RunFrames(1);
    // Events sent while the frame was loading are dropped, so a test sees just those it causes
    // itself.
    events->calls.clear();
  }
  ~RaceGameManagerTest() override { race::SetTemplateFrameProvider(nullptr); }
  static tpl::CoreGameManager* Frame() { return tpl::CoreGameManager::Instance(); }
  static float Current(EnumGamestatTypeStd t) { return InfoGamestat::GetValueCurrent(t); }
  static float Persistent(EnumGamestatTypeStd t) { return InfoGamestat::GetValueCurrentPersistent(t); }
  // Reads the preference stored under the statistic's own key. The fallback of -100 means that
  // nothing was written, and no expected value comes near it.
  static float Stored(EnumGamestatTypeStd t) {
    return eng::PlayerPrefs::GetFloat(InfoGamestat::GetGameStat(t)->KeySaveValueCurrentPersistent(), -100);
  }

  std::shared_ptr<RecordingEvents> events = std::make_shared<RecordingEvents>();
  race::MyGameManager* conductor;
  race::RaceGameManager* manager;
};

TEST_F(RaceGameManagerTest, PlayTimeRunsOnlyWhileARaceIsUnderWay) {
  ASSERT_TRUE(Frame()->hasGameLoaded());
  EXPECT_EQ(Frame()->GameManagerSpecific.get(), manager);
  engine().RunFrames(30);
  EXPECT_EQ(Current(EnumGamestatTypeStd::TimePlayedSecs), 0);
  EXPECT_EQ(Frame()->StoppedAt, "instance null or loading");
  GameEventManager::Play();
  // These 60 frames come to 1.0 s, so a frame steps 1/60 s; the 30 frames before Play must have
  // added nothing.
  engine().RunFrames(60);
  EXPECT_NEAR(Current(EnumGamestatTypeStd::TimePlayedSecs), 1.0, 1e-3);
  EXPECT_EQ(Frame()->GameManagerSpecific->GetNbMaxLevel(), 0);
}

TEST_F(RaceGameManagerTest, TheFrameReachesTheRaceScreensThroughTheTemplatesUiManager) {
  // The screens are built after the frame has loaded, so the frame must be able to find a UI
  // manager that appears late.
  race::GameScreens screens = race::BuildGameScreens();
  EXPECT_EQ(Frame()->uiManagerSpecific(), screens.manager);
  // The template's calls leave the race's panels alone.
  Frame()->uiManagerSpecific()->Init(Frame());
  EXPECT_TRUE(Frame()->uiManagerSpecific()->ShowStartScreen());
  EXPECT_EQ(static_cast<tpl::BaseUIManager*>(screens.manager)->Game(), Frame());
}

TEST_F(RaceGameManagerTest, AMidRaceSaveKeepsTheRaceRunningAndAResultSaveEndsIt) {
  GameEventManager::Play();
  engine().RunFrames(60);
  // The switch saves the session, and that save reaches the frame in mid-race: the statistics are
  // stored, but the current value stays at 1.0 and is not reset.
  race::SessionInfo::Instance().ToggleHaptic(false);
  EXPECT_NEAR(Current(EnumGamestatTypeStd::TimePlayedSecs), 1.0, 1e-3) << "the haptics switch does not end the game";
  EXPECT_NEAR(Stored(EnumGamestatTypeStd::TimePlayedSecs), 1.0, 1e-3) << "but the statistics are written";
  engine().RunFrames(60);
  GameEventManager::BroadcastResult(true);
  EXPECT_EQ(Current(EnumGamestatTypeStd::TimePlayedSecs), 0) << "the result's save starts over";
  // One second before the switch and one after it make 2.0, so the save in between neither loses
  // nor doubles the first second.
  EXPECT_NEAR(InfoGamestat::GetValueCumulated(EnumGamestatTypeStd::TimePlayedSecs), 2.0, 1e-3);
  EXPECT_NEAR(Stored(EnumGamestatTypeStd::TimePlayedSecs), 2.0, 1e-3);
  EXPECT_EQ(Stored(EnumGamestatTypeStd::Level), 1);
}

TEST_F(RaceGameManagerTest, ALostRaceIsReportedLostAndStillMovesTheLevel) {
  GameEventManager::Play();
  GameEventManager::BroadcastResult(false);
  EXPECT_EQ(events->calls, (std::vector<std::string>{"end_level lost"}));
  // The level rises from 0 to 1 on a loss too, in step with the session's own number.
  EXPECT_EQ(Persistent(EnumGamestatTypeStd::Level), 1);
  EXPECT_EQ(Persistent(EnumGamestatTypeStd::Death), 1);
  EXPECT_EQ(race::SessionInfo::Instance().LevelNumber, Frame()->RealLevel()) << "the two level counters agree";
}

TEST_F(RaceGameManagerTest, EveryRaceIsOneGameWhicheverWayTheLevelIsLeft) {
  // The fail panel's try-again: a hub reset after the result.
  GameEventManager::Play();
  GameEventManager::BroadcastResult(false);
  GameEventManager::Reset();
  engine().RunFrames(2);
  // The between-level button: the transition's reset and its new game make one game.
  GameEventManager::Play();
  GameEventManager::BroadcastResult(true);
  conductor->NextLevel(true);
  engine().RunFor(0.1);
  // A forced level change in mid-race: the race is abandoned, a new one starts.
  GameEventManager::Play();
  // The abandoned race sends no end_level entry, so this step adds just one more start_level.
  conductor->ForceLevelChange(1);
  engine().RunFor(0.1);
  EXPECT_EQ(events->calls, (std::vector<std::string>{"end_level lost", "start_level", "end_level win", "start_level",
                                                     "start_level"}));
  // The three start_level events and the game already open when recording began make four.
  EXPECT_EQ(Persistent(EnumGamestatTypeStd::NbGames), 4);
  EXPECT_EQ(Frame()->RealLevel(), race::SessionInfo::Instance().LevelNumber) << "the forced change is followed";
  // The loss, the win and the forced step each add one level: 0 + 1 + 1 + 1 = 3.
  EXPECT_EQ(Frame()->RealLevel(), 3);
}

}  // namespace

namespace {

class RaceGameManagerSceneTest : public RaceSceneTest {};

TEST_F(RaceGameManagerSceneTest, TheCharactersPositionIsTheHumansAndNoRosterMeansTheOrigin) {
  auto* manager = eng::GameObject::Create("RaceGameManager")->AddComponent<race::RaceGameManager>();
  EXPECT_EQ(manager->PosChar(), eng::Vec3(0.0f));
  race::PersonManager* human = MakeRacer(true, eng::Vec3(3, 0, 7), 0);
  race::PersonManager* opponent = MakeRacer(false, eng::Vec3(-3, 0, 9), 1);
  // Created inactive so that Players is filled before the tracker is switched on.
  auto* trackerObj = eng::GameObject::CreateInactive("PlayerTracker");
  auto* tracker = trackerObj->AddComponent<race::PlayerTracker>();
  // The opponent stands first, so simply taking the first entry would give the wrong racer.
  tracker->Players = {opponent, human};
  trackerObj->SetActive(true);
  // The body is moved away from its spawn point (3, 0, 7), so the expected position can come only
  // from where the body is now.
  human->StickmanController->transform().SetPosition(eng::Vec3(4, 0, 12));
  EXPECT_EQ(manager->PosChar(), eng::Vec3(4, 0, 12));
  race::SetTemplateFrameProvider(nullptr);
}

}  // namespace
