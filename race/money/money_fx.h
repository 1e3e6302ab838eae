// Money feedback in the world: items flying from a racer to its gate. The flying diamonds and
// bursts are built with the money feedback; here the transfers are counted.
#pragma once

#include "race/flow/scene_singleton.h"

#include <memory>

namespace race {

struct PlayerVisualData;

/// Scene singleton of the money effects.
class MoneyFx : public SceneSingleton<MoneyFx> {
  RACE_COMPONENT(MoneyFx)
 public:
  /// `count` money items fly from `from` to `to` in the racer's colour.
  void Transfer(int count, const eng::Vec3& from, const eng::Vec3& to, const std::shared_ptr<PlayerVisualData>& data);
  int transfers() const { return transfers_; }

 private:
  int transfers_ = 0;
};

}  // namespace race
