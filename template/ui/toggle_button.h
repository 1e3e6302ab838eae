// A two-state button: its image (and optionally one of two labels) shows the state.
#pragma once

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/ui/draw_list.h"

#include <memory>

namespace eng::ui {
class Image;
class Text;
}  // namespace eng::ui

namespace tpl {

class ToggleButton : public eng::Behaviour {
  ENGINE_COMPONENT(ToggleButton)
 public:
  bool State = false;
  std::shared_ptr<eng::ui::Sprite> _toggleOn;
  std::shared_ptr<eng::ui::Sprite> _toggleOff;
  bool _useText = false;
  eng::ObjectRef<eng::ui::Text> _textOn;
  eng::ObjectRef<eng::ui::Text> _textOff;
  eng::ObjectRef<eng::ui::Image> _buttonImage;

  /// Shows the current state.
  void InitToggle() { Refresh(); }
  /// Flips the state and shows it.
  void Toggle();

 private:
  void Refresh();
};

}  // namespace tpl
