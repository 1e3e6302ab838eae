// The samples' cannon range: a turret of three barrels (the template's Cannon, grouped in an
// InfoMultiCannon) firing pooled bullets at a straw target, which punches, flashes and spills
// bouncing balls (real bodies, so bullet time visibly slows the physics) on every hit.
#include "app/game/template_samples.h"

#include "engine/core/core.h"
#include "engine/physics/physics.h"
#include "engine/render/render.h"
#include "engine/tween/tween.h"
#include "template/frame/core_game_manager.h"
#include "template/services/bullet.h"
#include "template/services/event_recorder.h"
#include "template/services/pool.h"
#include "template/services/special_effect_manager.h"
#include "template/services/text_info.h"

#include <algorithm>
#include <cmath>

using namespace eng;

namespace samples {

namespace {

GameObject* Solid(const char* name, std::shared_ptr<Mesh> mesh, std::shared_ptr<Material> mat, Vec3 localPos,
                  Vec3 scale, Transform* parent) {
  GameObject* go = GameObject::Create(name, parent);
  go->transform().SetLocalPosition(localPos);
  go->transform().SetLocalScale(scale);
  go->AddComponent<MeshRenderer>(std::move(mesh), std::move(mat));
  return go;
}

// A glowing slug with a short ember trail; inactive, so the pool's copies start put away.
tpl::Bullet* BulletModel() {
  GameObject* go = GameObject::CreateInactive("BulletModel");
  go->AddComponent<MeshRenderer>(Meshes::Sphere(0.13f, 10, 6), Material::Unlit({1.0f, 0.86f, 0.35f, 1}));
  GameObject* trailGo = GameObject::Create("Trail", &go->transform());
  auto* trail = trailGo->AddComponent<ParticleSystem>();
  trail->playOnAwake = false;
  trail->simulationSpace = ParticleSystemSimulationSpace::World;
  trail->rateOverTime = 0;
  trail->rateOverDistance = 9;
  trail->startSpeed = {0.0f, 0.15f};
  trail->startLifetime = {0.22f, 0.32f};
  trail->startSize = {0.16f, 0.22f};
  trail->startColor = {1.0f, 0.62f, 0.2f, 0.9f};
  trail->shape = ParticleShape::Point;
  trail->sizeOverLifetime = AnimationCurve::Linear(0, 1, 1, 0.2f);
  trail->colorOverLifetime = Gradient({{Colors::white, 0}, {{1, 0.4f, 0.2f, 1}, 1}}, {{1, 0}, {0, 1}});
  trail->maxParticles = 64;
  auto* bullet = go->AddComponent<tpl::Bullet>();
  bullet->vfxPart = trail;
  return bullet;
}

// A burst-only system: sparks emitted on demand (muzzle flashes, hits on the board).
ParticleSystem* Sparks(const char* name, Transform* parent, Color a, Color b, float speed, float size) {
  GameObject* go = GameObject::Create(name, parent);
  auto* ps = go->AddComponent<ParticleSystem>();
  ps->playOnAwake = false;
  ps->loop = false;
  ps->rateOverTime = 0;
  ps->simulationSpace = ParticleSystemSimulationSpace::World;
  ps->shape = ParticleShape::Cone;
  ps->shapeAngle = 35;
  ps->shapeRadius = 0.05f;
  ps->startSpeed = {speed * 0.4f, speed};
  ps->startLifetime = {0.15f, 0.35f};
  ps->startSize = {size * 0.6f, size};
  ps->startColor = a;
  ps->startColorMax = b;
  ps->gravityModifier = 0.4f;
  ps->drag = 2.0f;
  ps->sizeOverLifetime = AnimationCurve::Linear(0, 1, 1, 0.1f);
  ps->maxParticles = 80;
  return ps;
}

constexpr float kBallLifeSecs = 4.0f;

}  // namespace

CannonRange* BuildCannonRange(Vec3 turretAt, Vec3 aimAt) {
  auto metal = Material::Lit({0.3f, 0.33f, 0.4f, 1});
  auto dark = Material::Lit({0.18f, 0.19f, 0.23f, 1});
  auto brass = Material::Lit({0.9f, 0.68f, 0.3f, 1});

  GameObject* rangeGo = GameObject::Create("CannonRange");
  auto* range = rangeGo->AddComponent<CannonRange>();
  // A sand lane from the turret to the target.
  {
    Vec3 lane = aimAt - turretAt;
    lane.y = 0;
    GameObject* path = Solid("Lane", Meshes::Box(), Material::Lit({0.9f, 0.8f, 0.58f, 1}), Vec3(0),
                             {1.6f, 0.04f, Magnitude(lane) + 1.4f}, &rangeGo->transform());
    path->transform().SetPosition(turretAt + lane * 0.5f + Vec3(0, 0.01f, 0));
    path->transform().SetRotation(LookRotation(Normalized(lane)));
  }

  // The turret turns to the target; its barrels lie along its forward axis.
  GameObject* turret = GameObject::Create("Turret", &rangeGo->transform());
  turret->transform().SetPosition(turretAt);
  Vec3 flat = aimAt - turretAt;
  flat.y = 0;
  turret->transform().SetRotation(LookRotation(Normalized(flat)));
  Solid("Base", Meshes::Cylinder(0.55f, 0.5f, 20), dark, {0, 0.25f, 0}, Vec3(1), &turret->transform());
  Solid("Body", Meshes::Box(), metal, {0, 0.75f, -0.1f}, {0.95f, 0.5f, 0.9f}, &turret->transform());
  Solid("Band", Meshes::Box(), brass, {0, 0.75f, 0.36f}, {1.0f, 0.54f, 0.08f}, &turret->transform());

  GameObject* mount = GameObject::Create("Barrels", &turret->transform());
  mount->transform().SetLocalPosition({0, 0.8f, 0.3f});
  const Vec3 muzzleHeight = turretAt + Vec3(0, 0.8f, 0);
  mount->transform().SetRotation(LookRotation(Normalized(aimAt - muzzleHeight)));
  const float offsets[3] = {-0.3f, 0.0f, 0.3f};
  for (float x : offsets) {
    GameObject* barrel = GameObject::Create("Barrel", &mount->transform());
    barrel->transform().SetLocalPosition({x, x == 0.0f ? 0.12f : 0.0f, 0});
    // A cylinder stands along y; laid along the barrel's forward.
    Solid("Tube", Meshes::Cylinder(0.11f, 1.0f, 12), metal, {0, 0, 0.5f}, Vec3(1), &barrel->transform())
        ->transform()
        .SetLocalEulerAngles({90, 0, 0});
    Solid("Rim", Meshes::Cylinder(0.14f, 0.12f, 12), brass, {0, 0, 1.0f}, Vec3(1), &barrel->transform())
        ->transform()
        .SetLocalEulerAngles({90, 0, 0});
    GameObject* muzzle = GameObject::Create("Muzzle", &barrel->transform());
    muzzle->transform().SetLocalPosition({0, 0, 1.05f});
    range->multiCannon.allCannons.emplace_back(muzzle->AddComponent<tpl::Cannon>());
    range->flashes.emplace_back(
        Sparks("Flash", &muzzle->transform(), {1, 0.95f, 0.6f, 1}, {1, 0.55f, 0.15f, 1}, 3.5f, 0.22f));
  }

  // The target stands where the bullets end their flight, so they vanish into its straw.
  tpl::Cannon* mid = range->multiCannon.allCannons[1].get();
  const Vec3 from = mid->transform().position();
  const Vec3 dir = mid->transform().forward();
  const float boardAt = range->hitDistance;
  GameObject* target = GameObject::Create("Target", &rangeGo->transform());
  // Its face (local +z, towards the cannon) is where the bullets hit; the straw behind is
  // deeper than what is left of their flight.
  target->transform().SetPosition(from + dir * boardAt);
  target->transform().SetRotation(LookRotation(-dir));
  auto straw = Material::Lit({0.93f, 0.8f, 0.42f, 1});
  Solid("Bale", Meshes::Box(), straw, {0, 0, -0.35f}, {1.9f, 1.9f, 0.7f}, &target->transform());
  const Color rings[4] = {
      {0.95f, 0.95f, 0.92f, 1}, {0.9f, 0.2f, 0.2f, 1}, {0.95f, 0.95f, 0.92f, 1}, {0.9f, 0.2f, 0.2f, 1}};
  for (int i = 0; i < 4; ++i) {
    float r = 0.85f - 0.2f * static_cast<float>(i);
    Solid("Ring", Meshes::Cylinder(r, 0.04f, 28), Material::Lit(rings[i]), {0, 0, 0.02f + 0.015f * i}, Vec3(1),
          &target->transform())
        ->transform()
        .SetLocalEulerAngles({90, 0, 0});
  }
  GameObject* stand =
      Solid("Stand", Meshes::Box(), Material::Lit({0.55f, 0.36f, 0.22f, 1}), Vec3(0), Vec3(1), &rangeGo->transform());
  const Vec3 t = target->transform().position();
  stand->transform().SetPosition({t.x, (t.y - 0.9f) * 0.5f, t.z + dir.z * 0.35f});
  stand->transform().SetLocalScale({0.25f, std::max(0.1f, t.y - 0.9f), 0.25f});
  auto* baleCollider = target->AddComponent<BoxCollider>();
  baleCollider->SetSize({1.9f, 1.9f, 0.7f});
  baleCollider->SetCenter({0, 0, -0.35f});
  range->target = &target->transform();
  range->hitSparks = Sparks("HitSparks", &target->transform(), {1, 0.9f, 0.5f, 1}, {0.95f, 0.35f, 0.2f, 1}, 5.0f, 0.2f);
  range->hitSparks->transform().SetLocalPosition({0, 0, 0.1f});

  // Bullets fly 11 units and then go back to the pool: 24 cover the rhythm and a busy finger.
  tpl::Bullet* model = BulletModel();
  range->bullets = tpl::Pool::Create("Bullets", 24, model, true, &rangeGo->transform());

  // Balls the hits knock out, bouncing on the stage.
  const Color ballColours[4] = {
      {0.98f, 0.35f, 0.4f, 1}, {0.3f, 0.6f, 0.98f, 1}, {0.35f, 0.85f, 0.4f, 1}, {0.98f, 0.82f, 0.25f, 1}};
  for (int i = 0; i < 10; ++i) {
    GameObject* ball = GameObject::CreateInactive("Ball", &rangeGo->transform());
    ball->transform().SetLocalScale(Vec3(0.3f));
    ball->AddComponent<MeshRenderer>(Meshes::Sphere(0.5f, 14, 8), Stickman::MaterialFor(ballColours[i % 4]));
    auto* col = ball->AddComponent<SphereCollider>();
    col->SetMaterial({0.4f, 0.75f});
    auto* body = ball->AddComponent<Rigidbody>();
    body->SetMass(0.2f);
    body->SetDrag(0.1f);
    body->SetAngularDrag(0.5f);
    range->balls.emplace_back(body);
  }
  return range;
}

void CannonRange::Update() {
  tpl::CoreGameManager* game = tpl::CoreGameManager::Instance();
  if (!game || !game->IsGameRunning()) return;
  const float dt = Time::deltaTime();
  if (_pending.size() != multiCannon.allCannons.size()) _pending.assign(multiCannon.allCannons.size(), -1.0f);
  if (autoFire && volleyEvery > 0.0f) {
    _sinceVolley += dt;
    if (_sinceVolley >= volleyEvery) FireVolley();
  }
  for (size_t i = 0; i < _pending.size(); ++i) {
    if (_pending[i] < 0.0f) continue;
    _pending[i] -= dt;
    if (_pending[i] <= 0.0f) {
      _pending[i] = -1.0f;
      Shoot(i);
    }
  }

  // Balls bounce for a few seconds, then leave the stage to the next ones.
  if (_ballAge.size() != balls.size()) _ballAge.assign(balls.size(), 0.0f);
  for (size_t i = 0; i < balls.size(); ++i) {
    Rigidbody* ball = balls[i].get();
    if (!ball || !ball->gameObject().activeSelf()) continue;
    _ballAge[i] += dt;
    if (_ballAge[i] > kBallLifeSecs) ball->gameObject().SetActive(false);
  }

  // A bullet meets the board once per flight; past it, it flies on into the straw and home.
  tpl::Pool* pool = bullets.get();
  if (!pool) return;
  const Transform& held = pool->transform();
  if (_flight.size() != static_cast<size_t>(held.childCount())) _flight.assign(held.childCount(), Flight::Home);
  for (int i = 0; i < held.childCount(); ++i) {
    auto* b = held.GetChild(i)->GetComponent<tpl::Bullet>();
    if (!b) continue;
    Flight& f = _flight[static_cast<size_t>(i)];
    if (b->IsActive() && b->DistFlown() < hitDistance) {
      f = Flight::Flying;
    } else if (b->IsActive()) {
      if (f != Flight::Hit) OnHit(b->Position());
      f = Flight::Hit;
    } else {
      // Home already: a long frame carried it past the board unseen, but it did hit.
      if (f == Flight::Flying && target) OnHit(target->position());
      f = Flight::Home;
    }
  }
}

void CannonRange::FireVolley() {
  _sinceVolley = 0.0f;
  PlaySample(tpl::SoundRef::Core_SoftClick, &transform());
  if (_pending.size() != multiCannon.allCannons.size()) _pending.assign(multiCannon.allCannons.size(), -1.0f);
  // Middle barrel first, then the sides: a ripple rather than one bang.
  const size_t order[3] = {1, 0, 2};
  float delay = 0.0f;
  for (size_t k = 0; k < _pending.size(); ++k) {
    size_t i = _pending.size() == 3 ? order[k] : k;
    if (_pending[i] >= 0.0f) continue;  // this barrel is still due from the last volley
    _pending[i] = delay;
    delay += barrelDelay;
  }
}

void CannonRange::Shoot(size_t barrel) {
  tpl::Cannon* cannon = multiCannon.allCannons[barrel].get();
  tpl::Pool* pool = bullets.get();
  // With every bullet in flight the barrel stays quiet rather than logging the cannon's error.
  if (!cannon || !pool || !pool->HasInactiveElement()) return;
  cannon->DoGunShoot(pool, bulletSpeed);
  ++_shots;
  Transform* tube = cannon->transform().parent();
  if (tube) {
    // The barrel kicks back along its own axis.
    Tweens::Kill(tube, true);
    Tweens::PunchPosition(*tube, Vec3(0, 0, -0.18f), 0.25f, 4, 0.5f);
  }
  if (barrel < flashes.size() && flashes[barrel]) flashes[barrel]->Emit(10);
}

void CannonRange::OnHit(Vec3 at) {
  ++_hits;
  if (combos) combos->RecordEventNow(tpl::EnumEventToRecord::HitCombo);
  tpl::CoreGameManager* game = tpl::CoreGameManager::Instance();
  if (Transform* t = target.get()) {
    Tweens::Kill(t, true);
    Tweens::PunchScale(*t, Vec3(0.12f), 0.3f, 6, 0.6f);
  }
  if (hitSparks) {
    hitSparks->transform().SetPosition(at);
    hitSparks->Emit(14);
  }
  // A full volley on the board is a combo, told by the template's flying text; its pool is
  // small, so not more than one every half second.
  const int combo = Combo();
  if (game && game->EffectManager && combo >= 3 && combo % 3 == 0 && Time::time() - _lastComboText > 0.5f) {
    _lastComboText = Time::time();
    game->EffectManager->MakeNewEffectAndSetup(
        tpl::EffectType::FlyingText3D, target->position() + target->forward() * 1.5f - Vec3(0, 0.5f, 0),
        Quat(1, 0, 0, 0),
        tpl::InfoText::GetTextLocalizedFrom(tpl::EnumTextType::Gameplay_HitCombo, std::to_string(combo)),
        {1, 0.85f, 0.2f, 1}, {0, 0, 0}, true, false, true, 1.2f, 1.3f);
  }
  // Every other hit knocks a ball out of the target.
  if (balls.empty() || _hits % 2 != 0 || !target || !game) return;
  const size_t which = _nextBall++ % balls.size();
  Rigidbody* ball = balls[which].get();
  if (!ball) return;
  if (_ballAge.size() != balls.size()) _ballAge.assign(balls.size(), 0.0f);
  _ballAge[which] = 0.0f;
  // Out of the board's face, towards the cannon, to bounce along the lane.
  const Vec3 from = target->position() + target->forward() * 0.35f + target->up() * 0.3f;
  ball->gameObject().SetActive(true);
  ball->SetPosition(from);
  const float side = game->RandomRange(-1.0f, 1.0f);
  ball->SetVelocity(target->right() * (side * 1.6f) + target->forward() * game->RandomRange(1.8f, 3.2f) +
                    Vec3(0, game->RandomRange(2.0f, 3.2f), 0));
  ball->SetAngularVelocity({game->RandomRange(-200.0f, 200.0f), 0, game->RandomRange(-200.0f, 200.0f)});
}

int CannonRange::Combo() {
  return combos ? combos->CheckEventStreakLastXSecs(tpl::EnumEventToRecord::HitCombo, 1.5f) : 0;
}

}  // namespace samples
