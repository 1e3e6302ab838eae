// The engine: objects, the frame loop and the per-engine services of the other modules.
//
// Frame order (one call of Frame()):
//   1. time advances from the clock; input state latches this frame's events
//   2. hooks FrameBegin (window events, HTTP polling); pending scene loads
//   3. Start of new behaviours; fixed steps from the accumulator: FixedUpdate, then hooks
//      FixedStep (the physics step and its trigger callbacks)
//   4. Start of behaviours made meanwhile; Update
//   5. routines resume; hooks AfterRoutines (tweens)
//   6. LateUpdate; hooks AfterLateUpdate; hooks Render
//   7. deferred destroys; hooks FrameEnd
// An exception escaping any callback, routine or hook is logged as an error; the frame goes on.
#pragma once

#include "engine/core/gameobject.h"
#include "engine/core/routine.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

namespace eng {

struct EngineConfig {
  /// No window, no GL, no audio device.
  bool headless = true;
  /// Seed of the shared random generator; 0 picks one from the clock.
  uint32_t seed = 12345;
  /// Use a TestClock that advances `frameSeconds` per frame in RunFrames/RunFor.
  bool testClock = true;
  double frameSeconds = 1.0 / 60.0;
  /// Persistent data folder; empty means the per-user default (or $RACE_DATA_DIR).
  std::string persistentDataPath;
  /// Assets folder; empty means $RACE_ASSETS_DIR, next to the executable, or the source tree.
  std::string assetsPath;
};

/// Base of per-engine module state made through Engine::Service<T>().
class EngineService {
 public:
  virtual ~EngineService() = default;
};

class Engine {
 public:
  explicit Engine(EngineConfig config = {});
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  /// The engine being run (one at a time).
  static Engine& Current();
  static Engine* TryCurrent();

  /// Runs one frame with the time read from the clock.
  void Frame();
  /// Runs n frames; with the test clock each advances exactly frameSeconds.
  void RunFrames(int n);
  /// Runs frames until `seconds` of clock time have passed.
  void RunFor(double seconds);

  enum class Phase { FrameBegin, FixedStep, AfterRoutines, AfterLateUpdate, Render, FrameEnd };
  using HookId = uint64_t;
  /// Registers a module callback at a fixed place of the frame; lower `order` runs first.
  HookId AddHook(Phase phase, std::function<void()> fn, int order = 0);
  void RemoveHook(HookId id);

  /// Per-engine state of a module, made on first use, destroyed after every object.
  template <class T>
  T& Service() {
    for (auto& [type, s] : services_)
      if (type == std::type_index(typeid(T))) return static_cast<T&>(*s);
    auto s = std::make_unique<T>();
    T& ref = *s;
    services_.emplace_back(std::type_index(typeid(T)), std::move(s));
    return ref;
  }
  template <class T>
  T* FindService() {
    for (auto& [type, s] : services_)
      if (type == std::type_index(typeid(T))) return static_cast<T*>(s.get());
    return nullptr;
  }

  RoutineScheduler& routines() { return routines_; }
  SceneManager& scenes() { return *scenes_; }
  TimeState& time() { return time_; }
  Clock& clock() { return *clock_; }
  /// The test clock, or nullptr with a real clock.
  TestClock* testClock() { return testClock_; }
  const EngineConfig& config() const { return config_; }

  /// Stops the game loop of the executable after this frame.
  void RequestQuit() { quitRequested_ = true; }
  bool quitRequested() const { return quitRequested_; }
  /// While suspended (window in the background) frames advance no time.
  void SetSuspended(bool suspended) { suspended_ = suspended; }
  bool suspended() const { return suspended_; }

  /// Runs `fn`, logging an escaping exception as an error with `what` as context. (A template:
  /// wrapping every callback of the frame in a std::function cost more than the small ones.)
  template <class F>
  static void InvokeSafely(const char* what, F&& fn) {
    try {
      fn();
    } catch (...) {
      LogEscaped(what);
    }
  }
  /// Logs the exception being handled as an error with `what` as context.
  static void LogEscaped(const char* what);

  // Internal: used by GameObject, Behaviour and the scene manager.
  GameObject* NewObject(std::string name, Transform* parent, bool active);
  void RegisterBehaviour(Behaviour* b);
  void UnregisterBehaviour(Behaviour* b);
  void Activate(Behaviour* b);
  /// A behaviour going out of use (OnDisable next) leaves the start list and the per-frame lists.
  void OutOfUse(Behaviour* b);
  void BeginDeferActivation() { ++deferDepth_; }
  void EndDeferActivation();
  void QueueDestroy(Object* o, float delay);
  void DestroyNow(Object* o);
  void MoveToScene(GameObject* root, Scene* scene);
  const std::vector<std::unique_ptr<GameObject>>& objects() const { return objects_; }
  std::vector<Component*> AllComponents(bool includeInactive) const;
  Scene* defaultSceneForNewObjects();

 private:
  void AdvanceTime(double realDelta);
  void StartPending();
  void RunHooks(Phase p);
  void ProcessDestroys();
  void DestroyTree(GameObject* go);
  template <class Call>
  void RunCallbacks(int list, Call call);
  void CompactBehaviourLists();
  void EnterCallLists(Behaviour* b);
  void LeaveCallLists(Behaviour* b);

  struct Hook {
    HookId id;
    Phase phase;
    int order;
    std::function<void()> fn;
  };

  EngineConfig config_;
  std::unique_ptr<Clock> clock_;
  TestClock* testClock_ = nullptr;
  double lastClock_ = 0.0;
  TimeState time_;
  // Services go after objects: they are declared first so they are destroyed last.
  std::vector<std::pair<std::type_index, std::unique_ptr<EngineService>>> services_;
  std::vector<std::unique_ptr<GameObject>> objects_;
  // Behaviours waiting for Start.
  std::vector<Behaviour*> startList_;
  // Per callback (FixedUpdate, Update, LateUpdate): the behaviours in use that override it, in
  // the order they were registered. Only those in use are listed, so a frame does not touch the
  // many that sit on inactive objects; a removal leaves a hole (b null, seq kept) until the
  // frame's end, and one coming back into use takes its place again by seq.
  struct Listed {
    uint64_t seq;
    Behaviour* b;
  };
  std::array<std::vector<Listed>, 3> callLists_;
  // The walk in progress: an entry put back at or before `index` shifts it; one registered
  // before the walk began is still called in it if it comes after `index`, as if it had stayed.
  struct Walk {
    int list = -1;
    size_t index = 0, end = 0;
    uint64_t lastSeqBefore = 0;
  } walk_;
  uint64_t nextSeq_ = 0;
  bool behavioursDirty_ = false;
  std::vector<ObjectRef<Behaviour>> deferred_;
  int deferDepth_ = 0;
  struct PendingDestroy {
    std::weak_ptr<detail::Lifetime> life;
    Object* object;
    double at;
  };
  std::vector<PendingDestroy> destroyQueue_;
  std::vector<Hook> hooks_;
  std::array<std::vector<HookId>, 6> hookScratch_;  // one per Phase
  HookId nextHook_ = 1;
  RoutineScheduler routines_;
  std::unique_ptr<SceneManager> scenes_;
  bool quitRequested_ = false;
  bool suspended_ = false;
  Engine* previous_ = nullptr;
};

/// The current engine's scene manager.
inline SceneManager& Scenes() { return Engine::Current().scenes(); }

}  // namespace eng
