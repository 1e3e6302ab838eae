/*
 * Turns touches into states and a bearing for the base controller. A touch starts the round if it
 * is waiting and sets the human walking, holding it steers through the joystick, and lifting it
 * ends in a dash or a stop. The base update runs last, so it sees this frame's bearing, and is
 * skipped once the round is won or lost.
 */
#include "race/actors/human_controller.h"

#include "engine/input/input.h"
#include "engine/physics/rigidbody.h"
#include "race/actors/input_controller.h"
#include "race/actors/joystick_visual.h"
#include "race/actors/person_manager.h"
#include "race/actors/player_arrow.h"
#include "race/flow/game_event_manager.h"
#include "race/money/player_wallet.h"

namespace race {

RACE_COMPONENT_DEFINE(HumanController)

namespace {
// Fixes the forward part before normalizing, so steering only tilts the course: a bearing of (1,
// 0) with y 0.75 becomes (0.8, 0.6), and a zero bearing runs straight ahead.
eng::Vec2 Forward(eng::Vec2 v, float y) {
  v.y = y;
  return eng::Normalized(v);
}
}  // namespace

void HumanController::Update() {
  if (eng::Input::GetKeyDown(eng::KeyCode::C) || eng::Input::GetKeyDown(eng::KeyCode::W)) {
    transform().SetPosition(eng::Vec3(0, 0, eng::Input::GetKeyDown(eng::KeyCode::C) ? 260.0f : 390.0f));
    if (Manager && Manager->PlayerArrow) Manager->PlayerArrow->Hide();
  }
  // On the result screen touches belong to the panels: the human keeps its pose.
  const bool over = PlayerState == State::Win || PlayerState == State::Lose;
  const bool began = InputController::NonUiTouchStart();
  if (PlayerState == State::Waiting && began) GameEventManager::Play();

  if (began) {
    if (!over && PlayerState != State::Boat && PlayerState != State::FinalDash) Walk();
    _touching = true;
  }
  // Letting go at a toll with money left stands still instead of dashing; with an empty wallet it
  // dashes there too.
  if (InputController::TouchEnd()) {
    if (_touching && PlayerState == State::Walking) {
      PlayerWallet* w = Manager ? Manager->PlayerWallet.get() : nullptr;
      if (w && w->AtToll() && w->Balance() > 0)
        Idle();
      else
        Dash();
    }
    _touching = false;
  } else if (_touching) {
    JoystickVisual* joystick = JoystickVisual::Instance();
    eng::Vec2 bearing = joystick ? joystick->SetPosition(InputController::Position(), began) : eng::Vec2(0);
    if (PlayerState == State::FinalDash)
      bearing = Forward(bearing, 1.0f);
    else if (PlayerState == State::Boat)
      bearing = Forward(bearing, 0.75f);
    DesiredBearing = bearing;
    if (!over) StickmanController::Update();
    return;
  }
  // Without a touch the boat and the final dash go straight on; other states keep the last
  // bearing.
  if (PlayerState == State::Boat || PlayerState == State::FinalDash) DesiredBearing = eng::Vec2(0, 1);
  if (!over) StickmanController::Update();
}

}  // namespace race
