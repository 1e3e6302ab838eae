#include "eventkit/strategies/fps_manager.h"

#include "engine/core/time.h"

#include <cmath>

namespace eventkit {

void FpsManagerBehavior::Init() {
  _lastPeriodFramerate.clear();
  _lastPeriodFramerate.reserve(NbFrameToComputeFps);
  _init = true;
}

void FpsManagerBehavior::Update() {
  if (_init) AddFrame(eng::Time::deltaTime());
}

void FpsManagerBehavior::AddFrame(float deltaTime) {
  // A frame of no scaled time (a paused game) has no rate: an infinite one would swamp the average.
  if (!(deltaTime > 0.0f)) return;
  _lastPeriodFramerate.push_back(1.0f / deltaTime);
  if (static_cast<int>(_lastPeriodFramerate.size()) < NbFrameToComputeFps) return;
  _lastPeriodFramerate.erase(_lastPeriodFramerate.begin());
  double sum = 0.0;
  for (float f : _lastPeriodFramerate) sum += f;
  // A frame's duration is a float: 1/60 s reads back as 59.999996 fps, and a steady 60 must not
  // be cut to 59. The nudge is far below the gap to the next whole frame rate.
  sum *= 1.0 + 1e-6;
  // Far past any real frame rate (a frame of a few nanoseconds): clamp before the integer cut.
  sum = std::fmin(sum, 2.0e9);
  _currentFps = static_cast<int>(sum) / static_cast<int>(_lastPeriodFramerate.size());
  _fpsEvent.Raise(_currentFps);
}

}  // namespace eventkit
