/*
 * Drives the running game from one root object. Awake registers the root and Start launches the
 * start-up routine; until loading ends, the per-frame updates return early. After that, Update
 * feeds input, adds elapsed time to the statistics and advances the ad timing, while LateUpdate
 * closes the input frame. Level results, pauses and contacts pass through here to the event kit
 * and to the game's manager, and both may be absent. Levels, deaths and play time are held in the
 * statistics rather than in fields, so the getters read them from there.
 */
#include "template/frame/core_game_manager.h"

#include "engine/core/engine.h"
#include "engine/core/gameobject.h"
#include "engine/core/log.h"
#include "engine/core/prefs.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "eventkit/device/device.h"
#include "eventkit/sessions/session_pinger.h"
#include "eventkit/strategies/advancement_event_manager.h"
#include "eventkit/strategies/fps_manager.h"
#include "template/frame/base_game_manager.h"
#include "template/frame/loader.h"
#include "template/frame/scene_loader.h"
#include "template/services/core_data.h"
#include "template/services/gamestat.h"
#include "template/services/input_manager.h"
#include "template/services/options.h"

#include <chrono>
#include <cmath>
#include <stdexcept>

namespace tpl {

using Stat = EnumGamestatTypeStd;

// Copies the references and the game mode listed here. Run-time state such as the options, the
// pause and loaded flags, the random generator and the statistic subscription starts at its
// defaults, so a copy doesn't share the original's subscription or generator.
CoreGameManager::CoreGameManager(const CoreGameManager& o)
    : eng::Behaviour(o),
      CoreData(o.CoreData),
      ProgressSimulator(o.ProgressSimulator),
      SaveManager(o.SaveManager),
      GameManagerSpecific(o.GameManagerSpecific),
      UIManager(o.UIManager),
      InputManager(o.InputManager),
      Loader(o.Loader),
      CurveManager(o.CurveManager),
      TransitionManager(o.TransitionManager),
      TimeManager(o.TimeManager),
      CullingManager(o.CullingManager),
      _fpsManager(o._fpsManager),
      EventKit(o.EventKit),
      GameMode(o.GameMode) {}

CoreGameManager::~CoreGameManager() = default;

// The latest root to wake replaces an earlier one.
void CoreGameManager::Awake() { _instance = this; }

void CoreGameManager::Start() {
  // The loading screen follows the start-up through this root.
  if (SceneLoader* loader = SceneLoader::Instance()) loader->Game = this;
  // The frame's scene starts the start-up once, when the root starts.
  StartRoutine(RoutineLoadAtStart());
}

void CoreGameManager::OnDestroy() {
  // Clears the registration only when it is still this object, so destroying an older root can't
  // unregister its replacement.
  if (_instance.get() == this) _instance.reset();
  // The kit's timed parts go while their routine launcher is whole: they stop what they started here.
  if (_sessionPinger) _sessionPinger->StopPing();
  _criticalFramerateEventSender.reset();
  _sessionPinger.reset();
  _adsEventStrategy.reset();
  // A subscription id of 0 or a statistic of -1 means nothing was followed. The callback has to be
  // removed from the same statistic it was added to, which is why the index is kept beside the id.
  if (_advancementSub && CoreData && _advancementStat >= 0)
    if (InfoGamestat* g = CoreData->getInfoGamestat(static_cast<Stat>(_advancementStat)))
      g->OnValueCurrentChanged.Unsubscribe(_advancementSub);
}

// [SECTION] properties

Options* CoreGameManager::GameOptions() const {
  // The run-time options win once they exist; the template in the core data serves callers that
  // come earlier.
  if (_options) return _options.get();
  return CoreData ? CoreData->templateOptions.get() : nullptr;
}

eventkit::FpsManager* CoreGameManager::FpsManager() const { return _fpsManager.get(); }

BaseUIManager* CoreGameManager::uiManagerSpecific() const {
  return GameManagerSpecific ? GameManagerSpecific->GetUIManager() : nullptr;
}
BaseCameraManager* CoreGameManager::cam() const {
  return GameManagerSpecific ? GameManagerSpecific->GetCameraManager() : nullptr;
}
float CoreGameManager::TimePlayedTotalSecs() const { return InfoGamestat::GetValueCumulated(Stat::TimePlayedSecs); }
float CoreGameManager::TimeThisGame() const { return InfoGamestat::GetValueCurrent(Stat::TimePlayedSecs); }
int CoreGameManager::RealLevel() const {
  return static_cast<int>(std::floor(InfoGamestat::GetValueCurrentPersistent(Stat::Level)));
}
int CoreGameManager::NbMaxLevel() const { return GameManagerSpecific ? GameManagerSpecific->GetNbMaxLevel() : 0; }
int CoreGameManager::DisplayedLevel() const {
  const int n = NbMaxLevel();
  // 0 means endless levels and also avoids a division by zero. Otherwise the level wraps: with 5
  // levels, a real level of 12 shows as 2 and a real level of 5 shows as 0.
  return n == 0 ? RealLevel() : RealLevel() % n;
}
float CoreGameManager::LevelProgression() const { return InfoGamestat::GetValueCurrent(Stat::LevelProgress); }
bool CoreGameManager::IsInGameTutoActive() const {
  return GameManagerSpecific && GameManagerSpecific->IsInGameTutoActive();
}
bool CoreGameManager::IsPlayerPlaying() const { return !GameManagerSpecific || GameManagerSpecific->IsPlayerPlaying(); }
eng::Vec3 CoreGameManager::PosChar() const {
  return GameManagerSpecific ? GameManagerSpecific->PosChar() : eng::Vec3(0.0f);
}

bool CoreGameManager::IsGameRunning() {
  // The label is written before each test, so an early return leaves the name of the test that
  // failed. The third label covers a scene being loaded, a missing game manager and the game's own
  // veto.
  StoppedAt = "game loading";
  if (!_hasGameLoaded) return false;
  StoppedAt = "game paused or tuto";
  if (_isPaused) return false;
  StoppedAt = "instance null or loading";
  if (SceneLoader* loader = SceneLoader::Instance(); loader && loader->IsLoadingScene()) return false;
  if (!GameManagerSpecific || !GameManagerSpecific->IsGameRunning()) return false;
  StoppedAt = "game running !";
  return true;
}

// [SECTION] random draws

void CoreGameManager::CreateRandomGenerator() {
  const Options* o = GameOptions();
  uint32_t seed;
  if (o && o->isUseFixedSeed) {
    seed = static_cast<uint32_t>(o->seed);
  } else {
    // Mixes two clocks, dropping the low 20 bits of the system clock's count, so that separate
    // runs are unlikely to share a seed.
    seed = static_cast<uint32_t>(std::chrono::steady_clock::now().time_since_epoch().count()) ^
           static_cast<uint32_t>(std::chrono::system_clock::now().time_since_epoch().count() >> 20);
  }
  // Replaces any existing generator, so calling this again with a fixed seed restarts the same
  // sequence.
  _random.emplace(seed);
}

double CoreGameManager::RandomDouble() {
  // Made on the first draw if nothing has created it, so draws work before the start-up.
  if (!_random) CreateRandomGenerator();
  return _random->NextDouble();
}

int CoreGameManager::RandomRange(int minIncluded, int maxIncluded) {
  // Rounded half to even, so both bounds can come out (each with half a step's chance).
  return minIncluded + static_cast<int>(std::nearbyint(static_cast<double>(maxIncluded - minIncluded) * RandomDouble()));
}
float CoreGameManager::RandomRange(float minIncluded, float maxIncluded) {
  return (maxIncluded - minIncluded) * RandomNext() + minIncluded;
}
eng::Vec3 CoreGameManager::RandomRange(eng::Vec3 min, eng::Vec3 max) {
  // Three separate statements fix the order of the draws as x, y, z. As constructor arguments in
  // parentheses their order would be unspecified, and a fixed seed could give different vectors.
  const float x = min.x + (max.x - min.x) * RandomNext();
  const float y = min.y + (max.y - min.y) * RandomNext();
  const float z = min.z + (max.z - min.z) * RandomNext();
  return eng::Vec3(x, y, z);
}

// [SECTION] operations

void CoreGameManager::InitOffline() {
  if (_instance) return;
  // The engine is tested first because a tool may call this with none running; the search is then
  // skipped.
  CoreGameManager* found = eng::Engine::TryCurrent() ? eng::FindObjectOfType<CoreGameManager>(true) : nullptr;
  if (!found) return;
  _instance = found;
  found->CreateRandomGenerator();
  if (found->GameManagerSpecific) found->GameManagerSpecific->InitOffline();
}

void CoreGameManager::OnNewGame() { StartRoutine(ctrn_NewGame()); }

void CoreGameManager::OnRealGameStarts() {
  eng::Log::Info("Real game starts here");
  // Lifts the pause before the game is told, so its callback already sees an unpaused root. The
  // time scale is not restored here.
  TogglePause(false, false);
  if (GameManagerSpecific) GameManagerSpecific->OnRealGameStarts();
}

void CoreGameManager::TogglePause(bool isPaused_, bool isChangeTimeScale) {
  eng::Log::Info("-------------Pause to :{}", isPaused_ ? "True" : "False");
  if (isChangeTimeScale) {
    // Pausing saves both clock values and then zeroes them. At a scale of 1 and a fixed step of
    // 0.02, resuming puts back 1 and 0.02.
    if (isPaused_) {
      _timeScaleBeforePause = eng::Time::timeScale();
      _timeScaleFixedBeforePause = eng::Time::fixedDeltaTime();
      eng::Time::SetTimeScale(0.0f);
      eng::Time::SetFixedDeltaTime(0.0f);
    } else {
      // The saved values start at -1, so resuming before any saved pause leaves the clock
      // unchanged.
      if (_timeScaleBeforePause >= 0.0f) eng::Time::SetTimeScale(_timeScaleBeforePause);
      if (_timeScaleFixedBeforePause >= 0.0f) eng::Time::SetFixedDeltaTime(_timeScaleFixedBeforePause);
    }
  }
  // The game is told before the flag changes: inside its callback, IsPaused() still gives the old
  // state.
  if (GameManagerSpecific) GameManagerSpecific->TogglePause(isPaused_);
  _isPaused = isPaused_;
}

void CoreGameManager::OnTutorialHide(InfoTutorial* iTutoShown_, bool isChain_) {
  if (GameManagerSpecific) GameManagerSpecific->OnTutorialHide(iTutoShown_, isChain_);
}

void CoreGameManager::CompletedLevel(int) {
  // The reports and the ad event go out before the Level statistic rises, while it still holds the
  // level just finished. Moving the increment up would make anything that reads the level during
  // these calls see the next one.
  if (FrameEventManager* events = EventManager()) {
    events->SendEndLevelEvent(true);
    events->SendUserStatusEvent(NbMaxLevel());
  }
  if (_adsEventStrategy) _adsEventStrategy->SendAdEventIfAppropriate(AdType::Interstitial);
  InfoGamestat::AddToValueCurrent(Stat::Level, 1.0f);
  InfoGamestat::SetNewValueCurrent(Stat::LevelProgress, 0.0f);
}

void CoreGameManager::FailedLevel() {
  // A death needs a game manager that says the player is playing. IsPlayerPlaying() of this class
  // would answer true without a manager, so it isn't used here.
  if (GameManagerSpecific && GameManagerSpecific->IsPlayerPlaying()) InfoGamestat::AddToValueCurrent(Stat::Death, 1.0f);
  if (FrameEventManager* events = EventManager()) {
    events->SendEndLevelEvent(false);
    events->SendUserStatusEvent(NbMaxLevel());
  }
  if (_adsEventStrategy) _adsEventStrategy->SendAdEventIfAppropriate(AdType::Interstitial);
}

void CoreGameManager::SendInterstitialEvent() {
  if (_adsEventStrategy) _adsEventStrategy->SendAdEventIfAppropriate(AdType::Interstitial);
}

void CoreGameManager::SetupAdvancementStrategy(AdvancementMetric metric, const std::vector<float>* milestones,
                                               float milestoneStep) {
  // The metric is checked first, so an unsupported one throws before anything is set up.
  Stat followed;
  if (metric == AdvancementMetric::Score) followed = Stat::Score;
  else if (metric == AdvancementMetric::Progress) followed = Stat::LevelProgress;
  else throw std::out_of_range("metric: " + std::to_string(static_cast<int>(metric)));
  FrameAdvancementEventManager* advancement = AdvancementEventManager();
  if (!advancement) {
    eng::Log::Error("[CoreGameManager] SetupAdvancementStrategy but no advancement event manager is set up");
    return;
  }
  const bool score = metric == AdvancementMetric::Score;
  // Without a milestone list the passed step is ignored as well, since the default list and the
  // default step go together.
  if (!milestones) {
    milestones = score ? &eventkit::AdvancementConstant::DEFAULT_SCORE_ADVANCEMENT_STRATEGY
                       : &eventkit::AdvancementConstant::DEFAULT_PROGRESS_ADVANCEMENT_STRATEGY;
    milestoneStep = score ? eventkit::AdvancementConstant::DEFAULT_SCORE_STEP
                          : eventkit::AdvancementConstant::DEFAULT_PROGRESS_STEP;
  }
  advancement->Init(metric, *milestones, milestoneStep);
  InfoGamestat* stat = CoreData ? CoreData->getInfoGamestat(followed) : nullptr;
  // Without the statistic the milestones are set up but nothing feeds them.
  if (!stat) return;
  // The callback holds a weak pointer, so the subscription doesn't keep the advancement manager
  // alive; values arriving after it has gone are dropped.
  std::weak_ptr<FrameAdvancementEventManager> weak = EventKit.advancementEventManager;
  _advancementStat = static_cast<int>(followed);
  _advancementSub = stat->OnValueCurrentChanged.Subscribe(this, [weak](float, float newValue) {
    if (auto a = weak.lock(); a && a->IsInit()) a->UpdateMetric(newValue);
  });
}

void CoreGameManager::ReloadEverything() {
  // A game started through its "Loader" scene restarts from it; one whose scene was loaded
  // directly (a chosen scene, tests) restarts from its own scene.
  eng::SceneManager& scenes = eng::Scenes();
  // Both tests are needed: the loader must have done its first load, and build index 0 must really
  // be the loader scene.
  if (SceneLoader::_hasDoneFirstSceneLoad && scenes.NameOfBuildIndex(0) == SceneLoader::nameSceneLoader) {
    scenes.LoadScene(0);
    return;
  }
  const eng::Scene* own = gameObject().scene();
  // A scene with no build index, or no scene at all, falls back to index 0.
  const int index = own && own->buildIndex() >= 0 ? own->buildIndex() : 0;
  scenes.LoadScene(index);
}

void CoreGameManager::OnClearPlayerPref() {
  // Deleted before the reload, so the restarted scene finds the preferences already empty.
  eng::PlayerPrefs::DeleteAll();
  ReloadEverything();
}

void CoreGameManager::OnFinalTriggerEnter2D(ColliderLink& link, eng::Collider2D& other) {
  // Without a game manager the contact is dropped, here and in the three handlers below.
  if (GameManagerSpecific) GameManagerSpecific->OnFinalTriggerEnter2D(link, other);
}
void CoreGameManager::OnFinalTriggerEnter(ColliderLink& link, eng::Collider& other) {
  if (GameManagerSpecific) GameManagerSpecific->OnFinalTriggerEnter(link, other);
}
void CoreGameManager::OnFinalTriggerStay(ColliderLink& link, eng::Collider& other) {
  if (GameManagerSpecific) GameManagerSpecific->OnFinalTriggerStay(link, other);
}
void CoreGameManager::OnFinalCollisionEnter(ColliderLink& link, const eng::Collision& collision) {
  if (GameManagerSpecific) GameManagerSpecific->OnFinalCollisionEnter(link, collision);
}

// Lets the event kit run its routines on this object without knowing the engine's component type.
eng::RoutineHandle CoreGameManager::StartRoutineTask(eng::Routine routine) { return StartRoutine(std::move(routine)); }
void CoreGameManager::StopRoutineTask(eng::RoutineHandle& handle) { handle.Stop(); }

// [SECTION] per frame

void CoreGameManager::Update() {
  if (IsLoading()) return;
  // Components update in creation order: the frame's root comes before the game's objects.
  if (InputManager) InputManager->DoUpdate();
  const float dt = eng::Time::deltaTime();
  // Without core data the start-up has said so once; the statistics are not kept.
  if (CoreData) {
    InfoGamestat::AddToValueCurrent(Stat::TimeSinceAppLaunchSecs, dt);
    // Time since launch also grows during a pause, but played time only while the game runs. This
    // call also refreshes StoppedAt on each loaded frame that has core data.
    if (IsGameRunning()) InfoGamestat::AddToValueCurrent(Stat::TimePlayedSecs, dt);
  }
  // Ad timing advances during a pause too, and doesn't depend on the core data.
  if (_adsEventStrategy) _adsEventStrategy->UpdateTime(dt);
  if (CoreData) CoreData->DoUpdate();
}

void CoreGameManager::LateUpdate() {
  // After every Update of the frame: a drag ends once the game has seen its last move.
  if (!IsLoading() && InputManager) InputManager->DoUpdateAfterAll();
}

}  // namespace tpl
