// The game contract: a game plugs into the frame through one manager derived from this.
#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "template/frame/core_game_manager.h"
#include "engine/core/routine.h"

namespace eng {
class Collider;
class Collider2D;
struct Collision;
}  // namespace eng

namespace tpl {

class BaseCameraManager;
class BaseUIManager;
class ColliderLink;
class CoreGameManager;
struct InfoTutorial;

class BaseGameManager : public eng::Behaviour {
 public:
  CoreGameManager* GameCore() const { return _gameCore.get(); }

  /// The game's veto on the frame's "game running".
  virtual bool IsGameRunning() const { return true; }
  virtual BaseUIManager* GetUIManager() = 0;
  virtual BaseCameraManager* GetCameraManager() = 0;
  /// A helper for the game's own start: links the frame and picks the debug layer. The frame
  /// does not start it.
  virtual eng::Routine routineLoadAtStart(CoreGameManager* gameCore_);
  /// The game's part of a new game; the frame waits for it.
  virtual eng::Routine ctrn_NewGame() = 0;
  virtual void InitOffline() {}
  /// How many levels the game has (0: levels never end).
  virtual int GetNbMaxLevel() = 0;
  virtual void DoUpdate() = 0;
  virtual void DoFixedUpdate() {}
  virtual void TogglePause(bool isPaused) { (void)isPaused; }
  virtual void OnTutorialHide(InfoTutorial* iTutoShown_, bool isChain_);
  virtual void CompletedLevel() {}
  virtual void FailedLevel() {}
  // Contacts reported by a ColliderLink: true when the game is running (a game's override uses
  // it to ignore contacts otherwise).
  virtual bool OnFinalTriggerEnter2D(ColliderLink& colLinkTrigger_, eng::Collider2D& colOther);
  virtual bool OnFinalTriggerEnter(ColliderLink& colLinkTrigger_, eng::Collider& colOther);
  virtual bool OnFinalTriggerStay(ColliderLink& colLinkTrigger_, eng::Collider& colOther);
  virtual bool OnFinalCollisionEnter(ColliderLink& colLink_, const eng::Collision& collisionOther_);
  virtual void OnRealGameStarts() {}
  virtual bool IsShowQuest() const { return true; }
  virtual bool IsInGameTutoActive() const { return false; }
  virtual bool IsPlayerPlaying() const { return true; }
  virtual void SetIsPlayerPlaying(bool value) { (void)value; }
  virtual eng::Vec3 PosChar() const { return eng::Vec3(0.0f); }

  /// The physics layer whose contacts are logged (above 0 to log anything).
  int _layerToDebug = -1;

 protected:
  void SetGameCore(CoreGameManager* game) { _gameCore = game; }

 private:
  bool ReportContact(const char* prefix, const char* otherLabel, const eng::GameObject& mine,
                     const eng::GameObject* other) const;
  eng::ObjectRef<CoreGameManager> _gameCore;
};

}  // namespace tpl
