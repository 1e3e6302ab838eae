/*
 * Listens to the frame counter and turns a low reading into an event, then starts a cool-down
 * routine. The flag that permits an event is shared with that routine: OnFpsUpdated clears it, and
 * the routine sets it again after its wait. Init must come first, since until then the flag is
 * false and nothing is subscribed.
 */
#include "eventkit/strategies/critical_framerate_event_sender.h"

#include "engine/core/log.h"
#include "engine/core/time.h"

namespace eventkit {
namespace {
// Holds the flag weakly, so if the sender is destroyed during the wait, lock() gives null and the
// routine ends without writing.
eng::Routine CoolDown(std::weak_ptr<bool> canSend) {
  co_await eng::WaitForSeconds{CriticalFramerateEventSenderImpl::CoolDownSeconds};
  if (auto flag = canSend.lock()) *flag = true;
}
}  // namespace

CriticalFramerateEventSenderImpl::CriticalFramerateEventSenderImpl() = default;

CriticalFramerateEventSenderImpl::~CriticalFramerateEventSenderImpl() {
  // The subscribed lambda captures this, so it has to be removed before the object goes away.
  Unsubscribe();
  if (RoutineLauncher* l = _launcher.get()) l->StopRoutineTask(_coolDown);
}

void CriticalFramerateEventSenderImpl::Unsubscribe() {
  // An id of 0 means there is no subscription.
  if (FpsManager* f = _fpsManager.get(); f && _fpsSub) f->FpsEvent().Unsubscribe(_fpsSub);
  _fpsSub = 0;
}

void CriticalFramerateEventSenderImpl::Init(EventManager* eventManager, RoutineLauncher* launcher,
                                            FpsManager* fpsManager, int criticalFpsLimit, bool release) {
  Precondition::CheckNotNull(eventManager);
  Precondition::CheckNotNull(launcher);
  Precondition::CheckNotNull(fpsManager);
  Unsubscribe();  // a second Init must not report every drop twice
  _eventManager = eventManager;
  _launcher = launcher;
  // Replaced only after Unsubscribe, which needs the previous counter to drop the previous
  // subscription.
  _fpsManager = fpsManager;
  _criticalFpsLimit = criticalFpsLimit;
  _release = release;
  *_canSendCriticalFpsEvent = true;
  _fpsSub = fpsManager->FpsEvent().Subscribe([this](int fps) { OnFpsUpdated(fps); });
}

void CriticalFramerateEventSenderImpl::OnFpsUpdated(int fps) {
  // The limit itself is still acceptable: with a limit of 20, a reading of 20 is ignored and 19 is
  // reported.
  if (fps >= _criticalFpsLimit || !*_canSendCriticalFpsEvent || eng::Time::timeScale() > 1.0f) return;
  EventManager* events = _eventManager.get();
  RoutineLauncher* launcher = _launcher.get();
  if (!events || !launcher) return;  // the game is being torn down
  if (!_release) eng::Log::Warning("[Template] Critical fps reached: {}", fps);
  events->SendCriticalFramerateEvent(fps);
  *_canSendCriticalFpsEvent = false;
  _coolDown = launcher->StartRoutineTask(CoolDown(_canSendCriticalFpsEvent));
}

}  // namespace eventkit
