/*
 * On desktop, Play and Vibrate become entries in the call recorder, with the haptic kind passed as
 * text; no device is driven here.
 */
#include "engine/platform/haptics.h"

namespace eng {

const char* ToString(HapticType type) {
  switch (type) {
    case HapticType::LightImpact: return "LightImpact";
    case HapticType::MediumImpact: return "MediumImpact";
    case HapticType::HeavyImpact: return "HeavyImpact";
    case HapticType::Success: return "Success";
  }
  return "LightImpact";
}

void DesktopHapticsRecorder::Play(HapticType type) { Record("Play", {ToString(type)}); }
void DesktopHapticsRecorder::Vibrate() { Record("Vibrate"); }

}  // namespace eng
