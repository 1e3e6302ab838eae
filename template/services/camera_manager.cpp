/*
 * Measures the visible world size, casts viewport points onto planes and turns two kinds of shake
 * into one shared offset. Reset takes the measurement and ends the timed shakes. StartShake
 * launches a routine that rewrites the offset each frame until its time is up, while the
 * progressive kind moves only when DoProgressiveShake is called after SetupProgressiveShake. Both
 * kinds write _offsetShake and _isShaking, so the last writer in a frame decides the offset.
 */
#include "template/services/camera_manager.h"

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/screen.h"
#include "engine/core/time.h"
#include "engine/render/camera.h"
#include "template/frame/core_game_manager.h"
#include "template/frame/curve_manager.h"

#include <algorithm>
#include <cmath>
#include <fmt/format.h>
#include <numbers>

namespace tpl {

namespace {
// Without a curve manager the shakes still decay.
const eng::AnimationCurve& ShakeCurve() {
  static const eng::AnimationCurve fallback = eng::AnimationCurve::Linear(0, 1, 1, 0);
  CurveManager* c = CurveManager::Instance();
  return c ? c->curveShakeCam : fallback;
}
const eng::AnimationCurve& ProgressiveCurve() {
  static const eng::AnimationCurve fallback = eng::AnimationCurve::Linear(0, 0, 1, 1);
  CurveManager* c = CurveManager::Instance();
  return c ? c->progressiveShakeCam : fallback;
}
}  // namespace

std::string BaseCameraManager::ToString() const {
  return fmt::format("[BaseCam] pos: ({}, {}, {}) Width: {} Height: {}", _posCamera.x, _posCamera.y, _posCamera.z,
                     _widthVisibility, _heightVisibility);
}

void BaseCameraManager::Init(BaseGameManager*) { _gameCore = CoreGameManager::Instance(); }

void BaseCameraManager::ResetMomemtum() {
  _camVelocity = eng::Vec3(0);
  _offsetShake = eng::Vec3(0);
}

void BaseCameraManager::Reset() {
  // A stopped routine never reaches its own closing lines, so the flag and the offset are cleared
  // here as well.
  _isShaking = false;
  ResetMomemtum();
  for (auto& h : _shakes) h.Stop();
  _shakes.clear();
  _currentShakeSettings.reset();
  _heightVisibility = 0.0f;
  if (eng::Camera* cam = CamCurrent.get()) {
    // An orthographic size is half the height, so 5 shows 10 units. In perspective the height is
    // taken at distPersp: 10 units away with a 60 degree field of view gives 20 * tan(30 degrees),
    // about 11.55.
    _heightVisibility = cam->orthographic
                            ? cam->orthographicSize * 2.0f
                            : distPersp * 2.0f * std::tan(cam->fieldOfView * 0.5f * std::numbers::pi_v<float> / 180.0f);
  }
  const int h = eng::Screen::height();
  // A screen height of zero would divide by zero, so the width becomes 0 instead.
  _widthVisibility = h > 0 ? _heightVisibility * static_cast<float>(eng::Screen::width()) / static_cast<float>(h) : 0.0f;
}

bool BaseCameraManager::DoUpdate() {
  CoreGameManager* game = CoreGameManager::Instance();
  return game && game->IsGameRunning();
}

eng::Vec3 BaseCameraManager::RaycastViewportOnWorldPlane(eng::Vec3 posViewport, const eng::Plane& plane) const {
  eng::Camera* cam = CamCurrent.get();
  if (!cam) {
    eng::Log::Error("[BaseCamManager] RaycastViewportToWorld without a camera");
    return eng::Vec3(0);
  }
  const eng::Ray ray = cam->ViewportPointToRay(posViewport);
  float enter = 0.0f;
  if (!plane.Raycast(ray, enter))
    eng::Log::Error("[BaseCamManager] RaycastViewportToWorld rayScreenToWorld does not intersect!");
  return ray.GetPoint(enter);
}

void BaseCameraManager::StartShake(const ShakeSettings& s) {
  if (!IsUsingShake || !s.IsInGame) return;
  // An equal force is refused too. Settings left over from a finished shake do not block a new
  // one, because they count only while _isShaking is set.
  if (_isShaking && _currentShakeSettings && _currentShakeSettings->Force() >= s.Force()) return;
  // Finished handles are dropped here so the list does not grow with each shake.
  std::erase_if(_shakes, [](const eng::RoutineHandle& h) { return !h.IsRunning(); });
  if (auto h = StartRoutine(TimedShake(s))) _shakes.push_back(std::move(h));
}

// The settings come by value because the routine outlives the call, and the caller's object may be
// gone after the first wait.
eng::Routine BaseCameraManager::TimedShake(ShakeSettings s) {
  // Set before the delay, so a weaker shake is already refused while this one is still waiting.
  _isShaking = true;
  _currentShakeSettings = s;
  if (s.delaySecs > 0.0f) co_await eng::WaitForSeconds{s.delaySecs};
  const double start = eng::Time::realtimeSinceStartup();
  for (;;) {
    const double elapsed = eng::Time::realtimeSinceStartup() - start;
    // A duration of zero leaves here, before the division below. A shake of 2 seconds that is 0.5
    // seconds in reads the curve at 0.25.
    if (!(elapsed < s.durationSecs)) break;
    const float c = ShakeCurve().Evaluate(static_cast<float>(elapsed / s.durationSecs));
    _offsetShake.x = s.Factor.x * 0.01f * c;
    _offsetShake.y = s.Factor.y * 0.01f * c;
    co_await eng::NextFrame{};
  }
  _offsetShake.x = 0.0f;
  _offsetShake.y = 0.0f;
  // A weaker shake ending beside a stronger one leaves the stronger one shaking.
  const auto running = std::count_if(_shakes.begin(), _shakes.end(), [](const eng::RoutineHandle& h) { return h.IsRunning(); });
  if (running <= 1) _isShaking = false;
}

void BaseCameraManager::SetupProgressiveShake(const ShakeSettingsProgressive& s) {
  if (!IsUsingShake || !s.IsInGame) return;
  if (_isShaking && _currentProgShakeSettings && _currentProgShakeSettings->IsBiggerThan(s)) return;
  // The curve's last key bounds the time that DoProgressiveShake accepts.
  _progressiveShakeTime = ProgressiveCurve().LastKeyTime();
  _oscillateDirection = eng::Random::value() > 0.5f ? -1 : 1;
  _oscillationTime = 0.0f;
  _currentProgShakeSettings = s;
}

void BaseCameraManager::DoProgressiveShake(float timeCurve) {
  if (!IsUsingShake || !_currentProgShakeSettings) return;
  const float t = std::clamp(timeCurve, 0.0f, _progressiveShakeTime);
  // A time of zero or less marks the shake as over, which lets SetupProgressiveShake accept a
  // weaker one.
  _isShaking = t > 0.0f;
  const float a = ProgressiveCurve().Evaluate(t);
  // The value swings between -1 and 1. It is put back on the bound before the direction flips;
  // otherwise a short next step could leave it outside and flip it again.
  if (_oscillationTime < -1.0f) {
    _oscillationTime = -1.0f;
    _oscillateDirection = -_oscillateDirection;
  } else if (_oscillationTime > 1.0f) {
    _oscillationTime = 1.0f;
    _oscillateDirection = -_oscillateDirection;
  }
  const ShakeSettingsProgressive& s = *_currentProgShakeSettings;
  // With Frequency 2 and a frame of 0.02 seconds the step is 0.08, so a sweep from -1 to 1 takes
  // about half a second.
  _oscillationTime += s.Frequency * 2.0f * eng::Time::deltaTime() * static_cast<float>(_oscillateDirection);
  _offsetShake.x = _oscillationTime * a * s.Factor.x * 0.01f;
  _offsetShake.y = _oscillationTime * a * s.Factor.y * 0.01f;
}

}  // namespace tpl
