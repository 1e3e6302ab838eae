// The template's interface controller between the core game manager and the screens: start and
// end screens with their menu events, the pause around them, the save after a level ends, and
// every call handed on to the game's own interface manager.
#pragma once

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "template/services/sound_infos.h"

namespace eng::ui {
class Text;
}

namespace tpl {

class BaseUIManager;
class CanvasManager;
class CoreGameManager;

/// The admin screen as the interface and the input need it (the admin screen's manager derives
/// from it).
class AdminPanelLink : public eng::Behaviour {
 public:
  virtual void Init(CoreGameManager* game) = 0;
  virtual bool IsPanelOpen() const = 0;
};

class CoreUIManager : public eng::Behaviour {
  ENGINE_COMPONENT(CoreUIManager)
 public:
  static constexpr const char* kMenuStartScreen = "core_start_screen";
  static constexpr const char* kMenuEndScreen = "core_end_screen";

  eng::ObjectRef<tpl::CanvasManager> CanvasManager;
  /// The admin screen; until one is set the panel never counts as open.
  eng::ObjectRef<AdminPanelLink> AdminPanel;
  eng::ObjectRef<eng::Transform> rootAllUIEffects, canvasInteractive;
  eng::ObjectRef<eng::ui::Text> txtFPS, txtMemory, txtDebug;
  SoundSettings soundShowDeathMenu, soundHideDeathMenu;

  bool IsShowingDeathScreen() const { return _isShowingDeathScreen; }
  bool IsShowingStartScreen() const { return _isShowingStartScreen; }
  bool IsShowingPopUp() const { return _isShowingPopUp; }
  void SetIsShowingPopUp(bool v) { _isShowingPopUp = v; }
  /// The admin panel is open (false without an admin screen).
  bool IsAdminPanelOpen() const { return AdminPanel && AdminPanel->IsPanelOpen(); }

  /// The game's own interface manager, asked of the game each time.
  BaseUIManager* uiManagerSpecific() const;

  void Init(CoreGameManager* game);
  /// Per game: hides the debug read-outs in a release build.
  void Reset();
  void DoUpdate();
  void OnChangedNbPoints() {}
  /// False when already shown.
  bool ShowStartScreen();
  void OnClickPlay_TitleScreen();
  void HideStartScreen();
  void ShowDeathScreen(bool isSuccess);
  void HideDeathScreen();

 private:
  eng::Routine SaveAfterOneFrame();
  void PlaySound(SoundSettings& settings);
  eng::ObjectRef<CoreGameManager> _game;
  bool _isShowingDeathScreen = false;
  bool _isShowingStartScreen = false;
  bool _isShowingPopUp = false;
};

}  // namespace tpl
