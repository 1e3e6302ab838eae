// The frame's start-up routine and new-game routine.
#include "engine/core/gameobject.h"
#include "engine/core/log.h"
#include "engine/platform/platform.h"
#include "eventkit/config/events_url.h"
#include "eventkit/config/vyk_publishing_config.h"
#include "eventkit/device/device.h"
#include "eventkit/sessions/session_pinger.h"
#include "eventkit/strategies/fps_manager.h"
#include "template/frame/base_game_manager.h"
#include "template/frame/core_game_manager.h"
#include "template/frame/loader.h"
#include "template/services/core_data.h"
#include "template/services/gamestat.h"
#include "template/services/input_manager.h"
#include "template/services/options.h"
#include "template/services/save_manager.h"
#include "template/services/sound_manager.h"
#include "template/services/special_effect_manager.h"
#include "template/services/tutorial_manager.h"
#include "template/ui/core_ui_manager.h"

namespace tpl {

namespace {
// The run-time options: the ones that survived a scene load, else a copy of the template.
Options* MakeOptions(tpl::CoreData* data) {
  // Options that already exist are returned as they are; Init below runs on a fresh copy only.
  if (Options* existing = Options::Instance()) return existing;
  Options* copy = nullptr;
  if (data && data->templateOptions) {
    eng::GameObject* go = eng::Instantiate(data->templateOptions->gameObject());
    go->SetName("Options");
    go->SetActive(true);
    copy = go->GetComponent<Options>();
  }
  // RoutineLoadAtStart dereferences _options without a check, so this fallback covers both a
  // missing template and an instantiated object that carries no Options component.
  if (!copy) {
    eng::Log::Error("[CoreGameManager] no options template: running with the default options");
    copy = eng::GameObject::Create("Options")->AddComponent<Options>();
  }
  copy->Init();
  return copy;
}
}  // namespace

// Runs the whole start-up as one routine, spread over frames by its awaits. The managers are
// optional and skipped when absent, but their order counts: the save version is checked before the
// local save is read, the curves load before the sound manager's Init, and the event manager is
// initialised before its first event. Loading ends only once the first new game has finished.
eng::Routine CoreGameManager::RoutineLoadAtStart() {
  co_await eng::NextFrame{};
  eng::Log::Info("[CoreGameManager] start-up: options");
  _options = MakeOptions(CoreData.get());
  CreateRandomGenerator();
  // An empty std::function throws when called, hence the test. The sender is only created here;
  // its Init waits until the event manager has had its own.
  if (EventKit.makeCriticalFramerateEventSender)
    _criticalFramerateEventSender = EventKit.makeCriticalFramerateEventSender();
  if (SaveManager) {
    SaveManager->Init(this);
    SaveManager->CheckSaveVersion();
  }
  // [loading] the loader counts the start-up's steps for the loading screen.
  eng::Log::Info("[CoreGameManager] start-up: loader");
  if (Loader) {
    Loader->Init(this);
    eng::Routine start = Loader->StartLoading(5, {}, EnumLoadingType::LoadAtInit);
    co_await std::move(start);
  } else {
    // StartLoading lasts one frame as well, so the start-up keeps the same pace without a loader.
    co_await eng::NextFrame{};
  }
  InitLoadingParts();
  // [/loading]
  // The saved effects volume reaches the mixer (through the volume curve) before anything plays.
  if (SoundManager) SoundManager->Init(this);
  if (TutoManager) TutoManager->Init(this);
  if (InputManager) InputManager->Init(this);
  if (UIManager) UIManager->Init(this);
  eng::Log::Info("[CoreGameManager] start-up: core data and pools");
  // The effect manager holds the pools' parent, so it comes first.
  if (EffectManager) EffectManager->Init(this);
  if (CoreData) {
    CoreData->Init(this);
    CoreData->InitAllPools();
  } else {
    eng::Log::Error("[CoreGameManager] no CoreData: statistics are not kept");
  }

  if (EventKit.startSessionPinger) {
    DeviceManager = eventkit::DeviceModule::ProvideDeviceManager();
    eventkit::InstallationIdProvider installation;
    // The ping endpoint follows the template's release flag, false without a template, while the
    // event manager further down gets the flag of the run-time options.
    const Options* templateOptions = CoreData ? CoreData->templateOptions.get() : nullptr;
    const bool templateRelease = templateOptions ? templateOptions->isRelease : false;
    auto kit = eventkit::KitSettings::Load();
    std::optional<std::string> url;
    // An events URL set by hand wins over the kit's configured endpoint. The kit settings are
    // still needed in that case, because the app key comes from them.
    if (EventKit.eventsUrl) url = eventkit::EventsUrl::PingEndpoint(*EventKit.eventsUrl);
    else if (kit) url = kit->SessionPingEndpoint(templateRelease);
    if (url && kit) {
      _sessionPinger = std::make_unique<eventkit::SessionPingerImpl>(
          this, installation.GetInstallationId(), *url, kit->ServerAppKey, DeviceManager->GetDeviceTarget(), 10);
      _sessionPinger->StartPing();
    } else {
      eng::Log::Error("[CoreGameManager] no session-ping settings: the session pinger does not start");
    }
  }

  eng::Log::Info("[CoreGameManager] start-up: event manager and strategies");
  const bool release = _options->isRelease;
  if (_fpsManager && !_fpsManager->isInit()) _fpsManager->Init();
  // The event manager gets its Init first, since the ad strategy and the frame-rate sender are
  // both built on it. Without an event manager neither is set up, even if their factories exist.
  if (FrameEventManager* events = EventManager()) {
    events->Init(*this, release);
    if (EventKit.makeAdsEventStrategy) _adsEventStrategy = EventKit.makeAdsEventStrategy(*events);
    if (_criticalFramerateEventSender)
      _criticalFramerateEventSender->Init(*events, *this, _fpsManager.get(), _options->CriticalFpsLimit, release);
  }
  co_await LoaderStep();  // [loading]
  eng::Log::Info("[CoreGameManager] start-up: statistics");
  // Loaded before the start events and before ctrn_NewGame, whose Reset and counter changes must
  // come after the saved statistics are in, not be overwritten by them.
  if (CoreData) CoreData->LoadFromLocalSave();
  co_await LoaderStep();  // [loading]
  eng::Log::Info("[CoreGameManager] start-up: first new game");
  if (FrameEventManager* events = EventManager()) {
    events->SendApplicationStartEvent(NbMaxLevel());
    events->SendUserStatusEvent(NbMaxLevel());
  }
  TogglePause(false, false);
  co_await ctrn_NewGame();
  // From iOS 14.5 on, tracking needs the user's permission through App Tracking Transparency, so
  // older systems and other platforms skip this call.
  if (FrameEventManager* events = EventManager())
    if (eng::Platform::osName() == "iOS" && eng::Platform::IsOsVersionAtLeast(14, 5))
      events->EnableTrackingTransparency(true);
  // IsLoading asks the loader when there is one and reads _hasGameLoaded otherwise. Both change
  // here with no await between them, so the answer flips at the same moment either way.
  if (Loader) Loader->EndLoading();  // [loading]
  _hasGameLoaded = true;
  eng::Log::Info("[CoreGameManager] start-up done");
}

// Reset comes first so that the game count and the cleared progress are written after it. The
// game's own routine is then awaited to its end, and the level start is reported last. On the
// first game the user status goes out twice: once from the start-up, once from here.
eng::Routine CoreGameManager::ctrn_NewGame() {
  if (CoreData) CoreData->Reset();
  InfoGamestat::AddToValueCurrent(EnumGamestatTypeStd::NbGames, 1.0f);
  InfoGamestat::SetNewValueCurrent(EnumGamestatTypeStd::LevelProgress, 0.0f);
  if (GameManagerSpecific) co_await GameManagerSpecific->ctrn_NewGame();
  if (FrameEventManager* events = EventManager()) {
    events->SendStartLevelEvent();
    events->SendUserStatusEvent(NbMaxLevel());
  }
}

}  // namespace tpl
