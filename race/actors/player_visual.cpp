/*
 * Switches a racer's prepared parts on and off by filter id, leadership and race result, and gives
 * feedback for pickups. Crown and cape change together through SetAsFirst, which ignores repeats.
 * The cape alone goes when a result arrives.
 */
#include "race/actors/player_visual.h"

#include "engine/render/particles.h"
#include "engine/tween/tween.h"
#include "race/flow/game_event_manager.h"

namespace race {

RACE_COMPONENT_DEFINE(PlayerVisual)

void PlayerVisual::Init(int filterId, const std::shared_ptr<PlayerVisualData>&) {
  for (size_t i = 0; i < PlayerMeshes.size(); ++i)
    if (PlayerMeshes[i]) PlayerMeshes[i]->SetActive(static_cast<int>(i) == filterId);
  for (size_t i = 0; i < PlayerCircles.size(); ++i)
    if (PlayerCircles[i]) PlayerCircles[i]->SetActive(static_cast<int>(i) == filterId);
  // _crownActive starts true, so this call passes the check, hides both parts and counts as a
  // change.
  SetAsFirst(false);
  // Whatever the result, the cape goes.
  GameEventManager::OnResult.Subscribe(this, [this](bool) {
    // _crownActive is left alone, so a repeated SetAsFirst(true) does not bring the cape back.
    if (Cape) Cape->SetActive(false);
  });
}

void PlayerVisual::SetAsFirst(bool flag) {
  if (flag == _crownActive) return;
  if (Crown) Crown->SetActive(flag);
  if (Cape) Cape->SetActive(flag);
  _crownActive = flag;
  ++crownChanges_;
}

void PlayerVisual::ActivateTrail(bool flag) {
  if (!TrailParticleSystem) return;
  if (flag)
    TrailParticleSystem->Play();
  else
    TrailParticleSystem->Stop();
}

void PlayerVisual::Reset() {
  ActivateTrail(true);
  SetAsFirst(false);
}

void PlayerVisual::OnCollect() {
  if (!CircleParent) return;
  // Finishes a punch still running, so that quick pickups each start from the resting scale.
  eng::Tweens::Complete(&CircleParent->transform());
  eng::Tweens::PunchScale(CircleParent->transform(), eng::Vec3(0.2f), 0.2f, 10, 1.0f);
}

}  // namespace race
