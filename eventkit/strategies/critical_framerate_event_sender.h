// Reports a frame rate below the options' limit as a "critical_framerate" event, at most once
// every 5 seconds of game time, and never while the game is fast-forwarded.
#pragma once

#include "engine/core/event.h"
#include "engine/core/routine.h"
#include "eventkit/manager/event_manager.h"
#include "eventkit/sessions/routine_launcher.h"
#include "eventkit/strategies/fps_manager.h"

#include <memory>

namespace eventkit {

class CriticalFramerateEventSender {
 public:
  virtual ~CriticalFramerateEventSender() = default;
  /// eventManager, launcher and fpsManager must be given ("Object is null").
  virtual void Init(EventManager* eventManager, RoutineLauncher* launcher, FpsManager* fpsManager, int criticalFpsLimit,
                    bool release) = 0;
};

class CriticalFramerateEventSenderImpl final : public CriticalFramerateEventSender {
 public:
  static constexpr float CoolDownSeconds = 5.0f;

  CriticalFramerateEventSenderImpl();
  ~CriticalFramerateEventSenderImpl() override;
  CriticalFramerateEventSenderImpl(const CriticalFramerateEventSenderImpl&) = delete;
  CriticalFramerateEventSenderImpl& operator=(const CriticalFramerateEventSenderImpl&) = delete;

  void Init(EventManager* eventManager, RoutineLauncher* launcher, FpsManager* fpsManager, int criticalFpsLimit,
            bool release) override;
  /// What the counter's notification calls.
  void OnFpsUpdated(int fps);
  bool canSendCriticalFpsEvent() const { return *_canSendCriticalFpsEvent; }

 private:
  void Unsubscribe();

  SourceRef<EventManager> _eventManager;
  SourceRef<RoutineLauncher> _launcher;
  SourceRef<FpsManager> _fpsManager;
  int _criticalFpsLimit = 0;
  bool _release = false;
  // Shared with the cool-down routine, which may outlive this object.
  std::shared_ptr<bool> _canSendCriticalFpsEvent = std::make_shared<bool>(false);
  eng::SubscriptionId _fpsSub = 0;
  eng::RoutineHandle _coolDown;
};

}  // namespace eventkit
