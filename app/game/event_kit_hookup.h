// Runs the event kit in the game until the template's root takes it over: it brings the kit up
// in the template's start-up order and reports each race's start and end, the user status, ad
// moments, low frame rates and session pings.
#pragma once

#include <string>

namespace eng {
class Engine;
}

struct EventKitSettings {
  /// "" keeps the configured endpoints; otherwise a collector's base URL (<url>/ev, <url>/ping).
  std::string eventsUrl;
  /// Frame rate under which a "critical_framerate" event goes out.
  int criticalFpsLimit = 30;
};

/// Adds the kit's objects to the race scene once it is loaded (an error line when it has no race).
void StartEventKit(eng::Engine& engine, const EventKitSettings& settings);
/// Gives the events still waiting a moment to reach the collector before the game exits; what
/// has not arrived by then stays in the offline store for the next launch.
void FlushEventKit(eng::Engine& engine, double maxRealSeconds = 3.0);
