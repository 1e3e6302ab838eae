/*
 * Turns key presses and round events into calls on one necklace, and does nothing while that
 * reference is empty. Single presses are read in Update; held arrows are read in FixedUpdate,
 * because they move the clasps' physics bodies by a fixed time step.
 */
#include "prototypes/necklace/necklace_keys.h"

#include "engine/input/input.h"
#include "prototypes/necklace/necklace.h"
#include "prototypes/prototype_round.h"
#include "race/flow/game_event_manager.h"

namespace proto {

using eng::Input::GetKey;
using eng::Input::GetKeyDown;
using eng::KeyCode;

void NecklaceKeys::Awake() {
  // The result's value is ignored, so a win and a loss both walk the string to the neck.
  PrototypeRound::OnResult.Subscribe(this, [this](bool) {
    if (Necklace) Necklace->ToNeck();
  });
  race::GameEventManager::OnReset.Subscribe(this, [this] {
    if (Necklace) Necklace->ToWork();
  });
}

void NecklaceKeys::Start() {
  if (Necklace) Necklace->ToWork();
}

void NecklaceKeys::Update() {
  // The member named Necklace hides the class, hence the proto:: in front.
  proto::Necklace* n = Necklace.get();
  if (!n) return;
  if (GetKeyDown(KeyCode::B)) n->AddRight();
  if (GetKeyDown(KeyCode::N)) n->RemoveRight();
  if (GetKeyDown(KeyCode::K)) n->ToNeck();
  if (GetKeyDown(KeyCode::C)) n->CleanUpAfterChange();
  if (GetKeyDown(KeyCode::J)) n->AdjustClaspPosition();
}

void NecklaceKeys::FixedUpdate() {
  proto::Necklace* n = Necklace.get();
  if (!n) return;
  eng::Vec3 d(0.0f);
  if (GetKey(KeyCode::LeftArrow)) d.x -= 1;
  if (GetKey(KeyCode::RightArrow)) d.x += 1;
  if (GetKey(KeyCode::UpArrow)) d.y += 1;
  if (GetKey(KeyCode::DownArrow)) d.y -= 1;
  if (d != eng::Vec3(0.0f)) n->MoveClasps(d);
}

}  // namespace proto
