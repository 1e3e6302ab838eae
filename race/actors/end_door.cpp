/*
 * Reads the end gates' payment speed from the current tweakables on every call.
 */
#include "race/actors/end_door.h"

#include "race/flow/tweakables.h"

namespace race {

RACE_COMPONENT_DEFINE(EndDoor)
RACE_COMPONENT_DEFINE(EndDoorTrigger)

float EndDoor::UnlockSpeed() const { return Tweakables::Current().EndUnlockSpeed; }

}  // namespace race
