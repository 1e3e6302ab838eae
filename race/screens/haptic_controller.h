// The one gate for haptic feedback: silent unless both the run-time switch and the player's
// saved haptics setting are on.
#pragma once

#include "race/flow/race_component.h"
#include "engine/core/gameobject.h"
#include "engine/platform/haptics.h"

namespace race {

/// Plays haptics through the platform's haptics layer (delayed ones on the scene's controller).
class HapticController : public eng::Behaviour {
  RACE_COMPONENT(HapticController)
 public:
  /// Plays `type` now (delay <= 0) or after `delay` seconds; nothing while a switch is off.
  static void Haptic(eng::HapticType type, float delay = 0.0f);
  /// The run-time switch; with didChange a success (on) or light impact (off, so silenced) follows.
  static void ToggleHapticWithButton(bool flag, bool didChange);
  static bool activated() { return _activated; }
  static void SetActivated(bool on) { _activated = on; }

  void Awake() override;

 private:
  eng::Routine PlayLater(eng::HapticType type, float delay);
  static inline bool _activated = true;
  static inline eng::ObjectRef<HapticController> _instance;
};

}  // namespace race
