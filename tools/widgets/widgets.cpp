/*
 * Builds UI controls out of nested objects. Box creates and places a coloured rectangle; the
 * button, field, switch and drop-down builders add their component to such a box, give it Labels
 * for its text, and return the component. Positions are measured from the parent's top left
 * corner, so a child further down has a more negative y.
 */
#include "tools/widgets/widgets.h"

namespace tools::Widgets {

using namespace eng::ui;
using eng::Vec2;

RectTransform* Box(const char* name, RectTransform* parent, Vec2 pos, Vec2 size, eng::Color color) {
  RectTransform* rt = CreateUiObject(name, parent);
  rt->anchorMin = rt->anchorMax = {0.0f, 1.0f};
  rt->pivot = {0.0f, 1.0f};
  rt->anchoredPosition = pos;
  rt->sizeDelta = size;
  auto* image = rt->gameObject().AddComponent<Image>();
  image->color = color;
  // A fully transparent box takes no touches, so boxes used just for layout do not block what lies
  // beneath.
  image->raycastTarget = color.a > 0;
  return rt;
}

Text* Label(RectTransform* parent, const std::string& s, float size, TextAnchor align, eng::Color color) {
  RectTransform* rt = CreateUiObject("Label", parent);
  rt->FillParent();
  // After FillParent the size is relative to the parent, so the text in a box 200 wide is 184
  // wide.
  rt->sizeDelta = {-16, 0};
  auto* t = rt->gameObject().AddComponent<Text>();
  t->text = s;
  t->fontSize = size;
  t->alignment = align;
  t->color = color;
  t->raycastTarget = false;
  return t;
}

Button* TextButton(const char* name, RectTransform* parent, Vec2 pos, Vec2 size, const std::string& label,
                   eng::Color color, float fontSize) {
  RectTransform* rt = Box(name, parent, pos, size, color);
  auto* b = rt->gameObject().AddComponent<Button>();
  Label(rt, label, fontSize, TextAnchor::MiddleCenter, eng::Colors::white);
  return b;
}

InputField* Field(const char* name, RectTransform* parent, Vec2 pos, Vec2 size, const std::string& placeholder,
                  float fontSize) {
  RectTransform* rt = Box(name, parent, pos, size, kField);
  Text* text = Label(rt, "", fontSize);
  Text* ph = Label(rt, placeholder, fontSize, TextAnchor::MiddleLeft, kMuted);
  auto* f = rt->gameObject().AddComponent<InputField>();
  f->textComponent = text;
  f->placeholder = ph;
  return f;
}

Toggle* Switch(const char* name, RectTransform* parent, Vec2 pos, const std::string& label, float width) {
  RectTransform* row = Box(name, parent, pos, {width, 64}, eng::Colors::clear);
  // The clear colour made Box turn touches off; they are turned back on so the whole row, label
  // included, can be tapped.
  row->GetComponent<Image>()->raycastTarget = true;
  RectTransform* box = Box("Box", row, {0, 0}, {64, 64}, kField);
  RectTransform* check = Box("Check", box, {12, -12}, {40, 40}, kAccent);
  check->GetComponent<Image>()->raycastTarget = false;
  RectTransform* labelRt = Box("Text", row, {80, 0}, {width - 80, 64}, eng::Colors::clear);
  Label(labelRt, label, 32);
  auto* t = row->gameObject().AddComponent<Toggle>();
  t->targetGraphic = box->GetComponent<Image>();
  t->graphic = check->GetComponent<Image>();
  return t;
}

Dropdown* Drop(const char* name, RectTransform* parent, Vec2 pos, Vec2 size) {
  RectTransform* rt = Box(name, parent, pos, size, kField);
  Text* caption = Label(rt, "", 32);
  auto* d = rt->gameObject().AddComponent<Dropdown>();
  d->captionText = caption;
  // Items in the opened list are as tall as the closed control.
  d->itemHeight = size.y;
  return d;
}

}  // namespace tools::Widgets
