// "render-demo": five stickmen in the racers' colours, diamond pickups, particles, a trail,
// a world text and projected blob shadows, with the view blending between two virtual cameras.
#include "app/game/scene_registry.h"
#include "engine/core/core.h"
#include "engine/render/render.h"

using namespace eng;

namespace {

// Indexed by racer number and by each pickup's (row + col) % 5, so both uses need exactly five
// entries.
const Color kRacerColors[5] = {{0.95f, 0.25f, 0.25f, 1}, {0.2f, 0.5f, 0.95f, 1}, {0.25f, 0.8f, 0.3f, 1},
                               {0.98f, 0.8f, 0.15f, 1}, {0.65f, 0.3f, 0.9f, 1}};

// Spins and bobs the pickups, moves the trail along a figure eight and swaps the shots.
class RenderDemoDirector final : public Behaviour {
  ENGINE_COMPONENT(RenderDemoDirector)
 public:
  // Filled by the builder row by row; the position in this list sets each pickup's phase in
  // Update.
  std::vector<ObjectRef<Transform>> diamonds;
  ObjectRef<Transform> comet;
  ObjectRef<VirtualCamera> wide, side;
  // Seconds that each shot keeps priority. Update divides by it, so it must not be zero.
  float swapEvery = 3.5f;

  void Update() override {
    // Every pose below is computed from the absolute time rather than added up per frame, so
    // nothing drifts when the frame rate varies.
    float t = Time::time();
    for (size_t i = 0; i < diamonds.size(); ++i)
      if (Transform* d = diamonds[i].get()) {
        // Starts from the current position so that the grid's x and z survive; only the height
        // changes, between 0.45 and 0.75. The 0.7 radian step per index makes the bob run through
        // the rows as a wave.
        Vec3 p = d->localPosition();
        p.y = 0.6f + 0.15f * std::sin(t * 3.0f + static_cast<float>(i) * 0.7f);
        d->SetLocalPosition(p);
        // 120 degrees per second is a full turn every 3 s, with each pickup 20 degrees ahead of
        // the one before.
        d->SetLocalEulerAngles({0, t * 120.0f + static_cast<float>(i) * 20.0f, 0});
      }
    if (Transform* c = comet.get()) {
      // z runs at twice the rate of x, which closes the path into an eight: x spans -4 to 4 and z
      // 4.5 to 7.5. Height shares the doubled sine, so the comet is highest, at 2.2, where z is
      // largest.
      float a = t * 1.6f;
      c->SetPosition({std::sin(a) * 4.0f, 1.6f + 0.6f * std::sin(a * 2.0f), 6.0f + std::sin(a * 2.0f) * 1.5f});
    }
    if (wide && side) {
      // Truncation numbers the time slots from 0, and odd ones go to the side camera: at t = 4, 4
      // / 3.5 gives 1, so the side shot shows; at t = 8 it gives 2, and the wide one is back.
      bool showSide = static_cast<int>(t / swapEvery) % 2 == 1;
      wide->SetPriority(showSide ? 0 : 1);
      side->SetPriority(showSide ? 1 : 0);
    }
  }
};

// The pointers are taken by value, so a caller can pass one mesh or material to many objects and
// they all share it.
GameObject* Solid(const char* name, std::shared_ptr<Mesh> mesh, std::shared_ptr<Material> mat, Vec3 pos, Vec3 scale = Vec3(1)) {
  GameObject* go = GameObject::Create(name);
  go->transform().SetPosition(pos);
  go->transform().SetLocalScale(scale);
  go->AddComponent<MeshRenderer>(std::move(mesh), std::move(mat));
  return go;
}

// Sets no rotation of its own: the view direction is left to the lookAt target.
VirtualCamera* Shot(const char* name, Vec3 pos, Transform* lookAt, int priority) {
  GameObject* go = GameObject::Create(name);
  go->transform().SetPosition(pos);
  auto* v = go->AddComponent<VirtualCamera>();
  v->lookAt = lookAt;
  v->SetPriority(priority);
  v->fieldOfView = 55;
  return v;
}

// The order matters in places: the director exists before the pickups that are appended to its
// list, and the focus object before the two shots that aim at it.
void BuildRenderDemo(Scene&) {
  auto& rs = Render::settings();
  rs.ambientLight = {0.5f, 0.52f, 0.6f, 1};
  rs.fogColor = {0.62f, 0.82f, 0.97f, 1};
  rs.fogStartDistance = 25;
  rs.fogEndDistance = 80;

  GameObject* camGo = GameObject::Create("Main Camera");
  camGo->SetTag("MainCamera");
  auto* cam = camGo->AddComponent<Camera>();
  // Matching the fog colour lets distant geometry fade into the backdrop without a visible edge.
  cam->backgroundColor = rs.fogColor;
  auto* brain = camGo->AddComponent<CameraBrain>();
  // The 2 s blend must stay shorter than the director's 3.5 s swap, which leaves about 1.5 s of
  // steady view per shot.
  brain->defaultBlend = {CameraBlendStyle::EaseInOut, 2.0f};

  GameObject* sun = GameObject::Create("Sun");
  sun->transform().SetEulerAngles({50, -30, 0});
  sun->AddComponent<Light>()->intensity = 0.85f;

  // Course: grass, the track, side blocks and the sea behind the finish.
  Solid("Grass", Meshes::Plane(60, 80), Material::Lit({0.45f, 0.75f, 0.35f, 1}), {0, 0, 20});
  // Raised a little so that its top does not coincide with the grass plane at y = 0, which would
  // flicker.
  Solid("Track", Meshes::Box(), Material::Lit({0.86f, 0.74f, 0.56f, 1}), {0, 0.01f, 14}, {9, 0.04f, 40});
  auto block = Meshes::Box();
  auto blockMat = Material::Lit({0.95f, 0.55f, 0.3f, 1});
  // Ten pairs at x = -5.2 and 5.2, from z = -2 to z = 26.8, just outside the 9-wide track.
  for (int i = 0; i < 10; ++i)
    for (int side = -1; side <= 1; side += 2)
      Solid("Block", block, blockMat, {side * 5.2f, 0.4f, -2.0f + i * 3.2f}, {0.8f, 0.8f, 2.4f});
  // Lies slightly higher than the grass and the track because it overlaps the far end of both.
  Solid("Sea", Meshes::Plane(60, 30), Material::Lit({0.15f, 0.55f, 0.85f, 1}), {0, 0.05f, 48});
  Solid("Ramp", Meshes::Ramp(3, 4, 1), Material::Lit({0.85f, 0.85f, 0.9f, 1}), {0, 0, 22});
  Solid("Boat", Meshes::Boat(), Material::Lit({0.95f, 0.25f, 0.25f, 1}), {-2.5f, 0.05f, 30});

  // Five racers, each in its own clip, with a blob shadow and a dust trail.
  const char* clips[5] = {"Walking", "Run", "Win", "Dance1", "Dance3"};
  GameObject* focus = GameObject::Create("Focus");
  focus->transform().SetPosition({0, 0.6f, 5});
  for (int i = 0; i < 5; ++i) {
    GameObject* man = GameObject::CreateInactive("Racer" + std::to_string(i));
    // A wedge: the middle racer stands at z = 2 and the outer two at z = 0.6, spaced 1.2 apart in
    // x. Created inactive so that the components below can be configured before they wake.
    man->transform().SetPosition({-2.4f + i * 1.2f, 0.04f, 2.0f - std::abs(i - 2) * 0.7f});
    // The animator is added up front: the body is built in Awake, which waits for the scene load.
    auto* anim = man->AddComponent<Animator>();
    anim->runtimeAnimatorController = Stickman::Controller();
    anim->SetTrigger(clips[i]);
    // Speeds from 0.9 to 1.1 keep the racers from moving in step.
    anim->speed = 0.9f + 0.05f * i;
    man->AddComponent<Stickman>()->color = kRacerColors[i];
    man->SetActive(true);

    GameObject* shadow = GameObject::Create("Shadow", &man->transform());
    // The projector hangs 1.5 above the racer's origin and looks straight down; its far plane of 2
    // reaches 0.5 below that origin, enough to meet the track.
    shadow->transform().SetLocalPosition({0, 1.5f, 0});
    shadow->transform().SetLocalEulerAngles({90, 0, 0});
    auto* p = shadow->AddComponent<Projector>();
    p->orthographicSize = 0.45f;
    p->farClipPlane = 2.0f;
    p->material->SetColor("_Color", Color(0.1f, 0.15f, 0.1f, 0.45f));

    GameObject* dust = GameObject::Create("Dust", &man->transform());
    // Turns the emitter's forward axis upwards, so the dust rises.
    dust->transform().SetLocalEulerAngles({-90, 0, 0});
    auto* ps = dust->AddComponent<ParticleSystem>();
    ps->rateOverTime = 12;
    ps->startLifetime = {0.5f, 0.9f};
    ps->startSpeed = {0.4f, 0.9f};
    ps->startSize = {0.15f, 0.3f};
    ps->startColor = {0.75f, 0.62f, 0.45f, 0.7f};
    ps->shapeAngle = 50;
    ps->shapeRadius = 0.2f;
    // Puffs stay where they were emitted instead of moving with the racer.
    ps->simulationSpace = ParticleSystemSimulationSpace::World;
    // The colour keys stay white and only alpha falls from 1 to 0, so a puff fades out rather than
    // vanishing.
    ps->colorOverLifetime = Gradient({{Colors::white, 0}, {Colors::white, 1}}, {{1, 0}, {0, 1}});
  }

  // Diamond pickups in the racers' colours, drawn instanced per colour.
  auto* director = GameObject::Create("Director")->AddComponent<RenderDemoDirector>();
  auto diamond = Meshes::Diamond();
  for (int row = 0; row < 6; ++row)
    for (int col = 0; col < 7; ++col) {
      // Colours run along diagonals: row 2, column 4 gives 6 % 5 = 1, the same as row 0, column 1.
      int colour = (row + col) % 5;
      GameObject* d = Solid("Diamond", diamond, Material::Lit(kRacerColors[colour], "Diamond"), {-3.0f + col, 0.6f, 6.0f + row * 1.4f});
      // One shared material per colour keeps these to five draw calls.
      d->GetComponent<MeshRenderer>()->SetSharedMaterial(Stickman::MaterialFor(kRacerColors[colour]));
      director->diamonds.push_back(&d->transform());
    }

  // Sparkles rising from the pickups and a fountain at the finish.
  GameObject* sparkle = GameObject::Create("Sparkles");
  sparkle->transform().SetPosition({0, 0.3f, 9.5f});
  auto* sp = sparkle->AddComponent<ParticleSystem>();
  sp->shape = ParticleShape::Box;
  // Centred on z = 9.5, the box spans z 5.5 to 13.5 and so covers the pickup rows from 6 to 13.
  sp->shapeBox = {7, 0.5f, 8};
  sp->rateOverTime = 25;
  sp->startSpeed = {0.3f, 0.8f};
  sp->startSize = {0.08f, 0.18f};
  sp->startLifetime = {0.8f, 1.6f};
  sp->startColor = {1, 1, 0.7f, 1};
  // Negative gravity lets the sparkles drift upwards.
  sp->gravityModifier = -0.05f;
  GameObject* fountain = GameObject::Create("Fountain");
  fountain->transform().SetPosition({0, 0.2f, 16});
  fountain->transform().SetEulerAngles({-90, 0, 0});
  auto* fp = fountain->AddComponent<ParticleSystem>();
  fp->rateOverTime = 60;
  fp->startSpeed = {5, 7};
  fp->shapeAngle = 15;
  fp->gravityModifier = 1.0f;
  fp->startSize = {0.15f, 0.3f};
  fp->startLifetime = {1.0f, 1.4f};
  fp->startColor = {0.3f, 0.7f, 1.0f, 0.9f};
  fp->startColorMax = Color(1, 1, 1, 0.9f);
  fp->simulationSpace = ParticleSystemSimulationSpace::World;

  // A comet with a trail weaving over the pickups.
  GameObject* comet = Solid("Comet", Meshes::Sphere(0.18f), Material::Unlit({1, 0.95f, 0.6f, 1}), {0, 1.6f, 6});
  auto* trail = comet->AddComponent<TrailRenderer>();
  // One lap of the eight takes 2π / 1.6, about 3.9 s, so the trail shows roughly a fifth of it.
  trail->time = 0.8f;
  trail->startWidth = 0.35f;
  trail->startColor = {1, 0.85f, 0.3f, 0.9f};
  trail->endColor = {1, 0.3f, 0.2f, 0};
  director->comet = &comet->transform();

  GameObject* title = GameObject::Create("Title");
  title->transform().SetPosition({0, 3.6f, 12});
  auto* text = title->AddComponent<WorldText>();
  text->text = "Stickman Race";
  text->characterSize = 1.1f;
  text->color = {1, 1, 1, 1};
  GameObject* sub = GameObject::Create("Subtitle");
  sub->transform().SetPosition({0, 2.7f, 12});
  auto* subText = sub->AddComponent<WorldText>();
  subText->text = "x10 +$25";
  subText->characterSize = 0.6f;
  subText->color = {1, 0.85f, 0.2f, 1};

  // These priorities equal what the director sets in its first time slot, so the demo opens on the
  // wide shot without a swap.
  director->wide = Shot("WideCamera", {0, 6.5f, -6.5f}, &focus->transform(), 1);
  director->side = Shot("SideCamera", {5.5f, 7.0f, -3.5f}, &focus->transform(), 0);
}

// Its constructor adds the scene to the registry during static initialisation, so nothing has to
// call the builder by name.
const GameSceneRegistration kRenderDemo("render-demo", &BuildRenderDemo);

}  // namespace
