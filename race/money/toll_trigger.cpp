/*
 * Turns a collider entering or leaving the pay area into a ReportAtToll call, true on entry and
 * false on exit, for the gate's owner alone.
 */
#include "race/money/toll_trigger.h"

#include "engine/physics/collider.h"
#include "race/actors/person_manager.h"
#include "race/money/toll.h"

namespace race {

RACE_COMPONENT_DEFINE(TollTrigger)

void TollTrigger::OnTriggerEnter(eng::Collider& other) { Report(other, true); }
void TollTrigger::OnTriggerExit(eng::Collider& other) { Report(other, false); }

void TollTrigger::Report(eng::Collider& other, bool flag) {
  // The collider may sit on a child of the racer.
  PersonManager* p = other.GetComponentInParent<PersonManager>();
  if (p && Toll && p->FilterId == Toll->FilterId()) p->ReportAtToll(Toll.get(), flag);
}

}  // namespace race
