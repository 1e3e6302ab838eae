// Carries beads with the mouse or a finger: a press on a bead picks it up, the bead follows the
// pointer on the string's work plane (floating a little above the finger), and letting go
// drops it back towards its bowl, unless it snapped onto the string on the way.
#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"

namespace proto {

class Bead;

class BeadDragger : public eng::Behaviour {
  ENGINE_COMPONENT(BeadDragger)
 public:
  /// The plane the string hangs in (z = WorkPlaneZ).
  float WorkPlaneZ = 0.0f;
  /// World units the bead floats above the finger per unit of its displacement factor.
  float FingerLift = 0.25f;
  /// How far from the pointer's ray a bead is still picked up.
  float PickRadius = 0.45f;

  Bead* held() const { return _held.get(); }
  void Update() override;

 private:
  Bead* BeadUnderPointer() const;
  eng::ObjectRef<Bead> _held;
  eng::Vec3 _lastPoint{0.0f};
  eng::Vec3 _velocity{0.0f};
};

}  // namespace proto
