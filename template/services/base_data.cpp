/*
 * Stores the game before loading, so that overrides of the load and the check can use it, and
 * checks only once the data is loaded.
 */
#include "template/services/base_data.h"

namespace tpl {

void BaseData::Init(CoreGameManager* game_) {
  _game = game_;
  LoadFromLocalSave();
  CheckIntegrity();
}

}  // namespace tpl
