// Walks the hair's racer over the ground: arrow keys or WASD, or hold the mouse (a finger) and
// the racer heads for the point under it.
#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace proto {

class HairRacer : public eng::Behaviour {
  ENGINE_COMPONENT(HairRacer)
 public:
  /// Units per second.
  float Speed = 4.0f;
  /// The racer stays within this distance of the world's origin.
  float AreaRadius = 12.0f;

  bool walking() const { return _walking; }
  void Update() override;
  void FixedUpdate() override;

 private:
  eng::Vec3 _direction{0.0f};
  bool _walking = false;
};

}  // namespace proto
