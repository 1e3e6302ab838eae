/*
 * Tests the session pinger against the fixture's collector: the headers of a ping, the spacing
 * between pings, restarts, failures and bad arguments. The pinger runs as a routine on a launcher
 * component, so it moves forward only while the engine runs frames. `pingRequests` counts
 * attempts, while `Pings` holds those the collector accepted, and the failure test relies on that
 * difference. The last test reads the kit settings that supply the key and the endpoint.
 */
#include "eventkit/sessions/session_pinger.h"

#include "eventkit/config/vyk_publishing_config.h"
#include "eventkit/kit_fixture.h"

#include <nlohmann/json.hpp>

namespace eventkit {
namespace {

// The template root stands here: a behaviour that runs the kit's routines.
class TestLauncher : public eng::Behaviour, public RoutineLauncher {
  ENGINE_COMPONENT(TestLauncher)
 public:
  // Passes the routine to the behaviour's own scheduler, so the pinger needs to know only the
  // RoutineLauncher interface.
  eng::RoutineHandle StartRoutineTask(eng::Routine r) override { return StartRoutine(std::move(r)); }
  void StopRoutineTask(eng::RoutineHandle& h) override { StopRoutine(h); }
};

class SessionPingerTest : public test::KitTest {
 protected:
  TestLauncher* Launcher() { return eng::GameObject::Create("Root")->AddComponent<TestLauncher>(); }
  std::string PingUrl() const { return collector_->baseUrl() + "/ping"; }
};

TEST_F(SessionPingerTest, PingsCarryTheFiveHeaders) {
  SessionPingerImpl pinger(Launcher(), "inst-1", PingUrl(), "tiles_harvesters", DeviceTarget::Android, 10);
  pinger.StartPing();
  ASSERT_TRUE(Pump([&] { return !collector_->Pings().empty(); }));
  auto headers = nlohmann::json::parse(collector_->Pings()[0].headersJson);
  std::map<std::string, std::string> h;
  for (auto& kv : headers) h[kv[0]] = kv[1];
  EXPECT_EQ(h["X-Installation-Id"], "inst-1");
  EXPECT_EQ(h["X-Server-App-Key"], "tiles_harvesters");
  EXPECT_EQ(h["X-Device-Type"], "android");
  EXPECT_EQ(h["X-App-Version"], eng::Application::version());
  EXPECT_EQ(h["X-Sdk-Version"], "unity-1.00.00");
  EXPECT_EQ(collector_->Pings()[0].installationId, "inst-1");
}

TEST_F(SessionPingerTest, PingsAreSpacedByTheExchangePlusTheDelay) {
  // Game time and the collector's answer delay run on one clock here: the test clock, stepped
  // with real sleeps while a request is on the wire, would measure frames, not the exchange.
  engine_.reset();
  eng::EngineConfig config;
  config.persistentDataPath = dir_.string();
  config.testClock = false;
  engine_ = std::make_unique<eng::Engine>(config);
  // The -1 keeps the delay on for all pings, not just the first; the measured gaps depend on it.
  collector_->SetFailure(collector::FailureMode::Delay, -1, 0.5, "/ping");
  SessionPingerImpl pinger(Launcher(), "inst", PingUrl(), "key", DeviceTarget::Ios, 1);
  pinger.StartPing();
  ASSERT_TRUE(Pump([&] { return collector_->Pings().size() >= 3; }, 20));
  auto pings = collector_->Pings();
  for (size_t i = 1; i < 3; ++i) {
    int64_t gap = pings[i].receivedAtMs - pings[i - 1].receivedAtMs;
    // The expected gap is 1500 ms, with 50 ms of slack below. A delay counted from the start of a
    // request would give about 1000 ms and fail.
    EXPECT_GE(gap, 1450) << i;  // 0.5 s exchange + 1 s delay
    EXPECT_LT(gap, 3000) << i;
  }
  EXPECT_NE(pings[0].headersJson.find("\"ios\""), std::string::npos);
}

TEST_F(SessionPingerTest, StartingTwiceLeavesOnePingRoutine) {
  TestLauncher* launcher = Launcher();
  SessionPingerImpl pinger(launcher, "inst", PingUrl(), "key", DeviceTarget::Android, 10);
  int before = engine_->routines().RunningCount();
  pinger.StartPing();
  pinger.StartPing();
  EXPECT_EQ(engine_->routines().RunningCount(), before + 1);
  ASSERT_TRUE(Pump([&] { return collector_->pingRequests() >= 1; }));
  // Five seconds is half the ping delay, so a second request in this time could only come from a
  // second routine.
  engine_->RunFor(5.0);
  EXPECT_EQ(collector_->pingRequests(), 1);
  pinger.StopPing();
  EXPECT_FALSE(pinger.isPinging());
}

TEST_F(SessionPingerTest, FailuresAreIgnoredAndTheNextPingFollows) {
  collector_->SetFailure(collector::FailureMode::Status500, 1, 0, "/ping");
  SessionPingerImpl pinger(Launcher(), "inst", PingUrl(), "key", DeviceTarget::Android, 10);
  pinger.StartPing();
  // The failed ping is counted as a request but never appears in `Pings`, so the wait has to use
  // the counter.
  ASSERT_TRUE(Pump([&] { return collector_->pingRequests() == 1; }));
  // Just past the 10 s delay: a failure neither ends the routine nor shortens the wait.
  engine_->RunFor(10.1);
  ASSERT_TRUE(Pump([&] { return collector_->Pings().size() == 1; }));
  EXPECT_EQ(collector_->pingRequests(), 2);
}

TEST_F(SessionPingerTest, NullArgumentsAndAnUnsupportedTarget) {
  // Returns the message of the kit's error, or an empty string if nothing was thrown; exceptions
  // of other types pass through and fail the test.
  auto error = [](const std::function<void()>& f) {
    try {
      f();
    } catch (const EventKitError& e) {
      return std::string(e.what());
    }
    return std::string();
  };
  EXPECT_EQ(error([&] { SessionPingerImpl(nullptr, "i", "u", "k", DeviceTarget::Android); }), "Object is null");
  EXPECT_EQ(error([&] { SessionPingerImpl(Launcher(), nullptr, "u", "k", DeviceTarget::Android); }), "Object is null");
  EXPECT_EQ(error([&] { SessionPingerImpl(Launcher(), "i", "u", nullptr, DeviceTarget::Android); }), "Object is null");
  eng::LogCapture log;
  // The constructor accepts the unsupported target; the error arises only once the routine runs,
  // before any request is made.
  SessionPingerImpl pinger(Launcher(), "i", PingUrl(), "k", DeviceTarget::NotSupported);
  pinger.StartPing();  // the routine ends with an out-of-range error, logged by the engine
  engine_->RunFrames(2);
  EXPECT_FALSE(pinger.isPinging());
  EXPECT_EQ(collector_->pingRequests(), 0);
}

TEST_F(SessionPingerTest, TheKitSettingsHoldTheServerKeyAndDevelopmentEndpoint) {
  auto s = KitSettings::Load();
  ASSERT_TRUE(s);
  EXPECT_EQ(s->ServerAppKey, "tiles_harvesters");
  EXPECT_EQ(s->AdjustAppToken, "k7dhqzrem508");
  // rfind with position 0 can match only at the start, so this is a prefix test that leaves the
  // port open.
  EXPECT_EQ(s->SessionPingEndpoint(false).rfind("http://127.0.0.1:", 0), 0u);
  EXPECT_EQ(s->SessionPingEndpoint(true).rfind("https://", 0), 0u);
  // A settings text without the other fields is rejected as a whole rather than filled with
  // defaults.
  EXPECT_FALSE(KitSettings::Parse(R"({"ServerAppKey":"x"})", nullptr));
}

}  // namespace
}  // namespace eventkit
