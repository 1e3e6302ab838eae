// The game's own interface manager plugs into the template's through this base.
#pragma once

#include "engine/core/component.h"
#include "engine/core/object.h"

namespace tpl {

class CoreGameManager;

/// Every operation does nothing unless said; a game overrides what its screens need.
class BaseUIManager : public eng::Behaviour {
 public:
  /// Stores the game.
  virtual void Init(CoreGameManager* game);
  virtual void Reset() {}
  virtual void DoUpdate() {}
  virtual void UpdateInGameUIVisibility() {}
  /// Whether the game shows a start screen of its own (true by default).
  virtual bool ShowStartScreen() { return true; }
  virtual void OnClickPlay_TitleScreen() {}
  virtual void HideDeathScreen() {}
  virtual void OnToggleNotificationTop(bool isActive) { (void)isActive; }

  CoreGameManager* Game() const { return _game.get(); }

 protected:
  eng::ObjectRef<CoreGameManager> _game;
};

}  // namespace tpl
