/*
 * Hands Init and Reset on to each ramp that is set, counting both calls.
 */
#include "race/actors/sea_section.h"

#include "race/actors/ramp.h"

namespace race {

RACE_COMPONENT_DEFINE(SeaSection)

void SeaSection::Init() {
  ++builds_;
  for (auto& r : Ramps)
    if (r) r->Init();
}

void SeaSection::Reset() {
  ++builds_;
  for (auto& r : Ramps)
    if (r) r->Reset();
}

}  // namespace race
