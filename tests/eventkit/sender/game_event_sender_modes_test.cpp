// The sender's attribution check, interceptors and its disabled mode.
#include "engine/platform/sdks.h"
#include "eventkit/sender/game_event_sender.h"
#include "eventkit/kit_fixture.h"

#include <nlohmann/json.hpp>

namespace eventkit {
namespace {

// An attribution SDK that never gets a device id.
class SilentAppsFlyer : public eng::IAppsFlyerSdk {
 public:
  void SetIsDebug(bool) override {}
  void InitSdk(const std::string&, const std::string&) override {}
  void SetCustomerUserId(const std::string&) override {}
  void StartSdk() override {}
  std::string GetAppsFlyerId() const override { return {}; }
};

class AddLevel : public EventInterceptor {
 public:
  // The explicit 64-bit type selects the integer overload of Put.
  void Intercept(Event::Builder& b) override { b.Put("level", int64_t{7}); }
};

class SenderModes : public test::KitTest {
 protected:
  // The provider captures the shared pointer by value, so the configuration lives as long as the
  // sender may ask for it. A null pointer is allowed and leads to the disabled mode.
  GameEventSender* NewSender(std::shared_ptr<VykPublishingConfig> config) {
    auto* s = eng::GameObject::Create("Sender")->AddComponent<GameEventSender>();
    s->SetConfigProvider([config] { return config; });
    return s;
  }
};

TEST_F(SenderModes, WithoutAnAttributionIdReleaseRefusesAndNonReleaseSendsAnEmptyId) {
  eng::Sdks::SetAppsFlyer(std::make_unique<SilentAppsFlyer>());
  GameEventSender* dev = NewSender(Config());
  // A non-release sender accepts the missing id and still sends, with the field present but empty.
  dev->Init(false);
  ASSERT_TRUE(Pump([&] { return !collector_->Events("app_ids").empty(); }));
  EXPECT_EQ(nlohmann::json::parse(collector_->Events("app_ids")[0].eventJson)["apps_flyer_id"], "");
  // The second sender shares the store: let it hold nothing of the first one's.
  ASSERT_TRUE(Pump([&] { return dev->inFlightEvents().empty(); }));
  dev->FlushStore();

  GameEventSender* release = NewSender(Config());
  try {
    // The exception leaves Init itself, because Init sends the "app_ids" event that needs the
    // attribution id.
    release->Init(true);  // its "app_ids" event is refused
    FAIL() << "no error";
  } catch (const EventKitError& e) {
    EXPECT_STREQ(e.what(), "AppsFlyer seem to be not initialized, game event required an AppsFlyer id to send event");
  }
  // A refused event is dropped, not kept for a later attempt: neither the waiting list nor the
  // store holds it.
  EXPECT_TRUE(release->pendingEvents().empty());
  EXPECT_TRUE(release->persistedEvents().empty());
}

TEST_F(SenderModes, InterceptorsAddTheirFieldsOnce) {
  GameEventSender* s = NewSender(Config());
  auto interceptor = std::make_shared<AddLevel>();
  s->AddInterceptor(interceptor);
  // Adding the same object again must have no effect. If it ran twice, the second Put would fail
  // with "Key already put: level".
  s->AddInterceptor(interceptor);
  s->Init(false);
  ASSERT_TRUE(Pump([&] { return !collector_->Events("app_ids").empty(); }));
  auto e = nlohmann::ordered_json::parse(collector_->Events("app_ids")[0].eventJson);
  EXPECT_EQ(e["level"], 7);
  // The ordered parser keeps the member order of the text. The plain one sorts by name and would
  // put "apps_flyer_id" ahead of "event_type".
  EXPECT_EQ(e.items().begin().key(), "event_type");
}

TEST_F(SenderModes, AMissingOrShortConfigurationRunsTheKitDisabled) {
  std::string error;
  auto shortConfig = VykPublishingConfig::Parse(R"({"ListProperties":[{"Tooltip":"a","Value":"b"}]})", &error);
  EXPECT_EQ(shortConfig, nullptr);
  EXPECT_EQ(error, "only 1 of the 23 properties");
  // A refused parse gives null just as a missing asset does, so the sender has one failure to
  // handle. The log capture is new in each round to keep the counts apart.
  for (auto config : {std::shared_ptr<VykPublishingConfig>(), shortConfig}) {
    eng::LogCapture log;
    GameEventSender* s = NewSender(config);
    // Taken offline so that the missing store file below cannot be explained by the events having
    // been delivered.
    eng::Platform::ForceInternetReachable(false);
    s->Init(false);
    s->SendEvent("x", "y");
    EXPECT_FALSE(s->isEnabled());
    // One error covers both Init and the later SendEvent, so a disabled kit does not fill the log
    // with a line per event.
    EXPECT_EQ(log.Count(eng::LogLevel::Error, "neither sent nor stored"), 1);
    EXPECT_FALSE(std::filesystem::exists(StorePath()));
  }
  // Gives any timed sending two seconds of engine time to show itself.
  engine_->RunFor(2.0);
  EXPECT_EQ(collector_->batchRequests(), 0);
}

TEST_F(SenderModes, AttTextsAndStatusNames) {
  eng::LogCapture log;
  GameEventSender* s = NewSender(Config());
  s->EnableTrackingTransparency(true);
  s->EnableTrackingTransparency(false);
  // Each text appears once over the two calls, so neither call logs both.
  EXPECT_EQ(log.Count(eng::LogLevel::Warning, "ATT is currently only supported on iOs"), 1);
  EXPECT_EQ(log.Count(eng::LogLevel::Warning, "App Tracking Transparency isn't desired, make sure this is normal"), 1);
  EXPECT_EQ(GameEventSender::FormatATTStatus(0), "not_determined");
  EXPECT_EQ(GameEventSender::FormatATTStatus(3), "authorized");
  // Valid statuses run from 0 to 3, so 4 is the first value past the end and has to throw, not
  // return some default name.
  EXPECT_THROW(GameEventSender::FormatATTStatus(4), std::out_of_range);
}

}  // namespace
}  // namespace eventkit
