// A headless engine with the test clock and a temporary data folder, and the template's root
// built from the shipped data files around a small game manager the test steers.
#pragma once

#include "engine/core/core.h"
#include "engine/core/prefs.h"
#include "template/frame/base_game_manager.h"
#include "template/frame/core_game_manager.h"
#include "template/frame/template_setup.h"
#include "template/services/core_data.h"
#include "template/services/gamestat.h"
#include "template/services/options.h"
#include "template/services/save_manager.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <string>
#include <unistd.h>

/// A game that says what the test tells it and counts what the frame asks.
class TestGameManager : public tpl::BaseGameManager {
  ENGINE_COMPONENT(TestGameManager)
 public:
  bool IsGameRunning() const override { return running; }
  tpl::BaseUIManager* GetUIManager() override { return nullptr; }
  tpl::BaseCameraManager* GetCameraManager() override { return nullptr; }
  eng::Routine ctrn_NewGame() override {
    ++newGames;
    co_await eng::NextFrame{};
  }
  int GetNbMaxLevel() override { return nbMaxLevel; }
  void DoUpdate() override {}
  void TogglePause(bool p) override { pauses.push_back(p); }
  bool IsPlayerPlaying() const override { return playing; }

  bool running = true;
  bool playing = true;
  int nbMaxLevel = 0;
  int newGames = 0;
  std::vector<bool> pauses;
};

/// Records the standard events the frame sends, in order.
class RecordingEvents : public tpl::FrameEventManager {
 public:
  void Init(tpl::CoreGameManager&, bool isRelease) override { calls.push_back(std::string("Init ") + (isRelease ? "release" : "dev")); }
  void SendApplicationStartEvent(int n) override { calls.push_back("application_start " + std::to_string(n)); }
  void SendUserStatusEvent(int n) override { calls.push_back("user_status " + std::to_string(n)); }
  void SendStartLevelEvent() override { calls.push_back("start_level"); }
  void SendEndLevelEvent(bool win) override { calls.push_back(std::string("end_level ") + (win ? "win" : "lost")); }
  void EnableTrackingTransparency(bool) override { calls.push_back("tracking"); }
  std::vector<std::string> calls;
};

class TemplateTest : public ::testing::Test {
 protected:
  TemplateTest() : dataDir_(MakeTempDir()) { engine_ = std::make_unique<eng::Engine>(Config()); }
  ~TemplateTest() override {
    engine_.reset();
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
                ("template-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    std::filesystem::remove_all(base);
    std::filesystem::create_directories(base);
    return base.string();
  }
  /// The root with its start-up pending; `events` gets the frame's reports when given.
  tpl::CoreGameManager* Build(std::shared_ptr<RecordingEvents> events = nullptr) {
    game = eng::GameObject::Create("Game")->AddComponent<TestGameManager>();
    tpl::EventKitParts kit;
    kit.startSessionPinger = false;
    kit.eventManager = events;
    core = tpl::BuildTemplateFrame({.gameManagerSpecific = game, .eventKit = std::move(kit)});
    return core;
  }
  /// Built and through its start-up.
  tpl::CoreGameManager* Loaded(std::shared_ptr<RecordingEvents> events = nullptr) {
    Build(std::move(events));
    for (int i = 0; i < 20 && !core->hasGameLoaded(); ++i) engine_->RunFrames(1);
    EXPECT_TRUE(core->hasGameLoaded());
    return core;
  }
  /// A fresh process on the same data folder (the options object goes with the engine).
  void Restart() {
    engine_.reset();
    engine_ = std::make_unique<eng::Engine>(Config());
  }
  static tpl::InfoGamestat& Stat(tpl::EnumGamestatTypeStd t) { return *tpl::InfoGamestat::GetGameStat(t); }
  static bool HasKey(const std::string& k) { return eng::PlayerPrefs::HasKey(k); }

  std::string dataDir_;
  std::unique_ptr<eng::Engine> engine_;
  TestGameManager* game = nullptr;
  tpl::CoreGameManager* core = nullptr;
};
