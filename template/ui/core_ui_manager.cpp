/*
 * Opens and closes the start and end screens, keeping one flag for each so that a repeated call
 * does nothing. Opening sends the menu event, sets the flag and then calls the canvas; closing
 * clears the flag before calling it. That order matters because a canvas without the screen in
 * question calls straight back into the closing method. Most steps are then handed on to the
 * game's own interface manager, where there is one.
 */
#include "template/ui/core_ui_manager.h"

#include "engine/core/gameobject.h"
#include "engine/core/log.h"
#include "engine/ui/text.h"
#include "template/frame/base_game_manager.h"
#include "template/frame/core_game_manager.h"
#include "template/services/core_data.h"
#include "template/services/options.h"
#include "template/services/sound_manager.h"
#include "template/services/input_manager.h"
#include "template/ui/base_ui_manager.h"
#include "template/ui/canvas_manager.h"
#include "template/ui/ui_menu_events.h"

namespace tpl {

// Before Init the game comes from the shared instance. Each link may be missing, and the result is
// then null.
BaseUIManager* CoreUIManager::uiManagerSpecific() const {
  CoreGameManager* game = _game ? _game.get() : CoreGameManager::Instance();
  BaseGameManager* specific = game ? game->GameManagerSpecific.get() : nullptr;
  return specific ? specific->GetUIManager() : nullptr;
}

void CoreUIManager::Init(CoreGameManager* game) {
  // Stored first, so that the lookup of the specific manager below goes through this game.
  _game = game;
  if (AdminPanel) AdminPanel->Init(game);
  _isShowingPopUp = false;
  if (BaseUIManager* ui = uiManagerSpecific()) ui->Init(game);
}

void CoreUIManager::Reset() {
  // Without a game or options the build is not taken for a release, and the debug labels stay as
  // they are.
  Options* options = _game ? _game->GameOptions() : nullptr;
  if (options && options->isRelease) {
    for (auto* label : {txtFPS.get(), txtMemory.get(), txtDebug.get()})
      if (label) label->gameObject().SetActive(false);
  }
  if (BaseUIManager* ui = uiManagerSpecific()) ui->Reset();
  if (CanvasManager) CanvasManager->Reset();
}

void CoreUIManager::DoUpdate() {
  if (BaseUIManager* ui = uiManagerSpecific()) ui->DoUpdate();
}

bool CoreUIManager::ShowStartScreen() {
  eng::Log::Info("Template-Show start screen");
  if (_isShowingStartScreen) return false;
  // Must be set before ShowScreenPlay: a canvas without a start screen calls
  // OnClickPlay_TitleScreen at once, which returns early while this flag is false. The start
  // screen may therefore be closed again before the specific manager is asked below.
  _isShowingStartScreen = true;
  SendEnterMenu(_game.get(), kMenuStartScreen);
  if (CanvasManager) CanvasManager->ShowScreenPlay(true);
  BaseUIManager* ui = uiManagerSpecific();
  return ui ? ui->ShowStartScreen() : true;
}

void CoreUIManager::OnClickPlay_TitleScreen() {
  eng::Log::Info("Template-Click play");
  if (!_isShowingStartScreen) return;
  HideStartScreen();
  if (_game && _game->InputManager) _game->InputManager->OnStartNewGame();
  if (BaseUIManager* ui = uiManagerSpecific()) ui->OnClickPlay_TitleScreen();
}

void CoreUIManager::HideStartScreen() {
  eng::Log::Info("Template-Hide start screen");
  SendExitMenu(_game.get(), kMenuStartScreen);
  _isShowingStartScreen = false;
  if (_game) _game->TogglePause(false, false);
  if (CanvasManager) CanvasManager->ClickPlay();
}

void CoreUIManager::ShowDeathScreen(bool isSuccess) {
  CoreGameManager* game = _game.get();
  // When the player is not playing there is no level to end, so a new game starts in place of the
  // end screen.
  if (game && !game->IsPlayerPlaying()) {
    if (game->InputManager) game->InputManager->OnStartNewGame();
    game->OnNewGame();
    return;
  }
  if (_isShowingDeathScreen) return;
  eng::Log::Info("Template-Show death screen");
  SendEnterMenu(game, kMenuEndScreen);
  // Set before the canvas is called, because without an end screen it calls HideDeathScreen from
  // inside ShowScreenEnd, and that needs the flag to get past its own test.
  _isShowingDeathScreen = true;
  const bool shown = CanvasManager && CanvasManager->ShowScreenEnd(true, isSuccess);
  PlaySound(soundShowDeathMenu);
  // Without an end screen the canvas has already hidden it again: no pause, no save.
  if (shown && game) game->TogglePause(true, false);
  StartRoutine(SaveAfterOneFrame());
}

void CoreUIManager::HideDeathScreen() {
  eng::Log::Info("Template-Hide death screen");
  if (!_isShowingDeathScreen) return;
  SendExitMenu(_game.get(), kMenuEndScreen);
  _isShowingDeathScreen = false;
  if (CanvasManager) CanvasManager->ClickContinue();
  PlaySound(soundHideDeathMenu);
  if (BaseUIManager* ui = uiManagerSpecific()) ui->HideDeathScreen();
}

eng::Routine CoreUIManager::SaveAfterOneFrame() {
  co_await eng::NextFrame{};
  // The end screen may have been closed during the frame that was waited, or inside ShowScreenEnd
  // itself; then nothing is saved.
  if (!_isShowingDeathScreen) co_return;
  // The game's own data comes first, and the shared instance is the fallback when the game or its
  // data is missing.
  if (CoreData* data = _game && _game->CoreData ? _game->CoreData.get() : CoreData::Instance()) data->SaveAllToLocalSave();
}

void CoreUIManager::PlaySound(SoundSettings& settings) {
  if (_game && _game->SoundManager) _game->SoundManager->PlayFromTransformLocalNeutral(settings, &transform());
}

}  // namespace tpl
