/*
 * Drives one editable row: it shows one of three editors, moves text in and out of it, and can
 * build the row's widgets in code. ChooseInput records which editor is active, and both
 * GetInputValue and SetInputValue switch on that record, so it must run before either. A drop-down
 * also needs its options from SetUpDropdown before a value can be selected. Listeners on apply,
 * plus and minus are added from outside and removed by ClearValues, so a row can be reused for
 * another field.
 */
#include "tools/tweakables/tweakable_displayer.h"

#include "engine/core/gameobject.h"
#include "tools/widgets/widgets.h"

namespace Core {

namespace {
void Show(eng::Component* c, bool shown) {
  if (c) c->gameObject().SetActive(shown);
}
}  // namespace

void TweakableDisplayer::ChooseInput(EnumTweakableInputType type, bool enableAddAndSubstractButtons) {
  Show(toggleButton.get(), type == EnumTweakableInputType::toggleButton);
  Show(inputField.get(), type == EnumTweakableInputType::inputField);
  Show(dropdown.get(), type == EnumTweakableInputType::dropDown);
  Show(addButton.get(), enableAddAndSubstractButtons);
  Show(substractButton.get(), enableAddAndSubstractButtons);
  inputType = type;
}

void TweakableDisplayer::SetUpDropdown(const TweakableEnumInfo& type) {
  if (!dropdown) return;
  // A reused row may still hold another enum's names, so the list is emptied before it is filled.
  dropdown->ClearOptions();
  dropdown->AddOptions(type.names);
}

std::string TweakableDisplayer::GetInputValue() const {
  switch (inputType) {
    case EnumTweakableInputType::inputField:
      return inputField ? inputField->text() : std::string();
    case EnumTweakableInputType::toggleButton:
      return toggleButton && toggleButton->State ? "True" : "False";
    case EnumTweakableInputType::dropDown:
      if (!dropdown) return {};
      // The caption is the text on show, so it wins; without one the selected index is checked
      // against the options, and an index outside them yields an empty string.
      if (dropdown->captionText) return dropdown->captionText->text;
      if (dropdown->value() >= 0 && dropdown->value() < static_cast<int>(dropdown->options.size()))
        return dropdown->options[dropdown->value()].text;
      return {};
  }
  return {};
}

void TweakableDisplayer::SetInputValue(const std::string& value) {
  switch (inputType) {
    case EnumTweakableInputType::inputField:
      if (inputField) inputField->SetTextWithoutNotify(value);
      break;
    case EnumTweakableInputType::toggleButton:
      if (toggleButton) {
        bool on = false;
        // Text that does not parse as a bool turns the switch off instead of letting the exception
        // leave the row.
        try {
          on = TweakableText::ParseBool(value);
        } catch (const std::exception&) {
          on = false;
        }
        toggleButton->State = on;
        toggleButton->InitToggle();
      }
      break;
    case EnumTweakableInputType::dropDown:
      if (!dropdown) break;
      for (size_t i = 0; i < dropdown->options.size(); ++i) {
        if (dropdown->options[i].text == value) {
          dropdown->SetValueWithoutNotify(static_cast<int>(i));
          dropdown->RefreshShownValue();
          break;
        }
      }
      break;
  }
}

// The switch's own click listener from Build is not among these, so flipping still works after the
// row is reused.
void TweakableDisplayer::ClearValues() {
  for (eng::ui::Button* b : {applyButton.get(), addButton.get(), substractButton.get()})
    if (b) b->onClick.Clear();
}

TweakableDisplayer* TweakableDisplayer::Build(eng::ui::RectTransform* parent, float width) {
  using namespace tools::Widgets;
  eng::ui::RectTransform* row = Box("TweakableRow", parent, {0, 0}, {width, kHeight - 10}, {1, 1, 1, 0.92f});
  auto* d = row->gameObject().AddComponent<TweakableDisplayer>();
  const float left = width * 0.42f;
  eng::ui::RectTransform* desc = Box("Description", row, {8, -4}, {left - 8, kHeight - 18}, eng::Colors::clear);
  d->descripion = Label(desc, "", 26, eng::ui::TextAnchor::MiddleLeft);
  eng::ui::RectTransform* cur = Box("CurrentValue", row, {left, -4}, {width - left - 8, 50}, eng::Colors::clear);
  d->currentValue = Label(cur, "", 30, eng::ui::TextAnchor::MiddleLeft, kAccent);
  const float y = -62, h = 70;
  // With a width of 900, left is 378 and the editor gets 900 - 378 - 8 - 234 - 130 = 150. Minus
  // then starts at 536, plus at 614 and apply at 692; apply is 200 wide and ends at 892, leaving a
  // margin of 8.
  const float editW = width - left - 8 - 3 * (h + 8) - 130;
  // The three editors are placed at the same spot, which works because ChooseInput leaves just one
  // of them active.
  d->inputField = Field("InputField", row, {left, y}, {editW, h}, "");
  eng::ui::Button* flip = TextButton("ToggleButton", row, {left, y}, {160, h}, "", kMuted, 32);
  auto* toggle = flip->gameObject().AddComponent<tpl::ToggleButton>();
  toggle->_useText = true;
  toggle->_textOn = Label(flip->GetComponent<eng::ui::RectTransform>(), "True", 32, eng::ui::TextAnchor::MiddleCenter,
                          eng::Color(0.5f, 1, 0.6f, 1));
  toggle->_textOff = Label(flip->GetComponent<eng::ui::RectTransform>(), "False", 32,
                           eng::ui::TextAnchor::MiddleCenter, eng::Colors::white);
  eng::ObjectRef<tpl::ToggleButton> t(toggle);
  flip->onClick.Subscribe(toggle, [t] {
    if (t) t->Toggle();
  });
  d->toggleButton = toggle;
  d->dropdown = Drop("Dropdown", row, {left, y}, {editW, h});
  float x = left + editW + 8;
  d->substractButton = TextButton("Substract", row, {x, y}, {h, h}, "-", kMuted, 44);
  x += h + 8;
  d->addButton = TextButton("Add", row, {x, y}, {h, h}, "+", kMuted, 44);
  x += h + 8;
  d->applyButton = TextButton("Apply", row, {x, y}, {130 + h, h}, "Apply", eng::Color(0.27f, 0.7f, 0.36f, 1), 32);
  return d;
}

}  // namespace Core
