// The last events of a headless run: what is still waiting gets a moment to reach the
// collector before the game exits; what has not arrived by then stays in the offline store for
// the next launch.
#pragma once

namespace eng {
class Engine;
}

/// Runs frames until the kit's sender has nothing waiting or in flight (or `maxRealSeconds` pass).
void FlushEvents(eng::Engine& engine, double maxRealSeconds = 3.0);
