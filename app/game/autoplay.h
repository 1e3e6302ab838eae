// `game --headless --autoplay --races N --seed S`: the bot plays N whole races in the loaded
// race scene and prints one line per race and a summary.
#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>

namespace eng {
class Engine;
}

struct AutoplayOptions {
  int races = 3;
  uint32_t seed = 1;
  /// Game seconds one race (start to closed panel) may take before the run fails.
  double raceTimeLimit = 300.0;
  /// With a window: frame `screenshotFrame` of the played races is written as this PNG, and the
  /// run stops there.
  std::string screenshot;
  long long screenshotFrame = 60;
  /// Prints "moment NAME frame N" for each of AutoplayMoments' moments as it is first seen and
  /// stops once all are; the run fails when the races end with one missing.
  bool moments = false;
  /// Runs after every frame (a window paces its frames to real time here).
  std::function<void()> afterFrame;
};

/// Plays the races; returns 0, or 1 when a race did not finish in time, the scene has no race or
/// the screenshot was not written.
int RunAutoplay(eng::Engine& engine, const AutoplayOptions& options, std::FILE* out);
