// Hands out the per-colour visual data by filter id.
#pragma once

#include "race/flow/race_component.h"
#include "race/flow/player_visual_data.h"
#include "race/flow/scene_singleton.h"

#include <memory>
#include <vector>

namespace race {

/// Scene singleton holding the colour assets, indexed by filter id.
class MaterialManager : public SceneSingleton<MaterialManager> {
  RACE_COMPONENT(MaterialManager)
 public:
  std::vector<std::shared_ptr<race::PlayerVisualData>> PlayerVisualData;

  /// The asset at index modulo the count (a negative index counts as 0); nullptr with an error
  /// line when there are none.
  std::shared_ptr<race::PlayerVisualData> GetAtIndex(int index) const;
  /// A uniformly chosen asset.
  std::shared_ptr<race::PlayerVisualData> GetRandomAiMat() const;
};

}  // namespace race
