// The human's controller: turns touches into play, walking, steering and dashing.
#pragma once

#include "race/flow/race_component.h"
#include "race/actors/stickman_controller.h"

namespace race {

/// StickmanController driven by the floating joystick.
class HumanController : public StickmanController {
  RACE_COMPONENT(HumanController)
 public:
  void Update() override;
  bool touching() const { return _touching; }

 private:
  bool _touching = false;
};

}  // namespace race
