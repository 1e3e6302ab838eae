// The game with the event kit under the template's frame against a real collector: a headless
// autoplay session leaves its standard events, in order, with each race's result, and its
// session pings; once in this process and once through the game executable's own options.
#include "app/collector/collector_lib/collector.h"
#include "app/game/autoplay.h"
#include "app/game/event_flush.h"
#include "app/game/race_scene.h"
#include "app/game/scene_registry.h"
#include "engine/core/core.h"
#include "engine/platform/platform.h"
#include "engine/render/renderer.h"
#include "eventkit/config/vyk_publishing_config.h"
#include "eventkit/device/device.h"
#include "eventkit/kit_fixture.h"
#include "eventkit/sender/game_event_storage.h"
#include "race/flow/session_info.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

// A path that cannot be opened gives an empty string rather than a failure, so callers may also
// use this inside failure messages.
std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// "race 2: level 2 winner Purple human place 3 ..." → whether the human won each race.
std::vector<bool> RaceResults(const std::string& out) {
  // Only lines that begin with "race " and hold the place text add an entry, so other output does
  // not shift the results: entry r belongs to race r + 1.
  std::vector<bool> won;
  std::istringstream lines(out);
  for (std::string line; std::getline(lines, line);) {
    auto at = line.find(" human place ");
    // The searched text is 13 characters long, so at + 13 is the first digit of the place.
    // Comparing "1 " with its space keeps place 10 from passing as a win; the "3 " of the example
    // above gives false.
    if (line.rfind("race ", 0) == 0 && at != std::string::npos) won.push_back(line.compare(at + 13, 2, "1 ") == 0);
  }
  return won;
}

// One shape for events from both sources, the collector's JSON and the offline store's typed
// fields, so that they can be sorted together by localMillis.
struct SeenEvent {
  std::string type;
  nlohmann::json value;  // the value object, or null for an empty value
  int64_t localMillis = 0;
};

// An empty string is not valid JSON and parse would throw on it, hence the separate case.
// Malformed text still throws, which fails the test.
nlohmann::json ValueObject(const std::string& v) { return v.empty() ? nlohmann::json() : nlohmann::json::parse(v); }

class GameEventsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test processes that run at the same time apart; the removal below
    // clears what an earlier process with the same id may have left.
    dir_ = std::filesystem::temp_directory_path() / ("game-events-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
    // The session object outlives a single test, so it is dropped both here and in TearDown; the
    // level and game counts expected below start from 1.
    race::SessionInfo::DestroyInstance();
    eng::Resources::SetRoot(RACE_SOURCE_DIR "/assets");
    // Setting the variable to anything, even an empty value, turns the log echo on for these
    // tests.
    eng::Log::SetEcho(getenv("GAME_TEST_ECHO") != nullptr);
    collector_ = eventkit::test::StartTestCollector();
    ASSERT_TRUE(collector_);
  }
  void TearDown() override {
    // The kit's settings hold the collector's URL, so they go back to their defaults before the
    // collector is destroyed.
    SetRaceEventKit({});
    collector_.reset();
    eng::Log::SetEcho(true);
    race::SessionInfo::DestroyInstance();
    eng::Platform::ForceInternetReachable(std::nullopt);
    eventkit::AdvertisingIdUtils::ClearCache();
    std::filesystem::remove_all(dir_);
  }

  // What the session left between the collector and the offline store of `dataDir`, in the
  // order the game made it (the kit's own identity events left out).
  std::vector<SeenEvent> SessionEvents(const std::filesystem::path& dataDir) const {
    // An event counts wherever it ended up: the collector's are taken first, then those still in
    // the store, and the sort below restores one timeline.
    std::vector<SeenEvent> seen;
    for (const auto& e : collector_->Events()) {
      const auto j = nlohmann::json::parse(e.eventJson);
      // The event's "value" is itself a string of JSON inside the event's JSON, so it needs a
      // second parse.
      seen.push_back({e.eventType, ValueObject(j["value"]), j["local_ts_millis"].get<int64_t>()});
    }
    for (const auto& e : eventkit::GameEventStorage((dataDir / "event-storage-path-3.dat").string()).GetSavedEvents()) {
      SeenEvent s{*e.FindString("event_type"), ValueObject(*e.FindString("value"))};
      // The store keeps numbers in a list of named fields. An event without this one would keep 0
      // and sort to the front, where the order checks would catch it.
      for (const auto& [key, v] : e.longFields())
        if (key == "local_ts_millis") s.localMillis = v;
      seen.push_back(std::move(s));
    }
    // Stable, because several events can share a millisecond: those from one source then keep the
    // order in which they were read.
    std::stable_sort(seen.begin(), seen.end(), [](auto& a, auto& b) { return a.localMillis < b.localMillis; });
    std::erase_if(seen, [](auto& e) { return e.type == "app_ids" || e.type == "advertising_id"; });
    return seen;
  }

  // The application start and the status first; per race a start, the status, the end with the
  // race's result and the status (an ad moment may follow).
  static void ExpectSessionInOrder(const std::vector<SeenEvent>& seen, const std::vector<bool>& won) {
    // Guards the two fixed indexes below. A failed ASSERT leaves only this helper, not the test
    // that called it.
    ASSERT_GE(seen.size(), 2u);
    EXPECT_EQ(seen[0].type, "application_start");
    EXPECT_EQ(seen[1].type, "current_user_status");
    // i is the next event not yet accounted for. Three races without ads move it from 2 to 6, 10
    // and 14; each ad adds one.
    size_t i = 2;
    for (size_t r = 0; r < won.size(); ++r) {
      SCOPED_TRACE("race " + std::to_string(r + 1));
      // A race needs four events, i to i + 3, so a session cut short fails here instead of reading
      // past the end.
      ASSERT_LT(i + 3, seen.size());
      EXPECT_EQ(seen[i].type, "start_level");
      EXPECT_EQ(seen[i].value["levelId"], r + 1);
      EXPECT_EQ(seen[i].value["total_played_game"], r + 1);
      EXPECT_EQ(seen[i + 1].type, "current_user_status");
      EXPECT_EQ(seen[i + 2].type, "end_level");
      EXPECT_EQ(seen[i + 2].value["levelId"], r + 1);
      EXPECT_EQ(seen[i + 2].value["win"], won[r]);
      // Rules out a race that ended as soon as it began.
      EXPECT_GT(seen[i + 2].value["level_time"].get<double>(), 10.0);
      EXPECT_EQ(seen[i + 3].type, "current_user_status");
      i += 4;
      if (i < seen.size() && seen[i].type == "simulate_ad_display") ++i;
    }
    // The reset after the last result starts the next game.
    if (i + 1 < seen.size() && seen[i].type == "start_level") {
      // After three races this unfinished game is level 4; it has a start and a status but no end.
      EXPECT_EQ(seen[i].value["levelId"], won.size() + 1);
      EXPECT_EQ(seen[i + 1].type, "current_user_status");
      i += 2;
    }
    // Every event must have been consumed by now. On failure seen[i] is the first one left over,
    // and the first check above keeps size() - 1 from wrapping.
    EXPECT_EQ(i, seen.size()) << "nothing more but " << seen[std::min(i, seen.size() - 1)].type;
  }

  std::filesystem::path dir_;
  std::unique_ptr<collector::Collector> collector_;
};

TEST_F(GameEventsTest, AnAutoplaySessionReachesTheCollectorInOrder) {
  std::string autoplayOut;
  eng::LogCapture log;
  {
    // The engine lives only in this block, so it has shut down before the collector and the store
    // are read.
    eng::EngineConfig cfg;
    cfg.seed = 5;
    cfg.persistentDataPath = dir_.string();
    cfg.assetsPath = RACE_SOURCE_DIR "/assets";
    eng::Engine engine(cfg);
    eng::Render::settings().drawWithoutGpu = false;  // as the headless game runs
    const int race = RegisterGameScenes(engine.scenes(), "race");
    ASSERT_GE(race, 0);
    // Switched on before the scene loads, since application_start has to be the first event of the
    // session.
    SetRaceEventKit({.enabled = true, .eventsUrl = collector_->baseUrl()});
    engine.scenes().LoadScene(race);
    char* buf = nullptr;
    size_t len = 0;
    std::FILE* out = open_memstream(&buf, &len);
    AutoplayOptions autoplay;
    autoplay.races = 3;
    autoplay.seed = 5;
    int result = RunAutoplay(engine, autoplay, out);
    // With open_memstream, buf and len are only dependable after a flush or close, so the stream
    // is closed before the text is copied. The buffer then belongs to the caller and is freed
    // ahead of the ASSERT, which may return early.
    std::fclose(out);
    autoplayOut.assign(buf, len);
    std::free(buf);
    ASSERT_EQ(result, 0) << autoplayOut;
    // Needs the running engine, so it comes before the block ends; the empty store expected below
    // depends on it.
    FlushEvents(engine);
  }
  std::vector<bool> won = RaceResults(autoplayOut);
  // The order check loops over these results, so a missing one would silently shorten it.
  ASSERT_EQ(won.size(), 3u) << autoplayOut;
  ExpectSessionInOrder(SessionEvents(dir_), won);
  EXPECT_TRUE(eventkit::GameEventStorage((dir_ / "event-storage-path-3.dat").string()).GetSavedEvents().empty())
      << "everything reached the collector; nothing waits in the offline store";
  EXPECT_GE(collector_->Pings().size(), 3u) << "a ping every 10 s of a session of several minutes";
  EXPECT_EQ(log.Count(eng::LogLevel::Error), 0);
}

#ifdef RACE_GAME_BIN
TEST_F(GameEventsTest, TheGameExecutableWithAnEventsUrlReportsEveryRace) {
  const std::filesystem::path data = dir_ / "data";
  const std::filesystem::path out = dir_ / "stdout.txt", err = dir_ / "stderr.txt";
  // The single quotes let paths with spaces through the shell, and each stream gets its own file
  // because results are read from one and errors from the other.
  const std::string command = std::string("'") + RACE_GAME_BIN + "' --headless --autoplay --races 3 --seed 9" +
                              " --events-url " + collector_->baseUrl() + " --data-dir '" + data.string() + "' > '" +
                              out.string() + "' 2> '" + err.string() + "'";
  ASSERT_EQ(std::system(command.c_str()), 0) << ReadFile(err);
  std::vector<bool> won = RaceResults(ReadFile(out));
  ASSERT_EQ(won.size(), 3u) << ReadFile(out);
  // Events may still wait in the executable's own data folder, so both places are merged and,
  // unlike above, the store need not be empty.
  ExpectSessionInOrder(SessionEvents(data), won);
  EXPECT_GE(collector_->Pings().size(), 1u);
  EXPECT_EQ(ReadFile(err).find("[error]"), std::string::npos) << ReadFile(err);
}

TEST_F(GameEventsTest, AHeadlessRunWithoutAnEventsUrlKeepsTheKitOff) {
  const std::filesystem::path data = dir_ / "data";
  const std::filesystem::path log = dir_ / "log.txt";
  // Both streams go into one file, so a single search covers whatever the game prints.
  const std::string command = std::string("'") + RACE_GAME_BIN + "' --headless --frames 120 --data-dir '" +
                              data.string() + "' > '" + log.string() + "' 2>&1";
  ASSERT_EQ(std::system(command.c_str()), 0) << ReadFile(log);
  EXPECT_EQ(ReadFile(log).find("event kit on"), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(data / "event-storage-path-3.dat")) << "no event was made";
}
#endif

}  // namespace
