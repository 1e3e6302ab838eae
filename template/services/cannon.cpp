#include "template/services/cannon.h"

#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "template/services/bullet.h"
#include "template/services/pool.h"

namespace tpl {

void Cannon::DoGunShoot(Pool* poolBullets_, float speed_) {
  BaseThing* thing = poolBullets_ ? poolBullets_->NextInactiveElement() : nullptr;
  auto* bullet = dynamic_cast<Bullet*>(thing);
  if (!bullet) {
    // Something else handed out goes straight back, so the pool does not leak it.
    if (thing) thing->SetActive(false, false);
    eng::Log::Error("[Cannon] DoGunShoot not enough bullets!");
    return;
  }
  bullet->Reset();
  bullet->ShootFrom(transform().position(), transform().forward(), speed_);
}

}  // namespace tpl
