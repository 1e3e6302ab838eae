/*
 * Lets a haptic through only when both the run-time switch and the saved setting are on, then
 * plays it at once or after a delay. The static calls work without an instance unless there is a
 * delay, which runs as a routine on the controller that woke last.
 */
#include "race/screens/haptic_controller.h"

#include "engine/core/log.h"
#include "engine/render/camera.h"
#include "race/flow/session_info.h"

namespace race {

RACE_COMPONENT_DEFINE(HapticController)

void HapticController::Haptic(eng::HapticType type, float delay) {
  if (!_activated || !SessionInfo::Instance().PlayerData.Haptic) return;
  if (delay <= 0.0f) {
    eng::Haptics::Play(type);
    return;
  }
  // The wait needs an active object to run on, so without one the haptic is dropped and logged.
  if (!_instance || !_instance->isActiveAndEnabled()) {
    eng::Log::Error("HapticController: a delayed haptic needs a controller in the scene");
    return;
  }
  // The switches are not looked at again after the wait.
  _instance->StartRoutine(_instance->PlayLater(type, delay));
}

eng::Routine HapticController::PlayLater(eng::HapticType type, float delay) {
  co_await eng::WaitForSeconds{delay};
  eng::Haptics::Play(type);
}

void HapticController::ToggleHapticWithButton(bool flag, bool didChange) {
  // Set before the call below, because Haptic checks this very switch.
  _activated = flag;
  if (didChange) Haptic(_activated ? eng::HapticType::Success : eng::HapticType::LightImpact, 0.0f);
}

void HapticController::Awake() {
  _instance = this;
  if (!eng::FindObjectOfType<eng::Camera>()) eng::Haptics::Vibrate();
  Haptic(eng::HapticType::LightImpact, 0.0f);
}

}  // namespace race
