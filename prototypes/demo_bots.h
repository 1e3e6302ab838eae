// Players for the prototype demos ("necklace-demo", "hair-demo"): they drive the scenes through
// the same mouse input a player gives, so a screenshot or a look shows the prototypes at work.
#pragma once

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"

namespace proto {

class Hair;
class Necklace;

/// Drags the bowl's beads one by one onto the string and lets go.
class NecklaceDemoBot : public eng::Behaviour {
  ENGINE_COMPONENT(NecklaceDemoBot)
 public:
  eng::ObjectRef<proto::Necklace> Necklace;
  int Beads = 4;
  void Start() override;

 private:
  eng::Routine Play();
};

/// Holds the pointer on the nearest pickup, so the racer runs from tuft to tuft.
class HairDemoBot : public eng::Behaviour {
  ENGINE_COMPONENT(HairDemoBot)
 public:
  eng::ObjectRef<proto::Hair> Hair;
  void Update() override;
};

}  // namespace proto
