// Haptic feedback: impacts, success and the plain vibration, played through a backend.
// The desktop backend records and logs; it never falls back to a game-pad rumble.
#pragma once

#include "engine/platform/sdk_recorder.h"

#include <memory>

namespace eng {

/// The feedback kinds the game plays.
enum class HapticType { LightImpact, MediumImpact, HeavyImpact, Success };

/// Plays haptics on a device.
class IHapticsBackend {
 public:
  virtual ~IHapticsBackend() = default;
  virtual void Play(HapticType type) = 0;
  /// The device's plain vibration.
  virtual void Vibrate() = 0;
};

/// Stands in for the phone's haptics on desktop: records and logs every call.
class DesktopHapticsRecorder : public IHapticsBackend, public SdkCallRecorder {
 public:
  DesktopHapticsRecorder() : SdkCallRecorder("DesktopHapticsRecorder") {}
  void Play(HapticType type) override;
  void Vibrate() override;
};

/// "LightImpact", "MediumImpact", "HeavyImpact", "Success".
const char* ToString(HapticType type);

namespace Haptics {
/// Plays `type` through the current engine's backend.
void Play(HapticType type);
void Vibrate();
/// The backend in use (a DesktopHapticsRecorder unless replaced).
IHapticsBackend& Backend();
void SetBackend(std::unique_ptr<IHapticsBackend> backend);
}  // namespace Haptics

}  // namespace eng
