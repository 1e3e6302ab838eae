// One row of the tweakables page: which field it edits, its current value, an editor (text
// field, switch or drop-down) and the apply, plus and minus buttons.
#pragma once

#include "engine/core/component.h"
#include "engine/ui/ui.h"
#include "template/ui/toggle_button.h"
#include "tools/tweakables/tweakable.h"

#include <string>

namespace Core {

enum class EnumTweakableInputType { inputField = 0, toggleButton = 1, dropDown = 2 };

class TweakableDisplayer : public eng::Behaviour {
  ENGINE_COMPONENT(TweakableDisplayer)
 public:
  eng::ObjectRef<eng::ui::Text> descripion;
  eng::ObjectRef<eng::ui::Text> currentValue;
  eng::ObjectRef<eng::ui::Button> applyButton, addButton, substractButton;
  eng::ObjectRef<eng::ui::InputField> inputField;
  eng::ObjectRef<tpl::ToggleButton> toggleButton;
  eng::ObjectRef<eng::ui::Dropdown> dropdown;
  EnumTweakableInputType inputType = EnumTweakableInputType::inputField;

  /// Shows only the editor of `type`, and the plus and minus buttons when asked.
  void ChooseInput(EnumTweakableInputType type, bool enableAddAndSubstractButtons);
  /// Fills the drop-down with the enum's names in declaration order.
  void SetUpDropdown(const TweakableEnumInfo& type);
  /// The editor's value as text ("True"/"False" for the switch, the caption for the drop-down).
  std::string GetInputValue() const;
  /// Puts a value into the editor without raising its change notification.
  void SetInputValue(const std::string& value);
  /// Removes every listener from the apply, plus and minus buttons.
  void ClearValues();

  /// Height of a row made by Build.
  static constexpr float kHeight = 150;
  /// A row with every control, under `parent` (the manager's row when it has no template).
  static TweakableDisplayer* Build(eng::ui::RectTransform* parent, float width);
};

}  // namespace Core
