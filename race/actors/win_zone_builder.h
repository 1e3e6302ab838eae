// Builds the win zone: its ground, the three triggers, the end doors, the losing spots and the
// camera switcher with its virtual cameras.
#pragma once

#include "race/flow/course_layout.h"

namespace race {

class WinZone;

/// The win zone of `ctx.course`, as children of `ctx.parent`.
WinZone* BuildWinZone(const WinZoneBuildContext& ctx);

}  // namespace race
