// What a new user meets when starting the game: the help, wrong folders, a wrong scene, and a
// quit signal in the middle of a run.
#include "game_process.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

namespace {

class StartupTest : public GameProcessTest {
 protected:
  // Counts newlines, so a last line without one is not included.
  static int Lines(const std::string& s) { return static_cast<int>(std::count(s.begin(), s.end(), '\n')); }
};

TEST_F(StartupTest, HelpGivesEveryOptionWithItsMeaningAndTheScenes) {
  GameRun run = Run({"--help"});
  EXPECT_EQ(run.exitCode, 0);
  for (const char* want : {"--headless", "--seed N", "--frames N", "--seconds S", "--scene NAME", "--size WxH",
                           "--no-vsync", "--data-dir DIR", "--assets DIR", "--autoplay", "--races N",
                           "--screenshot FILE", "window size", "Loader", "race", "render-demo", "ui-demo", "template-fx", "template-ui"})
    EXPECT_NE(run.out.find(want), std::string::npos) << want << "\n" << run.out;
}

TEST_F(StartupTest, AnUnknownSceneIsRefusedWithTheValidOnes) {
  GameRun run = Run({"--headless", "--scene", "nope"});
  // A refused scene name has its own exit code, and the valid names go to stderr with it.
  EXPECT_EQ(run.exitCode, 2);
  EXPECT_NE(run.err.find("unknown scene nope"), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("race"), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("render-demo"), std::string::npos) << run.err;
}

TEST_F(StartupTest, AWrongAssetsFolderIsRefusedWithOneLineNamingItAndWhatIsMissing) {
  // This folder exists but holds nothing, so it gets past the existence check and is refused for
  // the first file found missing.
  const std::string empty = Dir() + "/not-assets";
  std::filesystem::create_directories(empty);
  struct Case {
    std::string folder, missing;
  };
  for (const Case& c : {Case{Dir() + "/nowhere", "does not exist"}, Case{empty, "race/course.json"}}) {
    GameRun run = Run({"--headless", "--frames", "5", "--assets", c.folder});
    EXPECT_NE(run.exitCode, 0) << c.folder;
    EXPECT_EQ(Lines(run.err), 1) << run.err;
    EXPECT_NE(run.err.find(c.folder), std::string::npos) << run.err;
    EXPECT_NE(run.err.find(c.missing), std::string::npos) << run.err;
  }
}

TEST_F(StartupTest, AnUnwritableDataFolderIsToldOnceAtStart) {
  // Below a plain file no folder can be made, whoever runs the test.
  std::ofstream(Dir() + "/file") << "x";
  const std::string folder = Dir() + "/file/data";
  GameRun run = Run({"--headless", "--frames", "5", "--data-dir", folder});
  // A folder that cannot be written is a warning, not a reason to stop: the run still ends
  // normally.
  EXPECT_EQ(run.exitCode, 0) << run.err;
  const std::string told = "progress will not be saved";
  size_t first = run.err.find(told);
  // Must stop here when nothing is found: npos + 1 wraps to 0 and the next search would start
  // over.
  ASSERT_NE(first, std::string::npos) << run.err;
  // On stderr for the player, and in the log (which also goes to stderr here): twice, no more.
  size_t second = run.err.find(told, first + 1);
  EXPECT_NE(second, std::string::npos) << run.err;
  // If the second message were missing, second + 1 would wrap to 0 and find the first one again,
  // so this check would fail too.
  EXPECT_EQ(run.err.find(told, second + 1), std::string::npos) << run.err;
  EXPECT_NE(run.err.find(folder), std::string::npos) << run.err;
}

TEST_F(StartupTest, AQuitSignalEndsAWindowedAutoplayAndTheGameQuitsAsUsual) {
  // Fifty races are meant to outlast the three seconds before the signal, so it arrives in the
  // middle of play.
  GameRun run = Run({"--autoplay", "--races", "50", "--size", "180x320"}, 30, [](pid_t pid) {
    std::this_thread::sleep_for(std::chrono::seconds(3));
    ::kill(pid, SIGTERM);
  });
  // The windowed game needs a graphics context; where it fails and says so, the test is skipped
  // instead of failed.
  if (run.exitCode != 0 && run.err.find("graphics") != std::string::npos) GTEST_SKIP() << "no GL context";
  EXPECT_FALSE(run.timedOut) << "still running 27 s after SIGTERM";
  // Zero shows that the game handled the signal and left by its normal path; dying from SIGTERM
  // would give 128 + 15 = 143.
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_NE(run.out.find("stopped by a quit request"), std::string::npos) << run.out;
  // A save file is only required once a race has been finished; a slow machine may be stopped
  // before the first one ends.
  EXPECT_TRUE(std::filesystem::exists(DataDir() + "/savedData") || run.out.find("after 0 races") != std::string::npos);
}

TEST_F(StartupTest, AQuitSignalEndsAHeadlessRunAsUsual) {
  // The frame count is far beyond what two seconds can hold, so only the signal can end this run
  // in time.
  GameRun run = Run({"--headless", "--frames", "100000000"}, 30, [](pid_t pid) {
    std::this_thread::sleep_for(std::chrono::seconds(2));
    ::kill(pid, SIGTERM);
  });
  EXPECT_FALSE(run.timedOut);
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_NE(run.err.find("game: stopped after"), std::string::npos) << run.err;
}

}  // namespace
