/*
 * Checks at run time whether the game's event manager can also report menu visits and forwards
 * them to it; without a game or that interface, both sends do nothing.
 */
#include "template/ui/ui_menu_events.h"

#include "template/frame/core_game_manager.h"

namespace tpl {

UiMenuEvents* MenuEventsOf(const CoreGameManager* game) {
  if (!game) return nullptr;
  return dynamic_cast<UiMenuEvents*>(game->EventManager());
}

void SendEnterMenu(const CoreGameManager* game, const std::string& menuName) {
  if (auto* events = MenuEventsOf(game)) events->SendEnterMenuEvent(menuName);
}

void SendExitMenu(const CoreGameManager* game, const std::string& menuName) {
  if (auto* events = MenuEventsOf(game)) events->SendExitMenuEvent(menuName);
}

}  // namespace tpl
