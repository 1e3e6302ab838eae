/*
 * Keeps a set of world-space slots filled with loose beads, checking them every frame. Two arrays
 * run parallel to Slots: the bead last placed in a slot and how long the slot has been empty.
 */
#include "prototypes/necklace/bead_bowl.h"

#include "engine/core/gameobject.h"
#include "engine/core/time.h"
#include "prototypes/necklace/bead.h"
#include "prototypes/necklace/necklace.h"

namespace proto {

void BeadBowl::Update() {
  proto::Necklace* necklace = Necklace.get();
  if (!necklace || necklace->BeadTemplates.empty()) return;
  _beads.resize(Slots.size());
  _emptyFor.resize(Slots.size(), 0.0f);
  for (size_t i = 0; i < Slots.size(); ++i) {
    // A bead counts as long as it exists, even when it has been carried off to the string.
    if (_beads[i]) continue;
    _emptyFor[i] += eng::Time::deltaTime();
    if (_emptyFor[i] < RefillDelay) continue;
    // With three templates, slot 4 uses template 1.
    Bead* source = necklace->BeadTemplates[i % necklace->BeadTemplates.size()].get();
    if (!source) continue;
    Bead* bead = eng::Instantiate(*source, &necklace->transform());
    bead->gameObject().SetName("Bead" + std::to_string(i));
    bead->transform().SetPosition(Slots[i]);
    bead->SetHomeBowlPosition(Slots[i]);
    bead->gameObject().SetActive(true);
    bead->SetKinematic(false);
    _beads[i] = bead;
    _emptyFor[i] = 0.0f;
  }
}

}  // namespace proto
