// Custom per-level and per-marker data: a description lists the property names of each kind,
// a handler holds their values, and both meet as flat JSON text (json_format.h).
#pragma once

#include <map>
#include <string>
#include <vector>

namespace musictool {

struct CustomDataDescription {
  std::vector<std::string> Int;
  std::vector<std::string> Float;
  std::vector<std::string> Text;
  std::vector<std::string> Bool;

  /// A template with every name at its default (0, 0, "", False), ints first, then floats,
  /// texts and bools; "{}" when nothing is described.
  std::string FormatToJson() const;
};

class CustomDataHandler {
 public:
  /// Every described name at its default.
  explicit CustomDataHandler(const CustomDataDescription& description);
  /// Every described name read from `json` (a name it lacks reads as the default).
  CustomDataHandler(const CustomDataDescription& description, const std::string& json);

  /// The described names the handler holds, in the description's order.
  static std::string ToJson(const CustomDataDescription& description, const CustomDataHandler& handler);

  std::map<std::string, int> IntValues;
  std::map<std::string, float> FloatValues;
  std::map<std::string, std::string> TextValues;
  std::map<std::string, bool> BoolValues;
};

}  // namespace musictool
