// The base of a game's camera component: how much of the world the camera shows, viewport
// casts onto world planes, and camera shake offsets (a timed shake on a curve in real time, and
// a progressive oscillation the game drives). It does not move the camera: a derived manager
// adds the offset to its own placement.
#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "template/services/base_data.h"

#include <optional>
#include <string>
#include <vector>

namespace eng {
class Camera;
struct Plane;
}  // namespace eng

namespace tpl {

class BaseGameManager;
class CoreGameManager;

/// A timed shake: strength per axis, length in real seconds, delay in game seconds.
struct ShakeSettings : BaseDataSettings {
  ShakeSettings() = default;
  ShakeSettings(float xFactor, float yFactor, float durationSecs_, float delaySecs_)
      : Factor(xFactor, yFactor), durationSecs(durationSecs_), delaySecs(delaySecs_) {
    IsInGame = true;
  }
  eng::Vec2 Factor{0, 0};
  float durationSecs = 0.0f;
  float delaySecs = 0.0f;
  float Force() const { return (Factor.x + Factor.y) * durationSecs; }
  bool IsBiggerThan(const ShakeSettings& other) const { return Force() >= other.Force(); }
};

/// An oscillating shake: strength per axis and oscillations per second.
struct ShakeSettingsProgressive : BaseDataSettings {
  ShakeSettingsProgressive() = default;
  ShakeSettingsProgressive(float xFactor, float yFactor, float frequency) : Factor(xFactor, yFactor), Frequency(frequency) {
    IsInGame = true;
  }
  eng::Vec2 Factor{0, 0};
  float Frequency = 0.0f;
  float Force() const { return Factor.x + Factor.y; }
  bool IsBiggerThan(const ShakeSettingsProgressive& other) const { return Force() >= other.Force(); }
};

class BaseCameraManager : public eng::Behaviour {
 public:
  virtual std::string ToString() const;
  virtual void Init(BaseGameManager* gameCustom);
  /// Ends every shake and measures the visible width and height.
  virtual void Reset();
  /// True while the game runs: a derived manager moves its camera only then.
  virtual bool DoUpdate();
  virtual void DoFixedUpdate() {}

  /// Starts a timed shake unless one at least as strong is running (a stronger one runs beside it).
  void StartShake(const ShakeSettings& s);
  /// Prepares a progressive shake unless one at least as strong is under way.
  void SetupProgressiveShake(const ShakeSettingsProgressive& prgShakeSettings);
  /// One step of the progressive shake at `timeCurve` along its curve (held at its ends).
  void DoProgressiveShake(float timeCurve);
  /// Where the camera's ray through a viewport point meets the plane (an error line when it does not).
  eng::Vec3 RaycastViewportOnWorldPlane(eng::Vec3 posViewport, const eng::Plane& plane) const;

  bool IsShaking() const { return _isShaking; }
  float WidthVisibility() const { return _widthVisibility; }
  float HeightVisibility() const { return _heightVisibility; }
  /// The shake offset in the camera's own axes (x and y).
  eng::Vec3 offsetShake() const { return _offsetShake; }

  eng::ObjectRef<eng::Camera> CamCurrent;
  bool IsUsingShake = true;
  float distPersp = 10.0f;

 protected:
  virtual void ResetMomemtum();
  eng::ObjectRef<CoreGameManager> _gameCore;
  eng::Vec3 _posCamera{0};
  eng::Vec3 _camVelocity{0};
  eng::Vec3 _offsetShake{0};

 private:
  eng::Routine TimedShake(ShakeSettings s);
  bool _isShaking = false;
  float _widthVisibility = 0.0f;
  float _heightVisibility = 0.0f;
  std::optional<ShakeSettings> _currentShakeSettings;
  std::vector<eng::RoutineHandle> _shakes;
  float _progressiveShakeTime = 0.0f;
  int _oscillateDirection = 1;
  float _oscillationTime = 0.0f;
  std::optional<ShakeSettingsProgressive> _currentProgShakeSettings;
};

}  // namespace tpl
