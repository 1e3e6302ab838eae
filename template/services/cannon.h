// Fires pooled bullets from its own position along its own forward axis.
#pragma once

#include "engine/core/component.h"
#include "engine/core/object.h"

#include <vector>

namespace tpl {

class Pool;

class Cannon : public eng::Behaviour {
  ENGINE_COMPONENT(Cannon)
 public:
  /// Shoots the pool's next free bullet; logs an error when the pool has none left.
  void DoGunShoot(Pool* poolBullets_, float speed_);
};

/// Cannons that fire together.
struct InfoMultiCannon {
  std::vector<eng::ObjectRef<Cannon>> allCannons;
};

}  // namespace tpl
