// The boat behind a racer's gate: it waits under its gate, snaps under its owner when boarded,
// bobs and pitches with the height of its ride, leaves a wake on the water, and shrinks away
// when its rider gets off (hidden until the next reset).
#pragma once

#include "race/flow/race_component.h"
#include "engine/core/gameobject.h"

#include <vector>

namespace eng {
class Collider;
class ParticleSystem;
}  // namespace eng

namespace race {

class PersonManager;
class ZoneToll;

/// A racer's boat of one zone (a child of its gate).
class PlayerBoat : public eng::Behaviour {
  RACE_COMPONENT(PlayerBoat)
 public:
  /// The part that bobs and pitches (the models hang below it).
  eng::ObjectRef<eng::GameObject> BobbingTransform;
  /// The wake, played while the snapped boat is on the water.
  eng::ObjectRef<eng::ParticleSystem> TrailParticleSystem;
  /// Boat models by colour (filter id), one list per zone index 0, 1, 2.
  std::vector<eng::ObjectRef<eng::GameObject>> Zone1Boats;
  std::vector<eng::ObjectRef<eng::GameObject>> Zone2Boats;
  std::vector<eng::ObjectRef<eng::GameObject>> Zone3Boats;
  /// Seconds of the critically damped pitch smoothing.
  float _angleSmoothDampTime = 0.1f;

  /// By the gate's Init: model, start placement, collider and bobbing frequencies.
  void Init(ZoneToll* toll, int zoneIndex);
  /// By the gate's Reset: back under the gate at its start, full size, boardable again.
  void Reset(ZoneToll* toll, int zoneIndex);
  /// The rider has left the boat: back under the gate, shrunk away until the next reset.
  void LeaveBoat();
  /// Makes the boat a child of the racer's body and slides it under the racer.
  void SnapToPlayer(PersonManager* personManager);
  /// Plays or stops the wake.
  void ActivateTrail(bool flag);
  /// Shows only the model of this colour and zone.
  void ActivateCorrectModel(int filterId, int zoneIndex);

  void Update() override;
  void OnTriggerEnter(eng::Collider& other) override;

  ZoneToll* toll() const { return _toll.get(); }
  int zoneIndex() const { return _zoneIndex; }
  /// Snapped to its rider.
  bool ridden() const { return _snappedToPlayer; }
  void SetRidden(bool ridden) { _snappedToPlayer = ridden; }
  bool trailPlaying() const { return _trail; }
  float currentAngle() const { return _currentAngle; }
  float desiredAngle() const { return _desiredAngle; }

 private:
  eng::ObjectRef<ZoneToll> _toll;
  int _zoneIndex = 0;
  eng::Vec3 _startPosition{0.0f};
  eng::Quat _startRotation{1, 0, 0, 0};
  eng::ObjectRef<eng::Collider> _collider;
  float a = 2.0f, b = 3.0f;
  bool _snappedToPlayer = false;
  bool _trail = false;
  float _currentAngle = 0.0f;
  float _desiredAngle = 0.0f;
  float _angleSmoothDampVelocity = 0.0f;
};

}  // namespace race
