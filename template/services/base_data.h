// Small bases of the template's data holders.
#pragma once

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "template/frame/core_game_manager.h"

namespace tpl {

class CoreGameManager;

/// Settings records of the template (sounds, time warps) share this flag.
struct BaseDataSettings {
  bool IsInGame = true;
};

/// A scene data holder set up by the frame.
class BaseData : public eng::Behaviour {
 public:
  /// Stores the game, then loads and checks.
  virtual void Init(CoreGameManager* game_);
  virtual void Reset() {}
  virtual void LoadFromLocalSave() {}
  virtual void DoUpdate() {}
  virtual void SaveAllToLocalSave() {}
  /// A subclass checks only outside release builds.
  virtual bool CheckIntegrity() { return true; }

 protected:
  eng::ObjectRef<CoreGameManager> _game;
};

}  // namespace tpl
