// Builds the template's interface in the game's look: the canvas with its animator, the header
// (level bar, score, coins, settings button), the start, tutorial, end and settings screens,
// and the canvas and core UI managers wired to them.
#pragma once

#include <memory>

namespace eng {
class AnimatorController;
}

namespace tpl {

class CanvasManager;
class CoreUIManager;

struct TemplateCanvasDef {
  /// Level bar variant (0: fill and numbers, 1: numbers, 2: numbers with the score, 3: fill).
  int levelBarType = 0;
  bool startScreen = true;
  bool tutoScreen = true;
  bool endScreen = true;
  /// Seconds of the cross-fade between the animator's screen states.
  float fadeSeconds = 0.3f;
};

struct TemplateCanvas {
  CanvasManager* canvasManager = nullptr;
  CoreUIManager* uiManager = nullptr;
};

/// The animator's screen states: Hidden, Start, Play, Tuto, End, chosen by the canvas
/// manager's bools; each state's clip sets every screen's fade-group alpha and slide, the
/// cross-fade animates between them, and the clip's end hides the screens it does not show.
std::shared_ptr<eng::AnimatorController> MakeCanvasController(const TemplateCanvasDef& def);

/// Builds the interface; the managers' Awake runs as the objects come up.
TemplateCanvas BuildTemplateCanvas(const TemplateCanvasDef& def = {});

}  // namespace tpl
