// "template-samples": the template's small pieces on one lit stage (see template_samples.h).
// Space or a click fires a volley, A switches the cannon's rhythm, T starts bullet time, G
// blows a gust, P pauses. The front right of the stage and the bottom right of the screen are
// kept clear for the dancing puppet and the "Watch ad" button.
#include "app/game/scene_registry.h"
#include "app/game/template_samples.h"

#include "engine/audio/audio.h"
#include "engine/core/core.h"
#include "engine/input/input.h"
#include "engine/physics/physics.h"
#include "engine/render/render.h"
#include "template/ads/fake_ad_sample.h"
#include "template/frame/core_game_manager.h"
#include "template/frame/template_setup.h"
#include "template/frame/time_manager.h"
#include "template/samples/human_puppet_sample.h"
#include "template/services/event_recorder.h"
#include "template/services/generic_float_param_modifier.h"
#include "template/services/past_recorder.h"

#include <cmath>

using namespace eng;
using Param = tpl::GenericFloatParamModifier;

namespace samples {

eng::Routine SamplesGame::ctrn_NewGame() { co_return; }

void TrailWalker::Start() {
  if (!recorder) return;
  // Room for the whole body and a little more, laid straight so no segment starts in a heap.
  recorder->StartRecordPositions(spacing * static_cast<float>(segments.size() + 1) + 0.2f);
  recorder->GeneratePositionsAfterTeleport(PathAt(0.0f));
}

Vec3 TrailWalker::PathAt(float t) const {
  // An oval with a lazy wiggle, so the body visibly follows the head's own path.
  const float wiggle = 0.25f * std::sin(t * 5.0f);
  return centre + Vec3(std::cos(t) * (radii.x + wiggle), 0.0f, std::sin(t) * (radii.y + wiggle));
}

void TrailWalker::Update() {
  tpl::PastRecorder* rec = recorder.get();
  if (!rec) return;
  _t += Time::deltaTime() * speed;
  const Vec3 head = PathAt(_t);
  // A point every few centimetres is trail enough, and keeps the look-backs short.
  if (rec->NbRecords() == 0 || Distance(rec->allPos.back(), head) >= 0.04f) rec->UpdateNewPosition(head);
  const Vec3 ahead = PathAt(_t + 0.02f) - head;
  const float hop = Time::time() * 9.0f;
  transform().SetPosition(head + Vec3(0, 0.2f + 0.03f * std::abs(std::sin(hop)), 0));
  if (SqrMagnitude(ahead) > 1e-8f) transform().SetRotation(LookRotation(Normalized(ahead)));
  Vec3 last = head;
  for (size_t i = 0; i < segments.size(); ++i) {
    Transform* s = segments[i].get();
    if (!s) continue;
    const Vec3 p = rec->GetPosAtDist(spacing * static_cast<float>(i + 1), last);
    const float lift = 0.16f - 0.012f * static_cast<float>(i) + 0.04f * std::abs(std::sin(hop - 0.8f * (i + 1)));
    s->SetPosition(p + Vec3(0, lift, 0));
    last = p;
  }
}

namespace {

GameObject* Solid(const char* name, std::shared_ptr<Mesh> mesh, std::shared_ptr<Material> mat, Vec3 pos,
                  Vec3 scale = Vec3(1), Transform* parent = nullptr) {
  GameObject* go = GameObject::Create(name, parent);
  go->transform().SetPosition(pos);
  go->transform().SetLocalScale(scale);
  go->AddComponent<MeshRenderer>(std::move(mesh), std::move(mat));
  return go;
}

/// A looping animated parameter, started with the scene.
Param* Loop(GameObject* go, Param::ValueToModify what, float lo, float hi, float secs, AnimationCurve curve) {
  auto* p = go->AddComponent<Param>();
  p->valueToModify = what;
  p->minValue = lo;
  p->maxValue = hi;
  p->timeTotal = secs;
  p->isLoop = true;
  p->autoPlayOnStart = true;
  p->curveToUse = std::move(curve);
  return p;
}

// Up and back down over one loop, smooth at both ends.
AnimationCurve UpAndDown() { return AnimationCurve({{0, 0, 0, 0}, {0.5f, 1, 0, 0}, {1, 0, 0, 0}}); }

void BuildSpinningDiamond(Vec3 at) {
  Solid("Pedestal", Meshes::Cylinder(0.45f, 0.8f, 20), Material::Lit({0.9f, 0.9f, 0.94f, 1}), at + Vec3(0, 0.4f, 0));
  Solid("PedestalTop", Meshes::Cylinder(0.55f, 0.1f, 20), Material::Lit({0.62f, 0.66f, 0.78f, 1}),
        at + Vec3(0, 0.85f, 0));
  GameObject* gem = Solid("Diamond", Meshes::Diamond(0.4f, 0.9f), Material::Lit({0.35f, 0.85f, 1.0f, 1}, "Diamond"),
                          at + Vec3(0, 1.5f, 0));
  Loop(gem, Param::ValueToModify::RotLocalY, 0, 360, 2.5f, AnimationCurve::Linear(0, 0, 1, 1));
  Loop(gem, Param::ValueToModify::PositionY, at.y + 1.35f, at.y + 1.7f, 1.8f, UpAndDown());
}

void BuildPulsingLamp(Vec3 at) {
  Solid("LampPost", Meshes::Cylinder(0.06f, 2.2f, 10), Material::Lit({0.22f, 0.24f, 0.3f, 1}), at + Vec3(0, 1.1f, 0));
  Solid("LampBulb", Meshes::Sphere(0.16f), Material::Unlit({1.0f, 0.93f, 0.6f, 1}), at + Vec3(0, 2.3f, 0));
  GameObject* halo =
      Solid("LampHalo", Meshes::Sphere(0.5f, 20, 12), Material::Transparent({1.0f, 0.75f, 0.25f, 1}, "LampGlow"),
            at + Vec3(0, 2.3f, 0), Vec3(0.9f));
  Loop(halo, Param::ValueToModify::TintColorAlpha, 0.1f, 0.45f, 1.4f, UpAndDown());
  Loop(halo, Param::ValueToModify::ScaleUniform, 0.75f, 1.15f, 1.4f, UpAndDown());
}

TrailWalker* BuildCaterpillar(Vec3 centre) {
  GameObject* headGo = GameObject::Create("Caterpillar");
  auto* walker = headGo->AddComponent<TrailWalker>();
  walker->centre = centre;
  walker->radii = {1.0f, 0.7f};
  walker->recorder = headGo->AddComponent<tpl::PastRecorder>();
  auto skin = Material::Lit({0.55f, 0.85f, 0.25f, 1});
  auto band = Material::Lit({0.98f, 0.8f, 0.25f, 1});
  Solid("Head", Meshes::Sphere(0.22f, 14, 8), skin, Vec3(0), Vec3(1), &headGo->transform())
      ->transform()
      .SetLocalPosition(Vec3(0));
  auto white = Material::Lit({1, 1, 1, 1});
  auto black = Material::Unlit({0.05f, 0.05f, 0.08f, 1});
  for (float side : {-1.0f, 1.0f}) {
    GameObject* eye = Solid("Eye", Meshes::Sphere(0.07f, 10, 6), white, Vec3(0), Vec3(1), &headGo->transform());
    eye->transform().SetLocalPosition({side * 0.09f, 0.08f, 0.16f});
    GameObject* pupil = Solid("Pupil", Meshes::Sphere(0.035f, 8, 5), black, Vec3(0), Vec3(1), &headGo->transform());
    pupil->transform().SetLocalPosition({side * 0.09f, 0.09f, 0.22f});
    GameObject* feeler =
        Solid("Feeler", Meshes::Cylinder(0.012f, 0.22f, 6), black, Vec3(0), Vec3(1), &headGo->transform());
    feeler->transform().SetLocalPosition({side * 0.07f, 0.27f, 0.02f});
    feeler->transform().SetLocalEulerAngles({-20, 0, side * -20});
  }
  for (int i = 0; i < 7; ++i) {
    const float r = 0.19f - 0.012f * static_cast<float>(i);
    GameObject* seg = Solid("Segment", Meshes::Sphere(r, 12, 7), i % 2 ? band : skin, centre);
    walker->segments.emplace_back(&seg->transform());
  }
  return walker;
}

void BuildTree(Vec3 at, float size) {
  Solid("Trunk", Meshes::Cylinder(0.12f * size, 1.0f * size, 8), Material::Lit({0.5f, 0.34f, 0.22f, 1}),
        at + Vec3(0, 0.5f * size, 0));
  Solid("Crown", Meshes::Cone(0.75f * size, 1.9f * size, 10), Material::Lit({0.22f, 0.55f, 0.3f, 1}),
        at + Vec3(0, 0.8f * size, 0));
}

void BuildSamples(Scene&) {
  RenderSettings& rs = Render::settings();
  rs.ambientLight = {0.52f, 0.55f, 0.62f, 1};
  rs.fogColor = {0.62f, 0.8f, 0.95f, 1};
  rs.fogStartDistance = 22;
  rs.fogEndDistance = 60;

  GameObject* camGo = GameObject::Create("Main Camera");
  camGo->SetTag("MainCamera");
  camGo->transform().SetPosition({0, 6.4f, -6.5f});
  camGo->transform().SetEulerAngles({30, 0, 0});
  auto* cam = camGo->AddComponent<Camera>();
  cam->fieldOfView = 54;
  cam->backgroundColor = rs.fogColor;
  camGo->AddComponent<AudioListener>();

  GameObject* sun = GameObject::Create("Sun");
  sun->transform().SetEulerAngles({52, -35, 0});
  sun->AddComponent<Light>()->intensity = 0.85f;

  GameObject* ground = Solid("Ground", Meshes::Plane(70, 70), Material::Lit({0.58f, 0.8f, 0.46f, 1}), {0, 0, 10});
  auto* floor = ground->AddComponent<BoxCollider>();
  floor->SetSize({70, 1, 70});
  floor->SetCenter({0, -0.5f, 0});
  floor->SetMaterial({0.5f, 0.6f});
  // A darker bed under the grass, so the blades read against the lawn.
  Solid("GrassBed", Meshes::Cylinder(1.0f, 0.04f, 32), Material::Lit({0.42f, 0.5f, 0.26f, 1}), {-2.2f, 0.0f, 5.8f},
        {1.75f, 1, 1.35f});

  // The frame first: pools register with its core data when they are made.
  auto* manager = GameObject::Create("SamplesGame")->AddComponent<SamplesGame>();
  tpl::TemplateSetup setup;
  setup.gameManagerSpecific = manager;
  setup.eventKit.startSessionPinger = false;
  tpl::CoreGameManager* game = tpl::BuildTemplateFrame(std::move(setup));
  auto* timeManager = GameObject::Create("TimeManager", &game->transform())->AddComponent<tpl::TimeManager>();
  timeManager->_settingsBulletTime = BulletTimeWarp();
  game->TimeManager = timeManager;
  auto* combos = GameObject::Create("HitCombos")->AddComponent<tpl::EventRecorder>();

  CannonRange* range = BuildCannonRange({-1.8f, 0, 1.2f}, {1.9f, 1.5f, 10.8f});
  range->combos = combos;
  WindStage* wind = BuildWindStage({-2.2f, 0, 5.8f}, {-1.7f, 0, 6.5f});
  BuildSpinningDiamond({-1.1f, 0, 11.2f});
  BuildPulsingLamp({3.3f, 0, 8.2f});
  BuildCaterpillar({1.0f, 0, 4.6f});
  // Trees around the stage: x, z and size.
  const Vec3 trees[] = {{-6.0f, 14.0f, 1.3f}, {-3.8f, 16.0f, 1.6f}, {5.2f, 15.0f, 1.4f},
                        {7.0f, 12.0f, 1.1f},  {-7.2f, 9.0f, 1.0f},  {0.4f, 17.5f, 1.8f}};
  for (const Vec3& t : trees)
    BuildTree({t.x, 0, t.y}, t.z);

  // The puppet dances on a round floor, front right; H knocks it into its ragdoll.
  GameObject* spot =
      Solid("PuppetSpot", Meshes::Cylinder(0.85f, 0.04f, 32), Material::Lit({0.72f, 0.55f, 0.9f, 1}), {1.9f, 0.06f, 2.0f});
  auto* puppet = spot->AddComponent<tpl::HumanPuppetSample>();

  SamplesDirector* director = BuildHud(game);
  director->time = timeManager;
  director->range = range;
  director->windStage = wind;
  director->combos = combos;
  director->puppet = puppet;

  // The simulated rewarded ad, bottom right; W asks for one too (A is the cannon's rhythm).
  GameObject* ad = GameObject::CreateInactive("AdSample");  // its button is laid out when it wakes
  auto* adSample = ad->AddComponent<tpl::FakeAdSample>();
  adSample->key = KeyCode::W;
  adSample->buttonAnchor = {1, 0};
  adSample->buttonPosition = {-40, 150};
  ad->SetActive(true);
  director->ad = adSample;
}

const GameSceneRegistration kTemplateSamples("template-samples", &BuildSamples);

}  // namespace

}  // namespace samples
