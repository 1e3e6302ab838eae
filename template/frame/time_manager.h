// The game's time scale, set at once or along a time warp (slow motion) measured in real time
// and held while the game is paused; the physics step follows the time scale.
#pragma once

#include "engine/core/component.h"
#include "engine/core/curve.h"
#include "engine/core/object.h"
#include "template/services/base_data.h"

namespace tpl {

class CoreGameManager;

/// A warp: time scale over the warp's elapsed fraction in [0, 1], for a duration in real seconds.
struct TimewarpSettings : BaseDataSettings {
  float DurationTimewarp = 0.0f;
  eng::AnimationCurve TimeScaleSinceStartWarp;
};

class TimeManager : public eng::Behaviour {
  ENGINE_COMPONENT(TimeManager)
 public:
  /// Remembers the physics step the warps scale from.
  void Init(CoreGameManager* game);
  void Reset();
  /// Advances the warp in progress by the frame's real time; the game calls it each frame.
  void DoUpdate();
  /// Time scale now (negative counts as 0), physics step in proportion.
  void ChangeTimeScaleTo(float timeScaleNew);
  void StartTimeWarpBulletTime();
  /// Replaces any warp in progress; ignored when not allowed in game or without a duration.
  void StartTimeWarp(const TimewarpSettings& settingsTimewarp);
  void StopTimeWarp();
  bool IsTimeWarping() const { return _isTimeWarping; }

  float TimeSinceTimeWarp() const { return _timeSinceTimeWarp; }
  float TimeSinceTimeWarpNormalized() const { return _timeSinceTimeWarpNormalized; }
  float FixedDTInit() const { return _fixedDTInit; }

  /// The bullet-time warp a key or a hit starts.
  TimewarpSettings _settingsBulletTime;

 private:
  float FixedDTBase();
  eng::ObjectRef<CoreGameManager> _game;
  float _fixedDTInit = -1.0f;
  TimewarpSettings _settingTimewarpCurrent;
  bool _isTimeWarping = false;
  float _timeSinceTimeWarp = 0.0f;
  float _timeSinceTimeWarpNormalized = 0.0f;
};

}  // namespace tpl
