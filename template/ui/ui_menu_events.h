// How the template's screens report menu visits. The frame's event manager reports them when it
// also implements this (the event kit's adapter does); otherwise visits go unreported.
#pragma once

#include <string>

namespace tpl {

class CoreGameManager;

class UiMenuEvents {
 public:
  virtual ~UiMenuEvents() = default;
  virtual void SendEnterMenuEvent(const std::string& menuName) = 0;
  virtual void SendExitMenuEvent(const std::string& menuName) = 0;
};

/// The frame's menu reporter, or nullptr.
UiMenuEvents* MenuEventsOf(const CoreGameManager* game);
void SendEnterMenu(const CoreGameManager* game, const std::string& menuName);
void SendExitMenu(const CoreGameManager* game, const std::string& menuName);

}  // namespace tpl
