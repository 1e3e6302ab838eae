/*
 * Stores the game link that Game() returns to derived interface managers.
 */
#include "template/ui/base_ui_manager.h"

#include "template/frame/core_game_manager.h"

namespace tpl {

void BaseUIManager::Init(CoreGameManager* game) { _game = game; }

}  // namespace tpl
