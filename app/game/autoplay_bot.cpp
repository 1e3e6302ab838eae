#include "app/game/autoplay_bot.h"

#include "engine/core/screen.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/ui/ui.h"
#include "race/actors/human_controller.h"
#include "race/actors/person_manager.h"
#include "race/actors/player_boat.h"
#include "race/flow/game_event_manager.h"
#include "race/flow/player_tracker.h"
#include "race/flow/session_info.h"
#include "race/flow/zone.h"
#include "race/money/money_pickup.h"
#include "race/money/player_wallet.h"
#include "race/money/zone_toll.h"
#include "race/screens/result_panels.h"

#include <algorithm>
#include <cstdlib>
#include <cmath>
#include <limits>

using State = race::StickmanController::State;

namespace {
// The drag stays inside the joystick's ring, so the ring never follows the finger. It is given
// for a 960-pixel-high screen and scaled with the screen, so the joystick reads the same drag at
// any window size and a seeded race plays the same in a window as headless.
constexpr float kDragPixels = 40.0f;
float DragPixels() { return kDragPixels * static_cast<float>(std::max(eng::Screen::height(), 1)) / 960.0f; }

eng::Vec2 Flat(const eng::Vec3& v) { return {v.x, v.z}; }
double Now() { return eng::Time::timeAsDouble(); }
}  // namespace

void AutoplayBot::Awake() {
  race::GameEventManager::OnPlay.Subscribe(this, [this] {
    raceStart_ = Now();
    played_ = true;
    current_ = {};
    current_.level = race::SessionInfo::Instance().LevelNumber + 1;
    coinsBefore_ = race::SessionInfo::Instance().PlayerData.Coins;
  });
  race::Zone::OnZoneTrigger.Subscribe(this, [this](race::Zone*, race::PersonManager* p) {
    if (p && p->IsHuman()) zoneEntered_ = true;
  });
  race::GameEventManager::OnSomeoneWon.Subscribe(this, [this](race::PersonManager* w) { OnWinner(w); });
  race::GameEventManager::OnResult.Subscribe(this, [this](bool won) {
    current_.humanWon = won;
    current_.skill = skill_;
    current_.finished = true;
    current_.raceSeconds = Now() - raceStart_;
    phase_ = Phase::Finished;
  });
  // A reset ends the cycle of a race: its panel is closed and its coins are banked.
  race::GameEventManager::OnReset.Subscribe(this, [this] {
    if (phase_ != Phase::Finished) return;
    current_.coinsBanked = race::SessionInfo::Instance().PlayerData.Coins - coinsBefore_;
    records_.push_back(current_);
    phase_ = Phase::Idle;
    played_ = false;
    panelTappedAt_ = -1;
  });
}

void AutoplayBot::OnWinner(race::PersonManager* winner) {
  race::PlayerTracker* tracker = race::PlayerTracker::Instance();
  race::PersonManager* human = tracker ? tracker->HumanPlayer() : nullptr;
  current_.winner = winner ? (winner->Name.empty() ? "racer " + std::to_string(winner->FilterId) : winner->Name) : "?";
  // Places by how far along the course each racer got, the winner first.
  int place = 1;
  if (human && winner != human && tracker) {
    place = 2;
    for (auto& p : tracker->Players)
      if (p && p.get() != human && p.get() != winner && p->PlayerPosition().z > human->PlayerPosition().z) ++place;
  }
  current_.humanPlace = place;
}

void AutoplayBot::Touch(bool down, eng::Vec2 position) {
  if (down && !touching_) {
    eng::Input::QueueTouch(0, eng::TouchPhase::Began, position);
    touchStart_ = position;
  } else if (down) {
    eng::Input::QueueTouch(0, eng::TouchPhase::Moved, position);
  } else if (touching_) {
    eng::Input::QueueTouch(0, eng::TouchPhase::Ended, position);
  }
  touching_ = down;
}

void AutoplayBot::Aim(eng::Vec2 bearing) {
  const eng::Vec2 centre(eng::Screen::width() * 0.5f, eng::Screen::height() * 0.45f);
  if (!touching_) {
    Touch(true, centre);
    return;
  }
  Touch(true, touchStart_ + eng::Normalized(bearing) * DragPixels());
}

void AutoplayBot::StartRace() {
  skill_ = rng_.Value();
  if (!plannedSkills.empty()) {
    skill_ = plannedSkills.front();
    plannedSkills.erase(plannedSkills.begin());
  }
  // A less skilled bot dawdles for money it does not need and never dashes.
  extraPickups_ = static_cast<int>(std::lround((1.0f - skill_) * (1.0f - skill_) * 24.0f));
  riddenToll_ = nullptr;
  boardingToll_ = nullptr;
  zoneFloor_ = -1e9f;
  zoneEntered_ = false;
  ignored_.clear();
  chased_ = nullptr;
  lastProgressTime_ = Now();
  // Timed from its own start: the first touch (OnPlay) starts the clock again.
  if (!played_) raceStart_ = Now();
  phase_ = Phase::Racing;
}

bool AutoplayBot::ClosePanels() {
  // A tap is a press in one frame and a release in the next, where a finger would lift.
  if (tapAt_ >= 0) {
    Touch(false, tapPos_);
    tapAt_ = -1;
    return true;
  }
  // Looked up once: a scene-wide search every frame would cost more than the race itself.
  if (!success_) success_ = eng::FindObjectOfType<race::SuccessPanel>(true);
  if (!fail_) fail_ = eng::FindObjectOfType<race::FailPanel>(true);
  eng::ui::Button* button = nullptr;
  if (success_ && success_->shown()) button = success_->PlayAgainButton.get();
  if (fail_ && fail_->shown()) button = fail_->PlayAgainFailButton.get();
  if (!button || !button->IsInteractable() || !button->gameObject().activeInHierarchy()) {
    buttonReadySince_ = -1;
    return false;
  }
  // A player reads the panel before tapping its button.
  if (buttonReadySince_ < 0) buttonReadySince_ = Now();
  if (Now() - buttonReadySince_ < kReadingSeconds) return false;
  // One tap per panel: a second one while it fades out would land on the course and start the
  // next race before the bot is ready for it. A tap that went unheard is repeated after a while.
  if (panelTappedAt_ >= 0 && Now() - panelTappedAt_ < 3.0) return false;
  panelTappedAt_ = Now();
  auto* rt = button->GetComponent<eng::ui::RectTransform>();
  if (!rt) return false;
  eng::ui::LayoutChain(*rt);
  tapPos_ = eng::ui::ScreenPositionOf(*rt) + eng::Vec2(0, 4);
  Touch(false, tapPos_);
  touching_ = false;
  eng::Input::QueueTouch(0, eng::TouchPhase::Began, tapPos_);
  touching_ = true;
  tapAt_ = Now();
  return true;
}

bool AutoplayBot::PickTarget(race::PersonManager& human, eng::Vec3& out) {
  const eng::Vec3 me = human.PlayerPosition();
  // Until it enters a zone this race, the toll it knows is last race's.
  race::Toll* toll = zoneEntered_ ? human.toll() : nullptr;
  race::PlayerWallet* wallet = human.PlayerWallet.get();
  const int balance = wallet ? wallet->Balance() : 0;

  if (toll && !toll->IsOpen()) {
    const int want = toll->RemainingPrice() + extraPickups_ * 5;
    if (balance >= want || (balance >= toll->RemainingPrice() && Now() - raceStart_ > 120.0)) {
      out = toll->AiTarget ? toll->AiTarget->transform().position() : toll->transform().position();
      return true;
    }
    // The nearest money of its colour (or neutral) on this side of the gate.
    race::Zone* zone = nullptr;
    if (auto* tracker = race::PlayerTracker::Instance())
      for (auto& [who, z] : tracker->PlayerZoneGps())
        if (who.get() == &human) zone = z.get();
    race::MoneyPickup* best = nullptr;
    float bestD = std::numeric_limits<float>::max();
    if (Now() - pickupsFoundAt_ > 1.0 || pickups_.empty()) {
      pickups_.clear();
      for (race::MoneyPickup* p : eng::FindObjectsOfType<race::MoneyPickup>(true)) pickups_.push_back(p);
      pickupsFoundAt_ = Now();
    }
    // Asked of every pickup every frame: the cheap tests of the pickup itself go first.
    const float gateZ = toll->transform().position().z - 0.5f;
    for (auto& ref : pickups_) {
      race::MoneyPickup* p = ref.get();
      if (!p || !p->collectable() || !p->isActiveAndEnabled()) continue;
      if (p->FilterId() != human.FilterId && p->FilterId() != -1) continue;
      const eng::Vec3 at = p->transform().position();
      if (at.z > gateZ || at.z < zoneFloor_) continue;
      if (zone && p->currentZone() && p->currentZone() != zone) continue;
      if (std::find(ignored_.begin(), ignored_.end(), p) != ignored_.end()) continue;
      const float d = glm::length(Flat(at - me)) + std::fabs(at.z - me.z) * 0.2f;
      if (d < bestD) bestD = d, best = p;
    }
    if (best) {
      // A pickup it cannot reach (behind a wall, over a ramp) is given up after a while.
      if (chased_.get() != best) {
        chased_ = best;
        chasedSince_ = Now();
      } else if (Now() - chasedSince_ > 4.0) {
        ignored_.push_back(best);
        chased_ = nullptr;
      }
      out = best->transform().position();
      return true;
    }
    out = toll->AiTarget ? toll->AiTarget->transform().position() : toll->transform().position();
    return true;
  }
  if (toll && riddenToll_.get() != toll) {
    // A hesitant player (about a third of the races) looks around a long while before it
    // takes its boat, and so usually loses.
    if (boardingToll_.get() != toll && skill_ < 0.35f) {
      releaseUntil_ = Now() + 30.0;
      hesitating_ = true;
    }
    // Through the open gate and into the boat waiting behind it.
    auto* zoneToll = dynamic_cast<race::ZoneToll*>(toll);
    if (zoneToll && zoneToll->PlayerBoat) {
      boardingToll_ = toll;
      const eng::Vec3 gate = toll->transform().position();
      if (me.z < gate.z + 0.5f && toll->OtherSide) {
        out = toll->OtherSide->transform().position();
        return true;
      }
      out = zoneToll->PlayerBoat->transform().position();
      return true;
    }
  }
  out = me + eng::Vec3(0, 0, 20);
  return true;
}

void AutoplayBot::Steer(race::PersonManager& human) {
  race::StickmanController* c = human.StickmanController.get();
  if (!c) return;
  const State s = c->PlayerState;
  if (s == State::Boat) {
    if (boardingToll_) riddenToll_ = boardingToll_;
    zoneFloor_ = human.PlayerPosition().z;
    Aim(eng::Vec2(0, 1));
    return;
  }
  if (s == State::FinalDash || s == State::Stumbling) {
    Aim(eng::Vec2(0, 1));
    return;
  }
  if (s == State::Win || s == State::Lose) {
    Touch(false, touchStart_);
    return;
  }
  if (Now() < releaseUntil_) {
    // Lifting the finger dashes, and a stickman never stops on its own: the hesitant player
    // runs circles instead.
    if (Now() > releaseUntil_ - 1.0 || hesitating_ == false) {
      Touch(false, touchStart_);
      return;
    }
    const float a = static_cast<float>(Now()) * 2.5f;
    Aim(eng::Vec2(std::cos(a), std::sin(a)));
    return;
  }
  hesitating_ = false;
  race::PlayerWallet* wallet = human.PlayerWallet.get();
  race::Toll* toll = zoneEntered_ ? human.toll() : nullptr;
  // Standing in its own gate with money: lift the finger and let it pay.
  if (wallet && wallet->AtToll() && toll && !toll->IsOpen() && wallet->Balance() > 0) {
    if (s == State::Walking) Touch(false, touchStart_);
    return;
  }
  eng::Vec3 target;
  if (!PickTarget(human, target)) return;
  const eng::Vec3 me = human.PlayerPosition();
  eng::Vec2 bearing = Flat(target - me);
  // No progress for a while (a wall, another racer): swerve for a moment.
  if (glm::length(Flat(me - lastPos_)) > 0.5f) {
    lastPos_ = me;
    lastProgressTime_ = Now();
  } else if (Now() - lastProgressTime_ > 1.5) {
    wander_ = (rng_.Value() - 0.5f) * 3.0f;
    lastProgressTime_ = Now();
  }
  if (std::fabs(wander_) > 0.05f) {
    bearing = glm::vec2(std::cos(wander_) * bearing.x - std::sin(wander_) * bearing.y,
                        std::sin(wander_) * bearing.x + std::cos(wander_) * bearing.y);
    wander_ *= 0.97f;
  }
  if (glm::length(bearing) < 1e-3f) bearing = eng::Vec2(0, 1);
  Aim(bearing);
  // A skilled player dashes now and then on open ground (a lift of the finger while walking).
  if (skill_ > 0.45f && s == State::Walking && Now() - lastDash_ > 2.5 - skill_ && !(wallet && wallet->AtToll()) &&
      glm::length(Flat(target - me)) > 6.0f) {
    lastDash_ = Now();
    releaseUntil_ = Now() + 0.05;
    hesitating_ = false;
    Touch(false, touchStart_);
  }
}

void AutoplayBot::Update() {
  if (ClosePanels()) return;
  race::PlayerTracker* tracker = race::PlayerTracker::Instance();
  race::PersonManager* human = tracker ? tracker->HumanPlayer() : nullptr;
  if (!human || !human->StickmanController) return;
  if (phase_ == Phase::Finished) return;
  if (phase_ == Phase::Idle) {
    // The level is set up again (Waiting), or the race has started anyway: play it.
    if (human->StickmanController->PlayerState != State::Waiting && !played_) return;
    StartRace();
  }
  if (Now() - raceStart_ > raceTimeLimit && !stuck_) {
    stuck_ = true;
    stuckRace_ = static_cast<int>(records_.size()) + 1;
  }
  Steer(*human);
  static const bool trace = std::getenv("AUTOPLAY_TRACE") != nullptr;
  if (trace && eng::Time::frameCount() % 60 == 0) {
    race::Toll* t = human->toll();
    const eng::Vec3 p = human->PlayerPosition();
    std::fprintf(stderr, "trace t=%.0f state=%d pos=(%.1f,%.1f) bal=%d toll=%s price=%d open=%d attoll=%d touch=%d\n",
                 Now() - raceStart_, static_cast<int>(human->StickmanController->PlayerState), p.x, p.z,
                 human->PlayerWallet ? human->PlayerWallet->Balance() : -1, t ? t->gameObject().name().c_str() : "-",
                 t ? t->RemainingPrice() : -1, t ? t->IsOpen() : -1, human->PlayerWallet && human->PlayerWallet->AtToll(),
                 touching_);
  }
}
