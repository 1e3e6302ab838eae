// The event screen in the race, against a real collector: the play-tester taps the floating admin
// button, opens the event screen, types a menu name and presses the buttons (injected pointer and
// text, test clock); the events arrive with the typed fields, and no tap starts the race.
#include "app/collector/collector_lib/collector.h"
#include "app/game/race_scene.h"
#include "app/game/scene_registry.h"
#include "engine/core/core.h"
#include "engine/input/input.h"
#include "engine/platform/platform.h"
#include "engine/render/renderer.h"
#include "engine/ui/ui.h"
#include "eventkit/config/vyk_publishing_config.h"
#include "eventkit/device/device.h"
#include "eventkit/kit_fixture.h"
#include "race/actors/human_controller.h"
#include "race/flow/game_event_manager.h"
#include "race/flow/session_info.h"
#include "template/frame/core_game_manager.h"
#include "template/ui/event_screen.h"
#include "tools/admin/admin_popup.h"
#include "tools/admin/admin_screen_manager.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <filesystem>
#include <thread>

namespace {

class EventScreenRaceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() / ("event-screen-race-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
    race::SessionInfo::DestroyInstance();
    eng::Resources::SetRoot(RACE_SOURCE_DIR "/assets");
    eng::Log::SetEcho(getenv("GAME_TEST_ECHO") != nullptr);
    collector_ = eventkit::test::StartTestCollector();
    ASSERT_TRUE(collector_);
  }
  void TearDown() override {
    engine_.reset();
    SetRaceEventKit({});
    collector_.reset();
    eng::Log::SetEcho(true);
    race::SessionInfo::DestroyInstance();
    eng::Platform::ForceInternetReachable(std::nullopt);
    eventkit::AdvertisingIdUtils::ClearCache();
    std::filesystem::remove_all(dir_);
  }

  void StartRace() {
    eng::EngineConfig cfg;
    cfg.seed = 5;
    cfg.persistentDataPath = dir_.string();
    cfg.assetsPath = RACE_SOURCE_DIR "/assets";
    engine_ = std::make_unique<eng::Engine>(cfg);
    const int race = RegisterGameScenes(engine_->scenes(), "race");
    ASSERT_GE(race, 0);
    SetRaceEventKit({.enabled = true, .eventsUrl = collector_->baseUrl()});
    engine_->scenes().LoadScene(race);
    for (int i = 0; i < 120 && !(tpl::CoreGameManager::Instance() && tpl::CoreGameManager::Instance()->hasGameLoaded());
         ++i)
      engine_->RunFrames(1);
    ASSERT_TRUE(tpl::CoreGameManager::Instance() && tpl::CoreGameManager::Instance()->hasGameLoaded());
  }
  /// A tap on the centre of the element as the player makes it.
  void Tap(eng::Transform* target) {
    ASSERT_NE(target, nullptr);
    auto* rt = target->gameObject().GetComponent<eng::ui::RectTransform>();
    eng::ui::LayoutChain(*rt);
    eng::Vec3 corners[4];
    rt->GetWorldCorners(corners);  // an overlay canvas: world units are screen pixels
    eng::Input::QueueMouseMove(eng::Vec2(corners[0] + corners[2]) * 0.5f);
    eng::Input::QueueMouseButton(0, true);
    engine_->RunFrames(1);
    eng::Input::QueueMouseButton(0, false);
    engine_->RunFrames(1);
  }
  void Key(eng::KeyCode key) {
    eng::Input::QueueKey(key, true);
    engine_->RunFrames(1);
    eng::Input::QueueKey(key, false);
    engine_->RunFrames(1);
  }
  /// Runs frames with a little real time each until the collector holds an event of `type`; its
  /// value object.
  nlohmann::ordered_json WaitFor(const std::string& type) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < end) {
      const auto seen = collector_->Events(type);
      if (!seen.empty()) {
        const auto e = nlohmann::json::parse(seen.front().eventJson);
        return nlohmann::ordered_json::parse(e["value"].get<std::string>());
      }
      engine_->RunFrames(1);
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return nullptr;
  }

  std::filesystem::path dir_;
  std::unique_ptr<collector::Collector> collector_;
  std::unique_ptr<eng::Engine> engine_;
};

TEST_F(EventScreenRaceTest, ThePlayTesterSendsEventsFromTheAdminButtonToARunningCollector) {
  StartRace();
  int plays = 0;
  race::GameEventManager::OnPlay.Subscribe(eng::GameObject::Create("Listener"), [&plays] { ++plays; });
  auto* admin = eng::FindObjectOfType<Admin::AdminScreenManager>();
  ASSERT_NE(admin, nullptr);
  engine_->RunFor(0.5);  // the floating button has slid to its edge
  Tap(&admin->_popupManager->transform());
  ASSERT_TRUE(admin->IsPanelOpen());
  Tap(admin->_infoTab->transform().Find("Events"));
  ASSERT_TRUE(admin->IsEventScreenShown());
  auto* screen = admin->_eventScreen->GetComponent<tpl::EventScreen>();
  ASSERT_TRUE(screen->IsBound());

  // The menu name: tap the field, clear it, type, Return.
  Tap(&screen->_menuNameInput->transform());
  ASSERT_TRUE(screen->_menuNameInput->isFocused());
  while (!screen->_menuNameInput->text().empty()) Key(eng::KeyCode::Backspace);
  // Typed as a keyboard does, a key press with its text: the race's own keys (C sends the
  // human ahead, S and A are money cheats) must not fire while the field has the keyboard.
  auto* human = eng::FindObjectOfType<race::HumanController>();
  ASSERT_NE(human, nullptr);
  const eng::Vec3 before = human->transform().position();
  for (char ch : std::string("race_shop")) {
    const bool letter = ch >= 'a' && ch <= 'z';
    const auto key = static_cast<eng::KeyCode>(static_cast<int>(eng::KeyCode::A) + (ch - 'a'));
    if (letter) eng::Input::QueueKey(key, true);
    eng::Input::QueueText(std::string(1, ch));
    engine_->RunFrames(1);
    if (letter) eng::Input::QueueKey(key, false);
    engine_->RunFrames(1);
  }
  Key(eng::KeyCode::Return);
  EXPECT_EQ(screen->_menuNameInput->text(), "race_shop");
  EXPECT_EQ(human->transform().position(), before);

  eng::LogCapture log;
  Tap(&screen->_sendEnterMenuButton->transform());
  Tap(&screen->_sendGenericActionButton->transform());
  Tap(&screen->_sendSoftCurrencyButton->transform());
  const auto menu = WaitFor("enter_menu");
  EXPECT_EQ(menu["menu_name"], "race_shop");
  const auto action = WaitFor("generic_action");
  EXPECT_EQ(action["action"], "demo_action");
  EXPECT_EQ(action["value"], nlohmann::ordered_json({{"action_content_demo", "demo_content"}}));
  EXPECT_EQ(action["levelId"], tpl::CoreGameManager::Instance()->RealLevel());
  const auto spent = WaitFor("resource_spent");
  EXPECT_EQ(spent["resource_type"], "SoftCurrency");
  EXPECT_EQ(spent["old_value"], 80);
  EXPECT_EQ(spent["new_value"], 20);
  EXPECT_EQ(spent["reason"], "demo_reason");
  EXPECT_EQ(log.Count(eng::LogLevel::Error), 0);

  Tap(admin->_eventScreen->transform().Find("Back"));
  EXPECT_FALSE(admin->IsEventScreenShown());
  EXPECT_EQ(plays, 0) << "taps on the admin window never start the race";
}

}  // namespace
