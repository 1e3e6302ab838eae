#include "template/services/table_records.h"

#include "engine/platform/platform.h"
#include "template/frame/core_game_manager.h"
#include "template/services/core_data.h"
#include "template/services/options.h"
#include "template/services/pool.h"

namespace tpl {

void SpecialEffectInfos::Init(CoreGameManager* game) {
  if (nbPooled <= 0 || !effect || pool) return;
  eng::Transform* parent = game && game->CoreData ? game->CoreData->rootSpecialEffects.get() : nullptr;
  pool = Pool::Create(Name(), nbPooled, effect.get(), true, parent);
}

}  // namespace tpl
