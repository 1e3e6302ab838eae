/*
 * Tests the event sender from end to end: events enter through SendEvent and come out as requests
 * at the fixture's collector or as entries in the store file. A typical test lets the start-up
 * events through, sends its own, moves engine time past the debounce with RunFor and then uses
 * Pump to wait for the network side. The file is read through a separate GameEventStorage on the
 * same path, so what the sender holds in memory cannot stand in for a write. Reachability, query
 * timeouts and app info are set through static calls and so reach beyond the sender under test.
 */
#include "eventkit/sender/game_event_sender.h"

#include "engine/platform/sdks.h"
#include "eventkit/sender/query.h"
#include "eventkit/kit_fixture.h"

#include <nlohmann/json.hpp>

namespace eventkit {
namespace {

class GameEventSenderTest : public test::KitTest {
 protected:
  // A sender after Init, its start-up events ("app_ids", "advertising_id") already delivered.
  GameEventSender* MakeSender(bool waitForStartEvents = true) {
    auto* go = eng::GameObject::Create("EventManager");
    auto* s = go->AddComponent<GameEventSender>();
    auto config = Config();
    // The lambda keeps its own copy of the config handle, because the local is gone once
    // MakeSender returns.
    s->SetConfigProvider([config] { return config; });
    s->Init(false);
    if (waitForStartEvents) {
      // Both conditions are needed: the collector can hold the two events before the sender has
      // handled the answer, and until then they still count as in flight. EXPECT is used because
      // the ASSERT macros cannot return from a function with a result.
      EXPECT_TRUE(Pump([&] { return collector_->Events().size() >= 2 && s->inFlightEvents().empty(); }));
      startBatches_ = collector_->batchRequests();
    }
    return s;
  }
  std::vector<collector::StoredEvent> EventsOfType(const std::string& type) { return collector_->Events(type, "", 100000); }
  int NewBatches() const { return collector_->batchRequests() - startBatches_; }

  // Batch requests seen by the end of start-up, the baseline that NewBatches subtracts. It stays 0
  // when MakeSender is told not to wait.
  int startBatches_ = 0;
};

TEST_F(GameEventSenderTest, InitSendsAppIdsAndTheEmptyDesktopAdvertisingId) {
  GameEventSender* s = MakeSender();
  auto ids = EventsOfType("app_ids");
  ASSERT_EQ(ids.size(), 1u);
  auto event = nlohmann::json::parse(ids[0].eventJson);
  // The value is JSON text inside a string, not a nested object, so it is compared character by
  // character and the order of its keys matters.
  EXPECT_EQ(event["value"], R"({"app_key":"demo_prototype_app","bundle":")" + eng::Application::identifier() +
                                R"(","event_sdk_version":"0.04.00"})");
  auto ad = EventsOfType("advertising_id");
  ASSERT_EQ(ad.size(), 1u);
  EXPECT_EQ(nlohmann::json::parse(ad[0].eventJson)["value"], "");
  EXPECT_EQ(ad[0].installationId, s->InstallationId());
  // A second request is answered at once from the cached id.
  std::string answer = "unset";
  AdvertisingIdUtils::GetAsyncAdvertisingId([&](const std::string& id) { answer = id; });
  // The callback must have run before the call returned, since no frame runs in between. Starting
  // from "unset" keeps a callback that never ran apart from a genuinely empty id.
  EXPECT_EQ(answer, "");
}

TEST_F(GameEventSenderTest, EveryEventCarriesTheCommonFieldsInOrderAndTheFiveHeaders) {
  GameEventSender* s = MakeSender();
  s->SendEvent("start_level", R"({"level":1})");
  ASSERT_TRUE(Pump([&] { return !EventsOfType("start_level").empty(); }));
  auto stored = EventsOfType("start_level")[0];
  // ordered_json keeps the keys as they were sent; plain json sorts them by name and would put
  // "apps_flyer_id" first.
  auto e = nlohmann::ordered_json::parse(stored.eventJson);
  std::vector<std::string> keys;
  for (auto& [k, v] : e.items()) keys.push_back(k);
  EXPECT_EQ(keys, (std::vector<std::string>{"event_type", "value", "installation_id", "vendor_id", "apps_flyer_id",
                                            "online", "local_ts_millis"}));
  EXPECT_EQ(e["value"], R"({"level":1})");
  EXPECT_EQ(e["vendor_id"], "android-vendor-id");
  EXPECT_EQ(e["online"], true);
  EXPECT_EQ(e["apps_flyer_id"], eng::Sdks::AppsFlyer().GetAppsFlyerId());
  EXPECT_FALSE(e["apps_flyer_id"].get<std::string>().empty());
  auto now = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch()).count();
  // One minute of tolerance: the check is that the stamp is wall-clock time in milliseconds, not
  // how fast the event travelled.
  EXPECT_NEAR(static_cast<double>(e["local_ts_millis"].get<int64_t>()), static_cast<double>(now), 60000.0);

  auto headers = nlohmann::json::parse(stored.headersJson);
  // The headers are stored as an array of [name, value] pairs. The first match wins, and a header
  // that is not there yields a text that shows up plainly in the failure message.
  auto header = [&](const std::string& name) {
    for (auto& h : headers)
      if (h[0] == name) return h[1].get<std::string>();
    return std::string("<missing>");
  };
  EXPECT_EQ(header("Content-Type"), "application/json");
  EXPECT_EQ(header("X-Device-Type"), "android");
  EXPECT_EQ(header("X-App-Version"), eng::Application::version());
  EXPECT_EQ(header("X-App-Key"), "(checked)");  // accepted, so it matched; the collector never keeps it
  EXPECT_EQ(header("User-Agent"), eng::Application::identifier() + "-android-" + eng::Application::version());
}

TEST_F(GameEventSenderTest, QuerySetsTheFiveHeadersInOrder) {
  // The request is only built and inspected, never sent, so the address does not need a listener.
  eng::HttpRequest req = eng::Http::Post("http://127.0.0.1:1/ev", "{}");
  Query::AddCustomHeaders(req, "key");
  std::vector<std::string> names;
  for (auto& h : req.headers()) names.push_back(h.first);
  EXPECT_EQ(names, (std::vector<std::string>{"Content-Type", "X-Device-Type", "X-App-Version", "X-App-Key", "User-Agent"}));
  eng::Application::SetInfo("Race", "com.example.a", "1.2.3");
  EXPECT_EQ(Query::UserAgent(), "com.example.a-android-1.2.3");
  // SetInfo is static and its effect outlasts this test, so the app info is set again here. The
  // EXPECT above does not return on failure, so this line is reached either way.
  eng::Application::SetInfo("Stickman Race", "com.stickmanrace.game", "0.1.0");
}

TEST_F(GameEventSenderTest, ThreeEventsHalfASecondApartGoOutAsOneBatchAfterTheDebounce) {
  GameEventSender* s = MakeSender();
  for (int i = 0; i < 3; ++i) {
    s->SendEvent("e" + std::to_string(i), "v");
    if (i < 2) engine_->RunFor(0.5);
  }
  // The events go out at 0, 0.5 and 1.0 s, so this stops at 2.4 s: 1.4 s after the last event but
  // 2.4 s after the first. A window counted from the first event would have closed by now. The
  // next 0.2 s bring the gap to 1.6 s, which places the debounce between the two values.
  engine_->RunFor(1.4);
  EXPECT_TRUE(s->isSendJobWaiting());
  EXPECT_EQ(NewBatches(), 0);
  engine_->RunFor(0.2);
  EXPECT_FALSE(s->isSendJobWaiting());
  // Two start-up events plus these three. The start-up pair takes indexes 0 and 1, so "e0" is
  // expected at 2 and "e2" at 4.
  ASSERT_TRUE(Pump([&] { return collector_->Events().size() >= 5; }));
  EXPECT_EQ(NewBatches(), 1);
  auto all = collector_->Events();
  EXPECT_EQ(all[2].eventType, "e0");
  EXPECT_EQ(all[4].eventType, "e2");
}

// The debounce has no upper limit within these five seconds: an event each second restarts the
// window before it closes. After the last one 1.0 + 0.6 s pass in silence, and all five leave
// together.
TEST_F(GameEventSenderTest, EventsEverySecondKeepPostponingTheBatch) {
  GameEventSender* s = MakeSender();
  for (int i = 0; i < 5; ++i) {
    s->SendEvent("tick", std::to_string(i));
    engine_->RunFor(1.0);
    EXPECT_EQ(NewBatches(), 0);
  }
  engine_->RunFor(0.6);
  ASSERT_TRUE(Pump([&] { return EventsOfType("tick").size() == 5; }));
  EXPECT_EQ(NewBatches(), 1);
}

TEST_F(GameEventSenderTest, OfflineEventsAreStoredAndFollowTheFirstOnlineEvent) {
  GameEventSender* s = MakeSender();
  s->FlushStore();
  EXPECT_TRUE(GameEventStorage(StorePath()).GetSavedEvents().empty());  // the start-up batch was taken
  eng::Platform::ForceInternetReachable(false);
  s->SendEvent("off", "1");
  s->SendEvent("off", "2");
  // Offline events are listed as persisted as soon as SendEvent returns; the file only follows
  // after the window.
  EXPECT_EQ(s->persistedEvents().size(), 2u);
  engine_->RunFor(1.6);  // the store follows within a debounce window
  s->FlushStore();
  EXPECT_EQ(GameEventStorage(StorePath()).GetSavedEvents().size(), 2u);
  eng::Platform::ForceInternetReachable(true);
  s->SendEvent("on", "3");
  engine_->RunFor(1.6);
  ASSERT_TRUE(Pump([&] { return collector_->Events().size() >= 5; }));
  auto all = collector_->Events();
  std::vector<std::string> values;
  for (size_t i = 2; i < all.size(); ++i) values.push_back(nlohmann::json::parse(all[i].eventJson)["value"]);
  // The event that was sent online leads the batch and the stored ones follow in their own order,
  // so arrival order is not the order of sending.
  EXPECT_EQ(values, (std::vector<std::string>{"3", "1", "2"}));
  // Index 3 is the event with value "1". Its "online" field describes the moment of SendEvent, not
  // the moment of delivery.
  EXPECT_EQ(nlohmann::json::parse(all[3].eventJson)["online"], false);
  // The stored copies go only once the sender has handled the answer, so the file must not be
  // checked before nothing is in flight.
  ASSERT_TRUE(Pump([&] { return s->inFlightEvents().empty(); }));
  s->FlushStore();
  EXPECT_TRUE(GameEventStorage(StorePath()).GetSavedEvents().empty());
  // An emptied store is a file holding an empty list; it is not deleted.
  EXPECT_TRUE(std::filesystem::exists(StorePath()));
}

TEST_F(GameEventSenderTest, WithAFullStoreOneMoreOfflineEventDropsTheOldest) {
  std::vector<Event> full;
  for (int i = 0; i < 500; ++i) full.push_back(Event::Builder("off", std::to_string(i)).Build());
  // The store has to be full before the sender exists, because the sender picks up its contents
  // when it starts.
  GameEventStorage(StorePath()).SaveEvents(full);
  // Being offline from the start keeps the start-up events from being delivered, which is also why
  // MakeSender must not wait for them.
  eng::Platform::ForceInternetReachable(false);
  GameEventSender* s = MakeSender(false);  // its start-up events are stored too, each dropping one
  s->SendEvent("off", "500");
  s->FlushStore();
  auto saved = GameEventStorage(StorePath()).GetSavedEvents();
  ASSERT_EQ(saved.size(), 500u);
  // Values 2 to 499 are 498 old events; with "500" and one other event added since the start that
  // makes the 500 allowed. So "0" and "1" were pushed out from the front.
  EXPECT_EQ(*saved.front().FindString("value"), "2");
  EXPECT_EQ(*saved.back().FindString("value"), "500");
}

TEST_F(GameEventSenderTest, AFailedPostIsKeptAndDeliveredWithTheNextBatch) {
  GameEventSender* s = MakeSender();
  struct Case {
    collector::FailureMode mode;
    double delay;
  };
  // 500, a dropped connection and a request slower than the kit's timeout.
  Query::SetTimeouts(2.0, 1.0);
  int round = 0;
  // The 2.5 s delay has to exceed the timeouts set above, or the third case would simply succeed.
  for (Case c : {Case{collector::FailureMode::Status500, 0}, Case{collector::FailureMode::Drop, 0},
                 Case{collector::FailureMode::Delay, 2.5}}) {
    SCOPED_TRACE(round);
    // The failure applies to a single request, so the batch sent later in the same round gets
    // through.
    collector_->SetFailure(c.mode, 1, c.delay, "/ev");
    std::string lost = "lost" + std::to_string(round), next = "next" + std::to_string(round);
    s->SendEvent(lost, "v");
    engine_->RunFor(1.6);
    int before = collector_->batchRequests();
    // Waits for the failed batch to return to the persisted list; the longer limit leaves room for
    // the timeout case.
    ASSERT_TRUE(Pump([&] { return s->persistedEvents().size() == 1; }, 15));
    EXPECT_GE(collector_->batchRequests(), before);
    EXPECT_TRUE(EventsOfType(lost).empty());
    s->FlushStore();
    EXPECT_EQ(GameEventStorage(StorePath()).GetSavedEvents().size(), 1u);
    s->SendEvent(next, "v");
    engine_->RunFor(1.6);
    ASSERT_TRUE(Pump([&] { return !EventsOfType(next).empty(); }, 15));
    // Exactly one copy: the kept event travels with the new one and is not delivered twice, even
    // where the sender gave up on a slow request.
    EXPECT_EQ(EventsOfType(lost).size(), 1u);
    EXPECT_TRUE(s->persistedEvents().empty());
    ++round;
  }
  // The timeouts are static, so the short ones are replaced before other tests run.
  Query::SetTimeouts(10.0, 20.0);
}

TEST_F(GameEventSenderTest, ABatchRefusedByTheServiceIsDroppedWithAWarning) {
  GameEventSender* s = MakeSender();
  auto config = Config();
  config->Properties->at(PropertiesEnum::AndroidXAppKey)->SetValue("wrong");
  auto* other = eng::GameObject::Create("Other")->AddComponent<GameEventSender>();
  other->SetConfigProvider([config] { return config; });
  eng::LogCapture log;
  other->Init(false);
  engine_->RunFor(1.6);
  ASSERT_TRUE(Pump([&] { return log.Contains("refused a batch"); }));
  // A refusal is final, unlike a status 500 or a dropped connection: the batch is not kept for
  // another attempt.
  EXPECT_TRUE(other->persistedEvents().empty());
  (void)s;
}

TEST_F(GameEventSenderTest, PendingEventsAreStoredWhenTheAppGoesToTheBackgroundOrQuits) {
  GameEventSender* s = MakeSender();
  s->SendEvent("pending", "1");
  eng::Application::SetPaused(true);
  // No time has passed and no flush was requested, so the write must have finished by the time
  // SetPaused returns.
  EXPECT_EQ(GameEventStorage(StorePath()).GetSavedEvents().size(), 1u);
  eng::Application::SetPaused(false);
  s->SendEvent("pending", "2");
  // Destroying the engine also ends the component, so `s` must not be used from here on. Both
  // events are still expected, since no time ran in which the first could have been delivered.
  engine_.reset();  // quitting
  auto saved = GameEventStorage(StorePath()).GetSavedEvents();
  ASSERT_EQ(saved.size(), 2u);
  EXPECT_EQ(*saved[1].FindString("value"), "2");
}

TEST_F(GameEventSenderTest, ACorruptStoreIsMovedAsideAndTheSenderStartsEmpty) {
  // The length is given explicitly because the text starts with a zero byte, at which a plain C
  // string would end.
  ASSERT_TRUE(eng::Files::WriteAtomic(StorePath(), std::string("\x00\x01garbage", 9)));
  GameEventSender* s = MakeSender();
  EXPECT_TRUE(s->persistedEvents().empty());
  EXPECT_TRUE(std::filesystem::exists(StorePath() + ".unreadable"));
}

TEST_F(GameEventSenderTest, LogLinesOfSentEventsFollowTheLogLevel) {
  GameEventSender* s = MakeSender();
  eng::LogCapture log;
  s->logLevel = EnumLogLevel::high;
  s->SendEvent("a", "va");
  s->logLevel = EnumLogLevel::low;
  s->SendEvent("b", "vb");
  s->logLevel = EnumLogLevel::disabled;
  s->SendEvent("c", "vc");
  EXPECT_TRUE(log.Contains("..::Event Send::..a\nva"));
  EXPECT_TRUE(log.Contains("..::Event Send::..b"));
  // At the low level the type is logged without the value; at high both appear, and at disabled
  // neither does.
  EXPECT_FALSE(log.Contains("vb"));
  EXPECT_FALSE(log.Contains("..::Event Send::..c"));
  engine_->RunFor(1.6);
  // The level only governs the lines per event: all three are sent, and the batch line appears
  // although the level is now disabled.
  EXPECT_TRUE(log.Contains("[GameEventSender] send batch of: 3 events."));
  for (auto& line : log.lines()) EXPECT_EQ(line.text.find(test::ConfiguredAppKey()), std::string::npos);
}

TEST_F(GameEventSenderTest, ABurstGoesOutInRequestsOfAtMost500WithNothingLost) {
  GameEventSender* s = MakeSender();
  for (int i = 0; i < 1200; ++i) s->SendEvent("burst", std::to_string(i));
  engine_->RunFor(1.6);
  ASSERT_TRUE(Pump([&] { return EventsOfType("burst").size() == 1200 && s->inFlightEvents().empty(); }, 30));
  // 1200 events split as 500 + 500 + 200.
  EXPECT_EQ(NewBatches(), 3);
  auto burst = EventsOfType("burst");
  // Splitting must keep the order across requests, so event i is expected at index i.
  for (int i = 0; i < 1200; ++i) EXPECT_EQ(nlohmann::json::parse(burst[i].eventJson)["value"], std::to_string(i));
}

TEST_F(GameEventSenderTest, ABodyTooLargeForTheServiceIsSentAgainInSmallerRequests) {
  collector::Options small;
  small.appKey = test::ConfiguredAppKey();
  // The 300 values alone are over 60,000 characters against a limit of 40,960 bytes, so one
  // request for all of them cannot be accepted.
  small.maxBodyBytes = 40 * 1024;
  collector::Collector strict(small);
  std::string error;
  ASSERT_TRUE(strict.Start(&error)) << error;
  auto config = Config();
  config->Properties->at(PropertiesEnum::EndPointDev)->SetValue(strict.baseUrl() + "/ev");
  auto* s = eng::GameObject::Create("EventManager")->AddComponent<GameEventSender>();
  s->SetConfigProvider([config] { return config; });
  s->Init(false);
  for (int i = 0; i < 300; ++i) s->SendEvent("large", std::string(200, 'x') + std::to_string(i));
  engine_->RunFor(1.6);
  // Asking for exactly 300 also catches duplicates from parts that were accepted before another
  // was sent again.
  ASSERT_TRUE(Pump([&] { return strict.Events("large").size() == 300 && s->inFlightEvents().empty(); }, 30));
  EXPECT_TRUE(s->persistedEvents().empty());
  EXPECT_EQ(strict.Events("large").size(), 300u);
}

TEST_F(GameEventSenderTest, ABatchStaysInTheStoreUntilItsAnswerAlsoAcrossAQuit) {
  GameEventSender* s = MakeSender();
  collector_->SetFailure(collector::FailureMode::Delay, 1, 3.0, "/ev");
  s->SendEvent("on_the_wire", "1");
  engine_->RunFor(1.6);
  int before = startBatches_;
  // A count above the baseline shows that the request reached the collector, which holds its
  // answer back for 3 s.
  ASSERT_TRUE(Pump([&] { return collector_->batchRequests() > before; }));
  // The request has left; the file already holds its event (no flush asked for).
  auto stored = GameEventStorage(StorePath()).GetSavedEvents();
  ASSERT_EQ(stored.size(), 1u);
  EXPECT_EQ(*stored[0].FindString("event_type"), "on_the_wire");
  engine_.reset();  // a clean quit before the answer
  stored = GameEventStorage(StorePath()).GetSavedEvents();
  ASSERT_EQ(stored.size(), 1u);
  EXPECT_EQ(*stored[0].FindString("value"), "1");
}

TEST_F(GameEventSenderTest, OfflineEventsCostTheFrameNoWriteAndReachTheStoreWithinAWindow) {
  GameEventSender* s = MakeSender();
  // The flush makes sure that the file exists, since last_write_time throws for a missing one, and
  // that no earlier write is still due.
  s->FlushStore();
  auto written = [&] { return std::filesystem::last_write_time(StorePath()); };
  auto first = written();
  eng::Platform::ForceInternetReachable(false);
  for (int i = 0; i < 50; ++i) s->SendEvent("off", std::to_string(i));
  EXPECT_EQ(written(), first);  // nothing written while sending
  EXPECT_TRUE(GameEventStorage(StorePath()).GetSavedEvents().empty());
  engine_->RunFor(1.6);
  // Polls the file because the write may finish a little after the window has closed.
  ASSERT_TRUE(Pump([&] { return GameEventStorage(StorePath()).GetSavedEvents().size() == 50; }));
  // Going to the background writes at once, and waits for the disk.
  s->SendEvent("off", "50");
  eng::Application::SetPaused(true);
  EXPECT_EQ(GameEventStorage(StorePath()).GetSavedEvents().size(), 51u);
  eng::Application::SetPaused(false);
}

}  // namespace
}  // namespace eventkit
