// A whole race on the shipped course, headless: the human stands still after the first touch,
// so the opponents must collect, pay, ride their boats over the sea and win on their own.
#include "race/actors/ai_controller.h"
#include "race/actors/camera_switcher.h"
#include "race/actors/person_manager.h"
#include "race/actors/player_boat.h"
#include "race/actors/win_zone.h"
#include "race/flow/course_builder.h"
#include "race/flow/course_loader.h"
#include "race/flow/level.h"

#include "../race_test.h"

using race::GameEventManager;
using race::PersonManager;
using State = race::StickmanController::State;

class WholeRaceTest : public RaceTest {};

// Runs the course through the public events only: Play starts it, the win is observed through
// subscriptions, and Reset has to bring every racer, the cameras and the win zone back to their
// starting state.
TEST_F(WholeRaceTest, OpponentsFinishARaceOnTheShippedCourseAndTheResetPutsEveryoneBack) {
  race::SessionInfo::Instance().Load();
  auto assets = race::LoadCourse();
  ASSERT_TRUE(assets.has_value());
  race::BuiltCourse course = race::BuildCourse(*assets);
  ASSERT_NE(course.human, nullptr);
  ASSERT_NE(course.level->WinZone.get(), nullptr);
  engine().RunFrames(2);

  std::vector<bool> results;
  std::vector<PersonManager*> winners;
  // Counts racers seen in a boat once per simulated second, so one crossing adds several. Only
  // zero or more than zero means anything.
  int boardings = 0;
  GameEventManager::OnResult.Subscribe(course.level, [&](bool won) { results.push_back(won); });
  GameEventManager::OnSomeoneWon.Subscribe(course.level, [&](PersonManager* p) { winners.push_back(p); });
  // The human walks into its first gate and waits there with an empty wallet.
  course.human->StickmanController->DesiredBearing = eng::Vec2(0, 1);
  GameEventManager::Play();

  float farthest = 0.0f;
  // Allows at most 240 simulated seconds and stops after the first second in which a winner was
  // reported.
  for (int s = 0; s < 240 && winners.empty(); ++s) {
    engine().RunFor(1.0);
    for (PersonManager* p : course.racers) {
      if (p->IsHuman()) continue;
      farthest = std::max(farthest, p->PlayerPosition().z);
      if (p->StickmanController->PlayerState == State::Boat) ++boardings;
    }
  }
  // Exactly one winner is required, so a second racer crossing the line within the same second
  // must not be reported as well.
  ASSERT_EQ(winners.size(), 1u) << "no opponent finished; the farthest reached z = " << farthest;
  EXPECT_FALSE(winners[0]->IsHuman());
  EXPECT_GT(boardings, 0) << "the opponents crossed the sea by boat";
  // One result in total, and it is a defeat: the human learns of the opponent's win once.
  EXPECT_EQ(results, std::vector<bool>{false});
  EXPECT_EQ(course.human->StickmanController->PlayerState, State::Lose);
  auto* cams = race::CameraSwitcher::Instance();
  ASSERT_NE(cams, nullptr);
  EXPECT_EQ(cams->currentCamera(), cams->LoseCamera.get());
  // Everyone but the winner ends in the losing state, including opponents who were still on their
  // way.
  for (PersonManager* p : course.racers) {
    if (p == winners[0]) continue;
    EXPECT_EQ(p->StickmanController->PlayerState, State::Lose);
  }

  // Lets the end of the race play on for a while, so the reset starts from a settled result and
  // not from its first frame.
  engine().RunFor(3.0);
  GameEventManager::Reset();
  engine().RunFrames(2);
  for (PersonManager* p : course.racers) {
    EXPECT_EQ(p->StickmanController->PlayerState, State::Waiting);
    EXPECT_LT(p->PlayerPosition().z, 20.0f) << "back at the start";
    EXPECT_EQ(p->playerBoat(), nullptr);
  }
  EXPECT_EQ(cams->currentCamera(), cams->StartCamera.get());
  EXPECT_EQ(course.level->WinZone->acrossTheLine(), 0);
}
