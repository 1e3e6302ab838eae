/*
 * Writes the current level number into the label at start and again after each reset.
 */
#include "race/screens/level_gauge.h"

#include "engine/ui/ui.h"
#include "race/flow/game_event_manager.h"
#include "race/flow/session_info.h"

#include <fmt/format.h>

namespace race {

RACE_COMPONENT_DEFINE(LevelGauge)

void LevelGauge::Awake() {
  GameEventManager::OnAfterReset.Subscribe(this, [this] { OnAfterReset(); });
}

void LevelGauge::Start() { OnAfterReset(); }

void LevelGauge::OnAfterReset() {
  // LevelNumber counts from 0, so 0 is shown as "LEVEL 1".
  if (LevelText) LevelText->text = fmt::format("LEVEL {0}", SessionInfo::Instance().LevelNumber + 1);
}

}  // namespace race
