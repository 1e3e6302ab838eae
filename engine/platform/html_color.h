// Parsing of HTML colour texts: "#RGB", "#RGBA", "#RRGGBB", "#RRGGBBAA" and a fixed set of names.
#pragma once

#include "engine/core/math.h"

#include <string_view>

namespace eng {

/// Parses `text` into `out` (alpha 1 unless given); false, leaving `out` alone, for anything else.
/// Names (case-insensitive): red cyan blue darkblue lightblue purple yellow lime fuchsia white
/// silver grey black orange brown maroon green olive navy teal aqua magenta.
bool TryParseHtmlColor(std::string_view text, Color& out);

}  // namespace eng
