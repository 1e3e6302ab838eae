/*
 * Converts tweakable values between text and their C++ types, and looks up enum names and type
 * names. The numeric parsers share ParseNumber, which ignores surrounding spaces and reports
 * failures by exception: std::out_of_range for a value that does not fit, std::invalid_argument
 * for malformed text. Nothing is stored here, so a failed parse leaves the caller's field as it
 * was.
 */
#include "tools/tweakables/tweakable.h"

#include <fmt/format.h>

#include <cxxabi.h>

#include <algorithm>
#include <cstdlib>
#include <cctype>
#include <charconv>
#include <limits>
#include <stdexcept>

namespace Core {

std::vector<std::string> TweakableEnumInfo::SplitNames(std::string_view list) {
  std::vector<std::string> out;
  std::string cur;
  for (char c : list) {
    if (c == ',') {
      out.push_back(cur);
      cur.clear();
    } else if (!std::isspace(static_cast<unsigned char>(c))) {
      cur += c;
    }
  }
  // The last name has no comma after it and is added here; the test keeps a trailing comma or an
  // empty list from adding an empty name. Names must stay in step with the enum's values, which
  // are matched by index.
  if (!cur.empty()) out.push_back(cur);
  return out;
}

namespace TweakableText {
namespace {

std::string_view Trim(std::string_view s) {
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
  return s;
}

template <class N>
N ParseNumber(const std::string& text, const char* what) {
  std::string_view s = Trim(text);
  // std::from_chars does not accept a leading plus sign.
  if (!s.empty() && s.front() == '+') s.remove_prefix(1);
  N v{};
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (ec == std::errc::result_out_of_range)
    throw std::out_of_range(fmt::format("Value was either too large or too small for {}: \"{}\"", what, text));
  // The whole text must be consumed, so "12abc" is refused rather than read as 12.
  if (s.empty() || ec != std::errc() || end != s.data() + s.size())
    throw std::invalid_argument(fmt::format("Input string was not in a correct format for {}: \"{}\"", what, text));
  return v;
}

}  // namespace

int ParseInt(const std::string& text) { return ParseNumber<int32_t>(text, "an int"); }
unsigned ParseUInt(const std::string& text) {
  // from_chars would read "-1" as an error anyway; say it plainly.
  if (!Trim(text).empty() && Trim(text).front() == '-' && Trim(text) != "-0")
    throw std::out_of_range(fmt::format("Value was either too large or too small for a uint: \"{}\"", text));
  return ParseNumber<uint32_t>(text, "a uint");
}
long long ParseLong(const std::string& text) { return ParseNumber<int64_t>(text, "a long"); }
float ParseFloat(const std::string& text) { return ParseNumber<float>(text, "a float"); }
double ParseDouble(const std::string& text) { return ParseNumber<double>(text, "a double"); }

bool ParseBool(const std::string& text) {
  std::string s(Trim(text));
  // The unsigned char parameter matters, since std::tolower is undefined for negative values other
  // than EOF.
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  if (s == "true") return true;
  if (s == "false") return false;
  throw std::invalid_argument(fmt::format("String was not recognized as a valid Boolean: \"{}\"", text));
}

std::string Format(long long v) { return fmt::format("{}", v); }
std::string Format(unsigned long long v) { return fmt::format("{}", v); }
std::string Format(float v) { return fmt::format("{}", v); }
std::string Format(double v) { return fmt::format("{}", v); }
std::string Format(bool v) { return v ? "True" : "False"; }
std::optional<std::string> Format(const eng::GameObject* go) {
  if (!go) return std::nullopt;
  return go->name() + " (GameObject)";
}

std::string ReadableTypeName(const std::type_info& type) {
  int status = 0;
  char* name = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
  std::string out = status == 0 && name ? name : type.name();
  // The demangled name is allocated with malloc and belongs to the caller; out already holds a
  // copy. Freeing null after a failure does nothing.
  std::free(name);
  return out;
}

// The match is exact, including letter case, and an unknown name throws.
long long EnumValue(const TweakableEnumInfo& info, const std::string& name) {
  for (size_t i = 0; i < info.names.size(); ++i)
    if (info.names[i] == name) return info.values[i];
  throw std::invalid_argument(fmt::format("Requested value '{}' was not found", name));
}

// When several enumerators share a value, the first declared one is returned; a value without a
// name is shown as its number.
std::string EnumName(const TweakableEnumInfo& info, long long value) {
  for (size_t i = 0; i < info.values.size(); ++i)
    if (info.values[i] == value) return info.names[i];
  return fmt::format("{}", value);
}

}  // namespace TweakableText
}  // namespace Core
