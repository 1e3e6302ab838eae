// The frame's start-up routine and new-game routine.
#include "engine/core/gameobject.h"
#include "engine/core/log.h"
#include "engine/platform/platform.h"
#include "eventkit/config/vyk_publishing_config.h"
#include "eventkit/device/device.h"
#include "eventkit/sessions/session_pinger.h"
#include "template/frame/base_game_manager.h"
#include "template/frame/core_game_manager.h"
#include "template/services/core_data.h"
#include "template/services/gamestat.h"
#include "template/services/options.h"
#include "template/services/save_manager.h"
#include "template/services/sound_manager.h"
#include "template/services/tutorial_manager.h"

namespace tpl {

namespace {
// The run-time options: the ones that survived a scene load, else a copy of the template.
Options* MakeOptions(tpl::CoreData* data) {
  if (Options* existing = Options::Instance()) return existing;
  Options* copy = nullptr;
  if (data && data->templateOptions) {
    eng::GameObject* go = eng::Instantiate(data->templateOptions->gameObject());
    go->SetName("Options");
    go->SetActive(true);
    copy = go->GetComponent<Options>();
  }
  if (!copy) {
    eng::Log::Error("[CoreGameManager] no options template: running with the default options");
    copy = eng::GameObject::Create("Options")->AddComponent<Options>();
  }
  copy->Init();
  return copy;
}
}  // namespace

eng::Routine CoreGameManager::RoutineLoadAtStart() {
  co_await eng::NextFrame{};
  _options = MakeOptions(CoreData.get());
  CreateRandomGenerator();
  if (EventKit.makeCriticalFramerateEventSender)
    _criticalFramerateEventSender = EventKit.makeCriticalFramerateEventSender();
  if (SaveManager) {
    SaveManager->Init(this);
    SaveManager->CheckSaveVersion();
  }
  // The saved effects volume reaches the mixer before anything can play.
  if (SoundManager) SoundManager->Init(this);
  if (TutoManager) TutoManager->Init(this);
  // The loader's first step (a loading screen comes with the loader; until then one frame).
  co_await eng::NextFrame{};
  if (CoreData) {
    CoreData->Init(this);
    CoreData->InitAllPools();
  } else {
    eng::Log::Error("[CoreGameManager] no CoreData: statistics are not kept");
  }

  if (EventKit.startSessionPinger) {
    DeviceManager = eventkit::DeviceModule::ProvideDeviceManager();
    eventkit::InstallationIdProvider installation;
    const Options* templateOptions = CoreData ? CoreData->templateOptions.get() : nullptr;
    const bool templateRelease = templateOptions ? templateOptions->isRelease : false;
    auto kit = eventkit::KitSettings::Load();
    std::optional<std::string> url = EventKit.sessionPingUrl;
    if (!url && kit) url = kit->SessionPingEndpoint(templateRelease);
    if (url && kit) {
      _sessionPinger = std::make_unique<eventkit::SessionPingerImpl>(
          this, installation.GetInstallationId(), *url, kit->ServerAppKey, DeviceManager->GetDeviceTarget(), 10);
      _sessionPinger->StartPing();
    } else {
      eng::Log::Error("[CoreGameManager] no session-ping settings: the session pinger does not start");
    }
  }

  const bool release = _options->isRelease;
  if (FrameEventManager* events = EventManager()) {
    events->Init(*this, release);
    if (EventKit.makeAdsEventStrategy) _adsEventStrategy = EventKit.makeAdsEventStrategy(*events);
    if (_criticalFramerateEventSender)
      _criticalFramerateEventSender->Init(*events, *this, _options->CriticalFpsLimit, release);
  }
  co_await eng::NextFrame{};
  if (CoreData) CoreData->LoadFromLocalSave();
  co_await eng::NextFrame{};
  if (FrameEventManager* events = EventManager()) {
    events->SendApplicationStartEvent(NbMaxLevel());
    events->SendUserStatusEvent(NbMaxLevel());
  }
  TogglePause(false, false);
  co_await ctrn_NewGame();
  if (FrameEventManager* events = EventManager())
    if (eng::Platform::osName() == "iOS" && eng::Platform::IsOsVersionAtLeast(14, 5))
      events->EnableTrackingTransparency(true);
  _hasGameLoaded = true;
}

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
