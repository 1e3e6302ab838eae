// The bowl of loose beads in front of the string: one bead per slot, from the necklace's bead
// templates in turn. A slot whose bead is gone (the string was rebuilt) gets a fresh one.
#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"

#include <vector>

namespace proto {

class Bead;
class Necklace;

class BeadBowl : public eng::Behaviour {
  ENGINE_COMPONENT(BeadBowl)
 public:
  eng::ObjectRef<proto::Necklace> Necklace;
  /// Where the beads rest, in world space.
  std::vector<eng::Vec3> Slots;
  /// Seconds an empty slot waits before it is refilled.
  float RefillDelay = 0.5f;

  Bead* BeadIn(size_t slot) const { return slot < _beads.size() ? _beads[slot].get() : nullptr; }
  void Update() override;

 private:
  std::vector<eng::ObjectRef<Bead>> _beads;
  std::vector<float> _emptyFor;
};

}  // namespace proto
