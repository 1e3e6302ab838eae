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
  float sum = 0.0f;
  for (float f : _lastPeriodFramerate) sum += f;
  // Far past any real frame rate (a frame of a few nanoseconds): clamp before the integer cut.
  sum = std::fmin(sum, 2.0e9f);
  _currentFps = static_cast<int>(sum) / static_cast<int>(_lastPeriodFramerate.size());
  _fpsEvent.Raise(_currentFps);
}

}  // namespace eventkit
