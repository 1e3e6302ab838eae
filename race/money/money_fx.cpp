#include "race/money/money_fx.h"

namespace race {

RACE_COMPONENT_DEFINE(MoneyFx)

void MoneyFx::Transfer(int count, const eng::Vec3&, const eng::Vec3&, const std::shared_ptr<PlayerVisualData>&) {
  transfers_ += count;
}

}  // namespace race
