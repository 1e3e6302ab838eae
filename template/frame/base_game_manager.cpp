/*
 * Supplies the default behaviour a game's manager inherits. The start routine stores the link to
 * the root object, which the tutorial callback and the contact handlers then read. While that link
 * is empty, hiding a tutorial does nothing and a contact is answered with false. The four contact
 * handlers differ in argument types and log text but share one helper, which logs contacts on the
 * chosen layer and returns the root's running state.
 */
#include "template/frame/base_game_manager.h"

#include "engine/core/gameobject.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/physics/collider.h"
#include "engine/physics/collider2d.h"
#include "engine/physics/collision.h"
#include "template/frame/core_game_manager.h"
#include "template/services/base_thing.h"
#include "template/services/collider_link.h"
#include "template/services/options.h"

namespace tpl {

eng::Routine BaseGameManager::routineLoadAtStart(CoreGameManager* gameCore_) {
  eng::Log::Info("[BaseGameManager] ***** LOAD AT START ***** FRAME: {}", eng::Time::frameCount());
  _gameCore = gameCore_;
  // With release options, or none, the layer keeps its earlier value; the default -1 logs nothing.
  if (gameCore_ && gameCore_->GameOptions() && !gameCore_->GameOptions()->isRelease)
    _layerToDebug = gameCore_->GameOptions()->layerColTriggerInfos;
  co_await eng::NextFrame{};
}

void BaseGameManager::OnTutorialHide(InfoTutorial*, bool) {
  // The second false leaves the time scale alone, so only the pause state is lifted.
  if (CoreGameManager* game = GameCore()) game->TogglePause(false, false);
}

bool BaseGameManager::ReportContact(const char* prefix, const char* otherLabel, const eng::GameObject& mine,
                                    const eng::GameObject* other) const {
  CoreGameManager* game = GameCore();
  if (!game) return false;
  // Runs before the running test, so contacts during a pause are logged too. Layer 0 can't be
  // followed.
  if (_layerToDebug > 0 && (mine.layer() == _layerToDebug || (other && other->layer() == _layerToDebug))) {
    std::string line = fmt::format("{}{} ({}) at: {}{}", prefix, mine.name(), mine.layer(), HierarchyPath(mine), otherLabel);
    if (other) line += fmt::format("{} ({}) at: {}", other->name(), other->layer(), HierarchyPath(*other));
    eng::Log::Info(line);
  }
  // The root also asks its game manager, so a game's veto comes back here as false.
  return game->IsGameRunning();
}

bool BaseGameManager::OnFinalTriggerEnter2D(ColliderLink& link, eng::Collider2D& other) {
  return ReportContact("[BaseGameManager] OnFinalTriggerEnter2D \n->ColLinkTrigger_: ", "\n->Other:", link.gameObject(),
                       &other.gameObject());
}
bool BaseGameManager::OnFinalTriggerEnter(ColliderLink& link, eng::Collider& other) {
  return ReportContact("[BaseGameManager] OnFinalTriggerEnter \n->ColLinkTrigger_: ", "\n->Other:", link.gameObject(),
                       &other.gameObject());
}
bool BaseGameManager::OnFinalTriggerStay(ColliderLink& link, eng::Collider& other) {
  return ReportContact("[BaseGameManager] OnFinalTriggerStay \n->ColLinkTrigger_: ", "\n->Other:", link.gameObject(),
                       &other.gameObject());
}
bool BaseGameManager::OnFinalCollisionEnter(ColliderLink& link, const eng::Collision& collision) {
  // The collision may carry no collider; the line then ends after the label.
  const eng::Collider* other = collision.collider();
  return ReportContact("[BaseGameManager] OnFinalCollisionEnter \n->colLink_: ", "\n->collisionOther_:",
                       link.gameObject(), other ? &other->gameObject() : nullptr);
}

}  // namespace tpl
