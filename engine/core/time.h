// Game time: scaled and unscaled frame time, time scale, fixed step, frame count.
// The frame loop reads a Clock; tests install a TestClock and step frames exactly.
#pragma once

#include <cstdint>

namespace eng {

/// Source of real time in seconds.
class Clock {
 public:
  virtual ~Clock() = default;
  virtual double Now() = 0;
};

/// The process's steady clock.
class RealClock final : public Clock {
 public:
  double Now() override;
};

/// A clock that moves only when told (tests, headless runs, benchmarks).
class TestClock final : public Clock {
 public:
  double Now() override { return now_; }
  void Advance(double seconds) { now_ += seconds; }

 private:
  double now_ = 0.0;
};

/// The time values of one engine; read through the Time functions.
struct TimeState {
  double time = 0.0;
  double unscaledTime = 0.0;
  double realtimeSinceStartup = 0.0;
  double fixedTime = 0.0;
  double levelLoadTime = 0.0;
  float deltaTime = 0.0f;
  float unscaledDeltaTime = 0.0f;
  float fixedDeltaTime = 0.02f;
  float timeScale = 1.0f;
  float maximumDeltaTime = 1.0f / 3.0f;
  long long frameCount = 0;
  bool inFixedTimeStep = false;
  int targetFrameRate = -1;
  double accumulator = 0.0;
};

namespace Time {
/// Scaled seconds of the current frame (the fixed step inside FixedUpdate).
float deltaTime();
float unscaledDeltaTime();
float fixedDeltaTime();
/// Sets the physics step; 0 pauses fixed steps without stalling the frame loop.
void SetFixedDeltaTime(float seconds);
float timeScale();
void SetTimeScale(float scale);
/// Scaled seconds since start (fixed time inside FixedUpdate).
float time();
double timeAsDouble();
float unscaledTime();
double unscaledTimeAsDouble();
float realtimeSinceStartup();
float timeSinceLevelLoad();
float fixedTime();
long long frameCount();
bool inFixedTimeStep();
float maximumDeltaTime();
void SetMaximumDeltaTime(float seconds);
}  // namespace Time

}  // namespace eng
