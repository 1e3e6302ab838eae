// `--screenshot FILE --frames N` with `--autoplay`: frame N of the races the bot plays.
#include "game_process.h"

#include <filesystem>

namespace {

class AutoplayScreenshotTest : public GameProcessTest {};

TEST_F(AutoplayScreenshotTest, FrameNOfThePlayedRacesIsWrittenAndTheRunStopsThere) {
  const std::string png = Dir() + "/shot.png";
  GameRun run = Run({"--autoplay", "--seed", "3", "--size", "180x320", "--screenshot", png, "--frames", "150"});
  if (run.exitCode != 0 && run.err.find("graphics") != std::string::npos) GTEST_SKIP() << "no GL context";
  ASSERT_FALSE(run.timedOut);
  EXPECT_EQ(run.exitCode, 0) << run.out << run.err;
  ASSERT_TRUE(std::filesystem::exists(png)) << run.out << run.err;
  EXPECT_GT(std::filesystem::file_size(png), 1000u);
}

}  // namespace
