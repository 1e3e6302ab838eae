// Builds the race's whole screen layer on one overlay canvas: the level label, the bank, the
// idle overlay with its switches and shop button, the tutorial hint, the between-level button,
// the result panels, the admin panel, the coin effects, the win confetti and the sounds.
#pragma once

#include "race/screens/game_sounds.h"

namespace eng::ui {
class Button;
class Canvas;
class CanvasGroup;
class RectTransform;
class Text;
}  // namespace eng::ui

namespace race {

class BankDisplay;
class BankScreenOverlay;
class FailPanel;
class FxManager;
class IdleScreenOverlay;
class LevelGauge;
class MoneyFx;
class MyUiManager;
class NextLevelButton;
class RaceSummary;
class SuccessPanel;
class ToggleSpriteSwap;
class TutorialUI;
class UiCollectFx;

struct GameScreensOptions {
  /// The canvas to build on; a new overlay canvas drawn above the others when empty.
  eng::ui::Canvas* canvas = nullptr;
  /// Where the sounds go (AudioSourceSoundPlayer() in the game); recorded only when empty.
  SoundPlayer sounds;
};

/// What BuildGameScreens made, for the scene, the autoplay bot and tests.
struct GameScreens {
  eng::ui::Canvas* canvas = nullptr;
  MyUiManager* manager = nullptr;
  SuccessPanel* successPanel = nullptr;
  FailPanel* failPanel = nullptr;
  eng::ui::Button* successButton = nullptr;
  eng::ui::Button* failButton = nullptr;
  NextLevelButton* successLabel = nullptr;
  NextLevelButton* failLabel = nullptr;
  LevelGauge* levelGauge = nullptr;
  IdleScreenOverlay* idleOverlay = nullptr;
  /// The idle overlay's pieces (switches, shop, how to play), faded out behind a result panel.
  eng::ui::CanvasGroup* idlePieces = nullptr;
  /// "HOLD & DRAG TO RUN", up until the first touch of a race.
  eng::GameObject* howToPlay = nullptr;
  /// The fail panel's winner and place.
  RaceSummary* raceSummary = nullptr;
  BankScreenOverlay* bankOverlay = nullptr;
  BankDisplay* bankDisplay = nullptr;
  ToggleSpriteSwap* hapticToggle = nullptr;
  ToggleSpriteSwap* soundToggle = nullptr;
  eng::ui::Button* shopButton = nullptr;
  eng::ui::Button* skipButton = nullptr;
  TutorialUI* tutorial = nullptr;
  UiCollectFx* collectFx = nullptr;
  MoneyFx* moneyFx = nullptr;
  FxManager* confetti = nullptr;
  GameSounds* sounds = nullptr;
  eng::GameObject* adminPanel = nullptr;
};

/// Makes the screen layer in the current scene (needs a running engine).
GameScreens BuildGameScreens(const GameScreensOptions& options = {});


}  // namespace race
