// The simulated rewarded ad: one window at a time, its countdown on a 5.7 s clip, what closing
// reports (recorded, and through the event kit to a real HTTP server), the store link through
// the platform's URL opener, the sample that brings it all into a scene, and our own clip.
#include "engine/core/log.h"
#include "engine/input/input.h"
#include "engine/platform/platform.h"
#include "engine/render/video.h"
#include "engine/ui/controls.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/raw_image.h"
#include "engine/ui/text.h"
#include "eventkit/device/device.h"
#include "template/ads/fake_ad_clip.h"
#include "template/ads/fake_ad_manager.h"
#include "template/ads/fake_ad_sample.h"
#include "template/ads/fake_ad_window.h"
#include "template/frame/generic_action_events.h"
#include "template/services/input_manager.h"

#include "../event_sink.h"
#include "../template_test.h"

#include <nlohmann/json.hpp>
#include <sys/stat.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace fs = std::filesystem;

namespace {

/// The frame's reports and the generic actions and ad moments, in order.
class AdRecordingEvents : public RecordingEvents, public tpl::GenericActionEvents {
 public:
  // The throw comes before the recording, so a failed report leaves no entry in `calls`; a test
  // can then tell a report that was tried from one that got through.
  void SendGenericActionEvent(const std::string& action) override {
    if (failReports) throw std::runtime_error("You need to call init before calling any other method of the EventManager");
    calls.push_back("generic " + action);
  }
  bool failReports = false;
  // Filters by prefix and keeps the order, so generic actions and ad moments stay interleaved as
  // they happened while the frame's own reports drop out.
  std::vector<std::string> AdCalls() const {
    std::vector<std::string> out;
    for (const auto& c : calls)
      if (c.starts_with("generic ") || c.starts_with("ad moment")) out.push_back(c);
    return out;
  }
};

// Writes into the same list as the event recorder, which is what lets a test check the order
// between the two channels. The list is held by reference and must outlive the last call made to
// the strategy.
class RecordingAdStrategy final : public tpl::FrameAdsEventStrategy {
 public:
  explicit RecordingAdStrategy(std::vector<std::string>& calls) : calls_(calls) {}
  void SendAdEventIfAppropriate(tpl::AdType type) override {
    calls_.push_back(type == tpl::AdType::Rewarded ? "ad moment rewarded" : "ad moment interstitial");
  }
  void UpdateTime(float) override {}

 private:
  std::vector<std::string>& calls_;
};

// Each test starts with a loaded frame whose reports go to `events`, and with a manager whose
// player holds a 2 x 2 clip of the real ad's frame count and rate.
class FakeAdTest : public TemplateTest {
 protected:
  void SetUp() override {
    events = std::make_shared<AdRecordingEvents>();
    game = eng::GameObject::Create("Game")->AddComponent<TestGameManager>();
    tpl::EventKitParts kit;
    kit.startSessionPinger = false;
    kit.eventManager = events;
    // The factory captures a plain pointer to the list, so it stays valid only as long as the
    // recorder that `events` holds.
    auto* calls = &events->calls;
    kit.makeAdsEventStrategy = [calls](tpl::FrameEventManager&) -> std::unique_ptr<tpl::FrameAdsEventStrategy> {
      return std::make_unique<RecordingAdStrategy>(*calls);
    };
    core = tpl::BuildTemplateFrame({.gameManagerSpecific = game, .eventKit = std::move(kit)});
    // Loading takes several frames, so it gets at most 20. If the assertion fails here, the test
    // body is skipped.
    for (int i = 0; i < 20 && !core->hasGameLoaded(); ++i) engine_->RunFrames(1);
    ASSERT_TRUE(core->hasGameLoaded());
    manager = tpl::BuildFakeAdManager();
    // Only the clip's length matters here: a tiny one of the ad's length.
    manager->player->clip =
        eng::VideoClip::Generate(2, 2, tpl::FakeAdClipInfo::kFrames, tpl::FakeAdClipInfo::kFrameRate, nullptr);
    // Drops the start-up reports, so a test sees just what its own ads cause.
    events->calls.clear();
  }
  // Null when no ad is open. The raw pointer goes stale once a closed window is destroyed at the
  // end of the frame, so ask again after running frames or hold an ObjectRef.
  tpl::FakeAdWindow* Window() const { return manager->fakeAdInstance.get(); }
  // Runs frames until the close button is offered (at most `seconds`), noting each number shown.
  std::vector<int> CountDown(double seconds = 10.0) {
    std::vector<int> shown;
    // Frames are 1/60 s, so the default 10 s allows 600 of them. The window is asked for anew on
    // each pass because it may vanish while frames run.
    for (int f = 0; f < static_cast<int>(seconds * 60) && Window() && !Window()->IsCloseOffered(); ++f) {
      int n = Window()->RemainingSeconds();
      // Notes a number only when it changes, and reads it before the frame runs, so the first
      // entry is what the window showed on opening.
      if (shown.empty() || shown.back() != n) shown.push_back(n);
      engine_->RunFrames(1);
    }
    return shown;
  }

  std::shared_ptr<AdRecordingEvents> events;
  tpl::FakeAdManager* manager = nullptr;
};

TEST_F(FakeAdTest, ASecondAdWhileOneIsOpenIsIgnoredAndItsCallbackNeverRuns) {
  int first = 0, second = 0;
  manager->ShowAd([&] { ++first; });
  tpl::FakeAdWindow* window = Window();
  ASSERT_NE(window, nullptr);
  EXPECT_TRUE(manager->IsWatching());
  engine_->RunFrames(2);
  // The callback is dropped rather than queued: `second` must still be 0 after the first ad has
  // closed.
  manager->ShowAd([&] { ++second; });
  EXPECT_EQ(Window(), window) << "still the first window";
  EXPECT_EQ(events->AdCalls(), std::vector<std::string>{"generic rewarded_ad_request"}) << "one request only";
  CountDown();
  window->Close();
  // Closing destroys the window at the end of the frame, so this frame has to pass before the
  // manager is checked.
  engine_->RunFrames(1);
  EXPECT_EQ(first, 1);
  EXPECT_EQ(second, 0);
  EXPECT_FALSE(manager->IsWatching());
}

TEST_F(FakeAdTest, AClipOf57TenthsShowsFiveAndOffersCloseOneSecondAfterZeroEvenWhilePaused) {
  // At scale 0 scaled time stands still, so the second round passes only if both the clip and the
  // countdown run on unscaled time.
  for (float timeScale : {1.0f, 0.0f}) {
    SCOPED_TRACE(timeScale);
    eng::Time::SetTimeScale(timeScale);
    manager->ShowAd(nullptr);
    tpl::FakeAdWindow* window = Window();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->timerText->text, "5");
    EXPECT_FALSE(window->IsCloseOffered());
    const float start = eng::Time::unscaledTime();
    // A negative value means that zero has not been shown yet; the first frame showing 0 replaces
    // it and later ones leave it alone.
    float zeroAt = -1;
    std::vector<int> shown;
    while (!window->IsCloseOffered() && eng::Time::unscaledTime() - start < 10) {
      engine_->RunFrames(1);
      const int n = window->RemainingSeconds();
      if (shown.empty() || shown.back() != n) shown.push_back(n);
      if (n == 0 && zeroAt < 0) zeroAt = eng::Time::unscaledTime() - start;
      // Exactly one of the two holds in every frame: the number is visible, or the close button is
      // offered.
      EXPECT_TRUE(window->timerText->gameObject().activeSelf() != window->IsCloseOffered());
    }
    const float offeredAt = eng::Time::unscaledTime() - start;
    EXPECT_EQ(shown, (std::vector<int>{5, 4, 3, 2, 1, 0}));
    // The number is the whole seconds left. The 5.7 s clip opens on 5 and falls below one second
    // at 5.7 - 1.0 = 4.7 s, which shows 0; the button follows a second later, at about 5.7 s. The
    // tolerance of 0.05 s is three frames.
    EXPECT_NEAR(zeroAt, 4.7f, 0.05f) << "0 once less than a second of the clip is left";
    EXPECT_NEAR(offeredAt - zeroAt, 1.0f, 0.05f);
    EXPECT_EQ(window->timerText->text, "0");
    window->Close();
    engine_->RunFrames(1);
  }
  // The loop ends with the scale at 0, so it is put back for whatever runs next.
  eng::Time::SetTimeScale(1.0f);
}

TEST_F(FakeAdTest, ClosingReportsTheAdRunsTheCallbackOnceAndRemovesTheWindow) {
  int rewards = 0;
  manager->ShowAd([&] { ++rewards; });
  // An ObjectRef turns false when its object is destroyed, which a raw pointer could not show
  // further down.
  eng::ObjectRef<tpl::FakeAdWindow> window(Window());
  EXPECT_TRUE(manager->player->isPlaying());
  CountDown();
  ASSERT_TRUE(window->IsCloseOffered());
  window->closeButton->Press();
  // The window lives until the end of the frame, so a second press can still reach it. It must
  // neither pay the reward again nor add a report.
  window->Close();  // a second press in the same frame
  EXPECT_EQ(rewards, 1);
  EXPECT_FALSE(manager->player->isPlaying());
  EXPECT_EQ(manager->player->time(), 0.0) << "stopped and rewound";
  // The order matters: the ad moment goes out before the view is reported. The doubled press adds
  // nothing to the list.
  EXPECT_EQ(events->AdCalls(), (std::vector<std::string>{"generic rewarded_ad_request", "ad moment rewarded",
                                                         "generic rewarded_ad_seen"}));
  engine_->RunFrames(1);
  EXPECT_FALSE(window) << "the window is gone at the end of the frame";
  EXPECT_FALSE(manager->IsWatching());

  // The next ad starts afresh and reports again.
  manager->ShowAd([&] { ++rewards; });
  CountDown();
  Window()->Close();
  EXPECT_EQ(rewards, 2);
  // Three entries for each ad, so two ads make 6.
  EXPECT_EQ(events->AdCalls().size(), 6u);
}

TEST_F(FakeAdTest, AReportThatFailsIsLoggedAndTheRewardStillComes) {
  eng::LogCapture logs;
  events->failReports = true;
  int rewards = 0;
  manager->ShowAd([&] { ++rewards; });
  EXPECT_EQ(CountDown().front(), 5) << "the countdown runs all the same";
  ASSERT_TRUE(Window()->IsCloseOffered());
  Window()->Close();
  EXPECT_EQ(rewards, 1);
  // Both generic actions throw and each is caught and logged by itself. The ad moment takes the
  // other channel, which ignores `failReports`, so it remains the single recorded entry.
  EXPECT_EQ(logs.Count(eng::LogLevel::Error, "call init"), 2) << "the request and the view";
  EXPECT_EQ(events->AdCalls(), std::vector<std::string>{"ad moment rewarded"});
}

TEST_F(FakeAdTest, WithoutAPlayerTheCloseButtonComesAfterASecond) {
  eng::LogCapture logs;
  manager->player = nullptr;
  int rewards = 0;
  manager->ShowAd([&] { ++rewards; });
  EXPECT_EQ(logs.Count(eng::LogLevel::Warning, "no video player"), 1);
  EXPECT_FALSE(Window()->videoImage->gameObject().activeSelf()) << "no blank rectangle for a missing clip";
  // The two runs bracket the one-second wait: 0.9 s is too early, and 0.9 + 0.2 = 1.1 s is late
  // enough.
  engine_->RunFor(0.9);
  EXPECT_FALSE(Window()->IsCloseOffered());
  engine_->RunFor(0.2);
  ASSERT_TRUE(Window()->IsCloseOffered());
  Window()->Close();
  EXPECT_EQ(rewards, 1);
}

TEST_F(FakeAdTest, WhileTheAdIsOnTapsAreNotTheGames) {
  auto* input = eng::GameObject::Create("Input")->AddComponent<tpl::InputManager>();
  input->Init(core);
  core->InputManager = input;
  // The pointer rests mid-screen, inside the playable area, so only the ad can change the answer
  // below.
  eng::Input::QueueMouseMove({eng::Screen::width() * 0.5f, eng::Screen::height() * 0.5f});
  engine_->RunFrames(1);
  ASSERT_TRUE(input->IsInPlayableArea());
  manager->ShowAd(nullptr);
  engine_->RunFrames(1);
  EXPECT_FALSE(input->IsInPlayableArea());
  CountDown();
  Window()->Close();
  engine_->RunFrames(1);
  EXPECT_TRUE(input->IsInPlayableArea());
  manager->ShowAd(nullptr);
  // The second ad adds its own entry, so a leftover from the first window would make the size 2.
  EXPECT_EQ(input->allUIRect.size(), 1u) << "the closed window's entry is dropped";
}

TEST_F(FakeAdTest, TapsOnScreenReachTheAdsButtonsAndNothingBeneathIt) {
  auto* sample = eng::GameObject::Create("Samples")->AddComponent<tpl::FakeAdSample>();
  engine_->RunFrames(1);
  auto tap = [&](const eng::Component& target) {
    auto* rt = target.GetComponent<eng::ui::RectTransform>();
    // Brings the layout up to date before the corners are read; otherwise the tap could land where
    // the button used to be.
    eng::ui::LayoutChain(*rt);
    eng::Vec3 corners[4];
    rt->GetWorldCorners(corners);  // an overlay's world units are screen pixels
    // Corners 0 and 2 lie opposite each other, so their mean is the centre of the rectangle.
    eng::Input::QueueMouseMove(eng::Vec2((corners[0] + corners[2]) * 0.5f));
    eng::Input::QueueMouseButton(0, true);
    // Press and release fall in separate frames, so the UI sees the button go down and then come
    // up on the same target.
    engine_->RunFrames(1);
    eng::Input::QueueMouseButton(0, false);
    engine_->RunFrames(1);
  };
  tap(*sample->watchButton);
  ASSERT_NE(Window(), nullptr) << "the sample's button asks for an ad";
  tpl::FakeAdWindow* window = Window();
  // Capturing starts after the first tap, whose request would otherwise be counted as well.
  eng::LogCapture logs;
  tap(*sample->watchButton);  // under the ad now
  EXPECT_EQ(logs.Count(eng::LogLevel::Info, "Ad request"), 0);
  CountDown();
  tap(*window->closeButton);
  EXPECT_EQ(sample->adsSeen, 1);
  EXPECT_EQ(Window(), nullptr);
}

TEST_F(FakeAdTest, TheInstallButtonOpensTheStoreLinkThroughTheUrlOpener) {
  // The script writes the link to a .tmp file and then renames it. The record therefore appears
  // complete, and the wait below cannot read half a line.
  const fs::path script = fs::path(dataDir_) / "opener.sh", record = fs::path(dataDir_) / "opened.txt";
  std::ofstream(script) << "#!/bin/sh\nprintf '%s\\n' \"$1\" > \"" << record.string() << ".tmp\"\nmv \""
                        << record.string() << ".tmp\" \"" << record.string() << "\"\n";
  // The script needs its execute bit before it can be started as a program.
  chmod(script.c_str(), 0755);
  eng::Platform::SetUrlOpener(script.string());
  manager->ShowAd(nullptr);
  EXPECT_EQ(Window()->storeUrl, tpl::DefaultStoreUrl());
  EXPECT_EQ(tpl::DefaultStoreUrl(), "https://play.google.com/store/apps/details?id=com.stickmanrace.game");
  Window()->redirectionButton->Press();
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  // The script may finish after Press() has returned, so the test polls for its file for up to 5 s
  // rather than expecting it at once.
  while (!fs::exists(record) && std::chrono::steady_clock::now() < end)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  eng::Platform::SetUrlOpener("");
  std::ifstream in(record);
  std::stringstream opened;
  opened << in.rdbuf();
  // The extra newline comes from the script's printf format, not from the link.
  EXPECT_EQ(opened.str(), tpl::DefaultStoreUrl() + "\n");
  EXPECT_TRUE(manager->IsWatching()) << "the ad stays on screen";
}

TEST_F(FakeAdTest, TheSampleBringsItsButtonAndKeyAndLogsRequestsAndRewards) {
  // A scene that has its own manager already keeps it.
  auto* sample = eng::GameObject::Create("Samples")->AddComponent<tpl::FakeAdSample>();
  EXPECT_EQ(tpl::FakeAdManager::Instance(), manager);
  eng::LogCapture logs;
  sample->watchButton->Press();
  EXPECT_TRUE(logs.Contains("Ad request"));
  ASSERT_NE(Window(), nullptr);
  eng::Input::QueueKey(eng::KeyCode::A, true);
  engine_->RunFrames(1);
  eng::Input::QueueKey(eng::KeyCode::A, false);
  // The sample logs each request before the manager turns the second one down, so two are counted
  // although one window is open.
  EXPECT_EQ(logs.Count(eng::LogLevel::Info, "Ad request"), 2) << "the key asks too (and is ignored meanwhile)";
  CountDown();
  Window()->closeButton->Press();
  // The ignored request's callback never runs, so two requests yield a single reward.
  EXPECT_EQ(logs.Count(eng::LogLevel::Info, "Ad seen"), 1);
  EXPECT_EQ(sample->adsSeen, 1);
  EXPECT_EQ(sample->rewardText->text, "Rewards: 1");
}

TEST_F(FakeAdTest, OnItsOwnTheSampleBuildsAManagerWithOurClip) {
  eng::Destroy(&manager->gameObject());
  // Destruction takes effect at the end of the frame; until then the old manager would still be
  // found and the sample would not build its own.
  engine_->RunFrames(1);
  ASSERT_EQ(tpl::FakeAdManager::Instance(), nullptr);
  auto* sample = eng::GameObject::Create("Samples")->AddComponent<tpl::FakeAdSample>();
  tpl::FakeAdManager* built = tpl::FakeAdManager::Instance();
  ASSERT_NE(built, nullptr);
  EXPECT_EQ(built->player->clip, tpl::FakeAdClip());
  sample->RequestAd();
  tpl::FakeAdWindow* window = built->fakeAdInstance.get();
  ASSERT_NE(window, nullptr);
  // Lets the window pick up the player's texture and size its image before both are checked.
  engine_->RunFrames(1);
  EXPECT_EQ(window->videoImage->texture.Current().texture, built->player->texture().get());
  EXPECT_GT(window->videoImage->rectTransform()->sizeDelta.x, 0) << "fitted to the room";
}

TEST(FakeAdClipTest, OurClipLastsFivePointSevenSecondsAndMoves) {
  // This is a plain TEST without the fixture, so it brings its own engine.
  eng::Engine engine;
  auto clip = tpl::FakeAdClip();
  ASSERT_EQ(clip->frameCount(), 57);
  EXPECT_NEAR(clip->length(), 5.7, 1e-9);
  // Compares pointers, not contents: while `clip` keeps the first one alive, asking again returns
  // the same object.
  EXPECT_EQ(clip, tpl::FakeAdClip()) << "painted once while held";
  EXPECT_EQ(clip->frames[0]->width(), tpl::FakeAdClipInfo::kWidth);
  EXPECT_NE(clip->frames[0]->pixels(), clip->frames[5]->pixels()) << "the block slides in";
  // At 57 frames in 5.7 s a frame lasts 0.1 s, so the play fills frames 0 to 39 and the end card
  // starts at 4.0 s.
  EXPECT_NE(clip->frames[39]->pixels(), clip->frames[40]->pixels()) << "the end card follows the play";
  EXPECT_EQ(clip->frames[40], clip->frames[44]) << "the end card loops on shared frames";
  EXPECT_NE(clip->frames[40]->pixels(), clip->frames[41]->pixels());
}

// [SECTION] through the event kit to a real server

using Received = tpl::test::EventSink::Received;

struct SavedLevel : eventkit::SavedLevelSource {
  int SavedLevelNumber() const override { return 0; }
};

// Runs the real event kit against a local server. The forced reachability and the advertising id
// cache are shared state, so they are set before each test and reset after it.
class FakeAdKitTest : public TemplateTest {
 protected:
  void SetUp() override {
    eng::Platform::ForceInternetReachable(true);
    eventkit::AdvertisingIdUtils::ClearCache();
    ASSERT_TRUE(sink_.listening());
  }
  void TearDown() override {
    // The engine goes first, while the forced reachability still holds and the server, a member of
    // this fixture, is still there to answer.
    engine_.reset();
    eng::Platform::ForceInternetReachable(std::nullopt);
    eventkit::AdvertisingIdUtils::ClearCache();
  }
  // Frames keep running while waiting, so the kit can go on sending. After a timeout the list may
  // be shorter than `n`, so callers must check its size.
  std::vector<Received> WaitFor(size_t n) { return sink_.WaitFor(n, [this] { engine_->RunFrames(1); }); }

  SavedLevel saved_;
  // Drops the other event types at the door, so start-up reports do not count towards the number
  // waited for.
  tpl::test::EventSink sink_{[](const std::string& type) { return type == "simulate_ad_display" || type == "generic_action"; }};
};

TEST_F(FakeAdKitTest, EveryCloseSendsTheAdMomentAndTheGenericActionsReachTheServer) {
  game = eng::GameObject::Create("Game")->AddComponent<TestGameManager>();
  tpl::EventKitParts kit;
  kit.startSessionPinger = false;
  kit.eventsUrl = sink_.url();
  core = tpl::BuildTemplateFrame(
      {.gameManagerSpecific = game, .eventKit = std::move(kit), .buildEventKit = true, .savedLevel = &saved_});
  for (int i = 0; i < 20 && !core->hasGameLoaded(); ++i) engine_->RunFrames(1);
  ASSERT_TRUE(core->hasGameLoaded());
  tpl::FakeAdManager* manager = tpl::BuildFakeAdManager();
  manager->player->clip = eng::VideoClip::Generate(2, 2, 15, 10.0f, nullptr);  // 1.5 s
  // Two ads back to back, long before the 30 s of play an interstitial waits for.
  for (int ad = 0; ad < 2; ++ad) {
    manager->ShowAd(nullptr);
    // 15 frames at 10 per second last 1.5 s: 0 shows after 0.5 s and the close button comes a
    // second later, so 2.6 s leaves ample room.
    engine_->RunFor(2.6);
    ASSERT_TRUE(manager->fakeAdInstance->IsCloseOffered());
    manager->fakeAdInstance->Close();
    engine_->RunFrames(1);
  }
  EXPECT_LT(core->TimePlayedTotalSecs(), 30.0f);
  const auto seen = WaitFor(6);
  ASSERT_EQ(seen.size(), 6u);
  // Parsing does not throw on bad text; a value that is no object gives an empty action, so the
  // comparison fails with the text in the message.
  auto action = [&](size_t i) {
    const auto v = nlohmann::json::parse(seen[i].value, nullptr, false);
    EXPECT_TRUE(v.is_object() && v["value"].is_null()) << seen[i].value;
    return v.is_object() ? v.value("action", "") : "";
  };
  for (size_t ad = 0; ad < 2; ++ad) {
    // Each ad fills three places: the first has 0, 1 and 2, the second 3, 4 and 5, as request, ad
    // moment and view.
    EXPECT_EQ(seen[ad * 3].type, "generic_action");
    EXPECT_EQ(action(ad * 3), "rewarded_ad_request");
    EXPECT_EQ(seen[ad * 3 + 1].type, "simulate_ad_display");
    EXPECT_EQ(seen[ad * 3 + 2].type, "generic_action");
    EXPECT_EQ(action(ad * 3 + 2), "rewarded_ad_seen");
  }
}

}  // namespace
