// The frame with the event kit's own objects behind its seams, posting to a real HTTP server on
// 127.0.0.1: the start-up's and the results' events, the ad moment, the currency and the
// critical frame rate, each read back from the batches the server received.
#include "engine/platform/platform.h"
#include "eventkit/config/vyk_publishing_config.h"
#include "eventkit/device/device.h"
#include "eventkit/events/precondition.h"
#include "eventkit/strategies/currency_manager.h"
#include "eventkit/strategies/fps_manager.h"
#include "template/ui/ui_menu_events.h"

#include "../event_sink.h"
#include "../template_test.h"

#include <nlohmann/json.hpp>

#include <chrono>
#include <thread>

using tpl::EnumGamestatTypeStd;
using tpl::InfoGamestat;

namespace {

// The level is 4, so a start event reporting level 5 shows that the saved number was read and
// raised by one. The frame-rate test sets the frame's own level to 7, which cannot be mistaken for
// either.
struct SavedLevel : eventkit::SavedLevelSource {
  int SavedLevelNumber() const override { return level; }
  int level = 4;
};

using Received = tpl::test::EventSink::Received;

// The frame gets a pointer to saved_ and the address of sink_, so both have to stay alive for as
// long as the engine runs. TearDown therefore destroys the engine itself and does not leave it to
// member destruction.
class FrameEventKitTest : public TemplateTest {
 protected:
  void SetUp() override {
    // The override is global and not tied to the engine, so TearDown has to clear it with nullopt
    // or it would reach the next test. The same goes for the advertising id cache, which is
    // emptied on both sides.
    eng::Platform::ForceInternetReachable(true);
    eventkit::AdvertisingIdUtils::ClearCache();
    ASSERT_TRUE(sink_.listening());
  }
  void TearDown() override {
    engine_.reset();
    eng::Platform::ForceInternetReachable(std::nullopt);
    eventkit::AdvertisingIdUtils::ClearCache();
  }

  // A frame at `fps` frames per second of game time, with the kit's objects, through its start-up.
  void LoadWithKit(double fps = 60.0) {
    // The old engine is destroyed before the new one is constructed. Assigning over it directly
    // would have both alive for a moment.
    engine_.reset();
    eng::EngineConfig c = Config();
    // At 20 frames per second each frame advances the game by 0.05 s.
    c.frameSeconds = 1.0 / fps;
    engine_ = std::make_unique<eng::Engine>(c);
    game = eng::GameObject::Create("Game")->AddComponent<TestGameManager>();
    tpl::EventKitParts kit;
    // The pinger has a test of its own. Here the server should see the kit's events and nothing
    // more.
    kit.startSessionPinger = false;
    kit.eventsUrl = sink_.url();
    core = tpl::BuildTemplateFrame(
        {.gameManagerSpecific = game, .eventKit = std::move(kit), .buildEventKit = true, .savedLevel = &saved_});
    // The start-up spreads over several frames, and 20 is the limit before the load counts as
    // failed. The assertion below leaves this helper only, so the calling test continues after a
    // failure.
    for (int i = 0; i < 20 && !core->hasGameLoaded(); ++i) engine_->RunFrames(1);
    ASSERT_TRUE(core->hasGameLoaded());
  }

  // Runs frames with a little real time each until the server has `n` events.
  std::vector<Received> WaitFor(size_t n) { return sink_.WaitFor(n, [this] { engine_->RunFrames(1); }); }
  static std::vector<std::string> Types(const std::vector<Received>& r) {
    std::vector<std::string> t;
    for (auto& e : r) t.push_back(e.type);
    return t;
  }

  SavedLevel saved_;
  // The two id events are filtered out, so the start-up counts as exactly four events and the
  // tests can address later ones by fixed position, from index 4 on.
  tpl::test::EventSink sink_{[](const std::string& type) { return type != "app_ids" && type != "advertising_id"; }};
};

TEST_F(FrameEventKitTest, TheStartUpAndTheResultsReachTheServerAsTheKitWritesThem) {
  LoadWithKit();
  EXPECT_NE(core->FpsManager(), nullptr);
  auto seen = WaitFor(4);
  ASSERT_EQ(Types(seen), (std::vector<std::string>{"application_start", "current_user_status", "start_level",
                                                   "current_user_status"}));
  // Index 2 is start_level, the third of the four start-up events.
  const auto start = nlohmann::ordered_json::parse(seen[2].value);
  EXPECT_EQ(start["levelId"], 5) << "the game's saved level plus one";
  EXPECT_EQ(start["total_played_game"], 1);

  engine_->RunFor(31.0);  // past the interstitials' 30 s of play
  // The time is read before the result is reported and no frame runs in between, so it must equal
  // the level_time in the event.
  const float played = core->TimeThisGame();
  ASSERT_GT(played, 31.0f);
  core->CompletedLevel(0);
  core->FailedLevel();
  // Five events follow the first four: the win brings end_level, a status and the ad moment, the
  // loss only end_level and a status. The win is thus at index 4 and the loss at index 7.
  seen = WaitFor(9);
  ASSERT_EQ(seen.size(), 9u);
  EXPECT_EQ(Types(seen), (std::vector<std::string>{"application_start", "current_user_status", "start_level",
                                                   "current_user_status", "end_level", "current_user_status",
                                                   "simulate_ad_display", "end_level", "current_user_status"}))
      << "the second result comes too soon after the first ad moment";
  // ordered_json keeps the keys in the order they were written. Plain json would sort them, and
  // the check of the key order below would mean nothing.
  const auto won = nlohmann::ordered_json::parse(seen[4].value);
  std::vector<std::string> keys;
  for (auto& [k, v] : won.items()) keys.push_back(k);
  EXPECT_EQ(keys, (std::vector<std::string>{"app_key", "levelId", "win", "total_played_game", "total_app_time",
                                            "total_played_time", "level_time"}));
  EXPECT_EQ(won["win"], true);
  EXPECT_FLOAT_EQ(won["level_time"].get<float>(), played);
  EXPECT_EQ(nlohmann::json::parse(seen[7].value)["win"], false);
  EXPECT_EQ(seen[6].value, "");
}

TEST_F(FrameEventKitTest, TheFramesCurrencyManagerRefusesAndReportsSpendings) {
  LoadWithKit();
  // The start-up's four events are awaited first, so the next one to arrive is known to come from
  // the currency calls.
  WaitFor(4);
  eventkit::CurrencyManager* currency = core->CurrencyManager();
  ASSERT_NE(currency, nullptr);
  // Gaining currency sends no event: the fifth one received is already the spending.
  currency->GainSoftCurrency(9);
  EXPECT_EQ(currency->GetSoftCurrency(), 9);
  try {
    currency->SpendSoftCurrency(10, std::string("toll"));
    ADD_FAILURE() << "spending more than the stock";
  } catch (const eventkit::EventKitError& e) {
    EXPECT_STREQ(e.what(), "You can't spend more currency than you have");
  }
  // The stored amount is still 9, so the refused spending of 10 took nothing before it threw.
  EXPECT_EQ(InfoGamestat::GetValueCurrentPersistent(EnumGamestatTypeStd::SoftCurrency), 9);
  currency->SpendSoftCurrency(5, std::string("toll"));
  const auto seen = WaitFor(5);
  ASSERT_EQ(seen.size(), 5u);
  EXPECT_EQ(seen[4].type, "resource_spent");
  // Only the app key is taken from the received text. The rest is compared character by character,
  // which also fixes key order and spacing: 9 in stock less 5 spent gives 4.
  EXPECT_EQ(seen[4].value, R"({"app_key":")" + nlohmann::json::parse(seen[4].value)["app_key"].get<std::string>() +
                               R"(","resource_type":"SoftCurrency","old_value":9,"new_value":4,"reason":"toll"})");
}

TEST_F(FrameEventKitTest, TheTemplateScreensMenuVisitsReachTheServer) {
  LoadWithKit();
  // The visits are looked up relative to the number of events already received.
  const size_t before = WaitFor(4).size();
  tpl::SendEnterMenu(core, "settings");
  tpl::SendExitMenu(core, "settings");
  const auto seen = WaitFor(before + 2);
  ASSERT_EQ(seen.size(), before + 2);
  EXPECT_EQ(seen[before].type, "enter_menu");
  EXPECT_EQ(nlohmann::json::parse(seen[before].value)["menu_name"], "settings");
  EXPECT_EQ(seen[before + 1].type, "exit_menu");
}

TEST_F(FrameEventKitTest, AGameAtTwentyFramesASecondReportsItsFrameRateOncePerFiveSeconds) {
  LoadWithKit(20.0);
  // The level is changed after the start-up, so the report can only show 7 if it reads the
  // statistic at the time of sending.
  InfoGamestat::SetNewValuePersistent(EnumGamestatTypeStd::Level, 7);
  engine_->RunFor(4.0);  // the counter's 20th frame comes within the first second
  // Waiting runs frames too, so game time moves on a little beyond the 4 s. It has to stay under
  // the five-second cool-down, or a second report would join the first.
  auto seen = WaitFor(5);
  ASSERT_EQ(seen.size(), 5u);
  EXPECT_EQ(seen[4].type, "critical_framerate");
  const auto fps = nlohmann::json::parse(seen[4].value);
  EXPECT_EQ(fps["fps"], 20);
  EXPECT_EQ(fps["levelId"], 7) << "the frame's real level, not the saved one";
  // 4 s and 3 s make 7 s, enough for one more report but not for a third.
  engine_->RunFor(3.0);  // past the cool-down: the next low report goes out
  seen = WaitFor(6);
  EXPECT_EQ(seen.size(), 6u);
  EXPECT_EQ(seen.back().type, "critical_framerate");
}

TEST_F(FrameEventKitTest, APlainHttpUrlToAnotherMachineIsRefused) {
  eng::LogCapture log;
  game = eng::GameObject::Create("Game")->AddComponent<TestGameManager>();
  tpl::EventKitParts kit;
  kit.startSessionPinger = false;
  kit.eventsUrl = "http://collector.example.com";
  // The frame is built directly because LoadWithKit would put in the sink's address.
  core = tpl::BuildTemplateFrame({.gameManagerSpecific = game, .eventKit = std::move(kit), .buildEventKit = true});
  EXPECT_TRUE(log.Contains("plain http is only for this machine"));
  // The refused address is dropped from the parts, yet the configuration object is still made. Its
  // development end point must not contain the refused host either.
  EXPECT_FALSE(core->EventKit.eventsUrl);
  auto config = core->CoreData->PublishingConfigObject();
  ASSERT_TRUE(config);
  EXPECT_EQ(config->Get(eventkit::PropertiesEnum::EndPointDev).find("example.com"), std::string::npos);
}

}  // namespace
