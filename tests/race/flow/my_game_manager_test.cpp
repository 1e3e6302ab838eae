/*
 * Checks the level transitions of MyGameManager as seen from outside. A probe object subscribes to
 * the hub's clear, setup and reset events and records them, while the tests create a manager,
 * request a level and advance engine time. A transition clears at once, waits, then sets up,
 * resets and reports the level to analytics. While one is pending, further requests are dropped.
 */
#include "race/flow/my_game_manager.h"

#include "engine/tween/tween.h"
#include "race/flow/template_frame.h"

#include "../race_test.h"

using race::GameEventManager;
using race::MyGameManager;
using race::SessionInfo;

namespace {
// Serves only as the owner of the fixture's subscriptions.
class Probe : public eng::Behaviour {
  ENGINE_COMPONENT(Probe)
};
}  // namespace

class MyGameManagerTest : public RaceTest {
 protected:
  MyGameManagerTest() {
    probe = eng::GameObject::Create("probe")->AddComponent<Probe>();
    // Stores the time of each setup instead of a count, so that a test can measure the delay.
    GameEventManager::OnSetupLevel.Subscribe(probe, [this](bool) { setups.push_back(eng::Time::time()); });
    GameEventManager::OnReset.Subscribe(probe, [this] { ++resets; });
    GameEventManager::OnClearLevel.Subscribe(probe, [this](bool) { ++clears; });
  }
  // The provider set by a test refers to a frame local to that test, so it must not stay installed
  // for the next one.
  ~MyGameManagerTest() override { race::SetTemplateFrameProvider(nullptr); }
  MyGameManager* Make() { return eng::GameObject::Create("GameManager")->AddComponent<MyGameManager>(); }

  Probe* probe;
  std::vector<float> setups;
  int resets = 0, clears = 0;
};

TEST_F(MyGameManagerTest, StartUpLoadsTheSaveAndSetsTheFrameRate) {
  race::SessionInfo::Instance();  // made before: the load must still happen in Awake
  // Start-up is exercised without a save file on disk.
  std::filesystem::remove(SavePath());
  eng::LogCapture log;
  MyGameManager* gm = Make();
  EXPECT_TRUE(log.Contains("GameController: Awake()"));
  EXPECT_EQ(eng::Application::targetFrameRate(), 60);
  EXPECT_EQ(AnalyticsCalls("Initialize").size(), 1u);
  EXPECT_EQ(MyGameManager::Instance(), gm);
  engine().RunFrames(1);
  EXPECT_TRUE(log.Contains("GameController: Start()"));
}

TEST_F(MyGameManagerTest, NextLevelWaitsItsDelayThenSetsUpResetsAndReports) {
  struct Case {
    bool noDelay;
    float wait;
  };
  // Each case gets its own manager, and the counters go back to zero at the end of the loop, so
  // the expected single events hold for both.
  for (Case c : {Case{true, 0.01f}, Case{false, 3.1f}}) {
    setups.clear();
    MyGameManager* gm = Make();
    float t0 = eng::Time::time();
    gm->NextLevel(c.noDelay);
    EXPECT_EQ(clears, 1);
    EXPECT_TRUE(gm->transitionPending());
    engine().RunFor(c.wait - 0.05);
    EXPECT_TRUE(setups.empty()) << c.wait;
    engine().RunFor(0.2);
    ASSERT_EQ(setups.size(), 1u);
    // The transition can only finish on a frame, so the measured delay may differ slightly from
    // the nominal one.
    EXPECT_NEAR(setups[0] - t0, c.wait, 0.04f);
    EXPECT_EQ(resets, 1);
    EXPECT_FALSE(gm->transitionPending());
    EXPECT_EQ(AnalyticsCalls().back().args.at(2), "Level_0001");
    eng::DestroyImmediate(&gm->gameObject());
    clears = 0;
    resets = 0;
  }
}

TEST_F(MyGameManagerTest, ForcedChangesDuringATransitionAreDropped) {
  MyGameManager* gm = Make();
  gm->NextLevel(false);
  // One second is well inside the 3.1 s wait, so both forced changes arrive while the transition
  // is pending.
  engine().RunFor(1.0);
  eng::LogCapture log;
  gm->ForceLevelChange(3);
  gm->ForceLevelChangeSpecific(9);
  // The dropped calls are still logged, although they leave the level number at 0.
  EXPECT_EQ(log.Count(eng::LogLevel::Info, "GameController: ForceLevelChange("), 2);
  EXPECT_EQ(SessionInfo::Instance().LevelNumber, 0);
  // Brings the total to 4 s, past the end of the first transition.
  engine().RunFor(3.0);
  EXPECT_EQ(setups.size(), 1u) << "no second transition";
  EXPECT_EQ(clears, 1);
}

TEST_F(MyGameManagerTest, ForcedLevelIsTheOneReported) {
  MyGameManager* gm = Make();
  gm->ForceLevelChangeSpecific(12);
  engine().RunFor(0.1);
  EXPECT_EQ(AnalyticsCalls().back().args,
            (std::vector<std::string>{"Start", eng::Application::version(), "Level_0012"}));
  // Twenty levels back from 12 would be -8; the report stops at the first level.
  gm->ForceLevelChange(-20);
  engine().RunFor(0.1);
  EXPECT_EQ(AnalyticsCalls().back().args.at(2), "Level_0001");
}

TEST_F(MyGameManagerTest, NewGameGoesToTheTemplateRootOnlyWhenOneExists) {
  struct Frame : race::TemplateFrame {
    int newGames = 0;
    void OnNewGame() override { ++newGames; }
    void CompletedLevel(int) override {}
    void FailedLevel(int) override {}
    void SaveAllToLocalSave() override {}
  } frame;
  MyGameManager* gm = Make();
  gm->NextLevel(true);
  engine().RunFor(0.1);
  EXPECT_EQ(resets, 1) << "without a root the transition still completes";
  // From here on the manager can find a root; the transition above ran without one, so only the
  // second new game is counted.
  race::SetTemplateFrameProvider([&] { return &frame; });
  gm->NextLevel(true);
  engine().RunFor(0.1);
  EXPECT_EQ(frame.newGames, 1);
}

TEST_F(MyGameManagerTest, ResetLogsAndRaisesTheHubReset) {
  MyGameManager* gm = Make();
  eng::LogCapture log;
  gm->Reset();
  EXPECT_TRUE(log.Contains("GameController: Reset()"));
  EXPECT_EQ(resets, 1);
}
