// Headless autoplay runs of the game executable: every race played, timed from its own start.
#include "game_process.h"

#include <sstream>

namespace {

class AutoplayTest : public GameProcessTest {};

TEST_F(AutoplayTest, EveryRaceIsSteeredAndARaceAfterALongOneIsNotFlaggedAtItsStart) {
  // This seed used to stop at race 12: the race-start time of a long race 11 carried over.
  GameRun run = Run({"--headless", "--autoplay", "--races", "13", "--seed", "9090"}, 120);
  ASSERT_FALSE(run.timedOut);
  EXPECT_EQ(run.exitCode, 0) << run.out;
  int races = 0;
  std::istringstream lines(run.out);
  for (std::string l; std::getline(lines, l);) {
    if (l.rfind("race ", 0) != 0) continue;
    ++races;
    // A race the bot never steered collects nothing.
    EXPECT_EQ(l.find(" money $0 "), std::string::npos) << l;
  }
  EXPECT_EQ(races, 13);
  EXPECT_NE(run.out.find("summary: 13 races"), std::string::npos) << run.out;
}

}  // namespace
