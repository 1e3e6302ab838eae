// Headless autoplay runs of the game executable: every race played, timed from its own start.
#include "game_process.h"

#include <map>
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

namespace {

// "moment NAME frame N" lines of a run, by name; a name seen twice is kept as -1.
std::map<std::string, long long> Moments(const std::string& out) {
  std::map<std::string, long long> found;
  std::istringstream lines(out);
  for (std::string l; std::getline(lines, l);) {
    std::istringstream words(l);
    std::string word, name, frameWord;
    long long n = 0;
    if (!(words >> word >> name >> frameWord >> n) || word != "moment" || frameWord != "frame") continue;
    found[name] = found.count(name) ? -1 : n;
  }
  return found;
}

TEST_F(AutoplayTest, MomentsAreEachReportedOnceInTheOrderOfARaceAndTheRunStopsWhenAllAreSeen) {
  GameRun run = Run({"--headless", "--autoplay", "--moments", "--races", "4", "--seed", "4"}, 240);
  ASSERT_FALSE(run.timedOut);
  ASSERT_EQ(run.exitCode, 0) << run.out;
  EXPECT_NE(run.out.find("autoplay: all moments found by frame"), std::string::npos) << run.out;
  EXPECT_EQ(run.out.find("summary:"), std::string::npos) << "the run went on after the last moment";
  auto m = Moments(run.out);
  for (const char* name : {"start", "zone", "arrow", "sea", "finish", "success", "fail"}) {
    ASSERT_TRUE(m.count(name)) << name << "\n" << run.out;
    EXPECT_GT(m[name], 0) << name << " reported twice\n" << run.out;
  }
  // Within the first race, as a player goes through it.
  EXPECT_LT(m["start"], m["zone"]);
  EXPECT_LT(m["zone"], m["sea"]);
  EXPECT_LT(m["sea"], m["finish"]);
  // The first win crosses the line; a loss may end the first race before its racer gets there.
  EXPECT_LT(m["finish"], m["success"]);
}

TEST_F(AutoplayTest, AMomentTheRacesNeverShowFailsTheRunAndIsNamed) {
  // One race is a win or a loss, never both panels.
  GameRun run = Run({"--headless", "--autoplay", "--moments", "--races", "1", "--seed", "3"}, 60);
  ASSERT_FALSE(run.timedOut);
  EXPECT_EQ(run.exitCode, 1) << run.out;
  const size_t at = run.out.find("autoplay: moments not found in 1 races: ");
  ASSERT_NE(at, std::string::npos) << run.out;
  const std::string missing = run.out.substr(at);
  EXPECT_TRUE((missing.find("success") == std::string::npos) != (missing.find("fail") == std::string::npos)) << missing;
}

}  // namespace
