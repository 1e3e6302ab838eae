/*
 * Polls both keys every frame: the result key raises the prototype's own event, the reset key
 * calls the race's hub, and one frame may do both.
 */
#include "prototypes/round_keys.h"

#include "engine/core/log.h"
#include "prototypes/prototype_round.h"
#include "race/flow/game_event_manager.h"

namespace proto {

eng::Event<bool> PrototypeRound::OnResult;

void RoundKeys::Update() {
  if (eng::Input::GetKeyDown(ResultKey)) {
    eng::Log::Info("Prototype: result announced");
    PrototypeRound::AnnounceResult(true);
  }
  if (eng::Input::GetKeyDown(ResetKey)) {
    eng::Log::Info("Prototype: reset");
    race::GameEventManager::Reset();
  }
}

}  // namespace proto
