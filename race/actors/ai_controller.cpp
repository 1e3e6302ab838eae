#include "race/actors/ai_controller.h"

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/physics/physics.h"
#include "engine/tween/tween.h"
#include "race/actors/person_manager.h"
#include "race/flow/zone.h"
#include "race/flow/zone_trigger.h"
#include "race/money/money_pickup.h"
#include "race/money/player_wallet.h"
#include "race/money/toll.h"
#include "race/physics_layers.h"

#include <algorithm>
#include <cstdint>

namespace race {

RACE_COMPONENT_DEFINE(AiController)

namespace {
eng::Transform* TransformOf(const eng::ObjectRef<eng::GameObject>& go) { return go ? &go->transform() : nullptr; }
}  // namespace

int AiController::BankingStrategyFor(int price, float r) {
  float share = 1.1f;
  if (r < 0.2f)
    share = 0.25f;
  else if (r < 0.66f)
    share = 0.5f;
  else if (r < 0.9f)
    share = 1.0f;
  return eng::Mathf::RoundToInt(static_cast<float>(price) * share);
}

void AiController::Start() {
  if (_zoneListening) return;
  _zoneListening = true;
  Zone::OnZoneTrigger.Subscribe(this, [this](Zone* z, PersonManager* p) { OnZoneTrigger(z, p); });
}

void AiController::OnZoneTrigger(Zone* zone, PersonManager* player) {
  if (!zone || !player || player != Manager.get()) return;
  _toll = zone->GetPlayerToll(player);
  _zoneEntryZ = zone->ZoneTrigger ? zone->ZoneTrigger->transform().position().z : kNoZoneEntry;
  if (_toll) _bankingStrategy = BankingStrategyFor(_toll->RemainingPrice(), eng::Random::value());
}

// [SECTION] choosing a target

namespace {
// Only the layers a pickup's colliders sit on.
constexpr uint32_t kPickupLayers = (1u << Layers::Triggers) | (1u << Layers::Pickups);

// Whether the physics' sphere query would report `c` for the sphere around `here`: an enabled
// sphere on a pickup layer whose scaled sphere touches it (as the physics sizes it). Two spheres
// are a distance test; asking the physics world costs a broadphase walk and a narrowphase per
// collider in reach.
bool SphereTouches(const eng::SphereCollider* c, const eng::Vec3& here, float radius, bool triggers) {
  if (!c || !c->isActiveAndEnabled() || (c->isTrigger() && !triggers)) return false;
  const int layer = c->gameObject().layer();
  if (layer < 0 || layer >= 32 || ((kPickupLayers >> layer) & 1u) == 0) return false;
  const eng::Transform& t = c->transform();
  const eng::Vec3 scale = glm::abs(t.lossyScale());
  const float own = std::max(1e-4f, c->radius() * std::max({scale.x, scale.y, scale.z}));
  return glm::length(t.TransformPoint(c->center()) - here) <= std::max(radius, 1e-4f) + own;
}
}  // namespace

MoneyPickup* AiController::NearestPickup() const {
  const eng::Vec3 here = transform().position();
  const int mine = Manager ? Manager->FilterId : 0;
  const bool triggers = eng::Physics::queriesHitTriggers();
  MoneyPickup* best = nullptr;
  float bestDistance = 0.0f;
  uint64_t bestFirstCollider = 0;
  // The pickups whose trigger or solid sphere lies within the search radius. Among equal
  // distances the one with the earliest made collider stays, as a sphere query would list it.
  for (MoneyPickup* pickup : eng::FindObjectsOfType<MoneyPickup>(true)) {
    const int id = pickup->FilterId();
    if (id != mine && id != -1) continue;
    if (!pickup->gameObject().activeInHierarchy()) continue;
    uint64_t firstCollider = UINT64_MAX;
    for (const eng::SphereCollider* c : {pickup->SphereTrigger.get(), pickup->SolidSphere.get()})
      if (SphereTouches(c, here, _searchRadius, triggers)) firstCollider = std::min(firstCollider, c->GetInstanceID());
    if (firstCollider == UINT64_MAX) continue;
    const eng::Vec3 at = pickup->transform().position();
    if (!Reachable(at)) continue;
    const float d = eng::SqrMagnitude(at - here);
    if (!best || d < bestDistance || (d == bestDistance && firstCollider < bestFirstCollider)) {
      best = pickup;
      bestDistance = d;
      bestFirstCollider = firstCollider;
    }
  }
  return best;
}

bool AiController::Reachable(const eng::Vec3& p) const {
  // Money on the other side of the own closed gate, or hanging in the air over a ramp, cannot
  // be reached on foot: heading for it would keep the opponent pushing on its gate or circling
  // below it. A catch-up leaves an opponent past its gate, so the sides are compared.
  if (Toll* toll = _toll.get(); toll && !toll->IsOpen()) {
    const float gate = toll->transform().position().z;
    if ((p.z > gate) != (transform().position().z > gate)) return false;
  }
  // Money behind the zone it has entered lies over the sea or in the zone before: chasing it
  // leads an opponent off the beach into the water, where no money of its zone is in sight and
  // its random legs take minutes to bring it back.
  if (p.z < _zoneEntryZ - kBehindEntry) return false;
  return p.y - transform().position().y <= kReachAbove;
}

void AiController::SetTarget() {
  _target.reset();
  if (PlayerState == State::Boat || PlayerState == State::FinalDash) {
    _currentTargetType = TargetType::Transport;
  } else {
    const int balance = Manager && Manager->PlayerWallet ? Manager->PlayerWallet->Balance() : 0;
    Toll* toll = _toll.get();
    if (toll && (balance >= _bankingStrategy || balance >= toll->RemainingPrice())) {
      _currentTargetType = TargetType::Toll;
      _target = TransformOf(toll->AiTarget);
    } else if (toll) {
      if (MoneyPickup* pickup = NearestPickup()) {
        _currentTargetType = TargetType::Money;
        _target = &pickup->transform();
      } else {
        _currentTargetType = TargetType::None;
      }
    } else {
      _currentTargetType = TargetType::None;
    }
  }
  if (!_target) RandomDirection();
  _reachedTarget = false;
  _targetChangeTime = eng::Time::time();
}

void AiController::RandomDirection() {
  eng::Vec2 v = eng::Normalized(eng::Random::insideUnitCircle());
  if (glm::length(v) < 0.5f) v = eng::Vec2(0, 1);
  if (PlayerState == State::FinalDash) {
    // Drift back towards the course's centre line while running forward.
    if (transform().position().x * v.x > 0.0f) v.x = -v.x;
    v.y = 1.0f;
    v = eng::Normalized(v);
  } else if (PlayerState == State::Boat) {
    v.y = 3.0f;
    v = eng::Normalized(v);
  }
  DesiredBearing = v;
  _targetChangeTime = eng::Time::time();
}

void AiController::HeadAcrossTheGate() {
  _currentTargetType = TargetType::Bridge;
  _target = _toll ? TransformOf(_toll->OtherSide) : nullptr;
  // One extra second: the far side lies beyond the opening arms.
  _targetChangeTime = eng::Time::time() + 1.0f;
}

void AiController::OnReachedTarget() {
  if (_reachedTarget) return;
  _reachedTarget = true;
  if (_currentTargetType == TargetType::Toll && _toll && _toll->IsOpen())
    HeadAcrossTheGate();
  else
    SetTarget();
}

void AiController::TryAvoid(bool tryAgainWithSameTarget) {
  if (_currentTargetType != TargetType::Avoid) _typeBeforeAvoid = _currentTargetType;
  _currentTargetType = TargetType::Avoid;
  RandomDirection();
  eng::ObjectRef<AiController> self = this;
  eng::Tweens::DelayedCall(eng::Random::Range(0.1f, 0.4f), [self, tryAgainWithSameTarget] {
    if (!self || self->_currentTargetType != TargetType::Avoid) return;
    if (tryAgainWithSameTarget)
      self->_currentTargetType = self->_typeBeforeAvoid;
    else
      self->SetTarget();
  }).SetId(&gameObject());
}

// [SECTION] per frame

void AiController::Update() {
  if (eng::Input::GetKeyDown(eng::KeyCode::Alpha1)) CheatToBoat(-1);
  if (_target && _currentTargetType != TargetType::Dash && _currentTargetType != TargetType::Avoid) {
    eng::Vec3 to = _target->position() - transform().position();
    to.y = 0.0f;
    const eng::Vec2 flat(to.x, to.z);
    if (glm::length(flat) > 1e-5f) DesiredBearing = eng::Normalized(flat);
    // Measured on the ground: markers and pickups float at other heights than the body's feet.
    if (glm::length(flat) < 0.5f) OnReachedTarget();
    if (eng::Time::time() > _targetChangeTime + TargetTimeout) TryAvoid(false);
  }
  StickmanController::Update();
}

// [SECTION] notifications

void AiController::OnPickup() {
  StickmanController::OnPickup();
  if (_currentTargetType == TargetType::Money) SetTarget();
}

void AiController::OnNotEnoughCash() {
  StickmanController::OnNotEnoughCash();
  if (_currentTargetType == TargetType::Toll) SetTarget();
}

void AiController::OnTollOpen() {
  StickmanController::OnTollOpen();
  if (_currentTargetType == TargetType::Toll) HeadAcrossTheGate();
}

void AiController::OnPlayerCollide() {
  StickmanController::OnPlayerCollide();
  TryAvoid(true);
}

// [SECTION] routines

eng::Routine AiController::DirectionCheck() {
  for (;;) {
    if (!_target) SetTarget();
    co_await eng::WaitForSeconds{0.25f};
  }
}

eng::Routine AiController::Dive() {
  for (;;) {
    co_await eng::WaitForSeconds{eng::Random::Range(5.0f, 15.0f)};
    if (PlayerState != State::Walking) continue;
    Dash();
    _currentTargetType = TargetType::Dash;
    co_await eng::WaitForSeconds{0.75f};
    SetTarget();
  }
}

void AiController::StopRoutines() {
  _directionCheck.Stop();
  _dive.Stop();
}

void AiController::OnPlay() {
  StopRoutines();
  StickmanController::OnPlay();
  if (!isActiveAndEnabled()) return;
  _directionCheck = StartRoutine(DirectionCheck());
  _dive = StartRoutine(Dive());
}

void AiController::Reset() {
  StopRoutines();
  _currentTargetType = TargetType::None;
  _target.reset();
  _reachedTarget = false;
  // The gates are dealt out anew on a reset: the old one may belong to someone else now.
  _toll.reset();
  _zoneEntryZ = kNoZoneEntry;
  StickmanController::Reset();
}

// [SECTION] catch-up

void AiController::CheatToBoat(int cheatIndex) {
  ++cheatRequests_;
  if (cheatIndex == -1) cheatIndex = (Manager ? Manager->FilterId : 0) - 1;
  if (PlayerState != State::Walking && PlayerState != State::Stumbling) return;
  Toll* toll = _toll.get();
  if (!toll || !toll->OtherSide) {
    eng::Log::Warning("AiController: no gate known to send {0} past", gameObject().name());
    return;
  }
  transform().SetPosition(toll->OtherSide->transform().position());
  SetTarget();
  eng::ObjectRef<AiController> self = this;
  eng::Tweens::DelayedCall(0.1f, [self, cheatIndex] {
    if (!self) return;
    self->transform().SetPosition(self->transform().position() + eng::Vec3(0, 0, 25.0f * static_cast<float>(cheatIndex)));
    self->SetTarget();
  }).SetId(&gameObject());
}

}  // namespace race
