// How the race scene brings up the event kit under the template's frame; the executable says
// so before it loads the scene.
#pragma once

#include <string>

struct RaceEventKit {
  /// The kit's sender, event manager and session pinger run.
  bool enabled = false;
  /// "" keeps the configured endpoints; otherwise a collector's base URL (<url>/ev, <url>/ping).
  std::string eventsUrl;
};

/// For the race scenes built from now on.
void SetRaceEventKit(RaceEventKit kit);
const RaceEventKit& CurrentRaceEventKit();
