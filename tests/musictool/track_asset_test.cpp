/*
 * Loads track assets from JSON and checks what comes out: the fields, the music and map files they
 * name, and the reason given when a file is refused. The fixture builds a private assets folder
 * with one beat map and one sound, points the resource root at it and starts an engine with its
 * data path inside the same folder. Tests then write small track files there and load them by
 * paths relative to the root. The first test switches the root to the checked-in assets instead,
 * and teardown leaves that root set for whatever runs next in the process.
 */
#include "musictool/track_asset.h"

#include "engine/audio/audio.h"
#include "engine/core/core.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>

namespace musictool {
namespace {

class TrackAssetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    eng::Log::SetEcho(false);
    // One folder per test and process: ctest runs the tests of this fixture side by side.
    folder = std::filesystem::temp_directory_path() /
             ("musictool_track_assets_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) +
              "_" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder / "music");
    std::filesystem::copy_file(RACE_SOURCE_DIR "/assets/music/demo_beat.json", folder / "music/demo_beat.json",
                               std::filesystem::copy_options::overwrite_existing);
    std::filesystem::create_directories(folder / "sounds");
    std::filesystem::copy_file(RACE_SOURCE_DIR "/assets/sounds/pay.wav", folder / "sounds/pay.wav",
                               std::filesystem::copy_options::overwrite_existing);
    eng::EngineConfig cfg;
    cfg.assetsPath = folder.string();
    cfg.persistentDataPath = (folder / "data").string();
    eng::Resources::SetRoot(cfg.assetsPath);
    engine = std::make_unique<eng::Engine>(cfg);
  }
  void TearDown() override {
    // The engine goes before the folder does, because its persistent data path lies inside that
    // folder.
    engine.reset();
    eng::Resources::SetRoot(RACE_SOURCE_DIR "/assets");
    eng::Log::SetEcho(true);
    // With an error code remove_all reports failure without throwing, so a leftover file cannot
    // fail a test that passed.
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
  }
  // A failed ASSERT returns from this helper only: the test is marked as failed but carries on to
  // its Load call.
  void Write(const std::string& name, const std::string& text) {
    ASSERT_TRUE(eng::Files::WriteAtomic((folder / name).string(), text));
  }

  std::filesystem::path folder;
  std::unique_ptr<eng::Engine> engine;
};

TEST_F(TrackAssetTest, TheCheckedInTrackReadsAndGivesItsGameTrack) {
  eng::Resources::SetRoot(RACE_SOURCE_DIR "/assets");
  std::string error;
  std::optional<Track> track = Track::Load("music/demo_beat.track.json", &error);
  ASSERT_TRUE(track) << error;
  EXPECT_EQ(track->Timeline, "demo_beat");
  // The whole text is compared, so key order and the capitalised False are part of the expected
  // format.
  EXPECT_EQ(track->GlobalDataDescription.FormatToJson(), R"({"lanes":0,"speed":0,"title":""})");
  EXPECT_EQ(track->MarkerDataDescription.FormatToJson(), R"({"lane":0,"boss":False})");
  std::optional<GameTrack> game = track->MidiGameTrack(&error);
  ASSERT_TRUE(game) << error;
  EXPECT_EQ(game->groups.size(), 2u);
}

TEST_F(TrackAssetTest, MusicAndMapsComeFromTheAssets) {
  Write("music/level.json",
        R"({"MusicFile": "sounds/pay.wav", "MidiMap": "music/demo_beat.json", "GameMap": "music/demo_beat.json",
            "folded": true})");
  std::string error;
  std::optional<Track> track = Track::Load("music/level.json", &error);
  ASSERT_TRUE(track) << error;
  ASSERT_NE(track->MusicFile, nullptr);
  EXPECT_EQ(track->MusicFile->name, "sounds/pay.wav");
  EXPECT_TRUE(track->folded);
  EXPECT_EQ(track->GameMap, track->MidiMap);
}

TEST_F(TrackAssetTest, BadTracksAreRefusedWithAReason) {
  struct Case {
    const char* text;
    const char* reason;
  };
  const Case cases[] = {
      {"[]", "not a JSON object"},
      {R"({"MidiMap": "music/none.json"})", "MidiMap \"music/none.json\" cannot be read"},
      {R"({"MidiMap": "../secret.json"})", "not a path inside the assets"},
      {R"({"GameMap": "/etc/hostname"})", "not a path inside the assets"},
      {R"({"MusicFile": "sounds/none.wav"})", "MusicFile \"sounds/none.wav\" cannot be read"},
      {R"({"MarkerDataDescription": {"Int": "lane"}})", "MarkerDataDescription: \"Int\" must be a list of names"},
  };
  for (const Case& c : cases) {
    Write("music/bad.json", c.text);
    std::string error;
    EXPECT_FALSE(Track::Load("music/bad.json", &error)) << c.text;
    // The reason is searched for as a substring, so a message may carry more context around it.
    EXPECT_NE(error.find(c.reason), std::string::npos) << error;
  }
  std::string error;
  Write("music/empty.json", "{}");
  std::optional<Track> empty = Track::Load("music/empty.json", &error);
  // An empty object is a valid track. The missing MIDI map is reported only when a game track is
  // asked for.
  ASSERT_TRUE(empty) << error;
  EXPECT_FALSE(empty->MidiGameTrack(&error));
  EXPECT_EQ(error, "the track has no MIDI map");
}

}  // namespace
}  // namespace musictool
