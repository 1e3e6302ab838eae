/*
 * Shows and hides the tutorial popup by keeping a flag and the game's pause in step. Init must
 * supply the game first: showing without it logs an error and changes nothing, while hiding still
 * clears the flag. A delayed routine releases the popup's picture afterwards.
 */
#include "template/services/tutorial_manager.h"

#include "engine/core/gameobject.h"
#include "engine/core/log.h"
#include "engine/ui/ui.h"
#include "template/frame/core_game_manager.h"
#include "template/services/sound_manager.h"

#include <algorithm>

namespace tpl {

void TutorialManager::Init(CoreGameManager* game_) {
  _game = game_;
  allTutoOrderedForHelp.clear();
  std::stable_sort(allTutoOrderedForHelp.begin(), allTutoOrderedForHelp.end());
}

void TutorialManager::ShowTutoPopup() {
  if (!_game) {
    eng::Log::Error("[TutorialManager] ShowTutoPopup before Init: no game to pause");
    return;
  }
  if (SoundManager* snd = _game->SoundManager.get()) snd->PlayFromTransformLocalNeutral(soundOnShow, &transform());
  _isShowingTutorialPopup = true;
  _game->TogglePause(true, false);
}

void TutorialManager::OnHideCurrentTutoPopup() {
  _isShowingTutorialPopup = false;
  if (_game) _game->TogglePause(false, false);
}

eng::Routine TutorialManager::crtn_DelayedRessourceRelease(float delaySecs, InfoTutorial* tuto) {
  co_await eng::WaitForSeconds{delaySecs};
  // The wait comes first, so the record behind tuto must still exist once delaySecs have passed;
  // null is accepted.
  if (tuto && tuto->assetPopup.IsLoaded()) tuto->assetPopup.UnloadSprite(false);
  if (imgTutoPopupContent) imgTutoPopupContent->sprite = nullptr;
  if (_iTutoShowingPopup && _iTutoShowingPopup->objToShowOutsidePopup)
    _iTutoShowingPopup->objToShowOutsidePopup->SetActive(false);
}

}  // namespace tpl
