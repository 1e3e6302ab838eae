// The two result panels: success (banks the level's coins, then resets 1.5 s later) and fail
// (resets at once). Both fade in after a delay and enable their button at the end.
#pragma once

#include "race/flow/race_component.h"
#include "engine/core/gameobject.h"

namespace eng::ui {
class Button;
class CanvasGroup;
class Image;
}  // namespace eng::ui

namespace race {

/// "You win" panel with the coin reward.
class SuccessPanel : public eng::Behaviour {
  RACE_COMPONENT(SuccessPanel)
 public:
  eng::ObjectRef<eng::GameObject> YouWin;
  eng::ObjectRef<eng::ui::Button> PlayAgainButton;

  /// Finds the fader and background on its object, hides the panel, wires the button.
  void Init();
  void Display(float delay);
  /// Banks CoinsPerLevelBase, fades out, and closes 1.5 s later.
  void CollectCoinsAndClose();
  /// Resets the game and hides the panel.
  void Close();
  bool shown() const { return gameObject().activeSelf(); }
  eng::ui::CanvasGroup* fader() const { return _fader.get(); }

 private:
  eng::ObjectRef<eng::ui::CanvasGroup> _fader;
  eng::ObjectRef<eng::ui::Image> _backgroundImage;
  float _backgroundAlpha = 1.0f;
};

/// "You lose" panel; its button pops in half a second after the panel.
class FailPanel : public eng::Behaviour {
  RACE_COMPONENT(FailPanel)
 public:
  /// Editor-set; the panel never touches it.
  eng::ObjectRef<eng::GameObject> YouLose;
  eng::ObjectRef<eng::ui::Button> PlayAgainFailButton;

  void Init();
  void Display(float delay);
  bool shown() const { return gameObject().activeSelf(); }
  eng::ui::CanvasGroup* fader() const { return _fader.get(); }

 private:
  eng::ObjectRef<eng::ui::CanvasGroup> _fader;
  eng::ObjectRef<eng::ui::Image> _backgroundImage;
  float _backgroundAlpha = 1.0f;
};

}  // namespace race
