// A headless engine with the test clock and a temporary data folder, one per test, with the
// race's process-wide state (session, hub listeners) fresh for each test.
#pragma once

#include "engine/core/core.h"
#include "race/flow/game_event_manager.h"
#include "race/flow/session_info.h"
#include "engine/platform/analytics.h"
#include "engine/platform/haptics.h"
#include "engine/platform/sdks.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <string>

class RaceTest : public ::testing::Test {
 protected:
  RaceTest() : dataDir_(MakeTempDir()) {
    race::SessionInfo::DestroyInstance();
    engine_ = std::make_unique<eng::Engine>(Config());
  }
  ~RaceTest() override {
    engine_.reset();
    race::SessionInfo::DestroyInstance();
    std::error_code ec;
    std::filesystem::remove_all(dataDir_, ec);
  }
  eng::EngineConfig Config() const {
    eng::EngineConfig c;
    c.persistentDataPath = dataDir_;
    c.assetsPath = std::string(RACE_SOURCE_DIR) + "/assets";
    return c;
  }
  static std::string MakeTempDir() {
    static std::atomic<int> counter{0};
    auto base = std::filesystem::temp_directory_path() /
                ("race-core-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    std::filesystem::remove_all(base);
    std::filesystem::create_directories(base);
    return base.string();
  }
  /// A fresh process on the same data folder.
  void Restart() {
    engine_.reset();
    race::SessionInfo::DestroyInstance();
    engine_ = std::make_unique<eng::Engine>(Config());
  }
  /// The analytics calls of one method, as the platform's recorder kept them.
  static std::vector<eng::SdkCall> AnalyticsCalls(const char* method = "AddProgressionEvent") {
    auto* rec = dynamic_cast<eng::GameAnalyticsRecorder*>(&eng::Sdks::Analytics());
    return rec ? rec->CallsOf(method) : std::vector<eng::SdkCall>{};
  }
  /// The haptics played, by type name ("LightImpact", ...).
  static std::vector<std::string> HapticsPlayed() {
    std::vector<std::string> out;
    if (auto* rec = dynamic_cast<eng::DesktopHapticsRecorder*>(&eng::Haptics::Backend()))
      for (auto& c : rec->CallsOf("Play")) out.push_back(c.args.at(0));
    return out;
  }
  std::string SavePath() const { return dataDir_ + "/savedData"; }
  eng::Engine& engine() { return *engine_; }

  std::string dataDir_;
  std::unique_ptr<eng::Engine> engine_;
};
