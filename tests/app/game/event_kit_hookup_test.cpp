// The game with the event kit against a real collector: a headless autoplay session leaves its
// standard events, in order, with each race's result, and its session pings.
#include "app/game/event_kit_hookup.h"

#include "app/collector/collector_lib/collector.h"
#include "app/game/autoplay.h"
#include "app/game/scene_registry.h"
#include "engine/core/core.h"
#include "engine/platform/platform.h"
#include "engine/render/renderer.h"
#include "eventkit/config/vyk_publishing_config.h"
#include "eventkit/device/device.h"
#include "eventkit/sender/game_event_storage.h"
#include "race/flow/session_info.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdio>
#include <filesystem>
#include <sstream>

namespace {

// Gives the test an empty data folder, named after the process id so that parallel runs do not
// share one, and a collector that is already running. The session info, the advertising id cache
// and the forced reachability outlive a single test, so they are reset both before and after it.
class GameEventsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() / ("game-events-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
    race::SessionInfo::DestroyInstance();
    eng::Resources::SetRoot(RACE_SOURCE_DIR "/assets");
    eng::Log::SetEcho(getenv("GAME_TEST_ECHO") != nullptr);
    // Keeps the result independent of the network of the machine running the test; TearDown lifts
    // the override.
    eng::Platform::ForceInternetReachable(true);
    eventkit::AdvertisingIdUtils::ClearCache();
    collector::Options o;
    auto config = eventkit::VykPublishingConfig::Load();
    ASSERT_TRUE(config);
    o.appKey = config->XAppKey();
    collector_ = std::make_unique<collector::Collector>(o);
    std::string error;
    ASSERT_TRUE(collector_->Start(&error)) << error;
  }
  void TearDown() override {
    collector_.reset();
    eng::Log::SetEcho(true);
    race::SessionInfo::DestroyInstance();
    eng::Platform::ForceInternetReachable(std::nullopt);
    eventkit::AdvertisingIdUtils::ClearCache();
    std::filesystem::remove_all(dir_);
  }

  std::filesystem::path dir_;
  std::unique_ptr<collector::Collector> collector_;
};

// "race 2: level 2 winner Purple human place 3 ..." → whether the human won each race.
std::vector<bool> RaceResults(const std::string& out) {
  std::vector<bool> won;
  std::istringstream lines(out);
  for (std::string line; std::getline(lines, line);) {
    auto at = line.find(" human place ");
    // 13 is the length of " human place ", so the comparison starts at the place number. The blank
    // in "1 " matters: place 1 counts as a win, place 10 does not. Lines that do not begin with
    // "race ", such as a summary, are ignored.
    if (line.rfind("race ", 0) == 0 && at != std::string::npos) won.push_back(line.compare(at + 13, 2, "1 ") == 0);
  }
  return won;
}

TEST_F(GameEventsTest, AnAutoplaySessionReachesTheCollectorInOrder) {
  std::string autoplayOut;
  // Declared outside the engine's block, so errors logged while the engine shuts down are counted
  // too.
  eng::LogCapture log;
  {
    // The engine lives only in this block and is gone before the collector and the offline store
    // are examined.
    eng::EngineConfig cfg;
    cfg.seed = 5;
    cfg.persistentDataPath = dir_.string();
    cfg.assetsPath = RACE_SOURCE_DIR "/assets";
    eng::Engine engine(cfg);
    eng::Render::settings().drawWithoutGpu = false;  // as the headless game runs
    // Scene indices follow the registry's order. If no scene is named "race" the -1 remains, and
    // the assertion stops the test before it is loaded.
    int race = -1, index = 0;
    for (auto& e : GameScenes()) {
      engine.scenes().Register(index, e.name, e.builder);
      if (e.name == "race") race = index;
      ++index;
    }
    ASSERT_GE(race, 0);
    StartEventKit(engine, {.eventsUrl = collector_->baseUrl()});
    engine.scenes().LoadScene(race);
    char* buf = nullptr;
    size_t len = 0;
    std::FILE* out = open_memstream(&buf, &len);
    AutoplayOptions autoplay;
    autoplay.races = 3;
    autoplay.seed = 5;
    int result = RunAutoplay(engine, autoplay, out);
    // A memory stream's buffer and length are valid only after a flush or close, so the text is
    // copied after this. The buffer then belongs to the caller, hence the free.
    std::fclose(out);
    autoplayOut.assign(buf, len);
    std::free(buf);
    ASSERT_EQ(result, 0) << autoplayOut;
    // Must run while the engine still exists; the checks after the block read the collector at
    // once, without waiting.
    FlushEventKit(engine);
  }
  std::vector<bool> won = RaceResults(autoplayOut);
  ASSERT_EQ(won.size(), 3u) << autoplayOut;

  std::vector<std::string> types;
  std::vector<nlohmann::json> values;
  for (const auto& e : collector_->Events()) {
    // Left out because the checks below go by position, and these identifier events would shift
    // it.
    if (e.eventType == "app_ids" || e.eventType == "advertising_id") continue;
    types.push_back(e.eventType);
    // The value is JSON stored as a string inside the event's own JSON, so it is parsed a second
    // time. An empty one becomes null, which keeps both lists the same length.
    std::string v = nlohmann::json::parse(e.eventJson)["value"];
    values.push_back(v.empty() ? nlohmann::json() : nlohmann::json::parse(v));
  }
  ASSERT_GE(types.size(), 2u);
  EXPECT_EQ(types[0], "application_start");
  EXPECT_EQ(types[1], "current_user_status");
  // Each race: a start, the status, the end with the race's result, the status (an ad moment may follow).
  size_t i = 2;
  // Four events per race follow the two opening ones, so without ads the races begin at 2, 6 and
  // 10. An ad event after the first race moves the second to 7.
  for (size_t r = 0; r < won.size(); ++r) {
    SCOPED_TRACE("race " + std::to_string(r + 1));
    ASSERT_LT(i + 3, types.size());
    EXPECT_EQ(types[i], "start_level");
    // The index r starts at 0 and level ids at 1; the level is expected to rise after each race,
    // won or lost.
    EXPECT_EQ(values[i]["levelId"], r + 1);
    EXPECT_EQ(values[i]["total_played_game"], r + 1);
    EXPECT_EQ(types[i + 1], "current_user_status");
    EXPECT_EQ(types[i + 2], "end_level");
    EXPECT_EQ(values[i + 2]["levelId"], r + 1);
    EXPECT_EQ(values[i + 2]["win"], won[r]);
    EXPECT_GT(values[i + 2]["level_time"].get<double>(), 10.0);
    EXPECT_EQ(types[i + 3], "current_user_status");
    i += 4;
    // Skips one ad event at most; a second would fail the next race's start_level check.
    if (i < types.size() && types[i] == "simulate_ad_display") ++i;
  }
  EXPECT_TRUE(eventkit::GameEventStorage((dir_ / "event-storage-path-3.dat").string()).GetSavedEvents().empty())
      << "everything reached the collector; nothing waits in the offline store";
  EXPECT_GE(collector_->Pings().size(), 3u) << "a ping every 10 s of a session of several minutes";
  EXPECT_EQ(log.Count(eng::LogLevel::Error), 0);
}

}  // namespace
