/*
 * Moves a boat between two parents: its gate while it waits and its rider's controller while it is
 * ridden. Entry by the racer whose FilterId matches the gate's snaps the boat to that racer and
 * reports it through AssignTransport. LeaveBoat hands it back to the gate, and Reset makes it
 * boardable again. While it is ridden, Update derives the wake and the wanted pitch from its
 * height.
 */
#include "race/actors/player_boat.h"

#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/physics/collider.h"
#include "engine/render/particles.h"
#include "engine/tween/tween.h"
#include "race/actors/person_manager.h"
#include "race/actors/stickman_controller.h"
#include "race/money/zone_toll.h"

#include <cmath>

namespace race {

RACE_COMPONENT_DEFINE(PlayerBoat)

void PlayerBoat::ActivateCorrectModel(int filterId, int zoneIndex) {
  // A zone index outside 0 to 2, or a filter id beyond the list, leaves every model off.
  const std::vector<eng::ObjectRef<eng::GameObject>>* zones[] = {&Zone1Boats, &Zone2Boats, &Zone3Boats};
  for (int z = 0; z < 3; ++z) {
    const auto& models = *zones[z];
    for (size_t i = 0; i < models.size(); ++i)
      if (models[i]) models[i]->SetActive(z == zoneIndex && static_cast<int>(i) == filterId);
  }
}

void PlayerBoat::Init(ZoneToll* toll, int zoneIndex) {
  _toll = toll;
  _zoneIndex = zoneIndex;
  ActivateCorrectModel(toll ? toll->FilterId() : 0, zoneIndex);
  _startPosition = transform().localPosition();
  _startRotation = transform().localRotation();
  _collider = GetComponent<eng::Collider>();
  // Drawn separately for each boat, so that boats do not bob in step.
  a = eng::Random::Range(2.0f, 3.0f);
  b = eng::Random::Range(3.0f, 4.0f);
}

void PlayerBoat::Reset(ZoneToll* toll, int zoneIndex) {
  _toll = toll;
  _zoneIndex = zoneIndex;
  ActivateCorrectModel(toll ? toll->FilterId() : 0, zoneIndex);
  eng::Tweens::Kill(&gameObject());
  // A reset in mid-ride finds the boat still under its rider.
  transform().SetParent(toll ? &toll->transform() : nullptr, false);
  // Written after the change of parent, because these values are relative to the gate.
  transform().SetLocalPositionAndRotation(_startPosition, eng::kIdentity);
  transform().SetLocalScale(eng::Vec3(1.0f));
  _snappedToPlayer = false;
  ActivateTrail(false);
  _currentAngle = _desiredAngle = _angleSmoothDampVelocity = 0.0f;
  if (_collider) _collider->SetEnabled(true);
}

void PlayerBoat::OnTriggerEnter(eng::Collider& other) {
  if (_snappedToPlayer || !_toll) return;
  PersonManager* pm = other.GetComponentInParent<PersonManager>();
  if (!pm || pm->FilterId != _toll->FilterId()) return;
  // Someone already riding a boat does not pick up a second one.
  if (pm->playerBoat()) return;
  // LeaveBoat does not turn the collider back on, only Reset does, so a boat left behind cannot be
  // boarded again before then.
  if (_collider) _collider->SetEnabled(false);
  SnapToPlayer(pm);
  pm->AssignTransport(this);
  ActivateTrail(true);
}

void PlayerBoat::SnapToPlayer(PersonManager* personManager) {
  if (!personManager || !personManager->StickmanController) return;
  eng::Tweens::Kill(&gameObject());
  // Keeps the world placement, so the boat slides from where it lay to the racer over 0.2 seconds
  // instead of jumping.
  transform().SetParent(&personManager->StickmanController->transform(), true);
  eng::Tweens::LocalMove(transform(), eng::Vec3(0.0f), 0.2f).SetEase(eng::Ease::OutSine);
  eng::Tweens::LocalRotate(transform(), eng::Vec3(0.0f), 0.2f).SetEase(eng::Ease::OutSine);
  _snappedToPlayer = true;
}

void PlayerBoat::ActivateTrail(bool flag) {
  // Recorded even without a particle system, so that Update sees a change only when the state
  // really differs.
  _trail = flag;
  if (!TrailParticleSystem) return;
  if (flag)
    TrailParticleSystem->Play();
  else
    TrailParticleSystem->Stop();
}

void PlayerBoat::LeaveBoat() {
  eng::Tweens::Kill(&gameObject());
  // Keeps the world placement, so the boat shrinks where the rider left it rather than at the
  // gate.
  transform().SetParent(_toll ? &_toll->transform() : nullptr, true);
  // The callback runs half a second later and goes through a checked reference, in case the boat
  // is gone by then.
  eng::ObjectRef<PlayerBoat> self = this;
  eng::Tweens::Scale(transform(), 0.0f, 0.5f).SetEase(eng::Ease::InBack).OnComplete([self] {
    // Parked back at its start, still shrunk: it stays hidden until the next reset.
    if (self) self->transform().SetLocalPositionAndRotation(self->_startPosition, eng::kIdentity);
  });
  _snappedToPlayer = false;
  ActivateTrail(false);
}

void PlayerBoat::Update() {
  const float t = eng::Time::time();
  eng::Transform* bob = BobbingTransform ? &BobbingTransform->transform() : nullptr;
  if (_snappedToPlayer) {
    const float y = transform().position().y;
    // The wake shows only on the water, not in the air off a ramp.
    const bool onWater = y + 1.0f <= 0.625f;
    if (onWater != _trail) ActivateTrail(onWater);
    // Heights from -1 to 1 map to 0 to 1, and so to a pitch from -2 to -10 degrees; height 0 gives
    // 0.5 and -6.
    const float k = (eng::Mathf::Clamp(y, -1.0f, 1.0f) + 1.0f) * 0.5f;
    _desiredAngle = eng::Mathf::LerpUnclamped(-2.0f, -10.0f, k);
  }
  // Also runs without a rider, when the wanted angle keeps its last value until Reset zeroes it.
  _currentAngle = eng::Mathf::SmoothDampAngle(_currentAngle, _desiredAngle, _angleSmoothDampVelocity,
                                              _angleSmoothDampTime, eng::Time::deltaTime());
  if (bob)
    bob->SetLocalPositionAndRotation(eng::Vec3(0, (std::sin(t * a) + std::sin(t * b)) * 0.1f, 0),
                                     eng::Euler(_currentAngle, 0, 0));
}

}  // namespace race
