// The samples' wind: the wind manager's two noise fields read as a direction (a slow field over
// the whole stage, so neighbours agree) and a strength (turbulent gusts that travel downwind).
// Particles are carried by it, grass blades bend to it and a flag streams out along it.
#include "app/game/template_samples.h"

#include "engine/core/core.h"
#include "engine/render/render.h"
#include "template/frame/core_game_manager.h"
#include "template/services/wind_manager.h"

#include <cmath>

using namespace eng;

namespace samples {

namespace {
// Both fields are read on a plane far from the noise's origin, where the template reads them.
constexpr float kWindPlaneY = 3000.0f;
// How fast the gusts travel downwind, units per second.
constexpr float kGustTravel = 1.6f;
}  // namespace

float WindStage::StrengthAt(Vec3 p) const {
  const tpl::WindManager* w = wind.get();
  if (!w || !w->NoiseWindStrenght()) return 0.0f;
  const float t = Time::time();
  const Vec3 q = (p - Vec3(1.0f, 0.0f, 0.35f) * (t * kGustTravel)) / tpl::WindManager::WindScale;
  // Channel 0 is the field's only one, with a smooth edge: its raw value, without a name lookup.
  return w->NoiseWindStrenght()->getRawNoise({q.x, kWindPlaneY, q.z}, 0);
}

Vec3 WindStage::WindAt(Vec3 p) const {
  const tpl::WindManager* w = wind.get();
  if (!w || !w->NoiseWind()) return Vec3(0.0f);
  const float t = Time::time();
  // Mostly towards +x (across the stage as the camera sees it), swinging as the field drifts.
  const float d = w->NoiseWind()->getRawNoise({p.x * 0.05f + t * 0.04f, kWindPlaneY + t * 0.03f, p.z * 0.05f}, 0);
  const float angle = Mathf::Deg2Rad * (10.0f + d * 150.0f);
  const Vec3 dir{std::cos(angle), 0.0f, std::sin(angle)};
  return dir * (maxSpeed * (0.25f + 0.75f * StrengthAt(p)) * gust);
}

void WindStage::Update() {
  const float dt = Time::deltaTime();
  gust = 1.0f + (gust - 1.0f) * std::exp(-dt * 0.7f);
  MoveParticles(dt);
  const float t = Time::time();

  for (size_t i = 0; i < blades.size(); ++i) {
    Transform* b = blades[i].get();
    if (!b) continue;
    const Vec3 base = b->position();
    const Vec3 v = WindAt(base);
    const float speed = Magnitude(v);
    const float phase = static_cast<float>(i) * 1.7f;
    const Vec3 sway = Normalized(v) * (std::sin(t * 7.0f + phase) * 0.12f * speed);
    const Vec3 tip = Normalized(Vec3(0, 1, 0) + v * 0.3f + sway);
    // Each blade keeps its own yaw and leans with the wind from its root.
    const float yaw = static_cast<float>((i * 47) % 360);
    b->SetRotation(FromToRotation({0, 1, 0}, tip) * AngleAxis(yaw, {0, 1, 0}));
  }

  if (flag.empty() || !flag[0]) return;
  Transform* root = flag[0].get();
  const Vec3 v = WindAt(root->position());
  const float strength = Mathf::Clamp01(Magnitude(v) / (maxSpeed * 1.2f));
  // A weak wind lets the cloth droop; a strong one holds it out and flaps it fast.
  const Vec3 dir = SqrMagnitude(v) > 1e-6f ? Normalized(v) : Vec3(1, 0, 0);
  root->SetRotation(LookRotation(dir) * Euler(55.0f * (1.0f - strength), 0, 0));
  for (size_t i = 1; i < flag.size(); ++i)
    if (Transform* s = flag[i].get()) {
      const float wave = std::sin(t * (5.0f + 7.0f * strength) - static_cast<float>(i) * 0.9f);
      s->SetLocalRotation(Euler(0, wave * (9.0f + 10.0f * strength), 0));
    }
}

void WindStage::MoveParticles(float dt) {
  const tpl::WindManager* w = wind.get();
  ParticleSystem* ps = w ? w->PartSystemWind.get() : nullptr;
  if (!ps || dt <= 0.0f) return;
  if (_buffer.size() != static_cast<size_t>(ps->maxParticles)) _buffer.resize(static_cast<size_t>(ps->maxParticles));
  const int n = ps->GetParticles(_buffer.data(), static_cast<int>(_buffer.size()));
  // The motes have a little inertia: they pick up the wind over a third of a second.
  const float follow = 1.0f - std::exp(-dt * 3.0f);
  const float t = Time::time();
  for (int i = 0; i < n; ++i) {
    Particle& p = _buffer[static_cast<size_t>(i)];
    Vec3 target = WindAt(p.position);
    target.y = 0.25f * std::sin(t * 2.0f + p.position.x * 1.3f + p.position.z);
    p.velocity = p.velocity + (target - p.velocity) * follow;
  }
  ps->SetParticles(_buffer.data(), n);
}

WindStage* BuildWindStage(Vec3 grassCentre, Vec3 flagAt) {
  GameObject* go = GameObject::Create("WindStage");
  auto* stage = go->AddComponent<WindStage>();

  // The motes: petals and fluff drifting over the whole stage.
  GameObject* motesGo = GameObject::Create("WindParticles", &go->transform());
  motesGo->transform().SetPosition({0, 0.9f, 5.0f});
  auto* motes = motesGo->AddComponent<ParticleSystem>();
  motes->simulationSpace = ParticleSystemSimulationSpace::World;
  motes->shape = ParticleShape::Box;
  motes->shapeBox = {11, 1.4f, 15};
  motes->rateOverTime = 48;
  motes->maxParticles = 220;
  motes->startSpeed = {0.0f, 0.2f};
  motes->startLifetime = {4.0f, 6.0f};
  motes->startSize = {0.12f, 0.2f};
  motes->startColor = {1.0f, 0.5f, 0.66f, 0.95f};
  motes->startColorMax = Color(1.0f, 0.95f, 0.98f, 0.95f);
  motes->colorOverLifetime =
      Gradient({{Colors::white, 0}, {Colors::white, 1}}, {{0, 0}, {1, 0.15f}, {1, 0.8f}, {0, 1}});

  auto* manager = go->AddComponent<tpl::WindManager>();
  // Its noise fields are made once the frame's generator exists (SamplesDirector).
  manager->PartSystemWind = motes;
  stage->wind = manager;

  // A patch of grass, one shared mesh and three materials: a handful of instanced draws.
  auto blade = Meshes::Box();
  std::shared_ptr<Material> greens[3] = {Material::Lit({0.3f, 0.62f, 0.25f, 1}), Material::Lit({0.4f, 0.72f, 0.3f, 1}),
                                         Material::Lit({0.52f, 0.78f, 0.32f, 1})};
  GameObject* grass = GameObject::Create("Grass", &go->transform());
  // A fixed layout, whatever the run's seed, without touching the shared generator.
  Random::Generator rng(7);
  auto range = [&rng](float lo, float hi) { return lo + (hi - lo) * rng.Value(); };
  for (int i = 0; i < 80; ++i) {
    // Spread on a disc, denser towards the middle.
    const float a = range(0.0f, 6.2832f);
    const float r = std::sqrt(range(0.0f, 1.0f));
    const Vec3 at = grassCentre + Vec3(std::cos(a) * r * 1.5f, 0, std::sin(a) * r * 1.1f);
    GameObject* root = GameObject::Create("Blade", &grass->transform());
    root->transform().SetPosition(at);
    const float h = range(0.35f, 0.7f);
    GameObject* leaf = GameObject::Create("Leaf", &root->transform());
    leaf->transform().SetLocalPosition({0, h * 0.5f, 0});
    leaf->transform().SetLocalScale({0.06f, h, 0.025f});
    leaf->AddComponent<MeshRenderer>(blade, greens[i % 3]);
    stage->blades.emplace_back(&root->transform());
  }

  // The flag: a pole and a cloth of five hinged strips.
  GameObject* pole = GameObject::Create("FlagPole", &go->transform());
  pole->transform().SetPosition(flagAt + Vec3(0, 1.3f, 0));
  pole->AddComponent<MeshRenderer>(Meshes::Cylinder(0.05f, 2.6f, 10), Material::Lit({0.85f, 0.85f, 0.88f, 1}));
  GameObject* knob = GameObject::Create("Knob", &go->transform());
  knob->transform().SetPosition(flagAt + Vec3(0, 2.65f, 0));
  knob->AddComponent<MeshRenderer>(Meshes::Sphere(0.09f), Material::Lit({0.95f, 0.78f, 0.3f, 1}));
  GameObject* cloth = GameObject::Create("Flag", &go->transform());
  cloth->transform().SetPosition(flagAt + Vec3(0, 2.3f, 0));
  stage->flag.emplace_back(&cloth->transform());
  auto strip = Meshes::Box();
  std::shared_ptr<Material> clothColours[2] = {Material::Lit({0.95f, 0.3f, 0.25f, 1}),
                                               Material::Lit({0.98f, 0.85f, 0.3f, 1})};
  Transform* parent = &cloth->transform();
  constexpr float kStrip = 0.24f;
  for (int i = 0; i < 5; ++i) {
    GameObject* hinge = GameObject::Create("Strip", parent);
    hinge->transform().SetLocalPosition({0, 0, i == 0 ? 0.0f : kStrip});
    GameObject* piece = GameObject::Create("Cloth", &hinge->transform());
    piece->transform().SetLocalPosition({0, -0.25f, kStrip * 0.5f});
    piece->transform().SetLocalScale({0.02f, 0.5f, kStrip + 0.01f});
    piece->AddComponent<MeshRenderer>(strip, clothColours[i % 2]);
    if (i > 0) stage->flag.emplace_back(&hinge->transform());
    parent = &hinge->transform();
  }
  return stage;
}

}  // namespace samples
