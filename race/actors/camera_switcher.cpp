/*
 * Picks the view by priority: the chosen camera gets 1, the others in the list 0. Round events
 * from the hub and two direct calls end in the same switch, which first hands the brain its blend
 * and then moves the priorities. The list is filled on waking, before the events are subscribed.
 */
#include "race/actors/camera_switcher.h"

#include "engine/tween/tween.h"
#include "race/flow/game_event_manager.h"

namespace race {

RACE_COMPONENT_DEFINE(CameraSwitcher)

void CameraSwitcher::Awake() {
  _cameraList = {StartCamera, PlayingCamera, EndLevelCamera, WinCamera, HalfWinCamera, LoseCamera};
  // The scene opens on the start shot; the brain cuts to its first camera without a blend.
  for (auto& c : _cameraList)
    if (c) c->SetPriority(c == StartCamera ? 1 : 0);
  GameEventManager::OnReset.Subscribe(this, [this] { OnReset(); });
  GameEventManager::OnPlay.Subscribe(this, [this] { OnPlay(); });
  GameEventManager::OnResult.Subscribe(this, [this](bool won) { OnResult(won); });
}

void CameraSwitcher::SwitchTo(eng::VirtualCamera* camera, eng::CameraBlendStyle style, float seconds) {
  _lastBlend.style = style;
  _lastBlend.time = seconds;
  // The real camera may be made after the switcher (the scene's own camera rig).
  if (!Brain) Brain = eng::FindObjectOfType<eng::CameraBrain>();
  // Set ahead of the priorities, so the new blend is already in place when the top camera changes.
  if (Brain) Brain->defaultBlend = _lastBlend;
  // An unset camera matches no entry: all drop to 0 and currentCamera() returns nullptr.
  for (auto& c : _cameraList)
    if (c) c->SetPriority(c.get() == camera ? 1 : 0);
  ++_switches;
}

eng::VirtualCamera* CameraSwitcher::currentCamera() const {
  for (auto& c : _cameraList)
    if (c && c->priority() == 1) return c.get();
  return nullptr;
}

void CameraSwitcher::OnReset() {
  SwitchTo(StartCamera.get(), eng::CameraBlendStyle::HardIn, 1.0f);
  eng::Tweens::Kill(this);
}

void CameraSwitcher::OnPlay() {
  SwitchTo(PlayingCamera.get(), eng::CameraBlendStyle::HardIn, 1.0f);
  eng::Tweens::Kill(this);
}

// A win stops at the half-win shot; the full one needs its own call, DoFullWinCamera().
void CameraSwitcher::OnResult(bool didWin) {
  SwitchTo(didWin ? HalfWinCamera.get() : LoseCamera.get(), eng::CameraBlendStyle::EaseInOut, 2.0f);
}

void CameraSwitcher::SwitchToEndLevelCamera() {
  SwitchTo(EndLevelCamera.get(), eng::CameraBlendStyle::EaseInOut, 1.0f);
}

void CameraSwitcher::DoFullWinCamera() { SwitchTo(WinCamera.get(), eng::CameraBlendStyle::EaseInOut, 5.0f); }

}  // namespace race
