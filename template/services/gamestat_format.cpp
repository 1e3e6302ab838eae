// Display forms of statistic values, with the device's decimal separator.
#include "engine/core/log.h"
#include "engine/platform/platform.h"
#include "template/services/gamestat.h"

#include <cmath>

namespace tpl {

namespace {
// Replaces each dot, so "3.14" becomes "3,14" where the separator is a comma. The search resumes
// after the inserted text, which is therefore not scanned again.
std::string WithCultureSeparator(std::string s) {
  const std::string sep = eng::Platform::decimalSeparator();
  if (sep != ".")
    for (size_t i = s.find('.'); i != std::string::npos; i = s.find('.', i + sep.size())) s.replace(i, 1, sep);
  return s;
}
}  // namespace

std::string EnumName(EnumFloatFormat f) {
  switch (f) {
    case EnumFloatFormat::None: return "None";
    case EnumFloatFormat::Int: return "Int";
    case EnumFloatFormat::DurationSecs: return "DurationSecs";
    case EnumFloatFormat::Distance: return "Distance";
    case EnumFloatFormat::Float_F2: return "Float_F2";
  }
  return std::to_string(static_cast<int>(f));
}

std::string InfoGamestat::FormatMyValue(float value) const {
  switch (FormatValue) {
    case EnumFloatFormat::Int:
      // Rounds down rather than to nearest: 2.9 shows as 2 and -0.5 as -1.
      return fmt::format("{}", static_cast<long long>(std::floor(value)));
    case EnumFloatFormat::DurationSecs: {
      // Takes whole hours, then whole minutes of the rest, then the remaining seconds: 3725 gives
      // 1, 2 and 5, shown as "01:02:05". Leading zero units are dropped, so 65 shows as "01:05"
      // and 42.7 as "42s".
      const long long h = static_cast<long long>(std::floor(value / 3600.0f));
      const long long m = static_cast<long long>(std::floor((value - 3600.0f * static_cast<float>(h)) / 60.0f));
      const long long s = static_cast<long long>(std::floor(value)) - 3600 * h - 60 * m;
      if (h == 0 && m == 0) return fmt::format("{:02}s", s);
      if (h != 0) return fmt::format("{:02}:{:02}:{:02}", h, m, s);
      return fmt::format("{:02}:{:02}", m, s);
    }
    case EnumFloatFormat::Distance:
      return WithCultureSeparator(fmt::format("{:.1f}m", value));
    case EnumFloatFormat::Float_F2:
      return WithCultureSeparator(fmt::format("{:.2f}", value));
    // None, the default of FormatValue, also lands here: each call logs an error and returns the
    // raw number behind the prefix.
    default:
      eng::Log::Error("[Tools] Format but FormatValue: {} not yet supported", EnumName(FormatValue));
      return "NO_FORMAT_" + WithCultureSeparator(fmt::format("{}", value));
  }
}

}  // namespace tpl
