/*
 * Creates the pool behind each effect record and gives access to the whole effect table.
 */
#include "template/services/table_records.h"

#include "engine/platform/platform.h"
#include "template/frame/core_game_manager.h"
#include "template/services/core_data.h"
#include "template/services/options.h"
#include "template/services/pool.h"
#include "template/services/special_effect_manager.h"

namespace tpl {

void SpecialEffectInfos::Init(CoreGameManager* game) {
  // An existing pool is kept, so calling this again is harmless. The template must be set
  // beforehand, or no pool is made.
  if (nbPooled <= 0 || !effect || pool) return;
  // Under the effect manager's pools object; without one, under the effects root.
  eng::Transform* parent = game && game->CoreData ? game->CoreData->rootSpecialEffects.get() : nullptr;
  if (game && game->EffectManager && game->EffectManager->objAllFXPools)
    parent = &game->EffectManager->objAllFXPools->transform();
  pool = Pool::Create(Name(), nbPooled, effect.get(), true, parent);
}

const std::vector<SpecialEffectInfos>& SpecialEffectInfos::GetAllSpecialEffects() {
  // A static empty list, so the returned reference stays valid without core data.
  static const std::vector<SpecialEffectInfos> none;
  CoreData* data = CoreData::Instance();
  return data ? data->allSFXInfos : none;
}

}  // namespace tpl
