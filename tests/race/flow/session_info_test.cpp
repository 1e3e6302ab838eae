/*
 * Checks how the session keeps level, coins and the haptic switch in memory and in the save file,
 * and how it informs analytics, event subscribers and the template frame. The tests load the
 * session, change it through its methods or a broadcast result, and read the file back with the
 * save format's own reader. After Restart the instance is fetched and loaded again, as in a new
 * run. Levels count from 0 in the session and the file, but from 1 in the analytics labels and in
 * ForceLevelChangeSpecific.
 */
#include "race/flow/session_info.h"

#include "engine/core/files.h"
#include "race/flow/player_data_nrbf.h"
#include "race/flow/template_frame.h"

#include "../race_test.h"

#include <filesystem>
#include <fstream>

using race::GameEventManager;
using race::PlayerData;
using race::SessionInfo;

namespace {
// Keeps the calls to the template root as text with their level numbers, so a test can compare
// order as well as content.
class RecordingFrame : public race::TemplateFrame {
 public:
  void OnNewGame() override { calls.push_back("OnNewGame"); }
  void CompletedLevel(int level) override { calls.push_back("CompletedLevel " + std::to_string(level)); }
  void FailedLevel(int level) override { calls.push_back("FailedLevel " + std::to_string(level)); }
  void SaveAllToLocalSave() override { calls.push_back("SaveAllToLocalSave"); }
  std::vector<std::string> calls;
};
}  // namespace

class SessionInfoTest : public RaceTest {
 protected:
  ~SessionInfoTest() override { race::SetTemplateFrameProvider(nullptr); }
  // The result is empty both when the file cannot be read and when its bytes do not parse, so a
  // test that expects a save can tell neither case from the other.
  std::optional<PlayerData> OnDisk() {
    auto b = eng::Files::ReadBytes(SavePath());
    return b ? race::nrbf::Read(*b) : std::nullopt;
  }
  // Puts bytes on disk without going through the session, to plant damaged or odd files. Binary
  // mode keeps them unchanged, and the temporary stream closes at the end of the statement, so the
  // file is complete before Load opens it.
  void WriteRaw(const std::vector<uint8_t>& bytes) {
    std::ofstream(SavePath(), std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                      static_cast<std::streamsize>(bytes.size()));
  }
};

TEST_F(SessionInfoTest, FirstRunUsesDefaultsSilentlyAndTheFirstResultWritesTheFile) {
  eng::LogCapture log;
  SessionInfo& s = SessionInfo::Instance();
  s.Load();
  EXPECT_EQ(s.LevelNumber, 0);
  EXPECT_TRUE(s.PlayerData.Haptic);
  EXPECT_EQ(s.PlayerData.Coins, 0);
  // A missing file is the normal first start: Load logs nothing and does not create the file
  // itself.
  EXPECT_TRUE(log.lines().empty());
  EXPECT_FALSE(eng::Files::Exists(SavePath()));
  GameEventManager::BroadcastResult(true);
  ASSERT_TRUE(OnDisk());
  EXPECT_EQ(OnDisk()->LevelReached, 1);
}

TEST_F(SessionInfoTest, WinAndLossBothAdvanceAndReportTheirScore) {
  SessionInfo& s = SessionInfo::Instance();
  s.Load();
  GameEventManager::BroadcastResult(true);
  GameEventManager::BroadcastResult(false);
  EXPECT_EQ(s.LevelNumber, 2);
  auto calls = AnalyticsCalls();
  ASSERT_EQ(calls.size(), 2u);
  // The label is the level just played plus one, taken before the level advances: the win at level
  // 0 gives Level_0001 with score 1, the loss at level 1 gives Level_0002 with score 0.
  EXPECT_EQ(calls[0].args, (std::vector<std::string>{"Complete", eng::Application::version(), "Level_0001", "1"}));
  EXPECT_EQ(calls[1].args, (std::vector<std::string>{"Complete", eng::Application::version(), "Level_0002", "0"}));
  GameEventManager::Play();
  EXPECT_EQ(AnalyticsCalls().back().args, (std::vector<std::string>{"Start", eng::Application::version(), "Level_0003"}));
}

TEST_F(SessionInfoTest, ProgressSurvivesARestart) {
  SessionInfo::Instance().Load();
  SessionInfo::Instance().AddCoins(50);
  SessionInfo::Instance().ToggleHaptic(false);
  SessionInfo::Instance().ForceLevelChangeSpecific(12);
  Restart();
  // Fetched after Restart, so the reference names the session of the new run.
  SessionInfo& s = SessionInfo::Instance();
  s.Load();
  EXPECT_EQ(s.LevelNumber, 11);
  EXPECT_EQ(s.PlayerData.Coins, 50);
  EXPECT_FALSE(s.PlayerData.Haptic);
}

TEST_F(SessionInfoTest, LevelChangesClampAtTheFirstLevel) {
  SessionInfo& s = SessionInfo::Instance();
  s.Load();
  s.ForceLevelChange(3);
  // 0 + 3 - 5 would be -2, which is held at 0.
  s.ForceLevelChange(-5);
  EXPECT_EQ(s.LevelNumber, 0);
  // Each pair is the level asked for, counted from 1, and the index expected: 12 gives 11, while 0
  // and -4 would fall below zero and give 0. The memory copy and the file must both follow without
  // a separate save.
  for (auto [level, expected] : std::vector<std::pair<int, int>>{{0, 0}, {1, 0}, {12, 11}, {-4, 0}}) {
    s.ForceLevelChangeSpecific(level);
    EXPECT_EQ(s.LevelNumber, expected) << level;
    EXPECT_EQ(s.PlayerData.LevelReached, expected);
    EXPECT_EQ(OnDisk()->LevelReached, expected);
  }
}

TEST_F(SessionInfoTest, CoinsAreAnnouncedBeforeTheyAreWritten) {
  SessionInfo& s = SessionInfo::Instance();
  s.Load();
  // Starts as true so that the test fails if the event never fires.
  bool fileExistedAtEvent = true;
  int announced = 0;
  auto id = GameEventManager::OnCollectCoins.Subscribe([&](int n) {
    announced = n;
    fileExistedAtEvent = eng::Files::Exists(SavePath());
  });
  s.AddCoins(25);
  // The handler refers to local variables, so it has to be removed before they go out of scope.
  GameEventManager::OnCollectCoins.Unsubscribe(id);
  EXPECT_EQ(announced, 25);
  EXPECT_FALSE(fileExistedAtEvent);
  EXPECT_EQ(OnDisk()->Coins, 25);
}

TEST_F(SessionInfoTest, ScoreIsAnnouncedButNotSaved) {
  SessionInfo& s = SessionInfo::Instance();
  s.Load();
  std::pair<int64_t, int64_t> seen{};
  s.OnScoreUpdated.Subscribe([&](int64_t c, int64_t h) { seen = {c, h}; });
  s.AddScore(40);
  s.AddScore(2);
  // The first number is the running sum, 40 + 2 = 42; the second stays at 0.
  EXPECT_EQ(seen, (std::pair<int64_t, int64_t>{42, 0}));
  EXPECT_FALSE(eng::Files::Exists(SavePath()));
}

TEST_F(SessionInfoTest, DamagedFilesWarnAndFallBackToDefaults) {
  // Level, coins and haptic all differ from the defaults, so values carried over from a damaged
  // file would show in the comparison below.
  const auto good = race::nrbf::Write(PlayerData{9, 1, 2, 300, false});
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
  };
  std::vector<Case> cases{{"truncated", {good.begin(), good.begin() + 60}},
                          {"empty", {}},
                          {"garbage", {'h', 'e', 'l', 'l', 'o', 0xFF, 0x00, 0x13}},
                          {"foreign class", [&] {
                             auto b = good;
                             // This is a fixed offset into the bytes that Write produces, so it
                             // has to be checked again when the written layout changes.
                             b[0x60] = 'Q';
                             return b;
                           }()}};
  for (const Case& c : cases) {
    Restart();
    WriteRaw(c.bytes);
    eng::LogCapture log;
    SessionInfo& s = SessionInfo::Instance();
    s.Load();
    EXPECT_EQ(log.Count(eng::LogLevel::Warning, "Error loading file: "), 1) << c.what;
    // The warning names the file and what happens next.
    EXPECT_EQ(log.Count(eng::LogLevel::Warning, SavePath()), 1) << c.what;
    EXPECT_EQ(log.Count(eng::LogLevel::Warning, "starts from level 1"), 1) << c.what;
    EXPECT_EQ(s.LevelNumber, 0) << c.what;
    EXPECT_EQ(s.PlayerData, PlayerData{}) << c.what;
    // The damaged file is kept beside the new one, which the next save writes.
    EXPECT_EQ(eng::Files::ReadBytes(SavePath() + ".unreadable"), std::optional(c.bytes)) << c.what;
    // The next save writes a new file with 5 coins and must leave the copy of the damaged one as
    // it was.
    s.AddCoins(5);
    EXPECT_EQ(OnDisk()->Coins, 5);
    EXPECT_EQ(eng::Files::ReadBytes(SavePath() + ".unreadable"), std::optional(c.bytes)) << c.what;
  }
}

TEST_F(SessionInfoTest, NegativeLevelOrCoinsInAWellFormedFileCountFromZeroWithAWarning) {
  struct Case {
    PlayerData saved, loaded;
    int warnings;
  };
  // A row holds the saved values, the values expected after loading and the number of warnings.
  // Just the negative level or coin count becomes 0 and the other fields are kept; each corrected
  // value warns separately, so a row with both negative expects two.
  const Case cases[] = {{{-3, 7, 9, 40, true}, {0, 7, 9, 40, true}, 1},
                        {{4, 0, 0, -15, false}, {4, 0, 0, 0, false}, 1},
                        {{-1, 0, 0, -1, true}, {0, 0, 0, 0, true}, 2},
                        {{2, 0, 0, 5, true}, {2, 0, 0, 5, true}, 0}};
  for (const Case& c : cases) {
    Restart();
    WriteRaw(race::nrbf::Write(c.saved));
    eng::LogCapture log;
    SessionInfo& s = SessionInfo::Instance();
    s.Load();
    EXPECT_EQ(s.PlayerData, c.loaded) << c.saved.LevelReached << " " << c.saved.Coins;
    EXPECT_EQ(s.LevelNumber, c.loaded.LevelReached);
    EXPECT_EQ(log.Count(eng::LogLevel::Warning, SavePath()), c.warnings);
  }
}

TEST_F(SessionInfoTest, AFailedSaveIsLoggedAndPlayGoesOnFromMemory) {
  SessionInfo& s = SessionInfo::Instance();
  s.Load();
  s.AddCoins(10);
  // A folder where the file should be: the rename over it fails.
  std::filesystem::remove(SavePath());
  // The folder gets a child so that it is not empty and cannot be removed or replaced as easily as
  // an empty one.
  std::filesystem::create_directories(SavePath() + "/blocked");
  eng::LogCapture log;
  s.AddCoins(5);
  EXPECT_EQ(log.Count(eng::LogLevel::Error, "Error saving file: "), 1);
  // 10 + 5 stays in memory although the second save failed, and a later result still advances the
  // level.
  EXPECT_EQ(s.PlayerData.Coins, 15);
  GameEventManager::BroadcastResult(true);
  EXPECT_EQ(s.LevelNumber, 1);
}

TEST_F(SessionInfoTest, SavingLeavesNoTemporaryFileBehind) {
  SessionInfo& s = SessionInfo::Instance();
  s.Load();
  for (int i = 0; i < 3; ++i) s.AddCoins(1);
  int files = 0;
  // Counts each entry that is not the save itself, so a leftover is found whatever its name is.
  for (auto& e : std::filesystem::directory_iterator(dataDir_)) files += e.path().filename() == "savedData" ? 0 : 1;
  EXPECT_EQ(files, 0);
}

TEST_F(SessionInfoTest, TemplateRootIsCalledOnlyWhenItExists) {
  SessionInfo& s = SessionInfo::Instance();
  s.Load();
  // No root: results and saves still work.
  EXPECT_NO_THROW(GameEventManager::BroadcastResult(true));
  RecordingFrame frame;
  bool present = false;
  // The provider is asked again for each result, so flipping the flag makes the frame appear
  // without setting a new provider.
  race::SetTemplateFrameProvider([&]() -> race::TemplateFrame* { return present ? &frame : nullptr; });
  GameEventManager::BroadcastResult(false);
  EXPECT_TRUE(frame.calls.empty());
  present = true;
  GameEventManager::BroadcastResult(false);
  // Two earlier results moved the level from 0 to 2, so this one reports 2, the level just played,
  // and the next reports 3. The report comes before the save.
  EXPECT_EQ(frame.calls, (std::vector<std::string>{"FailedLevel 2", "SaveAllToLocalSave"}));
  frame.calls.clear();
  GameEventManager::BroadcastResult(true);
  EXPECT_EQ(frame.calls, (std::vector<std::string>{"CompletedLevel 3", "SaveAllToLocalSave"}));
}
