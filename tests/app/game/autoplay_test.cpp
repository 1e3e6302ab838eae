// Headless autoplay runs of the game executable: every race played, timed from its own start.
#include "game_process.h"

#include <sstream>

namespace {

class AutoplayTest : public GameProcessTest {};

TEST_F(AutoplayTest, EveryRaceIsSteeredAndARaceAfterALongOneIsNotFlaggedAtItsStart) {
  // A race used to be flagged as overrunning in its first frame after a long one (the start time
  // carried over), and a second tap on a closing panel started a race the bot never steered.
  GameRun run = Run({"--headless", "--autoplay", "--races", "8", "--seed", "9090"}, 120);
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
  EXPECT_EQ(races, 8);
  EXPECT_NE(run.out.find("summary: 8 races"), std::string::npos) << run.out;
}

}  // namespace

namespace {

std::string FirstRaceLine(const std::string& out) {
  const size_t at = out.find("race 1:");
  return at == std::string::npos ? "" : out.substr(at, out.find('\n', at) - at);
}

TEST_F(AutoplayTest, ASeededRacePlaysTheSameInAWindowAsHeadless) {
  GameRun headless =
      Run({"--headless", "--autoplay", "--races", "1", "--seed", "7", "--data-dir", Dir() + "/headless"}, 60);
  ASSERT_EQ(headless.exitCode, 0) << headless.out;
  // A screenshot far beyond the race steps the window's frames without pacing them to real time.
  GameRun window = Run({"--autoplay", "--races", "1", "--seed", "7", "--size", "135x240", "--screenshot",
                        Dir() + "/never.png", "--frames", "1000000", "--data-dir", Dir() + "/window"},
                       100);
  if (window.err.find("could not start its graphics") != std::string::npos) GTEST_SKIP() << "no GL context";
  ASSERT_FALSE(window.timedOut);
  EXPECT_FALSE(FirstRaceLine(headless.out).empty()) << headless.out;
  EXPECT_EQ(FirstRaceLine(window.out), FirstRaceLine(headless.out)) << window.out;
}

}  // namespace
