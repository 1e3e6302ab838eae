/*
 * Passes the race's requests for sprites, images, texts and buttons straight to the template's
 * look helpers. Nothing is drawn or stored at this level, so a change in the template's look
 * reaches both sets of screens. LabelOf is the exception: it searches a button's children for the
 * text itself.
 */
#include "race/screens/screen_look.h"

#include <utility>

namespace race::Look2D {
using eng::Vec2;

// The race's panels share the template's painted sprites and element helpers.
std::shared_ptr<eng::ui::Sprite> RoundedRect(Vec2 size, float radius) { return tpl::look::RoundedRect(size, radius); }
std::shared_ptr<eng::ui::Sprite> Disc() { return tpl::look::Disc(); }
std::shared_ptr<eng::ui::Sprite> Coin() { return tpl::look::Coin(); }
std::shared_ptr<eng::ui::Sprite> Gem() { return tpl::look::Gem(); }

eng::ui::Image* MakeImage(const char* name, eng::ui::RectTransform* parent, Vec2 size, eng::Color color,
                          std::shared_ptr<eng::ui::Sprite> sprite) {
  // The sprite pointer was taken by value, so it is moved on rather than copied again.
  return tpl::look::MakeImage(name, parent, size, color, std::move(sprite));
}

eng::ui::Text* MakeText(const char* name, eng::ui::RectTransform* parent, const std::string& text, float fontSize,
                        eng::Color color, Vec2 size) {
  return tpl::look::MakeText(name, parent, text, fontSize, color, size);
}

eng::ui::Button* MakeButton(const char* name, eng::ui::RectTransform* parent, const std::string& label, Vec2 size,
                            eng::Color color, float fontSize) {
  return tpl::look::MakeButton(name, parent, label, size, color, fontSize);
}

eng::ui::Text* LabelOf(eng::ui::Button* button) {
  // A null button gives a null label, so callers must check the result.
  return button ? button->GetComponentInChildren<eng::ui::Text>(true) : nullptr;
}

}  // namespace race::Look2D
