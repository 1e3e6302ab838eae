// The look of the template's own screens, matched to the game's: its palette, procedural
// sprites and helpers that make the usual images, texts and buttons.
#pragma once

#include "engine/ui/ui.h"

#include <memory>
#include <string>

namespace tpl::look {

inline constexpr eng::Color kInk{0.13f, 0.14f, 0.2f, 1};
inline constexpr eng::Color kWhite{1, 1, 1, 1};
inline constexpr eng::Color kDim{0.05f, 0.06f, 0.12f, 0.7f};
inline constexpr eng::Color kGreen{0.27f, 0.78f, 0.36f, 1};
inline constexpr eng::Color kRed{0.93f, 0.3f, 0.3f, 1};
inline constexpr eng::Color kOrange{1.0f, 0.55f, 0.18f, 1};
inline constexpr eng::Color kGold{1.0f, 0.8f, 0.16f, 1};
inline constexpr eng::Color kBlue{0.2f, 0.55f, 0.95f, 1};
inline constexpr eng::Color kPanel{0.97f, 0.97f, 0.98f, 1};
inline constexpr eng::Color kPill{0.1f, 0.12f, 0.2f, 0.55f};

/// A white rounded rectangle painted at `size` (tinted by the image colour); cached.
std::shared_ptr<eng::ui::Sprite> RoundedRect(eng::Vec2 size, float radius);
std::shared_ptr<eng::ui::Sprite> Disc();
std::shared_ptr<eng::ui::Sprite> Coin();
/// A white diamond (rhombus), for gem icons.
std::shared_ptr<eng::ui::Sprite> Gem();
/// A speaker, with sound waves when `on`, crossed out when not.
std::shared_ptr<eng::ui::Sprite> Speaker(bool on);

/// An image that takes no touches.
eng::ui::Image* MakeImage(const char* name, eng::ui::RectTransform* parent, eng::Vec2 size, eng::Color color,
                          std::shared_ptr<eng::ui::Sprite> sprite = nullptr);
/// A centred text that takes no touches.
eng::ui::Text* MakeText(const char* name, eng::ui::RectTransform* parent, const std::string& text, float fontSize,
                        eng::Color color, eng::Vec2 size);
/// A rounded button with a drop shadow and a centred label.
eng::ui::Button* MakeButton(const char* name, eng::ui::RectTransform* parent, const std::string& label,
                            eng::Vec2 size, eng::Color color, float fontSize = 64.0f);

}  // namespace tpl::look
