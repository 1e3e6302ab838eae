#include "template/services/bullet.h"

#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/render/particles.h"

namespace tpl {

void Bullet::ShootFrom(eng::Vec3 posInit_, eng::Vec3 dir_, float speed_) {
  _posInit = posInit_;
  _dir = eng::Normalized(dir_);
  _speed = speed_;
  SetPosition(posInit_);
  if (eng::SqrMagnitude(_dir) > 0.0f) transform().SetRotation(eng::LookRotation(_dir));
  if (vfxPart) vfxPart->Play(true);
}

void Bullet::Reset() {
  BaseThing::Reset();
  _dist = 0.0f;
  StopTrail();
}

void Bullet::SetActive(bool isActive_, bool isFromPool) {
  BaseThing::SetActive(isActive_, isFromPool);
  StopTrail();
}

bool Bullet::DoUpdate() {
  _dist += _speed * eng::Time::deltaTime();
  if (_dist > DistMax) {
    // Not from the pool: the pool hears of it and takes the bullet back at its next update.
    SetActive(false, false);
    return false;
  }
  SetPosition(_posInit + _dir * _dist);
  return true;
}

void Bullet::StopTrail() {
  if (!vfxPart) return;
  vfxPart->Stop(true, eng::ParticleSystemStopBehavior::StopEmittingAndClear);
  vfxPart->Clear(true);
}

}  // namespace tpl
