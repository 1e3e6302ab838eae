// A pooled bullet that flies in a straight line from where it was shot and goes back to its
// pool once it has flown its greatest distance.
#pragma once

#include "engine/core/math.h"
#include "engine/core/object.h"
#include "template/services/base_thing.h"

namespace eng {
class ParticleSystem;
}

namespace tpl {

class Bullet : public BaseThing {
  ENGINE_COMPONENT(Bullet)
 public:
  /// Units flown before the bullet is taken back.
  static constexpr float DistMax = 11.0f;

  Bullet() { Size = 0.4f; }

  /// Starts a flight from `posInit_` along `dir_` (normalised here) at `speed_` units per second.
  void ShootFrom(eng::Vec3 posInit_, eng::Vec3 dir_, float speed_);
  void Reset() override;
  void SetActive(bool isActive_, bool isFromPool) override;
  /// Moves the bullet; false once it has flown its distance and left for its pool.
  bool DoUpdate() override;

  eng::Vec3 Dir() const { return _dir; }
  float DistFlown() const { return _dist; }

  /// The trail, or none.
  eng::ObjectRef<eng::ParticleSystem> vfxPart;

 private:
  void StopTrail();
  eng::Vec3 _posInit{0, 0, 0};
  eng::Vec3 _dir{0, 0, 1};
  float _speed = 0.0f;
  float _dist = 0.0f;
};

}  // namespace tpl
