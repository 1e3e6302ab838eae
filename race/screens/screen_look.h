// The look of the race's screens: the palette, procedural sprites (rounded panels, coins, gems)
// and small helpers that make the usual images, texts and buttons on a canvas.
#pragma once

#include "engine/ui/ui.h"
#include "template/ui/template_look.h"

#include <memory>
#include <string>

namespace race::Look2D {

// [SECTION] palette (the template's, so both sets of screens look alike)
using tpl::look::kDim;
using tpl::look::kGold;
using tpl::look::kGreen;
using tpl::look::kInk;
using tpl::look::kOrange;
using tpl::look::kPanel;
using tpl::look::kPill;
using tpl::look::kWhite;

// [SECTION] sprites (made once per engine run and cached)
/// A rounded rectangle of `size` pixels with corner `radius`, white (tinted by the image colour).
std::shared_ptr<eng::ui::Sprite> RoundedRect(eng::Vec2 size, float radius);
/// A filled white disc.
std::shared_ptr<eng::ui::Sprite> Disc();
/// A gold coin with a rim.
std::shared_ptr<eng::ui::Sprite> Coin();
/// A white diamond (rhombus) for gem icons.
std::shared_ptr<eng::ui::Sprite> Gem();

// [SECTION] elements
/// An image that takes no touches.
eng::ui::Image* MakeImage(const char* name, eng::ui::RectTransform* parent, eng::Vec2 size, eng::Color color,
                          std::shared_ptr<eng::ui::Sprite> sprite = nullptr);
/// A centred text that takes no touches.
eng::ui::Text* MakeText(const char* name, eng::ui::RectTransform* parent, const std::string& text, float fontSize,
                        eng::Color color, eng::Vec2 size);
/// A big rounded button with a centred label; the button's image is its target graphic.
eng::ui::Button* MakeButton(const char* name, eng::ui::RectTransform* parent, const std::string& label,
                            eng::Vec2 size, eng::Color color, float fontSize = 64.0f);
/// The label text of a button made by MakeButton.
eng::ui::Text* LabelOf(eng::ui::Button* button);

}  // namespace race::Look2D
