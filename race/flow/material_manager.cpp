/*
 * Hands out shared colour assets by wrapped index or at random, with null and a logged error when
 * there are none.
 */
#include "race/flow/material_manager.h"

#include "engine/core/log.h"
#include "engine/core/random.h"

namespace race {

std::shared_ptr<race::PlayerVisualData> MaterialManager::GetAtIndex(int index) const {
  if (PlayerVisualData.empty()) {
    eng::Log::Error("MaterialManager: no colour assets");
    return nullptr;
  }
  // Must precede the cast, which would turn a negative into a huge index. With 4 assets, -3 gives
  // 0 and 5 gives 1.
  if (index < 0) index = 0;
  return PlayerVisualData[static_cast<size_t>(index) % PlayerVisualData.size()];
}

std::shared_ptr<race::PlayerVisualData> MaterialManager::GetRandomAiMat() const {
  if (PlayerVisualData.empty()) return GetAtIndex(0);
  return PlayerVisualData[static_cast<size_t>(eng::Random::Range(0, static_cast<int>(PlayerVisualData.size())))];
}

}  // namespace race

namespace race {
RACE_COMPONENT_DEFINE(MaterialManager)
}  // namespace race
