// How the template's parts report generic actions (the simulated ad's request and view). The
// frame's event manager reports them when it also implements this (the event kit's adapter does);
// otherwise they go unreported.
#pragma once

#include <string>

namespace tpl {

class CoreGameManager;

class GenericActionEvents {
 public:
  virtual ~GenericActionEvents() = default;
  /// A generic action with no value (sent as a JSON null).
  virtual void SendGenericActionEvent(const std::string& action) = 0;
};

/// The frame's generic action reporter, or nullptr.
GenericActionEvents* GenericActionEventsOf(const CoreGameManager* game);
void SendGenericAction(const CoreGameManager* game, const std::string& action);

}  // namespace tpl
