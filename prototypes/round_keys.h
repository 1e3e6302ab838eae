// The round keys of a prototype scene, where no race runs: one announces a result, one resets.
#pragma once

#include "engine/core/component.h"
#include "engine/input/input.h"

namespace proto {

class RoundKeys : public eng::Behaviour {
  ENGINE_COMPONENT(RoundKeys)
 public:
  /// Announces a won round (the strings calm down and flatten; the race's level stays).
  eng::KeyCode ResultKey = eng::KeyCode::Return;
  /// Resets the round through the hub.
  eng::KeyCode ResetKey = eng::KeyCode::Backspace;

  void Update() override;
};

}  // namespace proto
