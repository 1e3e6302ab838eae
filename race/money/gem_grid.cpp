/*
 * Shows a wallet amount as a run of icons, switching only those that differ from the last call.
 * The icons before _displayCount are the shown ones.
 */
#include "race/money/gem_grid.h"

#include "race/flow/tweakables.h"

namespace race {

RACE_COMPONENT_DEFINE(GemGrid)

void GemGrid::Init() {
  for (auto& g : Gems)
    if (g) g->SetActive(false);
  _displayCount = 0;
}

void GemGrid::UpdateGrid(int amount) {
  if (!Active) return;
  const int v = Tweakables::Current().ValueOfGemPickup;
  // Division drops the remainder: at 5 per gem, 23 gives 4 icons, and a fall to 12 hides indexes 3
  // and 2.
  const int target = v > 0 ? amount / v : 0;
  const int count = static_cast<int>(Gems.size());
  while (_displayCount < target && _displayCount < count) {
    if (auto& g = Gems[static_cast<size_t>(_displayCount)]) g->SetActive(true);
    ++_displayCount;
  }
  while (_displayCount > target && _displayCount > 0) {
    --_displayCount;
    if (auto& g = Gems[static_cast<size_t>(_displayCount)]) g->SetActive(false);
  }
}

}  // namespace race
