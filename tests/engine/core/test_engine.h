// A headless engine with the test clock and a temporary data folder, one per test.
#pragma once

#include "engine/core/core.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

class EngineTest : public ::testing::Test {
 protected:
  static eng::EngineConfig Config(const std::string& dataDir) {
    eng::EngineConfig c;
    c.persistentDataPath = dataDir;
    return c;
  }
  EngineTest()
      : dataDir_(MakeTempDir()), engine_(std::make_unique<eng::Engine>(Config(dataDir_))) {}
  ~EngineTest() override {
    engine_.reset();
    std::error_code ec;
    std::filesystem::remove_all(dataDir_, ec);
  }
  static std::string MakeTempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "race-test-XXXXXX").string();
    char* made = ::mkdtemp(pattern.data());
    return made ? std::string(made) : std::filesystem::temp_directory_path().string();
  }
  /// Destroys and recreates the engine on the same data folder (a restart of the game).
  void Restart() {
    engine_.reset();
    engine_ = std::make_unique<eng::Engine>(Config(dataDir_));
  }
  eng::Engine& engine() { return *engine_; }

  std::string dataDir_;
  std::unique_ptr<eng::Engine> engine_;
};
