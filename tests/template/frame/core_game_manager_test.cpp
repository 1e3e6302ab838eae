/*
 * Drives the frame's core manager with a test game through loading, pausing, level results, random
 * draws, trigger contacts, advancement reports, clearing the store and a scene reload. A test
 * builds the frame, runs engine frames until loading ends, acts on the core or the game, and then
 * reads the outcome from the shared statistics, the recorded event calls or the captured log.
 * Tests that must change something before loading is over call Build() and run the frames
 * themselves, while the others start from Loaded(). Time is counted in frames of 1/60 s, so 60
 * frames stand for one second.
 */
#include "template/frame/core_game_manager.h"

#include "engine/physics/collider.h"
#include "template/services/collider_link.h"

#include "../template_test.h"

#include <set>
#include <stdexcept>

using tpl::EnumGamestatTypeStd;
using tpl::InfoGamestat;

namespace {

class CoreGameManagerTest : public TemplateTest {};

TEST_F(CoreGameManagerTest, TheStartUpReportsInOrderAndTheUpdateIdlesUntilItEnds) {
  auto events = std::make_shared<RecordingEvents>();
  Build(events);
  game->nbMaxLevel = 4;
  // Four frames are too few to finish loading, so the state in between can be checked: nothing
  // runs and the launch clock still reads 0.
  engine_->RunFrames(4);
  EXPECT_FALSE(core->hasGameLoaded());
  EXPECT_FALSE(core->IsGameRunning());
  // StoppedAt is read right after IsGameRunning() in each of these checks, so the text belongs to
  // the answer just given.
  EXPECT_EQ(core->StoppedAt, "game loading");
  EXPECT_EQ(InfoGamestat::GetValueCurrent(EnumGamestatTypeStd::TimeSinceAppLaunchSecs), 0);
  for (int i = 0; i < 20 && !core->hasGameLoaded(); ++i) engine_->RunFrames(1);
  ASSERT_TRUE(core->hasGameLoaded());
  EXPECT_EQ(events->calls, (std::vector<std::string>{"Init dev", "application_start 4", "user_status 4", "start_level",
                                                     "user_status 4"}));
  EXPECT_EQ(game->newGames, 1);
  EXPECT_EQ(game->pauses, (std::vector<bool>{false}));
  EXPECT_EQ(InfoGamestat::GetValueCurrent(EnumGamestatTypeStd::NbGames), 1);
  EXPECT_TRUE(core->IsGameRunning());
  EXPECT_EQ(core->StoppedAt, "game running !");
  engine_->RunFrames(60);
  // The tolerance is far below one frame (about 0.017 s), so a single loading frame counted by
  // mistake would fail here.
  EXPECT_NEAR(InfoGamestat::GetValueCurrent(EnumGamestatTypeStd::TimeSinceAppLaunchSecs), 1.0, 1e-3);
  EXPECT_NEAR(InfoGamestat::GetValueCurrent(EnumGamestatTypeStd::TimePlayedSecs), 1.0, 1e-3);
  game->running = false;
  EXPECT_FALSE(core->IsGameRunning());
  EXPECT_EQ(core->StoppedAt, "instance null or loading");
}

TEST_F(CoreGameManagerTest, APauseWithoutTimeScaleStopsOnlyPlayTime) {
  Loaded();
  // The first argument is the pause itself, the second whether the engine's time scale takes part.
  // Here it does not, so the scale stays 1 and the launch clock gains 30 / 60 = 0.5 s while play
  // time stands still.
  core->TogglePause(true, false);
  EXPECT_EQ(eng::Time::timeScale(), 1.0f);
  EXPECT_FALSE(core->IsGameRunning());
  EXPECT_EQ(core->StoppedAt, "game paused or tuto");
  const float played = InfoGamestat::GetValueCurrent(EnumGamestatTypeStd::TimePlayedSecs);
  const float launched = InfoGamestat::GetValueCurrent(EnumGamestatTypeStd::TimeSinceAppLaunchSecs);
  engine_->RunFrames(30);
  EXPECT_EQ(InfoGamestat::GetValueCurrent(EnumGamestatTypeStd::TimePlayedSecs), played);
  EXPECT_NEAR(InfoGamestat::GetValueCurrent(EnumGamestatTypeStd::TimeSinceAppLaunchSecs), launched + 0.5, 1e-3);
}

TEST_F(CoreGameManagerTest, APauseWithTimeScaleComesBackAndAResumeAloneChangesNothing) {
  Loaded();
  // A scale other than 1 shows that resuming restores the earlier value rather than simply setting
  // 1.
  eng::Time::SetTimeScale(0.5f);
  // A resume with no pause before it has no saved scale to bring back, so it must leave the 0.5
  // alone.
  core->TogglePause(false, true);
  EXPECT_EQ(eng::Time::timeScale(), 0.5f) << "no earlier pause of this kind";
  // The pause sets the fixed step to 0 along with the scale, so the step is noted first to check
  // that it returns exactly.
  const float step = eng::Time::fixedDeltaTime();
  core->TogglePause(true, true);
  EXPECT_EQ(eng::Time::timeScale(), 0.0f);
  EXPECT_EQ(eng::Time::fixedDeltaTime(), 0.0f);
  core->TogglePause(false, true);
  EXPECT_EQ(eng::Time::timeScale(), 0.5f);
  EXPECT_EQ(eng::Time::fixedDeltaTime(), step);
  eng::LogCapture log;
  core->TogglePause(true, false);
  EXPECT_TRUE(log.Contains("-------------Pause to :True"));
  EXPECT_TRUE(core->IsPaused());
}

TEST_F(CoreGameManagerTest, TheDisplayedLevelWrapsByTheLevelCount) {
  Loaded();
  InfoGamestat::SetNewValuePersistent(EnumGamestatTypeStd::Level, 23);
  game->nbMaxLevel = 10;
  EXPECT_EQ(core->RealLevel(), 23);
  // 23 wraps to 23 mod 10 = 3, while the real level is left as it is.
  EXPECT_EQ(core->DisplayedLevel(), 3);
  // A count of zero must not be divided by; the level is then shown unwrapped.
  game->nbMaxLevel = 0;
  EXPECT_EQ(core->DisplayedLevel(), 23);
}

TEST_F(CoreGameManagerTest, RandomDrawsStayInRangeAndReachBothIntegerBounds) {
  Build();
  core->CoreData->templateOptions->isUseFixedSeed = true;
  for (int i = 0; i < 20 && !core->hasGameLoaded(); ++i) engine_->RunFrames(1);
  std::set<int> seen;
  for (int i = 0; i < 400; ++i) {
    // Both integer bounds are included. Over 400 draws each of 2, 3 and 4 has to turn up, which
    // the set confirms after the loop.
    const int v = core->RandomRange(2, 4);
    ASSERT_GE(v, 2);
    ASSERT_LE(v, 4);
    seen.insert(v);
    const double d = core->RandomDouble();
    ASSERT_GE(d, 0.0);
    ASSERT_LT(d, 1.0);
    // The float arguments pick the other overload, which is checked only for staying within its
    // bounds.
    const float f = core->RandomRange(-1.0f, 1.0f);
    ASSERT_GE(f, -1.0f);
    ASSERT_LE(f, 1.0f);
  }
  EXPECT_EQ(seen, (std::set<int>{2, 3, 4}));
  // A fixed seed repeats its draws: the engine's 53-bit draw from the options' seed.
  core->CreateRandomGenerator();
  const double first = core->RandomDouble();
  // Creating the generator again rewinds it to the seed, so the next draw equals the first one.
  core->CreateRandomGenerator();
  EXPECT_EQ(core->RandomDouble(), first);
  eng::Random::Generator same(static_cast<uint32_t>(core->GameOptions()->seed));
  // Equality with a fresh engine generator also shows that the core uses up no draw of its own
  // after seeding.
  EXPECT_EQ(first, same.NextDouble());
}

TEST_F(CoreGameManagerTest, ResultsMoveTheLevelAndCountDeathsOnlyWhilePlaying) {
  auto events = std::make_shared<RecordingEvents>();
  Loaded(events);
  events->calls.clear();
  InfoGamestat::AddToValueCurrent(EnumGamestatTypeStd::LevelProgress, 0.6f);
  const float level = InfoGamestat::GetValueCurrentPersistent(EnumGamestatTypeStd::Level);
  // Winning raises the stored level by one and sets the progress back from 0.6 to 0.
  core->CompletedLevel(57);
  EXPECT_EQ(InfoGamestat::GetValueCurrentPersistent(EnumGamestatTypeStd::Level), level + 1);
  EXPECT_EQ(InfoGamestat::GetValueCurrent(EnumGamestatTypeStd::LevelProgress), 0);
  core->FailedLevel();
  EXPECT_EQ(InfoGamestat::GetValueCurrent(EnumGamestatTypeStd::Death), 1);
  // Outside play a failure no longer counts as a death, so the figure stays at 1, yet it is still
  // reported: the list below has two lost entries.
  game->playing = false;
  core->FailedLevel();
  EXPECT_EQ(InfoGamestat::GetValueCurrent(EnumGamestatTypeStd::Death), 1);
  EXPECT_EQ(events->calls, (std::vector<std::string>{"end_level win", "user_status 0", "end_level lost",
                                                     "user_status 0", "end_level lost", "user_status 0"}));
}

TEST_F(CoreGameManagerTest, ContactsAreLoggedOnlyForADebugLayerAboveZero) {
  Loaded();
  auto* a = eng::GameObject::Create("Trigger");
  a->SetLayer(8);
  auto* link = a->AddComponent<tpl::ColliderLink>();
  auto* b = eng::GameObject::Create("Other");
  b->SetLayer(3);
  auto* other = b->AddComponent<eng::BoxCollider>();
  eng::LogCapture log;
  // Layer 3 is the other object's, so this contact would qualify for the log; it stays silent
  // because the game has no frame yet.
  game->_layerToDebug = 3;
  EXPECT_FALSE(game->OnFinalTriggerEnter(*link, *other)) << "not bound to the frame yet";
  EXPECT_EQ(log.Count(eng::LogLevel::Info, "[BaseGameManager] OnFinal"), 0);
  // Binds the game to the frame and replaces the debug layer with the options' value. No frame
  // runs before the checks, so this much happens inside StartRoutine itself.
  game->StartRoutine(game->routineLoadAtStart(core));
  EXPECT_TRUE(log.Contains("[BaseGameManager] ***** LOAD AT START ***** FRAME: "));
  EXPECT_EQ(game->_layerToDebug, -1) << "taken from the options";
  EXPECT_TRUE(game->OnFinalTriggerEnter(*link, *other));
  // -1 and 0 are not above zero, and 5 matches neither object's layer (8 and 3), so none of them
  // may log.
  for (int layer : {-1, 0, 5}) {
    game->_layerToDebug = layer;
    game->OnFinalTriggerEnter(*link, *other);
  }
  EXPECT_EQ(log.Count(eng::LogLevel::Info, "[BaseGameManager] OnFinal"), 0);
  game->_layerToDebug = 3;
  // Goes through the link this time, which shows that it passes the contact on to the game.
  link->OnTriggerEnter(*other);
  EXPECT_TRUE(log.Contains("[BaseGameManager] OnFinalTriggerEnter \n->ColLinkTrigger_: Trigger (8) at: /Trigger\n->Other:Other (3) at: /Other"));
  core->TogglePause(true, false);
  EXPECT_FALSE(game->OnFinalTriggerStay(*link, *other)) << "the answer follows the frame's game running";
}

// Keeps what the core hands over, so a test can compare the milestones, the step and each metric
// value. It counts as initialised only after Init().
struct RecordingAdvancement : tpl::FrameAdvancementEventManager {
  void Init(tpl::AdvancementMetric, const std::vector<float>& m, float step) override {
    milestones = m;
    this->step = step;
    init = true;
  }
  bool IsInit() const override { return init; }
  void UpdateMetric(float v) override { values.push_back(v); }
  std::vector<float> milestones, values;
  float step = 0;
  bool init = false;
};

TEST_F(CoreGameManagerTest, TheAdvancementStrategyFollowsItsStatistic) {
  Build();
  auto adv = std::make_shared<RecordingAdvancement>();
  // Put in place before loading ends, so the core finds the recorder when the strategy is set up.
  core->EventKit.advancementEventManager = adv;
  for (int i = 0; i < 20 && !core->hasGameLoaded(); ++i) engine_->RunFrames(1);
  EXPECT_THROW(core->SetupAdvancementStrategy(static_cast<tpl::AdvancementMetric>(7), nullptr, 1), std::out_of_range);
  core->SetupAdvancementStrategy(tpl::AdvancementMetric::Score, nullptr, 1);
  EXPECT_EQ(adv->milestones, (std::vector<float>{1, 5, 10, 20, 50, 100})) << "the kit's default score milestones";
  // With a null milestone list the step of 1 passed above is not used either; the recorded step is
  // 30.
  EXPECT_EQ(adv->step, 30);
  InfoGamestat::AddToValueCurrent(EnumGamestatTypeStd::Score, 3);
  InfoGamestat::AddToValueCurrent(EnumGamestatTypeStd::LevelProgress, 0.5f);
  // Only the chosen statistic is forwarded: the score's 3 arrives, the level progress of 0.5 does
  // not.
  EXPECT_EQ(adv->values, (std::vector<float>{3}));
}

TEST_F(CoreGameManagerTest, ClearingThePreferencesEmptiesTheStore) {
  Loaded();
  // Saving first puts keys into the store; without them the checks after clearing would prove
  // nothing.
  core->CoreData->SaveAllToLocalSave();
  ASSERT_TRUE(HasKey("General_SaveVersion"));
  core->OnClearPlayerPref();
  EXPECT_FALSE(HasKey("General_SaveVersion"));
  EXPECT_FALSE(HasKey(Stat(EnumGamestatTypeStd::Level).KeySaveValueMax()));
}

}  // namespace

namespace {

TEST_F(CoreGameManagerTest, AReloadRestartsTheFramesSceneAndKeepsTheOptions) {
  // The scene's builder calls Build() again, so `core` points to the new root after each load of
  // the scene.
  engine_->scenes().Register(3, "frame", [this](eng::Scene&) { Build(); });
  engine_->scenes().LoadScene(3);
  engine_->RunFrames(1);
  for (int i = 0; i < 20 && !core->hasGameLoaded(); ++i) engine_->RunFrames(1);
  ASSERT_TRUE(core->hasGameLoaded());
  // These references notice destruction, so they can tell the old root, which must go, from the
  // options, which must stay.
  eng::ObjectRef<tpl::CoreGameManager> first(core);
  eng::ObjectRef<tpl::Options> options(tpl::Options::Instance());
  InfoGamestat::AddToValueCurrent(EnumGamestatTypeStd::Level, 2);
  // The level is written to the store before the reload, and the rebuilt frame must report 2
  // again.
  core->CoreData->SaveAllToLocalSave();
  core->ReloadEverything();
  // The reload takes effect while this frame runs, and loading then starts over, hence the second
  // wait.
  engine_->RunFrames(1);
  EXPECT_FALSE(first) << "the old root went with its scene";
  for (int i = 0; i < 20 && !core->hasGameLoaded(); ++i) engine_->RunFrames(1);
  ASSERT_TRUE(core->hasGameLoaded());
  EXPECT_EQ(tpl::CoreGameManager::Instance(), core);
  EXPECT_EQ(tpl::Options::Instance(), options.get()) << "the options survive the scene change";
  EXPECT_EQ(core->GameOptions(), options.get());
  EXPECT_EQ(core->RealLevel(), 2);
}

}  // namespace
