// The play-testing tools over the race: the admin window, the floating button, the tweakables,
// the log page and the read-outs, tied to the race's own panel and result.
#pragma once

namespace race {
struct GameScreens;
}

namespace game {
void BuildRaceAdminTools(const race::GameScreens& screens);
}
