// Moves one racer's body: its state, the capped turn towards a bearing, the speed set on every
// physics step, dash, stun, boat, final dash and the end poses, and the animation of each.
#pragma once

#include "race/flow/race_component.h"
#include "engine/core/gameobject.h"
#include "engine/core/math.h"

namespace eng {
class Rigidbody;
class Animator;
}  // namespace eng

namespace race {

class PersonManager;

/// Base controller of a racer's body; the human's and the opponents' controllers derive from it.
class StickmanController : public eng::Behaviour {
  RACE_COMPONENT(StickmanController)
 public:
  enum class State : int32_t { Waiting = 0, Walking = 1, Stumbling = 2, Idle = 3, Boat = 4, FinalDash = 5, Win = 6, Lose = 7 };

  /// The wanted heading in the ground plane: x = world x, y = world z.
  eng::Vec2 DesiredBearing{0, 1};
  State PlayerState = State::Waiting;
  eng::ObjectRef<PersonManager> Manager;

  /// Called once by the racer's PersonManager; ends in Waiting.
  void Init(PersonManager* personManager);

  void Walk();
  void Idle();
  void Trip();
  void DriveBoat();
  void DoFinalDash();
  void DoEndWin();
  void DoEndLose();
  void Dash();
  void Stun();
  void ExitBoat(bool isWinZone);

  virtual void Reset();
  virtual void OnPlay();
  virtual void OnPickup() {}
  virtual void OnNotEnoughCash();
  virtual void OnTollOpen() {}
  virtual void OnPlayerCollide() {}

  void FixedUpdate() override;
  void Update() override;

  /// PlayerBaseSpeed for the human, AiBaseSpeed for an opponent, read anew at each use.
  float MoveSpeed() const;
  bool Dashing() const { return _dashFactor > 1.0f; }
  bool IsHuman() const;
  float dashFactor() const { return _dashFactor; }
  float stunFactor() const { return _stunFactor; }
  float turnSpeed() const { return _turnSpeed; }
  eng::Rigidbody* body() const;

 protected:
  eng::Animator* animator() const;
  void SetTrigger(const char* name);
  void ResetTrigger(const char* name);
  void SetAnimSpeed(float speed);
  void SetRootMotion(bool on);
  void SetKinematic(bool on);
  /// Velocity change that makes the horizontal speed exactly `speed` along the body's forward.
  void Drive(float speed);

  float _dashFactor = 1.0f;
  float _stunFactor = 1.0f;
  float _turnSpeed = 2.0f;
  bool _followUpDive = false;
  /// A dash's upward push waiting for the physics step that lifts the body.
  bool _hopPending = false;
  eng::ObjectRef<eng::Rigidbody> _body;
};

}  // namespace race
