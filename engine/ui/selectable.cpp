/*
 * Tracks pointer state for clickable controls and turns it into a tint, rewritten at each
 * LateUpdate. The pointer handlers just set flags; LateUpdate reads them with IsInteractable() to
 * choose the colour, while Button::Press and Toggle::OnPointerClick test the same gate before
 * acting.
 */
#include "engine/ui/canvas.h"
#include "engine/ui/controls.h"
#include "engine/ui/graphic.h"

namespace eng::ui {

// [SECTION] selectable

bool Selectable::IsInteractable() const { return interactable && groups_.Of(gameObject()).interactable; }

Graphic* Selectable::Target() const {
  if (targetGraphic) return targetGraphic.get();
  return GetComponent<Graphic>();
}

void Selectable::Awake() {
  if (!targetGraphic)
    if (auto* g = GetComponent<Graphic>()) targetGraphic = g;
}

void Selectable::LateUpdate() {
  Graphic* g = Target();
  if (!g) return;
  if (transition == Transition::None) {
    g->SetTint(Colors::white);
    return;
  }
  // The order is the priority: disabled beats pressed, which beats hovered.
  const Color& c = !IsInteractable() ? disabledColor : pressed_ ? pressedColor : hovered_ ? highlightedColor : normalColor;
  g->SetTint(c);
}

void Selectable::OnDisable() {
  // Cleared so that an element enabled again does not start out pressed or hovered.
  pressed_ = hovered_ = false;
  if (Graphic* g = Target()) g->SetTint(Colors::white);
}

void Selectable::OnPointerDown(PointerEventData&) { pressed_ = IsInteractable(); }
void Selectable::OnPointerUp(PointerEventData&) { pressed_ = false; }
void Selectable::OnPointerEnter(PointerEventData&) { hovered_ = true; }
void Selectable::OnPointerExit(PointerEventData&) { hovered_ = false; }

// [SECTION] button

void Button::OnPointerClick(PointerEventData&) { Press(); }

void Button::Press() {
  if (!isActiveAndEnabled() || !IsInteractable()) return;
  onClick.Raise();
}

// [SECTION] toggle

void Toggle::SetIsOn(bool on) {
  // Setting the current value raises nothing, so a listener that writes the value back does not
  // loop.
  if (on == isOn_) return;
  isOn_ = on;
  Refresh();
  onValueChanged.Raise(isOn_);
}

void Toggle::SetIsOnWithoutNotify(bool on) {
  isOn_ = on;
  Refresh();
}

void Toggle::OnPointerClick(PointerEventData&) {
  if (!isActiveAndEnabled() || !IsInteractable()) return;
  SetIsOn(!isOn_);
}

void Toggle::Start() { Refresh(); }

void Toggle::Refresh() {
  if (graphic) graphic->SetEnabled(isOn_);
}

}  // namespace eng::ui
