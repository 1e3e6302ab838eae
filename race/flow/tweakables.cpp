/*
 * Hands out the scene's tuning by reference, falling back to one shared set of defaults when there
 * is no scene instance or asset.
 */
#include "race/flow/tweakables.h"

#include "engine/core/log.h"
#include "race/flow/game_event_manager.h"

namespace race {

TweakablesData& Tweakables::Current() {
  if (Tweakables* t = Instance(); t && t->Data) return *t->Data;
  static TweakablesData defaults;
  // Stays set for the whole process, so repeated misses log one line.
  static bool warned = false;
  if (!warned) {
    warned = true;
    eng::Log::Error("Tweakables: no tuning asset in the scene, using the defaults");
  }
  return defaults;
}

void Tweakables::Awake() {
  GameEventManager::OnReset.Subscribe(this, [this] { OnReset(); });
}

}  // namespace race

namespace race {
RACE_COMPONENT_DEFINE(Tweakables)
}  // namespace race
