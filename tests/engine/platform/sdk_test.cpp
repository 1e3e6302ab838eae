/*
 * Drives the analytics, attribution, social and haptics layers through the calls a game makes,
 * then checks what the desktop recorders kept. A test takes an interface from Sdks or Haptics,
 * calls it, and casts the same object to its recorder to read method names and arguments in call
 * order. LogCapture has to exist before the calls whose log lines are checked. The recorders are
 * shared by everything that runs in one engine, so the exact call counts rely on nothing being
 * left over from an earlier test.
 */
#include "engine/core/test_engine.h"
#include "engine/platform/haptics.h"
#include "engine/platform/sdks.h"

using namespace eng;

namespace {
std::vector<std::string> Args(std::initializer_list<const char*> a) { return {a.begin(), a.end()}; }

// Casts the interface to the recorder behind it, so a test can read state the game never sees. T
// must match the layer installed at that moment; after SetAdjust has put in another type,
// AdjustRecorder no longer fits.
template <class T>
T& Recorder(auto& sdk) {
  auto* r = dynamic_cast<T*>(&sdk);
  EXPECT_NE(r, nullptr);
  return *r;
}
}  // namespace

class SdkTest : public EngineTest {};

TEST_F(SdkTest, AnalyticsRecordsProgressionDesignAndResourceEvents) {
  LogCapture logs;
  IAnalyticsSdk& sdk = Sdks::Analytics();
  sdk.Initialize();
  sdk.AddProgressionEvent(GAProgressionStatus::Start, "1.0.3", LevelProgressionString(7));
  sdk.AddProgressionEvent(GAProgressionStatus::Complete, "1.0.3", LevelProgressionString(7), 1);
  sdk.AddDesignEvent("Tutorial:Done");
  sdk.AddDesignEvent("Shop:Open", 2.5f);
  sdk.AddResourceEvent(GAResourceFlowType::Sink, "Coins", 150, "Toll", "Gate_03");
  sdk.AddResourceEvent(GAResourceFlowType::Source, "Coins", 10, "Pickup", "Diamond");

  auto& rec = Recorder<GameAnalyticsRecorder>(sdk);
  EXPECT_TRUE(rec.isInitialized());
  const auto& c = rec.calls();
  // Initialize plus six events. ASSERT ends the test on a mismatch, because the lines below index
  // up to c[6].
  ASSERT_EQ(c.size(), 7u);
  EXPECT_EQ(c[0].method, "Initialize");
  EXPECT_EQ(c[1].args, Args({"Start", "1.0.3", "Level_0007"}));
  // The score is recorded only when the caller passes one: the Start call above has three
  // arguments, this one has four.
  EXPECT_EQ(c[2].args, Args({"Complete", "1.0.3", "Level_0007", "1"}));
  EXPECT_EQ(c[3].args, Args({"Tutorial:Done"}));
  EXPECT_EQ(c[4].args, Args({"Shop:Open", "2.5"}));
  EXPECT_EQ(c[5].args, Args({"Sink", "Coins", "150", "Toll", "Gate_03"}));
  EXPECT_EQ(c[6].args, Args({"Source", "Coins", "10", "Pickup", "Diamond"}));
  EXPECT_EQ(rec.CallsOf("AddProgressionEvent").size(), 2u);
  EXPECT_TRUE(logs.Contains("[GameAnalyticsRecorder] AddProgressionEvent(Complete, 1.0.3, Level_0007, 1)"));
  EXPECT_EQ(LevelProgressionString(12), "Level_0012");
}

TEST_F(SdkTest, AnalyticsEventBeforeInitializeIsRecordedWithAWarning) {
  LogCapture logs;
  Sdks::Analytics().AddDesignEvent("Early");
  // The early event gets a warning but is not dropped, so it still shows up as the one recorded
  // call below.
  EXPECT_EQ(logs.Count(LogLevel::Warning, "before Initialize"), 1);
  EXPECT_EQ(Recorder<GameAnalyticsRecorder>(Sdks::Analytics()).calls().size(), 1u);
}

TEST_F(SdkTest, AppsFlyerGivesAStableIdOnceStartedAndNeverLogsTheDevKey) {
  LogCapture logs;
  IAppsFlyerSdk& sdk = Sdks::AppsFlyer();
  const std::string devKey = "Rb7TnXc2WdLq9PzKm4VsHy";
  sdk.SetIsDebug(false);
  sdk.InitSdk(devKey, "com.studio.race");
  sdk.SetCustomerUserId("3f0c9a1e-0000-4000-8000-000000000001");
  // Having the key and the user id is not enough: the id stays empty until StartSdk has run.
  EXPECT_EQ(sdk.GetAppsFlyerId(), "");
  sdk.StartSdk();
  std::string id = sdk.GetAppsFlyerId();
  EXPECT_FALSE(id.empty());
  EXPECT_EQ(sdk.GetAppsFlyerId(), id);
  // A second start must not produce a new id, since the first one may already have been passed on.
  sdk.StartSdk();
  EXPECT_EQ(sdk.GetAppsFlyerId(), id);

  auto& rec = Recorder<AppsFlyerRecorder>(sdk);
  EXPECT_FALSE(rec.isDebug());
  EXPECT_EQ(rec.devKey(), devKey);
  EXPECT_EQ(rec.appId(), "com.studio.race");
  EXPECT_EQ(rec.customerUserId(), "3f0c9a1e-0000-4000-8000-000000000001");
  // SetIsDebug, InitSdk, SetCustomerUserId and two StartSdk calls make five. The four reads of the
  // id are not recorded.
  ASSERT_EQ(rec.calls().size(), 5u);
  EXPECT_EQ(rec.calls()[0].args, Args({"false"}));
  // The call list holds the masked key while devKey() above returns the real one, so masking
  // affects what is recorded for display and not what the layer works with.
  EXPECT_EQ(rec.calls()[1].args, Args({"Rb********************", "com.studio.race"}));
  EXPECT_EQ(rec.calls()[3].method, "StartSdk");
  // Looks at every captured line, not just those of the recorder, so the key may not slip out
  // through any other message either.
  for (const auto& line : logs.lines()) EXPECT_EQ(line.text.find(devKey), std::string::npos) << line.text;
}

TEST_F(SdkTest, AppsFlyerStartBeforeInitDoesNotStart) {
  LogCapture logs;
  Sdks::AppsFlyer().StartSdk();
  // The refused start leaves no trace in the id; only the warning tells the caller that InitSdk
  // has to come first.
  EXPECT_EQ(Sdks::AppsFlyer().GetAppsFlyerId(), "");
  EXPECT_EQ(logs.Count(LogLevel::Warning, "before InitSdk"), 1);
}

TEST_F(SdkTest, AdjustRecordsItsConfigurationWithTheTokenMasked) {
  LogCapture logs;
  AdjustConfig config("k7dhqzrem508", AdjustEnvironment::Production, true);
  config.SetLogLevel(AdjustLogLevel::Info).SetSendInBackground(true);
  Sdks::Adjust().Start(config);

  auto& rec = Recorder<AdjustRecorder>(Sdks::Adjust());
  EXPECT_TRUE(rec.isStarted());
  EXPECT_EQ(rec.config().appToken, "k7dhqzrem508");
  EXPECT_EQ(rec.config().environment, AdjustEnvironment::Production);
  EXPECT_EQ(rec.config().logLevel, AdjustLogLevel::Info);
  EXPECT_TRUE(rec.config().sendInBackground);
  ASSERT_EQ(rec.calls().size(), 1u);
  // Switches that are on are listed by name after the fixed values: sendInBackground comes from
  // its setter, allowSuppressLogLevel from the third constructor argument.
  EXPECT_EQ(rec.calls()[0].args,
            Args({"k7**********", "Production", "Info", "sendInBackground", "allowSuppressLogLevel"}));
  for (const auto& line : logs.lines()) EXPECT_EQ(line.text.find("k7dhqzrem508"), std::string::npos) << line.text;
}

TEST_F(SdkTest, FacebookInitCompletesNextFrameThenActivates) {
  IFacebookSdk& fb = Sdks::Facebook();
  EXPECT_FALSE(fb.IsInitialized());
  int completions = 0;
  fb.Init([&] {
    ++completions;
    Sdks::Facebook().ActivateApp();
  });
  // Init returns before the work is done, and the callback has not run either. Code that needs the
  // SDK must wait for the callback instead of carrying on after Init.
  EXPECT_FALSE(fb.IsInitialized());
  engine().RunFrames(1);
  EXPECT_TRUE(fb.IsInitialized());
  EXPECT_EQ(completions, 1);
  fb.ActivateApp();  // a later scene load reports another activation
  auto& rec = Recorder<FacebookSdkRecorder>(fb);
  EXPECT_EQ(rec.activations(), 2);
  // One Init and two activations, the first from the callback and the second from the direct call
  // above.
  ASSERT_EQ(rec.calls().size(), 3u);
  EXPECT_EQ(rec.calls()[0].method, "Init");
  EXPECT_EQ(rec.calls()[1].method, "ActivateApp");
}

TEST_F(SdkTest, EachEngineStartsWithFreshStandIns) {
  Sdks::Analytics().Initialize();
  // Restart replaces the engine within one test, so the Initialize made above must not carry over.
  Restart();
  EXPECT_FALSE(Sdks::Analytics().isInitialized());
}

TEST_F(SdkTest, AReplacedLayerIsWhatTheGameReaches) {
  struct Counting : IAdjustSdk {
    int starts = 0;
    void Start(const AdjustConfig&) override { ++starts; }
    bool isStarted() const override { return starts > 0; }
  };
  auto owned = std::make_unique<Counting>();
  // Taken before the move, as owned is null afterwards. The pointer stays valid to the end of the
  // test only because the null replacement below is refused and Counting stays installed.
  Counting* counting = owned.get();
  Sdks::SetAdjust(std::move(owned));
  Sdks::Adjust().Start(AdjustConfig("t0k3n0000000", AdjustEnvironment::Sandbox));
  EXPECT_EQ(counting->starts, 1);
  LogCapture logs;
  Sdks::SetAdjust(nullptr);  // refused: the game keeps a working layer
  // Counting reports started only after a Start call, so this shows that the same object is still
  // in place and was not swapped for a fresh one.
  EXPECT_TRUE(Sdks::Adjust().isStarted());
  EXPECT_EQ(logs.Count(LogLevel::Error, "refused an empty"), 1);
}

TEST_F(SdkTest, HapticsRecordEveryKindAndThePlainVibration) {
  LogCapture logs;
  Haptics::Play(HapticType::LightImpact);
  Haptics::Play(HapticType::MediumImpact);
  Haptics::Play(HapticType::HeavyImpact);
  Haptics::Play(HapticType::Success);
  Haptics::Vibrate();
  auto& rec = Recorder<DesktopHapticsRecorder>(Haptics::Backend());
  ASSERT_EQ(rec.calls().size(), 5u);
  EXPECT_EQ(rec.calls()[0].args, Args({"LightImpact"}));
  EXPECT_EQ(rec.calls()[1].args, Args({"MediumImpact"}));
  EXPECT_EQ(rec.calls()[2].args, Args({"HeavyImpact"}));
  EXPECT_EQ(rec.calls()[3].args, Args({"Success"}));
  EXPECT_EQ(rec.calls()[4].method, "Vibrate");
  EXPECT_TRUE(logs.Contains("[DesktopHapticsRecorder] Play(HeavyImpact)"));
}

TEST(MaskSecretTest, ShowsOnlyTheFirstTwoCharacters) {
  EXPECT_EQ(MaskSecret("k7dhqzrem508"), "k7**********");
  // Two visible characters out of four would give away half of the secret, so one this short is
  // hidden whole. The length still shows.
  EXPECT_EQ(MaskSecret("abcd"), "****");
  EXPECT_EQ(MaskSecret(""), "");
}

TEST_F(SdkTest, AStandInKeepsARingOfRecentCallsAndLogsEveryOne) {
  LogCapture logs;
  IAnalyticsSdk& sdk = Sdks::Analytics();
  auto& rec = Recorder<GameAnalyticsRecorder>(sdk);
  rec.ClearCalls();
  for (int i = 0; i < 1000; ++i) sdk.AddDesignEvent("Step:" + std::to_string(i));
  ASSERT_EQ(rec.calls().size(), SdkCallRecorder::kRecentCalls);
  EXPECT_EQ(rec.totalCalls(), 1000u);
  // Calls 0 to 999 went in and the oldest kept is 744, so the ring holds 999 - 744 + 1 = 256
  // calls. totalCalls goes on counting past that limit.
  EXPECT_EQ(rec.calls().front().args, Args({"Step:744"}));
  EXPECT_EQ(rec.calls().back().args, Args({"Step:999"}));
  // The ring limits only what is kept in memory; calls that have dropped out of it were still
  // logged.
  EXPECT_EQ(logs.Count(LogLevel::Info, "AddDesignEvent(Step:"), 1000);
}
