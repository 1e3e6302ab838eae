/*
 * Checks four helpers that sit on top of the event manager: the frame rate counter, the low frame
 * rate watcher, the ad timing rule and the currency spender. The fixture initialises the manager
 * first, the tests then drive a helper by frames, raised events or direct calls, and the outcome
 * is read from the event types and JSON values that were sent. Time matters throughout: the engine
 * clock sets the watcher's pause between reports, while the ad rule counts only what UpdateTime is
 * given.
 */
#include "eventkit/strategies/ads_event_strategy.h"
#include "eventkit/strategies/critical_framerate_event_sender.h"
#include "eventkit/strategies/currency_manager.h"
#include "eventkit/strategies/fps_manager.h"

#include "eventkit/manager/manager_fixture.h"

#include <algorithm>

namespace eventkit {
namespace {

using test::ErrorOf;

// The template's root stands here: a behaviour that runs the kit's routines.
class RootLauncher : public eng::Behaviour, public RoutineLauncher {
  ENGINE_COMPONENT(RootLauncher)
 public:
  eng::RoutineHandle StartRoutineTask(eng::Routine r) override { return StartRoutine(std::move(r)); }
  void StopRoutineTask(eng::RoutineHandle& h) override { StopRoutine(h); }
};

class StrategiesTest : public test::ManagerTest {
 protected:
  // The base fixture has to run first, since it provides the manager and the values that Init uses
  // here.
  void SetUp() override {
    ManagerTest::SetUp();
    manager_->Init(values_.Sources(), false);
  }
  // Counts all events of the type since the test began, so the expected numbers in a test add up
  // from step to step.
  int Sent(const std::string& type) const {
    auto t = SentTypes();
    return static_cast<int>(std::count(t.begin(), t.end(), type));
  }
};

// [SECTION] frame rate

TEST_F(StrategiesTest, FpsIsTheAverageOfNineteenFramesFromTheTwentiethOn) {
  auto* fps = eng::GameObject::Create("Fps")->AddComponent<FpsManagerBehavior>();
  std::vector<int> told;
  fps->FpsEvent().Subscribe([&](int v) { told.push_back(v); });
  engine_->RunFrames(30);
  EXPECT_TRUE(told.empty()) << "nothing is counted before Init";
  fps->Init();
  engine_->RunFrames(19);
  EXPECT_TRUE(told.empty());
  // The twentieth counted frame gives the first result, and the five after it give one each, which
  // makes the six checked below.
  engine_->RunFrames(1);
  EXPECT_EQ(told, std::vector<int>{60});
  engine_->RunFrames(5);
  EXPECT_EQ(told.size(), 6u);
  EXPECT_EQ(fps->GetFps(), 60);

  // 19 frames at 59.6 fps sum to just over 1132: cut to 1132, then 1132 / 19 = 59.
  FpsManagerBehavior direct;
  direct.Init();
  for (int i = 0; i < 20; ++i) direct.AddFrame(1.0f / 59.6f);
  EXPECT_EQ(direct.GetFps(), 59);
  // A paused frame (no scaled time) has no rate and leaves the average alone.
  direct.AddFrame(0.0f);
  EXPECT_EQ(direct.GetFps(), 59);
}

TEST_F(StrategiesTest, ALowFrameRateIsReportedOnceEveryFiveSeconds) {
  auto* fps = eng::GameObject::Create("Fps")->AddComponent<FpsManagerBehavior>();
  auto* root = eng::GameObject::Create("Root")->AddComponent<RootLauncher>();
  CriticalFramerateEventSenderImpl watcher;
  watcher.Init(manager_, root, fps, 30, false);
  eng::LogCapture log;

  fps->FpsEvent().Raise(30);
  EXPECT_EQ(Sent("critical_framerate"), 0) << "the limit itself is not critical";
  fps->FpsEvent().Raise(20);
  EXPECT_EQ(Sent("critical_framerate"), 1);
  EXPECT_EQ(LastValue("critical_framerate"), R"({"app_key":"demo_prototype_app","levelId":0,"level_time":0.0,"fps":20})");
  EXPECT_TRUE(log.Contains("[Template] Critical fps reached: 20"));
  // The two runs of 4.9 s and 0.2 s lie on either side of the five second pause: the first raise
  // is dropped and the second, at 5.1 s, is reported.
  engine_->RunFor(4.9);
  fps->FpsEvent().Raise(12);
  EXPECT_EQ(Sent("critical_framerate"), 1) << "still cooling down";
  engine_->RunFor(0.2);
  fps->FpsEvent().Raise(12);
  EXPECT_EQ(Sent("critical_framerate"), 2);

  // Fast-forward never reports; slow motion does.
  engine_->RunFor(5.1);
  eng::Time::SetTimeScale(2.0f);
  fps->FpsEvent().Raise(10);
  EXPECT_EQ(Sent("critical_framerate"), 2);
  eng::Time::SetTimeScale(0.5f);
  // No time has passed since the raise at double speed, so this report also shows that an ignored
  // raise does not start a new pause.
  fps->FpsEvent().Raise(10);
  EXPECT_EQ(Sent("critical_framerate"), 3);
  // The time scale is global, so it is put back to normal before the test ends.
  eng::Time::SetTimeScale(1.0f);
}

TEST_F(StrategiesTest, TheWatcherChecksItsArgumentsAndStaysQuietInRelease) {
  auto* fps = eng::GameObject::Create("Fps")->AddComponent<FpsManagerBehavior>();
  auto* root = eng::GameObject::Create("Root")->AddComponent<RootLauncher>();
  CriticalFramerateEventSenderImpl watcher;
  EXPECT_EQ(ErrorOf([&] { watcher.Init(nullptr, root, fps, 30, false); }), "Object is null");
  EXPECT_EQ(ErrorOf([&] { watcher.Init(manager_, nullptr, fps, 30, false); }), "Object is null");
  EXPECT_EQ(ErrorOf([&] { watcher.Init(manager_, root, nullptr, 30, false); }), "Object is null");
  // The last argument is the release switch: the event is still sent, but the log line is left
  // out.
  watcher.Init(manager_, root, fps, 30, true);
  watcher.Init(manager_, root, fps, 30, true);  // a second Init listens once
  eng::LogCapture log;
  fps->FpsEvent().Raise(5);
  EXPECT_EQ(Sent("critical_framerate"), 1);
  EXPECT_FALSE(log.Contains("Critical fps"));
  // The watcher outlives neither its counter nor its launcher badly: both may go first.
  eng::Destroy(&fps->gameObject());
  eng::Destroy(&root->gameObject());
  engine_->RunFrames(1);
}

// [SECTION] ads

TEST_F(StrategiesTest, InterstitialsWaitThirtySecondsOfPlayRewardedAlwaysReport) {
  AdsEventStrategyImpl ads(manager_);
  ads.SendAdEventIfAppropriate(AdType::Interstitial);
  EXPECT_EQ(Sent("simulate_ad_display"), 0);
  // 1800 steps of 1/60 s make 30 s. The extra step keeps float rounding from leaving the sum just
  // short of the limit.
  for (int i = 0; i < 30 * 60 + 1; ++i) ads.UpdateTime(1.0f / 60.0f);
  ads.SendAdEventIfAppropriate(AdType::Interstitial);
  EXPECT_EQ(Sent("simulate_ad_display"), 1);
  ads.UpdateTime(10.0f);
  ads.SendAdEventIfAppropriate(AdType::Interstitial);
  EXPECT_EQ(Sent("simulate_ad_display"), 1) << "10 s after the last moment";
  ads.SendAdEventIfAppropriate(AdType::Rewarded);
  EXPECT_EQ(Sent("simulate_ad_display"), 2);
  EXPECT_EQ(ads.currentAccumulatedTime(), 0.0f) << "a rewarded moment restarts the count";
  // Only these 29 s count. Had the rewarded ad left the earlier 10 s in place, the sum would be 39
  // s and this interstitial would be sent.
  ads.UpdateTime(29.0f);
  ads.SendAdEventIfAppropriate(AdType::Interstitial);
  EXPECT_EQ(Sent("simulate_ad_display"), 2);
  EXPECT_EQ(ErrorOf([] { AdsEventStrategyImpl none(nullptr); }), "Object is null");
}

// [SECTION] currency

struct Stat : GamestatEntry {
  float value = 0;
  float GetValuePersistent() const override { return value; }
  void AddToValueCurrent(float change) override { value += change; }
};

TEST_F(StrategiesTest, SpendingIsReportedAndRefusedWhenShort) {
  Stat soft, hard;
  soft.value = 9.8f;  // 9 whole coins
  CurrencyManagerImpl currency(manager_, &soft, &hard);
  EXPECT_EQ(currency.GetSoftCurrency(), 9);
  EXPECT_EQ(ErrorOf([&] { currency.SpendSoftCurrency(10, "shop"); }), CurrencyManagerImpl::NotEnoughMessage);
  // A refused spend must leave both the stat and the event list untouched, so the amount has to be
  // checked before anything is changed.
  EXPECT_FLOAT_EQ(soft.value, 9.8f);
  EXPECT_EQ(Sent("resource_spent"), 0);

  currency.SpendSoftCurrency(5, "shop");
  // 9.8 less 5 leaves 4.8, read as 4. The event carries the whole numbers 9 and 4 as well, not the
  // stored fractions.
  EXPECT_EQ(currency.GetSoftCurrency(), 4);
  EXPECT_EQ(LastValue("resource_spent"),
            R"({"app_key":"demo_prototype_app","resource_type":"SoftCurrency","old_value":9,"new_value":4,"reason":"shop"})");

  currency.GainHardCurrency(3);
  EXPECT_EQ(currency.GetHardCurrency(), 3);
  EXPECT_EQ(Sent("resource_spent"), 1) << "gains send nothing";
  // Spending the exact balance is allowed, and a null reason is written as a JSON null, not as an
  // empty text.
  currency.SpendHardCurrency(3, nullptr);
  EXPECT_EQ(LastValue("resource_spent"),
            R"({"app_key":"demo_prototype_app","resource_type":"HardCurrency","old_value":3,"new_value":0,"reason":null})");
  EXPECT_EQ(ErrorOf([&] { CurrencyManagerImpl(manager_, &soft, nullptr); }), "Object is null");
}

}  // namespace
}  // namespace eventkit
