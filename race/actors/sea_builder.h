// Builds a zone's sea section (water, ramps, one-way wall) and the boats behind its gates.
#pragma once

#include "race/flow/course_layout.h"

namespace race {

class SeaSection;

/// The sea of `ctx.zone`, as children of `ctx.parent`; every gate of `ctx.tolls` gets its boat.
SeaSection* BuildSeaSection(const SeaBuildContext& ctx);

}  // namespace race
