/*
 * Drives the engine's time scale, at once through ChangeTimeScaleTo or over several frames through
 * a warp that DoUpdate advances. Both ways scale the physics step from the base step remembered in
 * _fixedDTInit, not from the current one, so repeated changes do not compound.
 */
#include "template/frame/time_manager.h"

#include "engine/core/time.h"
#include "template/frame/core_game_manager.h"

#include <algorithm>

namespace tpl {

void TimeManager::Init(CoreGameManager* game) {
  _game = game;
  _fixedDTInit = eng::Time::fixedDeltaTime();
}

float TimeManager::FixedDTBase() {
  // Used before Init: the step of now, never 0, so physics is not stopped by mistake.
  if (_fixedDTInit <= 0.0f) _fixedDTInit = eng::Time::fixedDeltaTime();
  return _fixedDTInit;
}

// With a base step of 0.02, a scale of 0.25 gives a physics step of 0.005.
void TimeManager::ChangeTimeScaleTo(float timeScaleNew) {
  float s = std::max(timeScaleNew, 0.0f);
  eng::Time::SetTimeScale(s);
  eng::Time::SetFixedDeltaTime(FixedDTBase() * s);
}

void TimeManager::StartTimeWarpBulletTime() { StartTimeWarp(_settingsBulletTime); }

void TimeManager::StartTimeWarp(const TimewarpSettings& settingsTimewarp) {
  // The negated comparison also turns away a NaN duration, and it keeps the division in DoUpdate
  // away from zero.
  if (!settingsTimewarp.IsInGame || !(settingsTimewarp.DurationTimewarp > 0.0f)) return;
  // Called for its side effect: it records the base step if Init has not done so.
  FixedDTBase();
  _settingTimewarpCurrent = settingsTimewarp;
  _isTimeWarping = true;
  _timeSinceTimeWarp = 0.0f;
  _timeSinceTimeWarpNormalized = 0.0f;
}

void TimeManager::DoUpdate() {
  if (!_isTimeWarping || !_game) return;
  if (!_game->IsGameRunning() || _game->IsPaused()) return;
  _timeSinceTimeWarp += eng::Time::unscaledDeltaTime();
  _timeSinceTimeWarpNormalized = _timeSinceTimeWarp / _settingTimewarpCurrent.DurationTimewarp;
  if (_timeSinceTimeWarpNormalized < 1.0f) {
    ChangeTimeScaleTo(_settingTimewarpCurrent.TimeScaleSinceStartWarp.Evaluate(_timeSinceTimeWarpNormalized));
  } else {
    // The curve is not evaluated at 1; the warp ends by returning straight to normal speed.
    StopTimeWarp();
  }
}

void TimeManager::StopTimeWarp() {
  _isTimeWarping = false;
  ChangeTimeScaleTo(1.0f);
}

void TimeManager::Reset() { StopTimeWarp(); }

}  // namespace tpl
