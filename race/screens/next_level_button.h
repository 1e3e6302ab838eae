// The label of a result panel's button: "NEXT LEVEL" after a win, "TRY AGAIN" with a line of
// encouragement after a loss, shown 1 s after the result.
#pragma once

#include "race/flow/race_component.h"
#include "engine/core/gameobject.h"

namespace eng::ui {
class Button;
class Text;
}  // namespace eng::ui

namespace race {

/// Sits on a button; hides itself when created and shows on every result.
class NextLevelButton : public eng::Behaviour {
  RACE_COMPONENT(NextLevelButton)
 public:
  eng::ObjectRef<eng::ui::Text> NextLevelText;
  eng::ObjectRef<eng::ui::Text> InfoText;

  /// Listens to the hub's OnResult and hides itself.
  void Awake() override;
  void OnFinish(bool canAdvance);

 private:
  eng::ObjectRef<eng::ui::Button> _button;
};

}  // namespace race
