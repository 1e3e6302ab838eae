/*
 * Answers time queries from the TimeState of the current engine, fetched anew on each call, so
 * nothing is cached here.
 */
#include "engine/core/time.h"

#include "engine/core/engine.h"

namespace eng::Time {
namespace {
TimeState& T() { return Engine::Current().time(); }
}  // namespace

// With the default step of 0.02, code in a fixed step reads 0.02 however long the frame took; the
// unscaled reader does the same.
float deltaTime() { return T().inFixedTimeStep ? T().fixedDeltaTime : T().deltaTime; }
float unscaledDeltaTime() { return T().inFixedTimeStep ? T().fixedDeltaTime : T().unscaledDeltaTime; }
float fixedDeltaTime() { return T().fixedDeltaTime; }
void SetFixedDeltaTime(float seconds) { T().fixedDeltaTime = seconds < 0.0f ? 0.0f : seconds; }
float timeScale() { return T().timeScale; }
void SetTimeScale(float scale) { T().timeScale = scale < 0.0f ? 0.0f : scale; }
float time() { return static_cast<float>(T().inFixedTimeStep ? T().fixedTime : T().time); }
double timeAsDouble() { return T().inFixedTimeStep ? T().fixedTime : T().time; }
float unscaledTime() { return static_cast<float>(T().unscaledTime); }
double unscaledTimeAsDouble() { return T().unscaledTime; }
float realtimeSinceStartup() { return static_cast<float>(T().realtimeSinceStartup); }
// Subtracts as doubles before narrowing, so a small difference between two large times keeps its
// precision. Uses frame time even in a fixed step.
float timeSinceLevelLoad() { return static_cast<float>(T().time - T().levelLoadTime); }
float fixedTime() { return static_cast<float>(T().fixedTime); }
long long frameCount() { return T().frameCount; }
bool inFixedTimeStep() { return T().inFixedTimeStep; }
float maximumDeltaTime() { return T().maximumDeltaTime; }
void SetMaximumDeltaTime(float seconds) { T().maximumDeltaTime = seconds; }

}  // namespace eng::Time
