// The whole level cycle, headless on the shipped course with the autoplay bot steering the human
// through injected touches: play, zones, payments, boarding, the winner, the result, the level
// saved, the panel closed, the coins banked, the reset and the next race; one win and one loss.
#include "engine/tween/tween.h"
#include "engine/ui/ui.h"
#include "race/actors/joystick_visual.h"
#include "race/actors/person_manager.h"
#include "race/actors/stickman_controller.h"
#include "race/flow/course_builder.h"
#include "race/flow/course_loader.h"
#include "race/flow/zone.h"
#include "race/money/player_wallet.h"
#include "race/screens/game_screens_builder.h"
#include "race/screens/level_gauge.h"
#include "race/screens/result_panels.h"
#include "race/flow/player_data_nrbf.h"
#include "../race_test.h"

#include <fstream>
#include <iterator>

// The bot belongs to the game executable; this test compiles it in.
#include "app/game/autoplay_bot.cpp"

namespace {

struct RaceLog {
  int plays = 0, zoneEntries = 0, payments = 0, winners = 0, results = 0, resets = 0;
  std::vector<bool> outcomes;
};

class LevelCycleTest : public RaceTest {
 protected:
  // The save file as a fresh start would read it.
  std::optional<race::PlayerData> Saved() const {
    std::ifstream in(SavePath(), std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return race::nrbf::Read(bytes);
  }
};

TEST_F(LevelCycleTest, AWinAndALossRunTheWholeCycleAndTheSaveKeepsUp) {
  race::SessionInfo::Instance().Load();
  auto assets = race::LoadCourse();
  ASSERT_TRUE(assets.has_value());
  race::BuiltCourse course = race::BuildCourse(*assets);
  ASSERT_NE(course.human, nullptr);
  race::GameScreens screens = race::BuildGameScreens();
  // The floating joystick the human steers with, as the race scene sets it up.
  auto* joyObj = eng::ui::CreateUiObject("Joystick", eng::ui::CreateCanvas("GameCanvas")->rectTransform());
  joyObj->FillParent();
  joyObj->gameObject().AddComponent<race::JoystickVisual>()->CircleWidth = 300.0f;
  auto* bot = eng::GameObject::Create("AutoplayBot")->AddComponent<AutoplayBot>();
  bot->plannedSkills = {1.0f, 0.02f};
  bot->raceTimeLimit = 400;

  RaceLog log;
  auto* owner = eng::GameObject::Create("TestListener");
  race::GameEventManager::OnPlay.Subscribe(owner, [&] { ++log.plays; });
  race::GameEventManager::OnSomeoneWon.Subscribe(owner, [&](race::PersonManager*) { ++log.winners; });
  race::GameEventManager::OnResult.Subscribe(owner, [&](bool won) {
    ++log.results;
    log.outcomes.push_back(won);
  });
  race::GameEventManager::OnReset.Subscribe(owner, [&] { ++log.resets; });
  race::Zone::OnZoneTrigger.Subscribe(owner, [&](race::Zone*, race::PersonManager* p) {
    if (p == course.human) ++log.zoneEntries;
  });
  race::PlayerWallet* wallet = course.human->PlayerWallet.get();
  wallet->OnWealthUpdated.Subscribe(owner, [&](int, int delta) {
    if (delta < 0 && wallet->AtToll()) ++log.payments;
  });
  int boardings = 0;
  bool wasOnBoat = false;

  for (int race = 0; race < 2; ++race) {
    SCOPED_TRACE(race);
    const RaceLog before = log;
    const int level = race::SessionInfo::Instance().LevelNumber;
    const int coins = race::SessionInfo::Instance().PlayerData.Coins;
    const int boardingsBefore = boardings;
    // Up to the closed panel: the bot records a race once the reset after its panel ran.
    for (int f = 0; f < 60 * 420 && bot->records().size() <= static_cast<size_t>(race); ++f) {
      engine().RunFrames(1);
      const bool onBoat = course.human->playerBoat() != nullptr;
      if (onBoat && !wasOnBoat) ++boardings;
      wasOnBoat = onBoat;
    }
    ASSERT_EQ(bot->records().size(), static_cast<size_t>(race + 1)) << "the race did not come round";
    ASSERT_FALSE(bot->stuck());
    const AutoplayRaceRecord& r = bot->records().back();
    const bool won = r.humanWon;
    std::printf("race %d: level %d winner %s place %d time %.1f s\n", race + 1, r.level, r.winner.c_str(), r.humanPlace,
                r.raceSeconds);
    EXPECT_EQ(log.plays, before.plays + 1);
    EXPECT_GT(log.zoneEntries, before.zoneEntries);
    EXPECT_GT(log.payments, before.payments);
    EXPECT_EQ(log.winners, before.winners + 1);
    EXPECT_EQ(log.results, before.results + 1);
    if (won) {
      EXPECT_GT(boardings, boardingsBefore) << "a winner crossed the sea by boat";
    }
    // The level moves on either way, and the save file already says so.
    EXPECT_EQ(race::SessionInfo::Instance().LevelNumber, level + 1);
    auto saved = Saved();
    ASSERT_TRUE(saved.has_value());
    EXPECT_EQ(saved->LevelReached, level + 1);
    EXPECT_EQ(saved->Coins, coins + (won ? 50 : 0));
    EXPECT_EQ(r.coinsBanked, won ? 50 : 0);
    EXPECT_EQ(log.resets, before.resets + 1);
    EXPECT_FALSE(screens.successPanel->shown());
    EXPECT_FALSE(screens.failPanel->shown());
    EXPECT_EQ(screens.levelGauge->LevelText->text, "LEVEL " + std::to_string(level + 2));
    EXPECT_EQ(course.human->StickmanController->PlayerState, race::StickmanController::State::Waiting);
    EXPECT_EQ(wallet->Balance(), 0);
  }
  EXPECT_EQ(log.outcomes, (std::vector<bool>{true, false}));
}

}  // namespace
