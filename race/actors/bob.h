// A floating decoration that bobs gently on the water.
#pragma once

#include "race/flow/race_component.h"
#include "engine/core/gameobject.h"

namespace race {

/// Bobs its object up and down around where it was placed.
class Bob : public eng::Behaviour {
  RACE_COMPONENT(Bob)
 public:
  void Awake() override;
  void Update() override;

 private:
  float a = 3.0f, b = 4.5f;
  eng::Vec3 _startPosition{0.0f};
};

}  // namespace race
