/*
 * Finds the action reporter by a dynamic_cast on the frame's event manager; without a game, a
 * manager or that interface, the action is dropped.
 */
#include "template/frame/generic_action_events.h"

#include "template/frame/core_game_manager.h"

namespace tpl {

GenericActionEvents* GenericActionEventsOf(const CoreGameManager* game) {
  if (!game) return nullptr;
  return dynamic_cast<GenericActionEvents*>(game->EventManager());
}

void SendGenericAction(const CoreGameManager* game, const std::string& action) {
  if (auto* events = GenericActionEventsOf(game)) events->SendGenericActionEvent(action);
}

}  // namespace tpl
