// Shared set-up of the event kit's tests: a temporary data folder, a test-clock engine and a real
// collector on 127.0.0.1 that the kit's development endpoints point at.
#pragma once

#include "app/collector/collector_lib/collector.h"
#include "engine/core/core.h"
#include "engine/platform/platform.h"
#include "eventkit/config/vyk_publishing_config.h"
#include "eventkit/device/device.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <thread>

namespace eventkit::test {

/// The configured event-service key (the collector checks it).
inline std::string ConfiguredAppKey() {
  auto config = VykPublishingConfig::Load();
  return config ? config->XAppKey() : std::string();
}

/// A collector on 127.0.0.1 that takes the configured key, with the network forced up and a
/// fresh advertising id; null (and the test failed) when it cannot start.
inline std::unique_ptr<collector::Collector> StartTestCollector() {
  eng::Platform::ForceInternetReachable(true);
  AdvertisingIdUtils::ClearCache();
  collector::Options o;
  o.appKey = ConfiguredAppKey();
  auto c = std::make_unique<collector::Collector>(o);
  std::string error;
  if (!c->Start(&error)) {
    ADD_FAILURE() << "collector: " << error;
    return nullptr;
  }
  return c;
}

class KitTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() /
           ("eventkit_" + std::to_string(::getpid()) + "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
    eng::Resources::SetRoot(RACE_SOURCE_DIR "/assets");
    eng::Log::SetEcho(getenv("EVENTKIT_ECHO") != nullptr);
    StartEngine();
    collector_ = StartTestCollector();
    ASSERT_TRUE(collector_);
  }
  void TearDown() override {
    engine_.reset();
    collector_.reset();
    eng::Platform::ForceInternetReachable(std::nullopt);
    AdvertisingIdUtils::ClearCache();
    eng::Log::SetEcho(true);
    std::filesystem::remove_all(dir_);
  }

  /// A new engine on the same data folder (a new launch).
  void StartEngine() {
    engine_.reset();
    eng::EngineConfig config;
    config.persistentDataPath = dir_.string();
    engine_ = std::make_unique<eng::Engine>(config);
  }

  /// The publishing configuration with the development endpoint on this test's collector.
  std::shared_ptr<VykPublishingConfig> Config() {
    auto config = VykPublishingConfig::Load();
    config->Properties->at(PropertiesEnum::EndPointDev)->SetValue(collector_->baseUrl() + "/ev");
    return config;
  }

  /// Runs frames (with a little real time each, for the network) until `done` or `seconds` of real time.
  bool Pump(const std::function<bool()>& done, double seconds = 10.0) {
    auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < end) {
      if (done()) return true;
      engine_->RunFrames(1);
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return done();
  }

  std::string StorePath() const { return (dir_ / "event-storage-path-3.dat").string(); }

  std::filesystem::path dir_;
  std::unique_ptr<eng::Engine> engine_;
  std::unique_ptr<collector::Collector> collector_;
};

}  // namespace eventkit::test
