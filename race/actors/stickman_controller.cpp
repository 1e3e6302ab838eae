/*
 * Runs one racer's body as a small state machine. A state's method returns at once if the racer is
 * already in that state; otherwise it sets the animation and whatever else the state needs. In
 * Walking, Boat and FinalDash, Update turns the body towards DesiredBearing and FixedUpdate drives
 * it along its own forward. Dash and stun are not states but factors on the speed, which tweens
 * bring back to 1. The tweens carry the game object as their id, so that OnPlay and Reset can kill
 * them together.
 */
#include "race/actors/stickman_controller.h"

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/animator.h"
#include "engine/tween/tween.h"
#include "race/actors/human_controller.h"
#include "race/actors/person_manager.h"
#include "race/flow/game_event_manager.h"
#include "race/flow/tweakables.h"
#include "race/money/player_canvas.h"
#include "race/money/player_wallet.h"
#include "race/screens/haptic_controller.h"

#include <cmath>

namespace race {

RACE_COMPONENT_DEFINE(StickmanController)

void StickmanController::Init(PersonManager* personManager) {
  Manager = personManager;
  if (PlayerWallet* w = personManager ? personManager->PlayerWallet.get() : nullptr) {
    w->OnNotEnoughCash.Subscribe(this, [this] { OnNotEnoughCash(); });
    w->OnTollOpen.Subscribe(this, [this] { OnTollOpen(); });
    w->OnRobbed.Subscribe(this, [this] { Stun(); });
  }
  GameEventManager::OnPlay.Subscribe(this, [this] { OnPlay(); });
  // Fetched before Idle, because SetKinematic does nothing while there is no body.
  _body = GetComponent<eng::Rigidbody>();
  Idle();
  // Idle supplies the pose and the kinematic body; Waiting then replaces its state, so the racer
  // stands still until OnPlay calls Walk.
  PlayerState = State::Waiting;
}

bool StickmanController::IsHuman() const { return Manager && Manager->IsHuman(); }

float StickmanController::MoveSpeed() const {
  const TweakablesData& t = Tweakables::Current();
  return IsHuman() ? t.PlayerBaseSpeed : t.AiBaseSpeed;
}

eng::Rigidbody* StickmanController::body() const { return _body.get(); }
eng::Animator* StickmanController::animator() const { return Manager ? Manager->Animator.get() : nullptr; }

void StickmanController::SetTrigger(const char* name) {
  // Without a manager or an animator these helpers do nothing, so state changes still work on a
  // racer that has no model.
  if (auto* a = animator()) a->SetTrigger(name);
}
void StickmanController::ResetTrigger(const char* name) {
  if (auto* a = animator()) a->ResetTrigger(name);
}
void StickmanController::SetAnimSpeed(float speed) {
  if (auto* a = animator()) a->speed = speed;
}
void StickmanController::SetRootMotion(bool on) {
  if (auto* a = animator()) a->applyRootMotion = on;
}
void StickmanController::SetKinematic(bool on) {
  if (_body) _body->SetIsKinematic(on);
}

// [SECTION] states

void StickmanController::Walk() {
  if (PlayerState == State::Walking) return;
  SetTrigger("Walking");
  ResetTrigger("Idle");
  // The playback rate follows the ground speed, so the steps match the distance covered: a speed
  // of 4 plays at rate 1.
  SetAnimSpeed(MoveSpeed() * 0.25f);
  SetRootMotion(false);
  PlayerState = State::Walking;
  SetKinematic(false);
  _turnSpeed = Tweakables::Current().WalkingTurnSpeed;
}

void StickmanController::Idle() {
  if (PlayerState == State::Idle) return;
  SetTrigger("Idle");
  SetAnimSpeed(eng::Random::Range(0.8f, 1.25f));
  SetRootMotion(false);
  PlayerState = State::Idle;
  SetKinematic(true);
}

void StickmanController::Trip() {
  if (PlayerState == State::Stumbling) return;
  SetTrigger("Trip");
  // Root motion lets the clip itself move the racer, so the body turns kinematic below and Drive
  // leaves it alone.
  SetRootMotion(true);
  SetAnimSpeed(1.0f);
  PlayerState = State::Stumbling;
  SetKinematic(true);
}

void StickmanController::DriveBoat() {
  if (PlayerState == State::Boat) return;
  SetTrigger("Boat");
  SetAnimSpeed(1.0f);
  SetRootMotion(false);
  PlayerState = State::Boat;
  _turnSpeed = Tweakables::Current().BoatTurnSpeed;
}

// Walk comes first because it makes the body non-kinematic, which the upward push needs. In the
// win zone an opponent goes straight on from Walking to FinalDash; the human stays in Walking.
void StickmanController::ExitBoat(bool isWinZone) {
  Walk();
  if (isWinZone && !IsHuman()) DoFinalDash();
  if (_body) _body->AddForce(eng::Vec3(0, 2, 0), eng::ForceMode::VelocityChange);
}

void StickmanController::DoFinalDash() {
  if (PlayerState == State::FinalDash) return;
  SetTrigger("Walking");
  SetAnimSpeed(MoveSpeed() * 0.25f);
  SetRootMotion(false);
  PlayerState = State::FinalDash;
  SetKinematic(false);
  _turnSpeed = Tweakables::Current().WalkingTurnSpeed;
}

void StickmanController::DoEndWin() {
  if (PlayerState == State::Win) return;
  if (IsHuman()) GameEventManager::BroadcastResult(true);
  SetTrigger("Win");
  SetAnimSpeed(1.6f);
  SetRootMotion(false);
  PlayerState = State::Win;
  SetKinematic(true);
  // Update does not steer in Win, so nothing works against this turn.
  eng::Tweens::Rotate(transform(), eng::Vec3(0, 180, 0), 0.25f).SetEase(eng::Ease::InOutSine).SetId(&gameObject());
  if (Manager && Manager->PlayerCanvas) Manager->PlayerCanvas->Hide();
}

void StickmanController::DoEndLose() {
  if (PlayerState == State::Lose) return;
  SetTrigger("Lose");
  SetAnimSpeed(eng::Random::Range(0.8f, 1.5f));
  SetRootMotion(false);
  PlayerState = State::Lose;
  SetKinematic(true);
}

// Raises the speed factor at once and eases it back to 1 in 0.75 s. A call during a dash starts
// nothing, but once the factor is below 2 it queues one more dive. With an impulse factor of 3,
// for example, InSine passes 2 after 0.5 s, so the last 0.25 s accept the follow-up.
void StickmanController::Dash() {
  if (!Dashing()) {
    _dashFactor = Tweakables::Current().DashImpulseFactor;
    eng::Tweens::ToFloat([this] { return _dashFactor; }, [this](float v) { _dashFactor = v; }, 1.0f, 0.75f)
        .SetEase(eng::Ease::InSine)
        .SetId(&gameObject())
        .OnComplete([this] {
          SetAnimSpeed(MoveSpeed() * 0.25f);
          auto* human = dynamic_cast<HumanController*>(this);
          // A finished race keeps its pose: the end of a dash never walks the winner away.
          const bool over = PlayerState == State::Win || PlayerState == State::Lose;
          // Only a human who is not touching the screen changes here: a queued dive starts, or the
          // racer falls idle unless in a boat or the final dash. With a touch held, the queued
          // dive is dropped.
          if (human && !human->touching() && !over) {
            if (_followUpDive)
              Dash();
            else if (PlayerState != State::Boat && PlayerState != State::FinalDash)
              Idle();
          }
          _followUpDive = false;
        });
    SetTrigger("Dive");
    if (IsHuman()) HapticController::Haptic(eng::HapticType::MediumImpact, 0.0f);
    SetAnimSpeed(MoveSpeed() / 3.0f);
    if (_body) _body->AddForce(eng::Vec3(0, 10, 0), eng::ForceMode::VelocityChange);
    _hopPending = true;
  } else if (_dashFactor < 2.0f) {
    _followUpDive = true;
  }
}

// InExpo keeps the racer slow for most of the 1.75 s: halfway through, the factor is still about
// 0.13, and it climbs steeply at the end. Only Walking multiplies its speed by this factor, so
// boats and the final dash keep their pace.
void StickmanController::Stun() {
  _stunFactor = 0.1f;
  eng::Tweens::ToFloat([this] { return _stunFactor; }, [this](float v) { _stunFactor = v; }, 1.0f, 1.75f)
      .SetEase(eng::Ease::InExpo)
      .SetId(&gameObject())
      .OnComplete([this] { SetAnimSpeed(MoveSpeed() * 0.25f); });
  SetTrigger("Stumble");
  SetAnimSpeed(MoveSpeed() / 3.0f);
}

// [SECTION] notifications

void StickmanController::OnNotEnoughCash() {
  // In the final dash this is the end doors without the money to open them: the racer wins there.
  if (PlayerState == State::FinalDash) DoEndWin();
}

void StickmanController::OnPlay() {
  eng::Tweens::Kill(&gameObject());
  Walk();
}

void StickmanController::Reset() {
  // Killed first, so that no running tween can write over the factors and the pose set below.
  eng::Tweens::Kill(&gameObject());
  _dashFactor = 1.0f;
  _stunFactor = 1.0f;
  _followUpDive = false;
  _hopPending = false;
  transform().SetLocalPosition(eng::Vec3(0.0f));
  transform().SetLocalRotation(eng::kIdentity);
  if (auto* a = animator()) a->transform().SetLocalPositionAndRotation(eng::Vec3(0.0f), eng::kIdentity);
  Idle();
  PlayerState = State::Waiting;
  _turnSpeed = Tweakables::Current().WalkingTurnSpeed;
}

// [SECTION] movement

void StickmanController::Drive(float speed) {
  if (!_body || _body->isKinematic()) return;
  eng::Vec3 v = _body->velocity();
  eng::Vec3 f = transform().forward();
  f.y = 0.0f;
  f = eng::Normalized(f);
  // A dash cancels vertical speed, but only after its hop has lifted the body for one step.
  eng::Vec3 change(-v.x, Dashing() && !_hopPending ? -v.y : 0.0f, -v.z);
  _hopPending = false;
  // Cancelling the old velocity and adding the new one sets the speed in a single step. With
  // velocity (3, -2, 1), forward +z and speed 5, the change is (-3, 0, 4) and the result (0, -2,
  // 5): outside a dash, falling goes on untouched.
  _body->AddForce(change + f * speed, eng::ForceMode::VelocityChange);
}

void StickmanController::FixedUpdate() {
  const TweakablesData& t = Tweakables::Current();
  switch (PlayerState) {
    case State::Walking: Drive(MoveSpeed() * _dashFactor * _stunFactor); break;
    case State::Boat: Drive(MoveSpeed() * t.BoatSpeedFactor * _dashFactor); break;
    case State::FinalDash: Drive(MoveSpeed() * t.EndZoneSpeedFactor * _dashFactor); break;
    default: break;
  }
}

void StickmanController::Update() {
  if (eng::Input::GetKeyDown(eng::KeyCode::Space)) {
    Dash();
    if (IsHuman()) eng::Log::Info("State: {0}", static_cast<int>(PlayerState));
  }
  if (PlayerState != State::Walking && PlayerState != State::Boat && PlayerState != State::FinalDash) return;
  // A zero bearing has no direction: keep the current heading.
  if (glm::length(DesiredBearing) < 1e-5f) return;
  eng::Vec3 f = transform().forward();
  const float current = std::atan2(f.x, f.z) * eng::Mathf::Rad2Deg;
  const float wanted = std::atan2(DesiredBearing.x, DesiredBearing.y) * eng::Mathf::Rad2Deg;
  // A turn speed of 2 allows 180 degrees per second, or 3.6 degrees in a frame of 0.02 s.
  const float maxStep = eng::Time::deltaTime() * 90.0f * _turnSpeed;
  const float heading = eng::Mathf::MoveTowardsAngle(current, wanted, maxStep);
  transform().SetRotation(eng::AngleAxis(heading, eng::Vec3s::up));
}

}  // namespace race
