// The template's root object: it brings the frame and the event kit up in a fixed order, starts
// each new game, keeps the pause state, counts play time into the statistics, reports level
// results to the kit and offers seeded random draws. The game plugs in through
// GameManagerSpecific.
#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/random.h"
#include "eventkit/device/device.h"
#include "eventkit/manager/event_sources.h"
#include "eventkit/sessions/routine_launcher.h"
#include "eventkit/sessions/session_pinger.h"
#include "template/frame/event_kit_seams.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace eventkit {
class CurrencyManager;
class DeviceManager;
class FpsManager;
class FpsManagerBehavior;
class SessionPinger;
}  // namespace eventkit

namespace eng {
class Collider;
class Collider2D;
struct Collision;
}  // namespace eng

namespace tpl {

class BaseCameraManager;
class BaseGameManager;
class BaseUIManager;
class ColliderLink;
class CoreData;
class CoreUIManager;
class CullingManager;
class CurveManager;
class InputManager;
class Loader;
class TimeManager;
class TransitionManager;
class Options;
class ProgressSimulator;
class SaveManager;
class SoundManager;
class SpecialEffectManager;
class TutorialManager;
struct InfoTutorial;

class CoreGameManager : public eng::Behaviour, public eventkit::RoutineLauncher, public eventkit::RealLevelSource {
  ENGINE_COMPONENT(CoreGameManager)
 public:
  CoreGameManager() = default;
  CoreGameManager(const CoreGameManager& o);
  ~CoreGameManager() override;

  /// The single root, or nullptr.
  static CoreGameManager* Instance() { return _instance.get(); }

  // [SECTION] scene references (set by the scene's set-up)
  eng::ObjectRef<tpl::CoreData> CoreData;
  eng::ObjectRef<tpl::ProgressSimulator> ProgressSimulator;
  eng::ObjectRef<tpl::SaveManager> SaveManager;
  eng::ObjectRef<tpl::SoundManager> SoundManager;
  eng::ObjectRef<tpl::SpecialEffectManager> EffectManager;
  eng::ObjectRef<tpl::TutorialManager> TutoManager;
  eng::ObjectRef<BaseGameManager> GameManagerSpecific;
  /// The template's interface and pointer input; a game that uses them drives their updates.
  eng::ObjectRef<tpl::CoreUIManager> UIManager;
  eng::ObjectRef<tpl::InputManager> InputManager;
  // Loading, curves, transitions and the culling of unpooled things.
  eng::ObjectRef<tpl::Loader> Loader;
  eng::ObjectRef<tpl::CurveManager> CurveManager;
  eng::ObjectRef<tpl::TransitionManager> TransitionManager;
  /// Time scale and warps; a game that uses warps sets it up and runs its update.
  eng::ObjectRef<tpl::TimeManager> TimeManager;
  eng::ObjectRef<tpl::CullingManager> CullingManager;
  /// The frame-rate counter; the critical frame-rate sender listens to it.
  eng::ObjectRef<eventkit::FpsManagerBehavior> _fpsManager;
  /// The event kit's parts; empty parts leave the frame's reports out.
  EventKitParts EventKit;

  // [SECTION] made by the start-up
  std::unique_ptr<eventkit::DeviceManager> DeviceManager;
  std::string GameMode;
  std::string StoppedAt;
  bool IsPaused() const { return _isPaused; }
  bool hasGameLoaded() const { return _hasGameLoaded; }

  // [SECTION] properties
  /// The run-time options once made; before that (and in tools) the options template.
  Options* GameOptions() const;
  eventkit::FpsManager* FpsManager() const;
  FrameEventManager* EventManager() const { return EventKit.eventManager.get(); }
  eventkit::CurrencyManager* CurrencyManager() const { return EventKit.currencyManager.get(); }
  FrameAdsEventStrategy* AdsEventStrategy() const { return _adsEventStrategy.get(); }
  FrameAdvancementEventManager* AdvancementEventManager() const { return EventKit.advancementEventManager.get(); }
  BaseUIManager* uiManagerSpecific() const;
  BaseCameraManager* cam() const;
  float TimePlayedTotalSecs() const;
  float TimeThisGame() const;
  int RealLevel() const override;
  int DisplayedLevel() const;
  float LevelProgression() const;
  bool IsInGameTutoActive() const;
  bool IsPlayerPlaying() const;
  eng::Vec3 PosChar() const;
  /// Loaded, not paused, no scene loading and not vetoed by the game; StoppedAt names the test.
  bool IsGameRunning();

  // [SECTION] random draws (seeded from the options)
  double RandomDouble();
  float RandomNext() { return static_cast<float>(RandomDouble()); }
  bool RandomBool() { return RandomDouble() > 0.5; }
  /// Both bounds included.
  int RandomRange(int minIncluded, int maxIncluded);
  float RandomRange(float minIncluded, float maxIncluded);
  eng::Vec3 RandomRange(eng::Vec3 min, eng::Vec3 max);
  /// Makes the generator: the options' fixed seed when asked for, else a time-dependent one.
  void CreateRandomGenerator();

  // [SECTION] operations
  /// Finds the scene's root outside play (data tools); nothing once one is registered.
  static void InitOffline();
  void OnNewGame();
  void OnRealGameStarts();
  void TogglePause(bool isPaused_, bool isChangeTimeScale);
  void OnTutorialHide(InfoTutorial* iTutoShown_, bool isChain_);
  /// The index is not used: the Level statistic counts.
  void CompletedLevel(int idxLevelCompleted_);
  void FailedLevel();
  void SendInterstitialEvent();
  /// Follows the Score or LevelProgress statistic with milestone events; throws
  /// std::out_of_range for another metric.
  void SetupAdvancementStrategy(AdvancementMetric metric, const std::vector<float>* milestones, float milestoneStep);
  /// Restarts the game from its first scene.
  void ReloadEverything();
  /// Deletes every preference, then restarts.
  void OnClearPlayerPref();
  /// Contacts handed on to the game-specific manager (its answer is dropped).
  void OnFinalTriggerEnter2D(ColliderLink& colLinkTrigger_, eng::Collider2D& colOther);
  void OnFinalTriggerEnter(ColliderLink& colLinkTrigger_, eng::Collider& colOther);
  void OnFinalTriggerStay(ColliderLink& colLinkTrigger_, eng::Collider& colOther);
  void OnFinalCollisionEnter(ColliderLink& colLink_, const eng::Collision& collisionOther_);
  eng::RoutineHandle StartRoutineTask(eng::Routine routine) override;
  void StopRoutineTask(eng::RoutineHandle& handle) override;

  // [SECTION] routines
  eng::Routine RoutineLoadAtStart();
  eng::Routine ctrn_NewGame();

  // [SECTION] engine callbacks
  void Awake() override;
  void Start() override;
  void Update() override;
  void LateUpdate() override;
  void OnDestroy() override;

  float _timeScaleBeforePause = -1.0f;
  float _timeScaleFixedBeforePause = -1.0f;

 private:
  bool IsLoading() const;
  /// Sets up the curves, the transitions and the frame's culling manager.
  void InitLoadingParts();
  /// One step of the loader (one frame without a loader).
  eng::Routine LoaderStep();
  int NbMaxLevel() const;

  static inline eng::ObjectRef<CoreGameManager> _instance;
  eng::ObjectRef<Options> _options;
  std::unique_ptr<FrameAdsEventStrategy> _adsEventStrategy;
  std::unique_ptr<FrameCriticalFramerateEventSender> _criticalFramerateEventSender;
  std::unique_ptr<eventkit::SessionPinger> _sessionPinger;
  std::optional<eng::Random::Generator> _random;
  uint64_t _advancementSub = 0;
  int _advancementStat = -1;
  bool _isPaused = false;
  bool _hasGameLoaded = false;
};

}  // namespace tpl
