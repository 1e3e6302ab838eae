#include "musictool/json_format.h"

#include <fmt/format.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <string_view>
#include <vector>

namespace musictool::JsonFormat {
namespace {
std::string Key(const std::string& name) { return "\"" + name + "\":"; }

std::string_view Trim(std::string_view s) {
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
  return s;
}

template <class T>
T ParseWhole(std::string_view piece) {
  piece = Trim(piece);
  if (!piece.empty() && piece.front() == '+') piece.remove_prefix(1);
  T value{};
  auto [end, ec] = std::from_chars(piece.data(), piece.data() + piece.size(), value);
  if (ec != std::errc() || end != piece.data() + piece.size() || piece.empty()) return T{};
  return value;
}
}  // namespace

std::string FormatInt(const std::string& name, int value) { return Key(name) + std::to_string(value); }
std::string FormatText(const std::string& name, const std::string& text) { return Key(name) + "\"" + text + "\""; }
// The shortest text that reads back as the same float, with a point whatever the locale.
std::string FormatFloat(const std::string& name, float value) { return Key(name) + fmt::format("{}", value); }
std::string FormatBool(const std::string& name, bool value) { return Key(name) + (value ? "True" : "False"); }

std::string Extract(const std::string& name, const std::string& json) {
  std::vector<std::string_view> pieces;
  std::string_view rest(json);
  char before = 0;  // the split character in front of the current piece
  while (!rest.empty()) {
    size_t cut = rest.find_first_of("{},:\"");
    std::string_view piece = rest.substr(0, cut);
    char after = cut == std::string_view::npos ? 0 : rest[cut];
    // Empty pieces go, except an empty text between its two quotes: dropping that one would
    // hand out the next name as the text's value.
    if (!piece.empty() || (before == '"' && after == '"'))
      pieces.push_back(piece);
    if (cut == std::string_view::npos) break;
    before = after;
    rest.remove_prefix(cut + 1);
  }
  for (size_t i = 0; i < pieces.size(); ++i)
    if (pieces[i] == name) return i + 1 < pieces.size() ? std::string(pieces[i + 1]) : std::string();
  return {};
}

int ExtractInt(const std::string& name, const std::string& json) { return ParseWhole<int>(Extract(name, json)); }
float ExtractFloat(const std::string& name, const std::string& json) { return ParseWhole<float>(Extract(name, json)); }

bool ExtractBool(const std::string& name, const std::string& json) {
  std::string piece(Trim(Extract(name, json)));
  std::transform(piece.begin(), piece.end(), piece.begin(), [](unsigned char c) { return std::tolower(c); });
  return piece == "true";
}

}  // namespace musictool::JsonFormat
