/*
 * Builds a figure of capsules and a sphere from child objects, and the animator controller that
 * moves it. The clips address body parts by paths such as Hips/LegL, so the names given in Build
 * and the curve paths must match. Awake makes the body and the animator where they are missing,
 * and Start then catches up with a changed colour. Meshes, materials and the controller are static
 * and shared between figures, so editing one affects them all.
 */
#include "engine/render/stickman.h"

#include "engine/core/gameobject.h"
#include "engine/render/stickman_layout.h"

#include <map>

namespace eng {
namespace {

using P = AnimatedProperty;

// Key list helper: {time, value} pairs with flat tangents, which swing limbs smoothly.
AnimationCurve Keys(std::initializer_list<std::pair<float, float>> kv) {
  std::vector<Keyframe> keys;
  for (auto& [t, v] : kv) keys.push_back({t, v, 0, 0});
  return AnimationCurve(std::move(keys));
}

using namespace stickman_layout;

std::shared_ptr<AnimationClip> Clip(const char* name, float len, bool loop) {
  return std::make_shared<AnimationClip>(name, len, loop);
}

// A walking-style gait: legs and arms swing in opposition, the hips bob twice a cycle.
std::shared_ptr<AnimationClip> Gait(const char* name, float len, float swing, float lean, float bob) {
  // Each curve ends on its first value, so the loop has no jump. Walking has len 0.8 and swing 32:
  // the left leg goes from 32 to -32 at 0.4 and back to 32 at 0.8, with the right arm in step.
  auto c = Clip(name, len, true);
  float h = len * 0.5f, q = len * 0.25f;
  c->SetCurve("Hips/LegL", P::LocalEulerX, Keys({{0, swing}, {h, -swing}, {len, swing}}));
  c->SetCurve("Hips/LegR", P::LocalEulerX, Keys({{0, -swing}, {h, swing}, {len, -swing}}));
  c->SetCurve("Hips/ArmL", P::LocalEulerX, Keys({{0, -swing}, {h, swing}, {len, -swing}}));
  c->SetCurve("Hips/ArmR", P::LocalEulerX, Keys({{0, swing}, {h, -swing}, {len, swing}}));
  c->SetCurve("Hips/ArmL", P::LocalEulerZ, Keys({{0, -10}, {len, -10}}));
  c->SetCurve("Hips/ArmR", P::LocalEulerZ, Keys({{0, 10}, {len, 10}}));
  c->SetCurve("Hips", P::LocalEulerX, Keys({{0, lean}, {len, lean}}));
  // Heights are absolute, hence kHipY in every key. The peaks fall where the legs pass each other:
  // for Run, 0.5 long, at 0.125 and 0.375.
  c->SetCurve("Hips", P::LocalPositionY,
              Keys({{0, kHipY}, {q, kHipY + bob}, {h, kHipY}, {h + q, kHipY + bob}, {len, kHipY}}));
  return c;
}

std::shared_ptr<AnimationClip> Idle(const char* name) {
  auto c = Clip(name, 2.0f, true);
  c->SetCurve("Hips", P::LocalPositionY, Keys({{0, kHipY}, {1, kHipY - 0.015f}, {2, kHipY}}));
  c->SetCurve("Hips/ArmL", P::LocalEulerZ, Keys({{0, -6}, {1, -10}, {2, -6}}));
  c->SetCurve("Hips/ArmR", P::LocalEulerZ, Keys({{0, 6}, {1, 10}, {2, 6}}));
  c->SetCurve("Hips/Head", P::LocalEulerX, Keys({{0, 0}, {1, 4}, {2, 0}}));
  return c;
}

// All curves share the key times: down by 0.15, held to 0.6, up by 0.75. Moving one key means
// moving it in each curve. The last pose needn't be neutral, because the controller blends from it
// into Walking.
std::shared_ptr<AnimationClip> Dive() {
  auto c = Clip("Dive", 0.75f, false);
  c->SetCurve("Hips", P::LocalEulerX, Keys({{0, 10}, {0.15f, 70}, {0.6f, 70}, {0.75f, 15}}));
  c->SetCurve("Hips", P::LocalPositionY, Keys({{0, kHipY}, {0.15f, 0.55f}, {0.6f, 0.55f}, {0.75f, kHipY}}));
  c->SetCurve("Hips/ArmL", P::LocalEulerX, Keys({{0, 0}, {0.15f, -165}, {0.6f, -165}, {0.75f, -20}}));
  c->SetCurve("Hips/ArmR", P::LocalEulerX, Keys({{0, 0}, {0.15f, -165}, {0.6f, -165}, {0.75f, -20}}));
  c->SetCurve("Hips/LegL", P::LocalEulerX, Keys({{0, 0}, {0.15f, 25}, {0.6f, 25}, {0.75f, 0}}));
  c->SetCurve("Hips/LegR", P::LocalEulerX, Keys({{0, 0}, {0.15f, 15}, {0.6f, 15}, {0.75f, 0}}));
  return c;
}

std::shared_ptr<AnimationClip> Stumble() {
  auto c = Clip("Stumble", 0.8f, false);
  c->SetCurve("Hips", P::LocalEulerX, Keys({{0, 0}, {0.2f, -25}, {0.5f, 10}, {0.8f, 5}}));
  c->SetCurve("Hips/ArmL", P::LocalEulerZ, Keys({{0, -10}, {0.15f, -80}, {0.35f, -30}, {0.55f, -70}, {0.8f, -10}}));
  c->SetCurve("Hips/ArmR", P::LocalEulerZ, Keys({{0, 10}, {0.15f, 60}, {0.35f, 90}, {0.55f, 40}, {0.8f, 10}}));
  c->SetCurve("Hips/LegL", P::LocalEulerX, Keys({{0, 0}, {0.3f, -30}, {0.8f, 0}}));
  return c;
}

// The sign of lean sets the direction: Trip falls with 85, Death the opposite way with -85. The
// body is down at 60% of the length, 0.72 for Death's 1.2, and stays at height 0.2 for the rest.
std::shared_ptr<AnimationClip> Fall(const char* name, float lean, float len, Vec3 rootVelocity) {
  auto c = Clip(name, len, false);
  c->rootVelocity = rootVelocity;
  float m = len * 0.6f;
  c->SetCurve("Hips", P::LocalEulerX, Keys({{0, 0}, {m, lean}, {len, lean}}));
  c->SetCurve("Hips", P::LocalPositionY, Keys({{0, kHipY}, {m, 0.2f}, {len, 0.2f}}));
  c->SetCurve("Hips/ArmL", P::LocalEulerX, Keys({{0, 0}, {m * 0.5f, -120}, {len, -160}}));
  c->SetCurve("Hips/ArmR", P::LocalEulerX, Keys({{0, 0}, {m * 0.5f, -100}, {len, -160}}));
  c->SetCurve("Hips/LegL", P::LocalEulerX, Keys({{0, 0}, {m, 20}, {len, 10}}));
  return c;
}

std::shared_ptr<AnimationClip> Boat() {
  auto c = Clip("Boat", 1.6f, true);
  // The hips sit at their own fixed height instead of kHipY, since the legs are folded up by 85
  // degrees.
  c->SetCurve("Hips", P::LocalPositionY, Keys({{0, 0.42f}, {0.8f, 0.44f}, {1.6f, 0.42f}}));
  c->SetCurve("Hips", P::LocalEulerZ, Keys({{0, -4}, {0.8f, 4}, {1.6f, -4}}));
  c->SetCurve("Hips/LegL", P::LocalEulerX, Keys({{0, -85}, {1.6f, -85}}));
  c->SetCurve("Hips/LegR", P::LocalEulerX, Keys({{0, -85}, {1.6f, -85}}));
  c->SetCurve("Hips/ArmL", P::LocalEulerX, Keys({{0, -60}, {0.8f, -75}, {1.6f, -60}}));
  c->SetCurve("Hips/ArmR", P::LocalEulerX, Keys({{0, -60}, {0.8f, -75}, {1.6f, -60}}));
  return c;
}

std::shared_ptr<AnimationClip> Cheer(const char* name, float len, float jump) {
  auto c = Clip(name, len, true);
  float h = len * 0.5f;
  c->SetCurve("Hips", P::LocalPositionY, Keys({{0, kHipY}, {h, kHipY + jump}, {len, kHipY}}));
  c->SetCurve("Hips/ArmL", P::LocalEulerZ, Keys({{0, -140}, {h, -165}, {len, -140}}));
  c->SetCurve("Hips/ArmR", P::LocalEulerZ, Keys({{0, 140}, {h, 165}, {len, 140}}));
  c->SetCurve("Hips/LegL", P::LocalEulerZ, Keys({{0, 0}, {h, -12}, {len, 0}}));
  c->SetCurve("Hips/LegR", P::LocalEulerZ, Keys({{0, 0}, {h, 12}, {len, 0}}));
  return c;
}

// The lean sways by 5 degrees around the given pose: Lose goes from 25 to 30 and back, Fail from
// 40 to 45.
std::shared_ptr<AnimationClip> Sad(const char* name, float lean) {
  auto c = Clip(name, 2.0f, true);
  c->SetCurve("Hips", P::LocalEulerX, Keys({{0, lean}, {1, lean + 5}, {2, lean}}));
  c->SetCurve("Hips", P::LocalPositionY, Keys({{0, kHipY - 0.05f}, {2, kHipY - 0.05f}}));
  c->SetCurve("Hips/Head", P::LocalEulerX, Keys({{0, 30}, {2, 30}}));
  c->SetCurve("Hips/ArmL", P::LocalEulerZ, Keys({{0, -3}, {2, -3}}));
  c->SetCurve("Hips/ArmR", P::LocalEulerZ, Keys({{0, 3}, {2, 3}}));
  c->SetCurve("Hips", P::LocalEulerZ, Keys({{0, -4}, {1, 4}, {2, -4}}));
  return c;
}

std::shared_ptr<AnimationClip> Dance(int kind) {
  if (kind == 1) {
    auto c = Clip("Dance1", 1.0f, true);
    c->SetCurve("Hips", P::LocalEulerZ, Keys({{0, -15}, {0.5f, 15}, {1, -15}}));
    c->SetCurve("Hips/ArmL", P::LocalEulerZ, Keys({{0, -150}, {0.5f, -40}, {1, -150}}));
    c->SetCurve("Hips/ArmR", P::LocalEulerZ, Keys({{0, 40}, {0.5f, 150}, {1, 40}}));
    return c;
  }
  if (kind == 2) {
    auto c = Cheer("Dance2", 0.5f, 0.25f);
    // Adds a leg kick to the Cheer clip. The key times must fit the 0.5 length passed above; the
    // leg is straight at 0.25, the top of the hop.
    c->SetCurve("Hips/LegL", P::LocalEulerX, Keys({{0, -40}, {0.25f, 0}, {0.5f, -40}}));
    return c;
  }
  auto c = Clip("Dance3", 1.2f, true);
  // 360 is the same pose as 0, so the loop joins up. The flat tangents slow the spin around each
  // full turn.
  c->SetCurve("Hips", P::LocalEulerY, Keys({{0, 0}, {1.2f, 360}}));
  c->SetCurve("Hips/ArmL", P::LocalEulerZ, Keys({{0, -90}, {1.2f, -90}}));
  c->SetCurve("Hips/ArmR", P::LocalEulerZ, Keys({{0, 90}, {1.2f, 90}}));
  return c;
}

std::shared_ptr<AnimatorController> BuildController() {
  auto c = std::make_shared<AnimatorController>("Stickman");
  c->AddState("Idle", Idle("Idle"));
  c->AddState("Walking", Gait("Walking", 0.8f, 32, 8, 0.04f));
  c->AddState("Dive", Dive());
  c->AddState("Stumble", Stumble());
  c->AddState("Trip", Fall("Trip", 85, 1.0f, Vec3(0, 0, 2.0f)));
  c->AddState("Boat", Boat());
  c->AddState("Win", Cheer("Win", 0.6f, 0.18f));
  c->AddState("Lose", Sad("Lose", 25));
  // The template's human puppet.
  c->AddState("Walk", Gait("Walk", 1.0f, 25, 4, 0.03f));
  c->AddState("Run", Gait("Run", 0.5f, 55, 16, 0.07f));
  c->AddState("Dance1", Dance(1));
  c->AddState("Dance2", Dance(2));
  c->AddState("Dance3", Dance(3));
  c->AddState("Death", Fall("Death", -85, 1.2f, Vec3(0)));
  c->AddState("Fail", Sad("Fail", 40));
  // Each state gets a trigger of its own name, so this loop has to follow the last AddState. Dive
  // blends in over 0.08 because its drop takes only 0.15; a longer blend would swallow it.
  for (auto& s : c->states()) c->AddTriggerTransition(s.name, s.name, s.name == "Dive" ? 0.08f : 0.15f);
  // One-shot reactions hand back to the run once played.
  for (const char* from : {"Dive", "Stumble"}) {
    // Trip and Death don't loop either, but get no exit here, so they last until another trigger
    // fires.
    AnimatorTransition t;
    t.from = from;
    t.to = "Walking";
    t.hasExitTime = true;
    t.exitTime = 1.0f;
    t.duration = 0.15f;
    c->AddTransition(t);
  }
  return c;
}

}  // namespace

std::shared_ptr<AnimatorController> Stickman::Controller() {
  static std::shared_ptr<AnimatorController> c = BuildController();
  return c;
}

// Every name here and in PuppetTriggers must be a state in BuildController, since triggers are
// made from the state names.
const std::vector<std::string>& Stickman::RacerTriggers() {
  static const std::vector<std::string> t{"Idle", "Walking", "Dive", "Stumble", "Trip", "Boat", "Win", "Lose"};
  return t;
}
const std::vector<std::string>& Stickman::PuppetTriggers() {
  static const std::vector<std::string> t{"Idle", "Walk", "Run", "Dance1", "Dance2", "Dance3", "Death", "Fail"};
  return t;
}

// Colours are matched after rounding to 8 bits a channel: 0.5 and 0.501 both give 128 and share
// one material, which has the colour asked for first. The cache holds its materials until the
// program ends, and changing one recolours every figure using it.
std::shared_ptr<Material> Stickman::MaterialFor(const Color& c) {
  static std::map<std::array<int, 4>, std::shared_ptr<Material>> cache;
  std::array<int, 4> key{};
  for (int i = 0; i < 4; ++i) key[i] = static_cast<int>(c[i] * 255.0f + 0.5f);
  auto& m = cache[key];
  if (!m) m = Material::Lit(c, "Stickman");
  return m;
}

void Stickman::Awake() {
  // A figure that already has a Hips child keeps it; building again would give it a second body.
  if (!transform().Find("Hips")) Build();
  Animator* a = animator();
  if (!a) a = gameObject().AddComponent<Animator>();
  // A controller set beforehand is kept.
  if (!a->runtimeAnimatorController) a->runtimeAnimatorController = Controller();
}

void Stickman::Start() {
  // The colour may be set after Awake has built the body. This check runs once, so later changes
  // have to go through SetColor.
  if (color != built_) SetColor(color);
}

void Stickman::Build() {
  built_ = color;
  static auto torso = MeshBuilder().AddCapsule(Vec3(0), kTorsoR, kTorso + kLimbR * 2, 8, 3).Build("StickTorso");
  static auto head = MeshBuilder().AddSphere(Vec3(0), kHeadR, 12, 8).Build("StickHead");
  // The limb shapes hang below their origin, which puts the joint at the origin: rotating the part
  // swings it from the shoulder or hip.
  static auto arm = MeshBuilder().AddCapsule(Vec3(0, -kArmLen, 0), kLimbR, kArmLen + kLimbR, 8, 3).Build("StickArm");
  static auto leg = MeshBuilder().AddCapsule(Vec3(0, -kLegLen, 0), kLegR, kLegLen + kLimbR, 8, 3).Build("StickLeg");
  auto mat = MaterialFor(color);
  auto part = [&](const char* name, Transform* parent, Vec3 pos, std::shared_ptr<Mesh> mesh) {
    GameObject* go = GameObject::Create(name, parent);
    go->SetLayer(gameObject().layer());
    go->transform().SetLocalPosition(pos);
    go->AddComponent<MeshRenderer>(mesh, mat);
    return &go->transform();
  };
  // Hips has no mesh of its own. It is the parent of all parts, so one curve on it moves or tilts
  // the whole body.
  GameObject* hipsGo = GameObject::Create("Hips", &transform());
  hipsGo->SetLayer(gameObject().layer());
  Transform* hips = &hipsGo->transform();
  hips->SetLocalPosition({0, kHipY, 0});
  part("Torso", hips, {0, -kLimbR, 0}, torso);
  part("Head", hips, {0, kHeadY, 0}, head);
  part("ArmL", hips, {-kShoulderX, kShoulder, 0}, arm);
  part("ArmR", hips, {kShoulderX, kShoulder, 0}, arm);
  part("LegL", hips, {-kHipX, 0, 0}, leg);
  part("LegR", hips, {kHipX, 0, 0}, leg);
}

void Stickman::SetColor(const Color& c) {
  color = c;
  // Recorded here too, so Start doesn't apply the same colour again.
  built_ = c;
  auto mat = MaterialFor(c);
  for (MeshRenderer* r : parts()) r->SetSharedMaterial(mat);
}

// Found by searching the children, not from a list kept by Build, so a mesh renderer attached
// under the figure is recoloured by SetColor as well.
std::vector<MeshRenderer*> Stickman::parts() const { return gameObject().GetComponentsInChildren<MeshRenderer>(true); }

}  // namespace eng
