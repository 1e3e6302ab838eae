/*
 * Connects the race's events to the event kit. Once a scene with a player tracker has loaded, one
 * object is created holding the sender, the event manager, the frame rate manager and a root
 * component. The root starts the kit in a routine spread over frames, then turns race starts,
 * results and resets into level events, keeping the statistics those events read. Nothing is sent
 * or counted until that routine has finished. At exit, frames can be pumped until the sender falls
 * idle.
 */
#include "app/game/event_kit_hookup.h"

#include "engine/core/core.h"
#include "eventkit/config/events_url.h"
#include "eventkit/device/device.h"
#include "eventkit/manager/event_manager.h"
#include "eventkit/sender/game_event_sender.h"
#include "eventkit/sessions/session_pinger.h"
#include "eventkit/strategies/ads_event_strategy.h"
#include "eventkit/strategies/critical_framerate_event_sender.h"
#include "eventkit/strategies/fps_manager.h"
#include "race/flow/game_event_manager.h"
#include "race/flow/player_tracker.h"
#include "race/flow/session_info.h"

#include <chrono>
#include <map>
#include <memory>
#include <thread>

using eventkit::EnumGamestatTypeStd;

namespace {

// The root of the kit in the race scene: the routine launcher, the statistics the events read
// (kept for this run only) and the race's level.
class EventKitRoot : public eng::Behaviour,
                     public eventkit::RoutineLauncher,
                     public eventkit::GamestatSource,
                     public eventkit::RealLevelSource,
                     public eventkit::SavedLevelSource {
  ENGINE_COMPONENT(EventKitRoot)
 public:
  EventKitSettings settings;
  // Set by CreateKit right after the component is added. All three sit on the root's own game
  // object, and LoadAtStart uses events and fps without a null check.
  eventkit::GameEventSender* sender = nullptr;
  eventkit::EventManagerBehavior* events = nullptr;
  eventkit::FpsManagerBehavior* fps = nullptr;

  eng::RoutineHandle StartRoutineTask(eng::Routine r) override { return StartRoutine(std::move(r)); }
  void StopRoutineTask(eng::RoutineHandle& h) override { StopRoutine(h); }

  float GetValuePersistent(EnumGamestatTypeStd t) const override { return Get(persistent_, t); }
  float GetValueCurrent(EnumGamestatTypeStd t) const override { return Get(current_, t); }
  // Counts the races ended in this run, won or lost: 0 during the first race, 1 after its result.
  int RealLevel() const override { return static_cast<int>(Get(persistent_, EnumGamestatTypeStd::Level)); }
  // The level of the race under way: the race moves its own number on before the end is told.
  int SavedLevelNumber() const override { return gameLevel_; }

  void Start() override {
    loading_ = StartRoutine(LoadAtStart());
    race::GameEventManager::OnPlay.Subscribe(this, [this] { playing_ = true; });
    race::GameEventManager::OnResult.Subscribe(this, [this](bool won) { OnLevelEnd(won); });
    // A reset after the result (or a new level) starts the next game.
    race::GameEventManager::OnAfterReset.Subscribe(this, [this] {
      // A reset during loading is skipped, because LoadAtStart opens the first game itself once
      // the event manager is initialised.
      if (loaded_) NewGame();
    });
  }

  void Update() override {
    if (!loaded_) return;
    float dt = eng::Time::deltaTime();
    Add(EnumGamestatTypeStd::TimeSinceAppLaunchSecs, dt);
    if (playing_) Add(EnumGamestatTypeStd::TimePlayedSecs, dt);
    if (ads_) ads_->UpdateTime(dt);
  }

  // The strategies go while this launcher is still whole: they stop the routines they started here.
  void OnDestroy() override {
    if (pinger_) pinger_->StopPing();
    critical_.reset();
    pinger_.reset();
    ads_.reset();
  }

 private:
  // A statistic that was never added reads as 0.
  static float Get(const std::map<EnumGamestatTypeStd, float>& m, EnumGamestatTypeStd t) {
    auto it = m.find(t);
    return it == m.end() ? 0.0f : it->second;
  }
  // Each amount goes into both maps, but NewGame clears only current_. In the second game NbGames
  // is therefore 2 in persistent_ and 1 in current_.
  void Add(EnumGamestatTypeStd t, float v) {
    persistent_[t] += v;
    current_[t] += v;
  }

  // The template's start-up order: identity and pings, the event manager, the strategies,
  // then the application start and the first game.
  eng::Routine LoadAtStart() {
    co_await eng::NextFrame{};
    auto kit = eventkit::KitSettings::Load();
    // An events address given in the settings wins over the kit's own ping endpoint. With neither,
    // the address stays empty and no pinger is made.
    std::string pingUrl = settings.eventsUrl.empty() ? (kit ? kit->SessionPingEndpointDev : std::string())
                                                     : eventkit::EventsUrl::PingEndpoint(settings.eventsUrl);
    auto device = eventkit::DeviceModule::ProvideDeviceManager();
    eventkit::InstallationIdProvider ids;
    // The kit settings are needed even when the address is overridden, since the app key comes
    // from them.
    if (kit && !pingUrl.empty()) {
      pinger_ = std::make_unique<eventkit::SessionPingerImpl>(this, ids.GetInstallationId(), pingUrl, kit->ServerAppKey,
                                                             device->GetDeviceTarget());
      pinger_->StartPing();
    }
    // The root passes itself for the interfaces it implements, so the event manager reads its
    // statistics and levels from here. This comes before the strategies, which are handed the
    // event manager.
    events->Init({this, this, this}, false);
    ads_ = std::make_unique<eventkit::AdsEventStrategyImpl>(events);
    fps->Init();
    critical_ = std::make_shared<eventkit::CriticalFramerateEventSenderImpl>();
    critical_->Init(events, this, fps, settings.criticalFpsLimit, false);
    co_await eng::NextFrame{};
    events->SendApplicationStartEvent(0);
    events->SendUserStatusEvent(0);
    // Set only now, when ads_ exists and the start events are out: OnLevelEnd uses ads_ unchecked.
    loaded_ = true;
    NewGame();
  }

  // Clearing comes before counting, so the current NbGames is 1 in every game. The level is stored
  // before the start event, so that SavedLevelNumber already answers for the new race.
  void NewGame() {
    current_.clear();
    Add(EnumGamestatTypeStd::NbGames, 1.0f);
    playing_ = false;
    gameLevel_ = race::SessionInfo::Instance().LevelNumber;
    events->SendStartLevelEvent();
    events->SendUserStatusEvent(0);
  }

  // The order decides what the events report. A loss is counted before the end event, the level
  // only after the last one: at the end of the first race the events still see RealLevel 0, and
  // the next game sees 1.
  void OnLevelEnd(bool won) {
    if (!loaded_) return;
    playing_ = false;
    if (!won) Add(EnumGamestatTypeStd::Death, 1.0f);
    events->SendEndLevelEvent(won);
    events->SendUserStatusEvent(0);
    ads_->SendAdEventIfAppropriate(eventkit::AdType::Interstitial);
    Add(EnumGamestatTypeStd::Level, 1.0f);
  }

  std::map<EnumGamestatTypeStd, float> persistent_, current_;
  int gameLevel_ = 0;
  bool loaded_ = false, playing_ = false;
  eng::RoutineHandle loading_;
  std::shared_ptr<eventkit::SessionPingerImpl> pinger_;
  std::shared_ptr<eventkit::AdsEventStrategyImpl> ads_;
  // Shared so that the component stays copyable.
  std::shared_ptr<eventkit::CriticalFramerateEventSenderImpl> critical_;
};

eng::ObjectRef<EventKitRoot> gRoot;

}  // namespace

namespace {
void CreateKit(const EventKitSettings& settings) {
  // A player tracker is what marks the loaded scene as the race scene.
  if (!race::PlayerTracker::Instance()) {
    eng::Log::Error("game: the event kit needs the race scene");
    return;
  }
  auto* go = eng::GameObject::Create("EventKit");
  auto* sender = go->AddComponent<eventkit::GameEventSender>();
  if (!settings.eventsUrl.empty()) {
    std::string url = settings.eventsUrl;
    // The address is captured by value because the provider may run after this function has
    // returned. If no config loads, null is passed on.
    sender->SetConfigProvider([url]() -> std::shared_ptr<eventkit::VykPublishingConfig> {
      auto config = eventkit::VykPublishingConfig::Load();
      if (config) eventkit::EventsUrl::ApplyTo(*config, url);
      return config;
    });
  }
  auto* events = go->AddComponent<eventkit::EventManagerBehavior>();
  events->SetGameEventSender(sender);
  auto* root = go->AddComponent<EventKitRoot>();
  root->settings = settings;
  root->sender = sender;
  root->events = events;
  root->fps = go->AddComponent<eventkit::FpsManagerBehavior>();
  gRoot = root;
  eng::Log::Info("game: event kit on, events to {}",
                 settings.eventsUrl.empty() ? std::string("the configured development endpoint") : settings.eventsUrl);
}
}  // namespace

void StartEventKit(eng::Engine& engine, const EventKitSettings& settings) {
  // The scene is built at the next frame; the kit's objects belong to it.
  engine.scenes().sceneLoaded.Subscribe([settings](eng::Scene&, eng::LoadSceneMode) {
    // Runs at every scene load; while a root is alive, no second kit is created.
    if (!gRoot) CreateKit(settings);
  });
}

// Returns at once when no kit was created. Otherwise at least 300 ms pass even with nothing to
// send, unless maxRealSeconds is shorter.
void FlushEventKit(eng::Engine& engine, double maxRealSeconds) {
  EventKitRoot* root = gRoot.get();
  if (!root || !root->sender) return;
  using Clock = std::chrono::steady_clock;
  auto end = Clock::now() + std::chrono::duration<double>(maxRealSeconds);
  // After the last batch has left, a little longer for its answer.
  auto idleSince = Clock::time_point::max();
  while (Clock::now() < end) {
    bool waiting = !root->sender->pendingEvents().empty() || root->sender->isSendJobWaiting();
    // The maximum time point means "not idle". Work that turns up during the wait puts it back, so
    // the 300 ms always count from the latest idle stretch.
    if (waiting) idleSince = Clock::time_point::max();
    else if (idleSince == Clock::time_point::max()) idleSince = Clock::now();
    else if (Clock::now() - idleSince > std::chrono::milliseconds(300)) break;
    engine.RunFrames(1);
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
}
