/*
 * Pickups come from one template but live by two cycles. Init copies the permanent ones and
 * subscribes to each, so a collected one goes through RandomSpawn and is used again. SpawnExtra
 * copies one that is thrown, becomes collectable on landing and is destroyed when collected or
 * reset; Explode calls it once per pickup.
 */
#include "race/money/money_pickup_distributor.h"

#include "engine/core/random.h"
#include "engine/tween/tween.h"
#include "race/flow/material_manager.h"
#include "race/flow/player_tracker.h"
#include "race/money/money_pickup.h"

#include <fmt/format.h>

namespace race {

RACE_COMPONENT_DEFINE(MoneyPickupDistributor)

void MoneyPickupDistributor::Init(Zone* firstZone) {
  if (!PickupTemplate) return;
  PlayerTracker* tracker = PlayerTracker::Instance();
  MaterialManager* materials = MaterialManager::Instance();
  // At least 1, so i % players never divides by zero when there is no tracker; with 4 racers,
  // pickup 5 gets filter id 1.
  const int players = tracker && tracker->PlayerCount() > 0 ? tracker->PlayerCount() : 1;
  for (int i = 0; i < NumberOfPickups; ++i) {
    MoneyPickup* p = eng::Instantiate(*PickupTemplate, &transform());
    p->gameObject().SetActive(true);
    p->transform().Translate(eng::Vec3(0, -2, 0), eng::Space::World);
    p->gameObject().SetName(fmt::format("MoneyPickup({0})", i));
    p->Init(i % players, materials ? materials->GetAtIndex(i) : nullptr, firstZone);
    p->OnCollected.Subscribe(this, [this](MoneyPickup* m) { OnCollected(m); });
  }
}

MoneyPickup* MoneyPickupDistributor::SpawnExtra(const eng::Vec3& position, const eng::Vec3& offset, float radius) {
  if (!PickupTemplate) return nullptr;
  MoneyPickup* p = eng::Instantiate(*PickupTemplate, &transform());
  p->gameObject().SetActive(true);
  p->gameObject().SetName("MoneyPickupExtra");
  p->InitExtra();
  p->IncreaseTriggerSize(radius);
  auto destroy = [](MoneyPickup* m) { eng::Destroy(&m->gameObject()); };
  p->OnCollected.Subscribe(p, destroy);
  p->OnReset.Subscribe(p, destroy);
  p->Activate(false);
  const eng::Vec3 s = PickupTemplate->transform().localScale();
  const eng::Vec3 p0 = position + eng::Vec3(0, 1, 0);
  const eng::Vec3 p1 = position + offset;
  const float r = eng::Random::Range(1.0f, 2.0f);
  const float t = eng::Random::Range(0.25f, 0.75f);
  p->transform().SetPosition(p0);
  p->transform().SetLocalScale(eng::Vec3(0.0f));
  eng::Transform& tr = p->transform();
  // Blendable moves add up on one transform: the rise and fall by r cancel out while the linear
  // move goes from p0 to p1, so the arc ends at p1 after t seconds.
  eng::Sequence seq = eng::Tweens::NewSequence();
  seq.SetId(p);
  seq.Append(eng::Tweens::BlendableMoveBy(tr, eng::Vec3(0, r, 0), t / 2).SetEase(eng::Ease::OutQuad));
  seq.Append(eng::Tweens::BlendableMoveBy(tr, eng::Vec3(0, -r, 0), t / 2).SetEase(eng::Ease::InQuad));
  seq.Insert(0.0f, eng::Tweens::BlendableMoveBy(tr, p1 - p0, t).SetEase(eng::Ease::Linear));
  seq.Insert(0.0f, eng::Tweens::Scale(tr, s, t / 4).SetEase(eng::Ease::OutSine));
  // The pickup may be destroyed in mid-flight, so the callback tests a reference instead of using
  // p.
  eng::ObjectRef<MoneyPickup> ref = p;
  seq.AppendCallback([ref] {
    if (ref) ref->Activate(true);
  });
  return p;
}

void MoneyPickupDistributor::Explode(int count, const eng::Vec3& position) {
  for (int i = 0; i < count; ++i) {
    eng::Vec3 o = eng::Random::onUnitSphere() * 1.5f;
    o.y = 0.0f;
    // Adding the unit vector keeps pickups off the centre: a flattened length of 0.6 becomes 1.6.
    o += eng::Normalized(o);
    SpawnExtra(position, o, 1.0f);
  }
}

void MoneyPickupDistributor::OnCollected(MoneyPickup* pickup) {
  if (pickup) pickup->RandomSpawn();
}

void MoneyPickupDistributor::PlacePickup(MoneyPickup* pickup) {
  if (pickup) pickup->RandomSpawn();
}

}  // namespace race
