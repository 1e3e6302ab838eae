/*
 * Tests the preference store through its file: values are set, saved and read back after the
 * engine is restarted. Damaged input is written straight into prefs.json, since the store reads
 * the file when the engine starts. The last test also leaves temporary files beside the store to
 * see which ones a restart removes.
 */
#include "test_engine.h"

#include <chrono>
#include <filesystem>
#include <fstream>

#include <sys/wait.h>
#include <unistd.h>

using namespace eng;

class PrefsTest : public EngineTest {};

TEST_F(PrefsTest, ValuesSurviveARestart) {
  PlayerPrefs::SetInt("General_Haptic", 1);
  PlayerPrefs::SetFloat("Volume_SFX", -6.5f);
  // The quotes and the line break have to be escaped in the JSON and restored on reading.
  PlayerPrefs::SetString("installation_id", "abc \"quoted\"\n");
  PlayerPrefs::Save();
  Restart();
  EXPECT_EQ(PlayerPrefs::GetInt("General_Haptic"), 1);
  EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat("Volume_SFX"), -6.5f);
  EXPECT_EQ(PlayerPrefs::GetString("installation_id"), "abc \"quoted\"\n");
}

TEST_F(PrefsTest, TypesAndDefaultsAndDeletion) {
  PlayerPrefs::SetInt("k", 3);
  // The key exists as an int, so reading it as a float returns the caller's default of 9 and not a
  // converted 3.
  EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat("k", 9.0f), 9.0f) << "a key holds one type";
  EXPECT_EQ(PlayerPrefs::GetString("missing", "d"), "d");
  EXPECT_TRUE(PlayerPrefs::HasKey("k"));
  PlayerPrefs::DeleteKey("k");
  EXPECT_FALSE(PlayerPrefs::HasKey("k"));
  PlayerPrefs::SetInt("a", 1);
  PlayerPrefs::SetInt("b", 2);
  PlayerPrefs::DeleteAll();
  EXPECT_FALSE(PlayerPrefs::HasKey("a"));
  EXPECT_FALSE(PlayerPrefs::HasKey("b"));
}

TEST_F(PrefsTest, SaveReplacesTheFileAtomically) {
  PlayerPrefs::SetInt("x", 1);
  PlayerPrefs::Save();
  std::string path = PlayerPrefs::FilePath();
  auto before = std::filesystem::last_write_time(path);
  PlayerPrefs::SetInt("x", 2);
  PlayerPrefs::Save();
  // No temporary file is left beside the store and the store is whole JSON.
  for (auto& entry : std::filesystem::directory_iterator(dataDir_))
    EXPECT_EQ(entry.path().filename().string().find(".tmp"), std::string::npos) << entry.path();
  auto text = Files::ReadText(path);
  ASSERT_TRUE(text);
  EXPECT_NE(text->find("\"x\""), std::string::npos);
  // Equality is allowed, because two saves in quick succession can get the same timestamp.
  EXPECT_GE(std::filesystem::last_write_time(path), before);
}

TEST_F(PrefsTest, CorruptFileStartsEmptyWithAWarning) {
  {
    // The record breaks off before its value. The stream is a temporary that closes at the end of
    // the statement, so the text is on disk before the restart.
    std::ofstream(Files::Join(dataDir_, "prefs.json")) << "{\"x\": {\"t\":\"i\",\"v\":";
  }
  LogCapture log;
  Restart();
  EXPECT_FALSE(PlayerPrefs::HasKey("x"));
  EXPECT_EQ(log.Count(LogLevel::Warning, "corrupt"), 1);
  PlayerPrefs::SetInt("y", 5);
  PlayerPrefs::Save();
  Restart();
  EXPECT_EQ(PlayerPrefs::GetInt("y"), 5) << "a corrupt store is replaced by the next save";
}

TEST_F(PrefsTest, AtomicWriteReportsAFolderItCannotWrite) {
  std::string error;
  // Linux does not let folders be created under /proc, even by root, so the write fails whoever
  // runs the test.
  EXPECT_FALSE(Files::WriteAtomic("/proc/definitely/not/here", std::string_view("x"), &error));
  EXPECT_FALSE(error.empty());
}

TEST_F(PrefsTest, NumbersThatDoNotFitAreSkippedAndACrashedSavesTemporaryIsRemoved) {
  {
    // 1e20 and 9000000000 are beyond a 32-bit int, whose maximum is 2147483647, and 1e300 is
    // beyond a float's 3.4e38. Each bad entry is dropped alone, so "ok" and "half" survive.
    std::ofstream(Files::Join(dataDir_, "prefs.json"))
        << R"({"big": {"t":"i","v":1e20}, "wide": {"t":"i","v":9000000000}, "huge": {"t":"f","v":1e300},)"
           R"( "ok": {"t":"i","v":-7}, "half": {"t":"f","v":0.5}})";
  }
  // A save that died between writing and renaming, under a process id no longer running.
  pid_t child = ::fork();
  // _exit leaves at once, without running the exit handlers inherited from the test process. Once
  // the parent has waited for it, the child's id belongs to no running process.
  if (child == 0) ::_exit(0);
  ::waitpid(child, nullptr, 0);
  std::string stale = Files::Join(dataDir_, "prefs.json.tmp" + std::to_string(child));
  std::string mine = Files::Join(dataDir_, "prefs.json.tmp" + std::to_string(::getpid()));
  std::ofstream(stale) << "{";
  std::ofstream(mine) << "{";  // this process's own, fresh: it may be mid-write
  Restart();
  EXPECT_FALSE(PlayerPrefs::HasKey("big"));
  EXPECT_FALSE(PlayerPrefs::HasKey("wide"));
  EXPECT_FALSE(PlayerPrefs::HasKey("huge"));
  EXPECT_EQ(PlayerPrefs::GetInt("ok"), -7);
  EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat("half"), 0.5f);
  EXPECT_FALSE(std::filesystem::exists(stale));
  EXPECT_TRUE(std::filesystem::exists(mine));
  // Ten minutes old is stale whoever wrote it.
  std::filesystem::last_write_time(mine, std::filesystem::file_time_type::clock::now() - std::chrono::minutes(11));
  // Only `mine` is counted, since the restart had already removed `stale`. Its age now outweighs
  // the fact that its process is still running.
  EXPECT_EQ(Files::RemoveStaleTemporaries(PlayerPrefs::FilePath()), 1);
  EXPECT_FALSE(std::filesystem::exists(mine));
}
