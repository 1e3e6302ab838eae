/*
 * Scales the arrow in and out, bobs its pivot and aims it at the price text of the human's toll.
 * The toll is picked from the zone event by filter id; opponents return from Init before
 * subscribing, so theirs stays empty. Show and Hide act only when _showing changes, so repeated
 * calls do not restart the animation.
 */
#include "race/actors/player_arrow.h"

#include "engine/core/time.h"
#include "engine/render/renderer.h"
#include "engine/tween/tween.h"
#include "race/actors/person_manager.h"
#include "race/flow/player_visual_data.h"
#include "race/flow/zone.h"
#include "race/money/toll.h"
#include "race/money/toll_till.h"
#include "race/money/tolls.h"

#include <cmath>

namespace race {

RACE_COMPONENT_DEFINE(PlayerArrow)

void PlayerArrow::Init(bool isHuman, const std::shared_ptr<PlayerVisualData>& data) {
  _isHuman = isHuman;
  gameObject().SetActive(false);
  if (!isHuman) return;
  for (auto& r : MeshRenderers)
    if (r && data) r->SetSharedMaterial(data->HairColor);
  Zone::OnZoneTrigger.Subscribe(this, [this](Zone* zone, PersonManager* player) {
    if (player && player->IsHuman() && zone && zone->Tolls) _toll = zone->Tolls->GetTollFromFilterId(player->FilterId);
  });
}

void PlayerArrow::Show() {
  if (_showing) return;
  _showing = true;
  gameObject().SetActive(true);
  // Stops a Hide still shrinking the arrow, whose completion would otherwise deactivate it after
  // this Show.
  eng::Tweens::Kill(&transform());
  transform().SetLocalScale(eng::Vec3(0.0f));
  eng::Tweens::Scale(transform(), 1.0f, 0.5f).SetEase(eng::Ease::OutBack);
}

void PlayerArrow::Hide() {
  if (!_showing) return;
  _showing = false;
  eng::Tweens::Kill(&transform());
  eng::Tweens::Scale(transform(), 0.0f, 0.25f).SetEase(eng::Ease::InSine).OnComplete([this] {
    gameObject().SetActive(false);
  });
}

void PlayerArrow::Update() {
  if (Pivot) {
    const float t = eng::Time::time();
    // The absolute sine gives four bobs a second, between 0 and 0.2 along z.
    Pivot->transform().SetLocalPosition(eng::Vec3(0, 0, std::fabs(std::sin(t * eng::Mathf::PI * 4.0f)) * 0.2f));
  }
}

void PlayerArrow::LateUpdate() {
  if (!_toll || !_toll->TollTill || !_toll->TollTill->TollPriceText) return;
  transform().LookAt(_toll->TollTill->TollPriceText->transform().position());
  // Read after LookAt, so the roll follows this frame's yaw: a yaw of 30 gives -30.
  if (Pivot) Pivot->transform().SetLocalEulerAngles(eng::Vec3(0, 0, -transform().eulerAngles().y));
}

}  // namespace race
