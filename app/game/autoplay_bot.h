// The autoplay bot: steers the human like a player would, through touches fed to the input
// (hold and drag to walk, lift to dash or to stop and pay), and closes the result panels with a tap.
#pragma once

#include "engine/core/gameobject.h"
#include "engine/core/random.h"

#include <string>
#include <vector>

namespace race {
class FailPanel;
class SuccessPanel;
class MoneyPickup;
class PersonManager;
class Toll;
}  // namespace race

/// What one race looked like.
struct AutoplayRaceRecord {
  int level = 0;  // 1-based, as shown
  std::string winner;
  bool humanWon = false;
  int humanPlace = 0;
  double raceSeconds = 0;
  int moneyCollected = 0;
  int coinsBanked = 0;
  bool finished = false;
  /// How well the bot played it, in [0, 1].
  float skill = 0;
};

/// Scene component driving the human; one race after another until told to stop.
class AutoplayBot final : public eng::Behaviour {
  ENGINE_COMPONENT(AutoplayBot)
 public:
  /// Seed of the bot's own draws (its skill per race), apart from the game's random sequence.
  void Seed(uint32_t seed) {
    // Neighbouring seeds start xorshift on neighbouring states: spread them and warm it up.
    rng_.Seed((seed * 2654435761u) ^ 0x9e3779b9u);
    for (int i = 0; i < 16; ++i) rng_.Next();
  }
  /// Skills for the next races, in order, instead of drawn ones (tests pick a win and a loss).
  std::vector<float> plannedSkills;
  /// Game seconds a race may take before it counts as stuck.
  double raceTimeLimit = 300.0;

  void Awake() override;
  void Update() override;

  /// Races whose panel has been closed (and, after a win, whose coins were banked).
  const std::vector<AutoplayRaceRecord>& records() const { return records_; }
  /// The race running now (not yet in records()).
  const AutoplayRaceRecord& current() const { return current_; }
  /// A race ran past the time limit.
  bool stuck() const { return stuck_; }
  /// Which race (1-based) ran past it, or 0.
  int stuckRace() const { return stuckRace_; }
  /// How skilled the bot plays this race, in [0, 1].
  float skill() const { return skill_; }

 private:
  enum class Phase { Idle, Racing, Finished };
  void StartRace();
  void Steer(race::PersonManager& human);
  bool ClosePanels();
  void Touch(bool down, eng::Vec2 position);
  void Aim(eng::Vec2 bearing);
  bool PickTarget(race::PersonManager& human, eng::Vec3& out);
  void OnWinner(race::PersonManager* winner);

  Phase phase_ = Phase::Idle;
  bool touching_ = false;
  eng::Vec2 touchStart_{0};
  float skill_ = 0.5f;
  int extraPickups_ = 0;
  double raceStart_ = 0;
  double lastDash_ = 0;
  double releaseUntil_ = 0;
  bool hesitating_ = false;
  double tapAt_ = -1;
  eng::Vec2 tapPos_{0};
  eng::ObjectRef<race::Toll> riddenToll_;
  eng::ObjectRef<race::Toll> boardingToll_;
  eng::Vec3 lastPos_{0};
  double lastProgressTime_ = 0;
  float wander_ = 0;
  float zoneFloor_ = -1e9f;
  bool zoneEntered_ = false;
  eng::ObjectRef<race::MoneyPickup> chased_;
  double chasedSince_ = 0;
  std::vector<race::MoneyPickup*> ignored_;
  std::vector<eng::ObjectRef<race::MoneyPickup>> pickups_;
  double pickupsFoundAt_ = -1e9;
  eng::ObjectRef<race::SuccessPanel> success_;
  eng::ObjectRef<race::FailPanel> fail_;
  int coinsBefore_ = 0;
  bool stuck_ = false;
  int stuckRace_ = 0;
  /// The race of this level has started (OnPlay since the last reset).
  bool played_ = false;
  double panelTappedAt_ = -1;
  // When the shown panel's button became usable, and how long the bot reads the panel first.
  double buttonReadySince_ = -1;
  static constexpr double kReadingSeconds = 1.0;
  AutoplayRaceRecord current_;
  std::vector<AutoplayRaceRecord> records_;
  eng::Random::Generator rng_{7};
};
