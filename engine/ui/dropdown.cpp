/*
 * Keeps the chosen index inside the options, mirrors it in the caption and builds the open list on
 * demand. Show puts a full-screen blocker and a list with one button per option under the canvas
 * root; a row's click sets the value and closes, a click on the blocker only closes. The rows are
 * built from the options as they are at that moment, so later changes appear when the list is next
 * opened.
 */
#include "engine/ui/canvas.h"
#include "engine/ui/controls.h"
#include "engine/ui/rect_transform.h"

#include <algorithm>

namespace eng::ui {

void Dropdown::SetValueWithoutNotify(int v) {
  // With three options, 7 becomes 2 and -1 becomes 0; without options the value is 0.
  value_ = options.empty() ? 0 : std::clamp(v, 0, static_cast<int>(options.size()) - 1);
  RefreshShownValue();
}

void Dropdown::SetValue(int v) {
  int before = value_;
  SetValueWithoutNotify(v);
  // Compared after clamping: asking for 9 when the last of three options is already chosen raises
  // nothing.
  if (value_ != before) onValueChanged.Raise(value_);
}

void Dropdown::AddOptions(const std::vector<std::string>& texts) {
  for (auto& t : texts) options.push_back({t});
  RefreshShownValue();
}

void Dropdown::ClearOptions() {
  options.clear();
  value_ = 0;
  RefreshShownValue();
}

void Dropdown::RefreshShownValue() {
  if (!captionText) return;
  captionText->text = options.empty() ? std::string() : options[static_cast<size_t>(value_)].text;
}

void Dropdown::Start() { RefreshShownValue(); }

void Dropdown::OnDisable() {
  Selectable::OnDisable();
  // The open list sits under the canvas root, not under this object, so it would stay on screen if
  // it were not closed here.
  Hide();
}

void Dropdown::OnPointerClick(PointerEventData&) {
  if (!isActiveAndEnabled() || !IsInteractable()) return;
  if (isExpanded()) Hide();
  else Show();
}

void Dropdown::Show() {
  if (isExpanded() || options.empty()) return;
  auto* self = GetComponent<RectTransform>();
  Canvas* canvas = self ? self->canvas() : nullptr;
  RectTransform* root = canvas ? canvas->rectTransform() : nullptr;
  // Checked before anything is created, so a control outside a canvas leaves no half-built list
  // behind.
  if (!root) return;
  float fontSize = captionText ? captionText->fontSize : 36.0f;

  // A clear full-screen blocker behind the list: a touch elsewhere closes it.
  RectTransform* blocker = CreateUiObject("Dropdown Blocker", root);
  blocker->FillParent();
  // The raycast looks for a graphic and does not test its colour, so a clear image draws nothing
  // yet can still take touches.
  blocker->gameObject().AddComponent<Image>()->color = Colors::clear;
  auto* closeButton = blocker->gameObject().AddComponent<Button>();
  closeButton->transition = Transition::None;
  closeButton->onClick.Subscribe(this, [this] { Hide(); });
  blocker_ = &blocker->gameObject();

  // The list opens below the control, then moves under the canvas root to draw on top.
  RectTransform* list = CreateUiObject("Dropdown List", self);
  // Anchors on the control's bottom edge and a pivot at the list's top make it hang down at the
  // control's width. Three options of 80 units give a height of 240.
  list->anchorMin = {0, 0};
  list->anchorMax = {1, 0};
  list->pivot = {0.5f, 1.0f};
  list->anchoredPosition = {0, 0};
  list->sizeDelta = {0, itemHeight * static_cast<float>(options.size())};
  list->gameObject().AddComponent<Image>()->color = {0.97f, 0.97f, 0.97f, 1.0f};
  list->SetParentKeepScreenPosition(root);
  list_ = &list->gameObject();

  for (size_t i = 0; i < options.size(); ++i) {
    RectTransform* item = CreateUiObject("Item " + std::to_string(i) + ": " + options[i].text, list);
    item->anchorMin = {0, 1};
    item->anchorMax = {1, 1};
    item->pivot = {0.5f, 1.0f};
    item->sizeDelta = {0, itemHeight};
    // Rows stack down from the list's top edge: at 80 units, row 2 sits at -160.
    item->anchoredPosition = {0, -itemHeight * static_cast<float>(i)};
    auto* bg = item->gameObject().AddComponent<Image>();
    bg->color = static_cast<int>(i) == value_ ? Color{0.82f, 0.9f, 1.0f, 1.0f} : Colors::white;
    auto* b = item->gameObject().AddComponent<Button>();
    int index = static_cast<int>(i);
    b->onClick.Subscribe(this, [this, index] {
      SetValue(index);
      Hide();
    });
    RectTransform* label = CreateUiObject("Item Label", item);
    label->FillParent();
    label->sizeDelta = {-24, 0};
    auto* t = label->gameObject().AddComponent<Text>();
    t->text = options[i].text;
    t->fontSize = fontSize;
    t->alignment = TextAnchor::MiddleLeft;
    t->raycastTarget = false;
    if (captionText) {
      t->font = captionText->font;
      t->color = captionText->color;
    }
  }
  // Gives the new objects their rectangles at once instead of at the next raycast or draw.
  canvas->UpdateLayout();
}

void Dropdown::Hide() {
  if (list_) Destroy(list_.get());
  if (blocker_) Destroy(blocker_.get());
  // Cleared here so isExpanded is false right away, whenever the objects themselves go.
  list_.reset();
  blocker_.reset();
}

}  // namespace eng::ui
