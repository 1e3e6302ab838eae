// The look of the race's screens: the palette, procedural sprites (rounded panels, coins, gems)
// and small helpers that make the usual images, texts and buttons on a canvas.
#pragma once

#include "engine/ui/ui.h"

#include <memory>
#include <string>

namespace race::Look2D {

// [SECTION] palette
inline constexpr eng::Color kInk{0.13f, 0.14f, 0.2f, 1};
inline constexpr eng::Color kWhite{1, 1, 1, 1};
inline constexpr eng::Color kDim{0.05f, 0.06f, 0.12f, 0.7f};
inline constexpr eng::Color kGreen{0.27f, 0.78f, 0.36f, 1};
inline constexpr eng::Color kOrange{1.0f, 0.55f, 0.18f, 1};
inline constexpr eng::Color kGold{1.0f, 0.8f, 0.16f, 1};
inline constexpr eng::Color kPanel{0.97f, 0.97f, 0.98f, 1};
inline constexpr eng::Color kPill{0.1f, 0.12f, 0.2f, 0.55f};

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
