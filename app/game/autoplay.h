// `game --headless --autoplay --races N --seed S`: the bot plays N whole races in the loaded
// race scene and prints one line per race and a summary.
#pragma once

#include <cstdint>
#include <cstdio>

namespace eng {
class Engine;
}

struct AutoplayOptions {
  int races = 3;
  uint32_t seed = 1;
  /// Game seconds one race (start to closed panel) may take before the run fails.
  double raceTimeLimit = 300.0;
};

/// Plays the races; returns 0, or 1 when a race did not finish in time or the scene has no race.
int RunAutoplay(eng::Engine& engine, const AutoplayOptions& options, std::FILE* out);
