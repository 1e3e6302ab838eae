#include "test_engine.h"

#include <fstream>

using namespace eng;

class PrefsTest : public EngineTest {};

TEST_F(PrefsTest, ValuesSurviveARestart) {
  PlayerPrefs::SetInt("General_Haptic", 1);
  PlayerPrefs::SetFloat("Volume_SFX", -6.5f);
  PlayerPrefs::SetString("installation_id", "abc \"quoted\"\n");
  PlayerPrefs::Save();
  Restart();
  EXPECT_EQ(PlayerPrefs::GetInt("General_Haptic"), 1);
  EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat("Volume_SFX"), -6.5f);
  EXPECT_EQ(PlayerPrefs::GetString("installation_id"), "abc \"quoted\"\n");
}

TEST_F(PrefsTest, TypesAndDefaultsAndDeletion) {
  PlayerPrefs::SetInt("k", 3);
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
  EXPECT_GE(std::filesystem::last_write_time(path), before);
}

TEST_F(PrefsTest, CorruptFileStartsEmptyWithAWarning) {
  {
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
  EXPECT_FALSE(Files::WriteAtomic("/proc/definitely/not/here", std::string_view("x"), &error));
  EXPECT_FALSE(error.empty());
}
