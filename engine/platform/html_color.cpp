/*
 * Turns a colour text into four channels from 0 to 1. A leading '#' selects hex parsing, where a
 * bad digit or length fails at once without trying names; other text is lowercased and looked up
 * in a fixed table. The output is written only just before a successful return.
 */
#include "engine/platform/html_color.h"

#include <cctype>
#include <string>

namespace eng {
namespace {
struct Named {
  std::string_view name;
  uint32_t rgb;
};
constexpr Named kNamed[] = {
    {"red", 0xFF0000},    {"cyan", 0x00FFFF},  {"blue", 0x0000FF},   {"darkblue", 0x0000A0},
    {"lightblue", 0xADD8E6}, {"purple", 0x800080}, {"yellow", 0xFFFF00}, {"lime", 0x00FF00},
    {"fuchsia", 0xFF00FF}, {"white", 0xFFFFFF}, {"silver", 0xC0C0C0}, {"grey", 0x808080},
    {"black", 0x000000},  {"orange", 0xFFA500}, {"brown", 0xA52A2A},  {"maroon", 0x800000},
    {"green", 0x008000},  {"olive", 0x808000}, {"navy", 0x000080},   {"teal", 0x008080},
    {"aqua", 0x00FFFF},   {"magenta", 0xFF00FF},
};

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

float Channel(int v) { return static_cast<float>(v) / 255.0f; }
}  // namespace

bool TryParseHtmlColor(std::string_view text, Color& out) {
  if (text.empty()) return false;
  if (text[0] == '#') {
    std::string_view hex = text.substr(1);
    size_t n = hex.size();
    if (n != 3 && n != 4 && n != 6 && n != 8) return false;
    int d[8];
    for (size_t i = 0; i < n; ++i)
      if ((d[i] = HexDigit(hex[i])) < 0) return false;
    // Alpha starts at 255, so the forms with three or six digits come out opaque.
    int c[4] = {0, 0, 0, 255};
    if (n <= 4) {
      for (size_t i = 0; i < n; ++i) c[i] = d[i] * 17;  // "#F80" is "#FF8800"
    } else {
      // Each pair is one channel: the "80" in "#FF8000" gives 8 * 16 + 0 = 128.
      for (size_t i = 0; i < n / 2; ++i) c[i] = d[2 * i] * 16 + d[2 * i + 1];
    }
    out = Color(Channel(c[0]), Channel(c[1]), Channel(c[2]), Channel(c[3]));
    return true;
  }
  // Table names are lower case, and the whole text must match: " red" with a leading space fails.
  std::string lower(text);
  for (char& ch : lower) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  for (const auto& n : kNamed) {
    if (n.name == lower) {
      out = Color(Channel((n.rgb >> 16) & 0xFF), Channel((n.rgb >> 8) & 0xFF), Channel(n.rgb & 0xFF), 1.0f);
      return true;
    }
  }
  return false;
}

}  // namespace eng
