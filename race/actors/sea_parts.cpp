// The small parts of the sea: floating decorations and the racers' trip markers.
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "race/actors/bob.h"
#include "race/actors/person_manager.h"
#include "race/actors/stickman_controller.h"
#include "race/actors/trip_trigger.h"

#include <cmath>

namespace race {

RACE_COMPONENT_DEFINE(Bob)
RACE_COMPONENT_DEFINE(TripTrigger)

void Bob::Awake() {
  // Two random rates, 3 to 4.5 and 4.5 to 6 radians per second, so that neighbouring floats do not
  // rise and fall in step.
  a = eng::Random::Range(2.0f, 3.0f) * 1.5f;
  b = eng::Random::Range(3.0f, 4.0f) * 1.5f;
  _startPosition = transform().localPosition();
}

void Bob::Update() {
  const float t = eng::Time::time();
  // Offsets from the stored rest position, so nothing drifts; the two sines together move it at
  // most 0.15 up or down.
  transform().SetLocalPosition(_startPosition + eng::Vec3(0, (std::sin(t * a) + std::sin(t * b)) * 0.075f, 0));
}

void TripTrigger::Awake() {
  if (auto* pm = GetComponentInParent<PersonManager>(true)) StickmanController = pm->StickmanController;
}

}  // namespace race
