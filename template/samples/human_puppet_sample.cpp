/*
 * Shows a stickman puppet that dances, falls as a ragdoll when hit and gets up again. Start builds
 * the figure and hands its bodies to the HumanPuppet; from then on Update runs a two-phase
 * machine, Dancing and Lying, on a single timer. Hit moves it to Lying and GetUp back to Dancing,
 * and each sets the timer for the phase it enters.
 */
#include "template/samples/human_puppet_sample.h"

#include "engine/core/gameobject.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/physics/ragdoll.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/camera.h"
#include "engine/render/stickman.h"
#include "template/services/human_puppet.h"

namespace tpl {

namespace {
// Standing again before the next dance starts.
constexpr float kStandBeforeDancing = 1.0f;
// Upward part added to a horizontal direction of length 1. After normalising, the push has a y of
// about 0.33, which is roughly 19 degrees above the ground.
constexpr float kLift = 0.35f;
}  // namespace

void HumanPuppetSample::Start() {
  eng::Transform* at = parent ? parent.get() : &transform();
  eng::GameObject* go = eng::GameObject::Create("HumanPuppet", at);
  go->SetLayer(at->gameObject().layer());
  auto* stick = go->AddComponent<eng::Stickman>();
  stick->color = color;
  eng::Ragdoll* rig = stick->BuildRagdoll();
  auto* puppet = go->AddComponent<HumanPuppet>();
  puppet->animator = stick->animator();
  // Without a rig the puppet's body list stays empty. The list is filled before CollectParts and
  // DisableRagdoll are called.
  if (rig)
    for (eng::Rigidbody* rb : rig->bodies()) puppet->ragdollRigibodies.emplace_back(rb);
  puppet->CollectParts();
  // What the puppet does when it is made with its bodies in place.
  puppet->DisableRagdoll(false);
  puppet->PlayAnimationRandomDance();
  _stickman = stick;
  _rig = rig;
  _puppet = puppet;
  _phase = Phase::Dancing;
  _timer = 0.0f;
}

void HumanPuppetSample::Update() {
  if (!_puppet) return;
  _timer += eng::Time::deltaTime();
  if (eng::Input::GetKeyDown(hitKey)) {
    // Away from the viewer, or anywhere without a camera.
    eng::Vec3 dir = eng::Camera::main() ? eng::Camera::main()->transform().forward() : eng::Random::onUnitSphere();
    // Runs before the switch, so a hit restarts the timer ahead of the lying check and the puppet
    // does not get up in that same frame.
    Hit(dir);
  }
  switch (_phase) {
    case Phase::Dancing:
      if (_timer >= danceEverySeconds) {
        _timer = 0.0f;
        _puppet->PlayAnimationRandomDance();
      }
      break;
    case Phase::Lying:
      if (_timer >= lieSeconds) GetUp();
      break;
  }
}

void HumanPuppetSample::Hit(eng::Vec3 dir) {
  if (!_puppet) return;
  eng::Vec3 flat(dir.x, 0.0f, dir.z);
  // A direction that points almost straight up or down has no usable horizontal part to normalise,
  // so the puppet's own forward stands in.
  if (eng::Magnitude(flat) < 1e-4f) flat = _puppet->transform().forward();
  eng::Vec3 push = eng::Normalized(eng::Normalized(flat) + eng::Vec3(0, kLift, 0));
  // The ragdoll is switched on by the first hit only. A hit on a lying puppet just pushes it again
  // and restarts its lying time.
  if (_phase == Phase::Dancing) _puppet->EnableRagdoll();
  _puppet->addForceToRagdoll(push, hitPower);
  _phase = Phase::Lying;
  _timer = 0.0f;
  const eng::Vec3 at = _puppet->transform().position();
  eng::Log::Info("[HumanPuppetSample] hit at ({:.2f}, {:.2f}, {:.2f}) towards ({:.2f}, {:.2f}, {:.2f})", at.x, at.y, at.z,
                 push.x, push.y, push.z);
}

void HumanPuppetSample::GetUp() {
  // A dance asked for while it was already dancing it still waits; it would cut the stand short.
  if (eng::Animator* a = _stickman ? _stickman->animator() : nullptr)
    for (const std::string& t : eng::Stickman::PuppetTriggers()) a->ResetTrigger(t);
  _puppet->DisableRagdoll(true);
  _puppet->PlayAnimation(EnumAnimationHumanType::Idle);
  _phase = Phase::Dancing;
  // Starts the timer part-way so the next dance comes after kStandBeforeDancing: with a dance
  // every 5 s it starts at 4, leaving 1 s of standing.
  _timer = danceEverySeconds - kStandBeforeDancing;
  eng::Vec3 pelvis = _rig && _rig->body(0) ? _rig->body(0)->transform().position() : _puppet->transform().position();
  eng::Log::Info("[HumanPuppetSample] up again where the pelvis lay ({:.2f}, {:.2f}, {:.2f})", pelvis.x, pelvis.y,
                 pelvis.z);
}

}  // namespace tpl
