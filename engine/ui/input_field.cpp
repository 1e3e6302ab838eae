/*
 * Runs a one-line text field: it filters what goes in, owns the keyboard while focused and redraws
 * the text with its caret. Typed and assigned text both pass through SetTextWithoutNotify, which
 * rebuilds the string character by character. Activation claims text entry from Input, and every
 * way out of focus releases it again. Update does nothing until the field is focused.
 */
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/ui/controls.h"

#include <cmath>

namespace eng::ui {

bool InputField::Accepts(ContentType type, const std::string& current, uint32_t c) {
  if (c < 0x20 || c == 0x7F) return false;  // control characters never enter a one-line field
  switch (type) {
    case ContentType::Standard:
      return true;
    case ContentType::IntegerNumber:
      // A minus is accepted only as the first character, while nothing has been kept yet.
      return (c >= '0' && c <= '9') || (c == '-' && current.empty());
    case ContentType::DecimalNumber:
      if (c >= '0' && c <= '9') return true;
      if (c == '-') return current.empty();
      // Looking for '.' alone is enough, because SetTextWithoutNotify stores an accepted comma as
      // a dot: "1,5,2" becomes "1.52".
      if (c == '.' || c == ',') return current.find('.') == std::string::npos;
      return false;
  }
  return false;
}

void InputField::SetTextWithoutNotify(const std::string& t) {
  std::string filtered;
  for (uint32_t c : DecodeUtf8(t)) {
    if (!Accepts(contentType, filtered, c)) continue;
    // The limit counts decoded characters, not bytes, and zero or less means no limit.
    if (characterLimit > 0 && static_cast<int>(DecodeUtf8(filtered).size()) >= characterLimit) break;
    if (contentType == ContentType::DecimalNumber && c == ',') c = '.';
    // Re-encode the character as UTF-8.
    if (c < 0x80) {
      filtered += static_cast<char>(c);
    } else if (c < 0x800) {
      // The lead byte carries the high bits and each following byte six more: U+00E9 becomes C3
      // A9.
      filtered += static_cast<char>(0xC0 | (c >> 6));
      filtered += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      filtered += static_cast<char>(0xE0 | (c >> 12));
      filtered += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      filtered += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      filtered += static_cast<char>(0xF0 | (c >> 18));
      filtered += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
      filtered += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      filtered += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  text_ = filtered;
  Refresh();
}

void InputField::SetText(const std::string& t) {
  std::string before = text_;
  SetTextWithoutNotify(t);
  // Compared after filtering, so input that is rejected entirely or changes nothing raises no
  // event.
  if (text_ != before) onValueChanged.Raise(text_);
}

void InputField::ActivateInputField() {
  if (!IsInteractable()) return;
  focused_ = true;
  Input::SetTextEntryOwner(this);
  // Zero falls in the visible half of the blink, so the caret shows at once.
  caretTime_ = 0;
  Refresh();
}

void InputField::DeactivateInputField() {
  if (!focused_) return;
  // Cleared before the redraw, so the caret goes, and before onEndEdit, so its handlers run with
  // the field already out of focus. The guard above keeps a second call from raising the event
  // again.
  focused_ = false;
  Input::ReleaseTextEntry(this);
  Refresh();
  onEndEdit.Raise(text_);
}

void InputField::OnDisable() {
  // A field hidden or destroyed while typing gives the keyboard back to the game.
  if (focused_) {
    // Unlike DeactivateInputField, this path does not raise onEndEdit.
    focused_ = false;
    Input::ReleaseTextEntry(this);
    Refresh();
  }
  Selectable::OnDisable();
}

InputField::~InputField() { Input::ReleaseTextEntry(this); }

void InputField::OnPointerClick(PointerEventData&) { ActivateInputField(); }
// Selection alone does not start typing; a click or a direct ActivateInputField call does.
void InputField::OnSelect() {}
void InputField::OnDeselect() { DeactivateInputField(); }
void InputField::Start() { Refresh(); }

void InputField::Update() {
  if (!focused_) return;
  if (!IsInteractable()) {
    DeactivateInputField();
    return;
  }
  caretTime_ += Time::unscaledDeltaTime();
  bool changed = false;
  if (Input::GetTextEntryKeyDown(KeyCode::Backspace) && !text_.empty()) {
    PopUtf8(text_);
    changed = true;
  }
  std::string typed = Input::inputString();
  if (!typed.empty()) {
    std::string before = text_;
    // Appending through the filter keeps the content type and the character limit.
    std::string candidate = text_ + typed;
    SetTextWithoutNotify(candidate);
    // Keeps an earlier Backspace counted even if the typed text restores the old string; both
    // together raise one event per frame.
    changed = changed || text_ != before;
  }
  if (changed) {
    Refresh();
    onValueChanged.Raise(text_);
  }
  // Deactivation redraws by itself; otherwise the redraw each frame is what makes the caret blink.
  if (Input::GetTextEntryKeyDown(KeyCode::Return)) DeactivateInputField();
  else Refresh();
}

void InputField::Refresh() {
  if (placeholder) placeholder->SetEnabled(text_.empty() && !focused_);
  if (!textComponent) return;
  std::string shown = text_;
  // A caret that blinks twice a second while the field has the keyboard.
  if (focused_ && std::fmod(caretTime_, 1.0f) < 0.5f) shown += "|";
  // The caret exists only in the displayed copy, never in text_. Rich text is off so that typed
  // tags appear as plain characters.
  textComponent->text = shown;
  textComponent->richText = false;
}

}  // namespace eng::ui
