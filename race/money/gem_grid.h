// The row of gem icons on a racer's board: one icon per pickup's worth of money in the wallet.
#pragma once

#include "race/flow/race_component.h"
#include "engine/core/gameobject.h"

#include <vector>

namespace race {

/// Gem icons shown one per ValueOfGemPickup, up to the number of icons.
class GemGrid : public eng::Behaviour {
  RACE_COMPONENT(GemGrid)
 public:
  /// The icons, in display order.
  std::vector<eng::ObjectRef<eng::GameObject>> Gems;
  /// A grid that is not active never changes.
  bool Active = true;

  /// Hides every gem.
  void Init();
  /// Shows amount / ValueOfGemPickup icons (capped at the icon count); hides from the last one.
  void UpdateGrid(int amount);
  int displayCount() const { return _displayCount; }

 private:
  int _displayCount = 0;
};

}  // namespace race
