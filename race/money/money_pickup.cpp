/*
 * Runs a pickup through its life: it pops in, waits for a racer, flies into that racer and, after
 * a pause, announces that it was collected. Init prepares a racer's own pickup, which moves on
 * when its owner enters a new zone; InitExtra prepares one without an owner, which stays out of
 * zone moves. The flight carries the pickup itself as id and the scale tweens belong to its
 * transform, so respawning and Reset cancel both.
 */
#include "race/money/money_pickup.h"

#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/physics/collider.h"
#include "engine/render/particles.h"
#include "engine/render/renderer.h"
#include "engine/tween/tween.h"
#include "race/actors/person_manager.h"
#include "race/flow/game_event_manager.h"
#include "race/flow/player_visual_data.h"
#include "race/flow/zone.h"

#include <cmath>

namespace race {

RACE_COMPONENT_DEFINE(MoneyPickup)

void MoneyPickup::SetMaterial(const std::shared_ptr<eng::Material>& m) {
  _material = m;
  // A null material leaves the renderer with the one it already shows.
  if (Renderer && m) Renderer->SetSharedMaterial(m);
}

void MoneyPickup::Init(int filterId, const std::shared_ptr<PlayerVisualData>& data, Zone* firstZone) {
  // Update uses these as bob speed and turn speed; drawing them per pickup keeps neighbours from
  // moving in step.
  a = eng::Random::Range(2.0f, 3.0f);
  b = eng::Random::Range(1.0f, 2.0f);
  _currentZone = firstZone;
  c = 0.05f;
  Zone::OnZoneTrigger.Subscribe(this, [this](Zone* z, PersonManager* p) { OnZoneTrigger(z, p); });
  _filterId = filterId;
  _playerCOlorMaterial = data ? data->DiamondMaterial : nullptr;
  SetMaterial(_playerCOlorMaterial);
}

void MoneyPickup::InitExtra() {
  a = eng::Random::Range(2.0f, 3.0f);
  b = eng::Random::Range(1.0f, 2.0f);
  c = 0.25f;
  // A negative id matches no owner check, so OnTriggerEnter lets any racer take the pickup.
  _filterId = -1;
  _resetSub = GameEventManager::OnReset.Subscribe(this, [this] { Reset(); });
}

void MoneyPickup::OnZoneTrigger(Zone* zone, PersonManager* player) {
  // A pickup follows its owner even while it lies neutral.
  if (!zone || !player || player->FilterId != _filterId) return;
  _currentZone = zone;
  _forcedNeutral = zone->NeutralPickups;
  // The random delay staggers the owner's pickups: each reappears 0.25 to 0.75 seconds after the
  // entry.
  eng::Tweens::Scale(transform(), 0.0f, 0.25f)
      .SetEase(eng::Ease::InSine)
      .SetDelay(eng::Random::Range(0.0f, 0.5f))
      .OnComplete([this] { RandomSpawn(); });
}

// Expects the caller to have cancelled older tweens, which would otherwise compete for the
// position and scale. The pickup grows from nothing to half scale but can be collected from the
// first moment.
void MoneyPickup::PopIn(const eng::Vec3& position) {
  transform().SetPosition(position);
  transform().SetLocalScale(eng::Vec3(0.0f));
  eng::Tweens::Scale(transform(), 0.5f, 0.5f).SetEase(eng::Ease::OutBack);
  Activate(true);
}

void MoneyPickup::RandomSpawn() {
  // Both kills are needed: the first ends a collection flight or its pause, the second a running
  // scale tween. Ending the pause also means OnCollected is not raised for that collection.
  eng::Tweens::Kill(this);
  eng::Tweens::Kill(&transform());
  SetMaterial(_forcedNeutral ? NeutralMaterial : _playerCOlorMaterial);
  if (!_currentZone) return;
  // The small height shift is added after the zone has recorded the point, so the point goes back
  // unshifted.
  PopIn(_currentZone->GetRandomSpawnPoint(this) + eng::Vec3(0, eng::Random::Range(-0.1f, 0.1f), 0));
}

void MoneyPickup::Spawn(const eng::Vec3& position) {
  eng::Tweens::Kill(this);
  eng::Tweens::Kill(&transform());
  SetMaterial(_forcedNeutral ? NeutralMaterial : _playerCOlorMaterial);
  PopIn(position);
}

void MoneyPickup::Activate(bool enabled) {
  _active = enabled;
  if (SolidSphere) SolidSphere->SetEnabled(enabled);
  if (SphereTrigger) SphereTrigger->SetEnabled(enabled);
}

void MoneyPickup::IncreaseTriggerSize(float factor) {
  // The argument becomes the radius itself; it does not multiply the present one.
  if (SphereTrigger) SphereTrigger->SetRadius(factor);
}

void MoneyPickup::OnTriggerEnter(eng::Collider& other) {
  // A contact reported after the first collection is ignored here, so two racers touching the
  // pickup together cannot both take it.
  if (!_active) return;
  PersonManager* player = other.GetComponentInParent<PersonManager>();
  if (!player) return;
  // A pickup of racer 2 ignores racer 1 unless its zone made it neutral.
  if (!_forcedNeutral && _filterId >= 0 && _filterId != player->FilterId) return;
  // The point is freed at once, not after the flight, so another pickup can use it during the
  // pause.
  if (_currentZone) _currentZone->ReleaseSpawnPosition(this);
  DoCollect(player);
  player->ReportPickup();
}

void MoneyPickup::DoCollect(PersonManager* player) {
  if (PickupFX) PickupFX->Play();
  Activate(false);
  eng::ObjectRef<PersonManager> who = player;
  const eng::Vec3 d = transform().position() - player->PlayerPosition();
  // Shared by the steps: each sets the world position relative to the moving racer.
  auto state = std::make_shared<eng::Vec3>(d.x, d.y, d.z);
  // If the racer is gone, the pickup stays where it is while the timeline runs on.
  auto place = [this, who, state] {
    if (who) transform().SetPosition(who->PlayerPosition() + *state);
  };
  const float r = eng::Random::Range(1.0f, 1.75f);
  const float h = d.y;
  eng::Sequence s = eng::Tweens::NewSequence();
  s.SetId(this);
  auto height = [state](float to, float dur) {
    return eng::Tweens::ToFloat([state] { return state->y; }, [state](float v) { state->y = v; }, to, dur);
  };
  // The height rises by r in the first 0.165 seconds, then falls to the racer's own level in the
  // next 0.165, giving an arc while the horizontal distance closes.
  s.Append(height(h + r, 0.165f).SetEase(eng::Ease::OutQuad).OnUpdate(place));
  s.Append(height(0.0f, 0.165f).SetEase(eng::Ease::InQuad).OnUpdate(place));
  s.Insert(0.0f, eng::Tweens::ToFloat([state] { return std::hypot(state->x, state->z); },
                                      [state, gx = d.x, gz = d.z](float v) {
                                        // Scaling the starting offset keeps its direction: from
                                        // (3, 4), length 5, a remaining distance of 2.5 gives
                                        // (1.5, 2). The length check avoids dividing by zero when
                                        // the pickup is straight above the racer.
                                        const float len = std::hypot(gx, gz);
                                        const float k = len > 1e-6f ? v / len : 0.0f;
                                        state->x = gx * k;
                                        state->z = gz * k;
                                      },
                                      0.0f, 0.33f)
                     .SetEase(eng::Ease::Linear)
                     .OnUpdate(place));
  s.Insert(0.0f, eng::Tweens::Scale(transform(), 0.0f, 0.33f).SetEase(eng::Ease::InBack));
  // The pickup is at scale zero by now and waits 5 to 15 seconds before listeners hear of the
  // collection.
  s.AppendInterval(eng::Random::Range(5.0f, 15.0f));
  s.AppendCallback([this] { OnCollected.Raise(this); });
}

void MoneyPickup::Reset() {
  eng::Tweens::Kill(this);
  eng::Tweens::Kill(&transform());
  // This is the pickup's own event, not the hub's; position, scale and colliders are left for its
  // listeners to deal with.
  OnReset.Raise(this);
}

void MoneyPickup::Update() {
  // Only looks: nothing to do for a pickup no camera drew last frame (most of them, every
  // frame, so this is asked first).
  if (Renderer && !Renderer->isVisible()) return;
  if (!BobbingTransform) return;
  eng::Transform& t = BobbingTransform->transform();
  // Height comes from absolute time, so it cannot drift, while the turn adds up frame by frame at
  // 30 to 60 degrees per second.
  t.SetLocalPositionAndRotation(eng::Vec3(0, std::sin(eng::Time::time() * a) * c, 0),
                                t.localRotation() * eng::Euler(0, 30.0f * b * eng::Time::deltaTime(), 0));
}

void MoneyPickup::OnDestroy() {
  // Only InitExtra sets this id; zero means there is nothing to remove.
  if (_resetSub) GameEventManager::OnReset.Unsubscribe(_resetSub);
}

}  // namespace race
