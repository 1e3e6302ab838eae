#include "template/services/table_records.h"

#include "engine/platform/platform.h"
#include "template/frame/core_game_manager.h"
#include "template/services/core_data.h"
#include "template/services/options.h"

namespace tpl {

void SpecialEffectInfos::Init(CoreGameManager*) {}

}  // namespace tpl
