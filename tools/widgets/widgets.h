// Small builders of the tools' UI (rows, buttons, fields, switches) on the engine's own UI.
#pragma once

#include "engine/ui/ui.h"

#include <string>
#include <vector>

namespace tools::Widgets {

inline constexpr eng::Color kInk{0.12f, 0.13f, 0.18f, 1};
inline constexpr eng::Color kField{0.88f, 0.9f, 0.93f, 1};
inline constexpr eng::Color kAccent{0.24f, 0.48f, 0.9f, 1};
inline constexpr eng::Color kMuted{0.5f, 0.52f, 0.56f, 1};

/// A coloured box anchored at its parent's top left, placed at `pos` (y down is negative).
eng::ui::RectTransform* Box(const char* name, eng::ui::RectTransform* parent, eng::Vec2 pos, eng::Vec2 size,
                            eng::Color color);
/// A text filling its parent (less a margin), taking no touches.
eng::ui::Text* Label(eng::ui::RectTransform* parent, const std::string& s, float size,
                     eng::ui::TextAnchor align = eng::ui::TextAnchor::MiddleLeft, eng::Color color = kInk);
eng::ui::Button* TextButton(const char* name, eng::ui::RectTransform* parent, eng::Vec2 pos, eng::Vec2 size,
                            const std::string& label, eng::Color color = kAccent, float fontSize = 34);
eng::ui::InputField* Field(const char* name, eng::ui::RectTransform* parent, eng::Vec2 pos, eng::Vec2 size,
                           const std::string& placeholder, float fontSize = 34);
/// A switch with a label to its right.
eng::ui::Toggle* Switch(const char* name, eng::ui::RectTransform* parent, eng::Vec2 pos, const std::string& label,
                        float width = 400);
eng::ui::Dropdown* Drop(const char* name, eng::ui::RectTransform* parent, eng::Vec2 pos, eng::Vec2 size);

}  // namespace tools::Widgets
