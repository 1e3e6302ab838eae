// The opponents' controller: chooses where to head (its money, its gate, across the opened
// gate, or a random leg), swerves when it bumps into someone or misses a target, dives now and
// then, and can be sent ahead by boat to catch up with the human.
#pragma once

#include "race/flow/race_component.h"
#include "race/actors/stickman_controller.h"
#include "engine/core/routine.h"

namespace eng {
class Transform;
}

namespace race {

class MoneyPickup;
class Toll;
class Zone;

/// StickmanController of a computer-driven racer.
class AiController : public StickmanController {
  RACE_COMPONENT(AiController)
 public:
  /// What the opponent is heading for.
  enum class TargetType : int32_t { None = 0, Toll = 1, Money = 2, Bridge = 3, Dash = 4, Avoid = 5, Transport = 6 };

  /// Seconds allowed to reach a target before swerving.
  static constexpr float TargetTimeout = 1.0f;

  /// Radius of the pickup search, in world units.
  float _searchRadius = 20.0f;
  /// Editor-set; the search does not use it.
  int TriggerLayerMask = -1;

  /// Sends the opponent past its gate (the roster's catch-up, or -1 from the developer key:
  /// then its filter id - 1); `cheatIndex` x 25 units further along z, so several sent on one
  /// zone entry land apart. Only while Walking or Stumbling.
  void CheatToBoat(int cheatIndex);
  /// How many catch-ups were asked of this opponent since it was set up (taken or not).
  int cheatRequests() const { return cheatRequests_; }

  /// The balance at which an opponent goes to pay a price, for a draw r in [0, 1): a quarter,
  /// half, all or 1.1 x the price, rounded half to even.
  static int BankingStrategyFor(int price, float r);

  /// Chooses what to head for (see TargetType); a random direction when there is nothing.
  void SetTarget();
  /// The current target was reached (or close enough).
  void OnReachedTarget();
  /// A short random swerve; then the same target again, or a fresh choice.
  void TryAvoid(bool tryAgainWithSameTarget);
  /// How far above its feet a pickup may hang and still be taken on foot.
  static constexpr float kReachAbove = 2.5f;
  /// How far behind its zone's entrance a pickup may lie and still be taken (the beach).
  static constexpr float kBehindEntry = 4.0f;

  /// The nearest pickup of this racer's colour or neutral within the search radius that it can
  /// reach (not past its closed gate, not behind its zone, not high above it), or nullptr.
  MoneyPickup* NearestPickup() const;

  void Start() override;
  void Update() override;
  void Reset() override;
  void OnPlay() override;
  void OnPickup() override;
  void OnNotEnoughCash() override;
  void OnTollOpen() override;
  void OnPlayerCollide() override;

  TargetType currentTargetType() const { return _currentTargetType; }
  eng::Transform* target() const { return _target.get(); }
  int bankingStrategy() const { return _bankingStrategy; }
  Toll* toll() const { return _toll.get(); }
  bool reachedTarget() const { return _reachedTarget; }
  float targetChangeTime() const { return _targetChangeTime; }
  bool routinesRunning() const { return _directionCheck.IsRunning() || _dive.IsRunning(); }

 private:
  void OnZoneTrigger(Zone* zone, PersonManager* player);
  bool Reachable(const eng::Vec3& p) const;
  void RandomDirection();
  void HeadAcrossTheGate();
  void StopRoutines();
  eng::Routine DirectionCheck();
  eng::Routine Dive();

  eng::ObjectRef<eng::Transform> _target;
  float _targetChangeTime = 0.0f;
  TargetType _currentTargetType = TargetType::None;
  /// The type a swerve returns to; a swerve during a swerve keeps the first one's.
  TargetType _typeBeforeAvoid = TargetType::None;
  int32_t _bankingStrategy = 50;
  eng::ObjectRef<Toll> _toll;
  static constexpr float kNoZoneEntry = -1e9f;
  /// Where the zone it entered last begins (its entrance trigger), along z.
  float _zoneEntryZ = kNoZoneEntry;
  bool _reachedTarget = false;
  bool _zoneListening = false;
  int cheatRequests_ = 0;
  eng::RoutineHandle _directionCheck;
  eng::RoutineHandle _dive;
};

}  // namespace race
