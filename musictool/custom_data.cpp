/*
 * Turns a description's lists of names into flat JSON text, and such text back into typed value
 * maps. Both writers build a run of pairs that each end in a comma and share one helper to close
 * it. The description drives each loop, so it decides which names are read or written, and in what
 * order.
 */
#include "musictool/custom_data.h"

#include "musictool/json_format.h"

namespace musictool {
namespace {
// "{" + pairs each followed by "," with the last comma dropped + "}".
std::string Wrap(const std::string& pairs) {
  std::string text(1, '{');
  text.append(pairs);
  // With no pairs the text is just "{", and popping would leave "}"; otherwise {"a":0, loses its
  // comma and closes as {"a":0}.
  if (text.size() > 1) text.pop_back();
  text.push_back('}');
  return text;
}
}  // namespace

std::string CustomDataDescription::FormatToJson() const {
  std::string pairs;
  for (const auto& n : Int) pairs += JsonFormat::FormatInt(n, 0) + ",";
  for (const auto& n : Float) pairs += JsonFormat::FormatFloat(n, 0.0f) + ",";
  for (const auto& n : Text) pairs += JsonFormat::FormatText(n, "") + ",";
  for (const auto& n : Bool) pairs += JsonFormat::FormatBool(n, false) + ",";
  return Wrap(pairs);
}

CustomDataHandler::CustomDataHandler(const CustomDataDescription& d) {
  for (const auto& n : d.Int) IntValues[n] = 0;
  for (const auto& n : d.Float) FloatValues[n] = 0.0f;
  for (const auto& n : d.Text) TextValues[n] = "";
  for (const auto& n : d.Bool) BoolValues[n] = false;
}

// The delegated constructor first sets the defaults, then each described name is overwritten with
// what the text gives; names found only in the text are ignored.
CustomDataHandler::CustomDataHandler(const CustomDataDescription& d, const std::string& json) : CustomDataHandler(d) {
  for (const auto& n : d.Int) IntValues[n] = JsonFormat::ExtractInt(n, json);
  for (const auto& n : d.Float) FloatValues[n] = JsonFormat::ExtractFloat(n, json);
  for (const auto& n : d.Text) TextValues[n] = JsonFormat::Extract(n, json);
  for (const auto& n : d.Bool) BoolValues[n] = JsonFormat::ExtractBool(n, json);
}

// Walks the description rather than the maps, which would sort names alphabetically; a described
// name missing from the handler is skipped, not written as a default.
std::string CustomDataHandler::ToJson(const CustomDataDescription& d, const CustomDataHandler& h) {
  std::string pairs;
  for (const auto& n : d.Int)
    if (auto it = h.IntValues.find(n); it != h.IntValues.end()) pairs += JsonFormat::FormatInt(n, it->second) + ",";
  for (const auto& n : d.Float)
    if (auto it = h.FloatValues.find(n); it != h.FloatValues.end())
      pairs += JsonFormat::FormatFloat(n, it->second) + ",";
  for (const auto& n : d.Text)
    if (auto it = h.TextValues.find(n); it != h.TextValues.end()) pairs += JsonFormat::FormatText(n, it->second) + ",";
  for (const auto& n : d.Bool)
    if (auto it = h.BoolValues.find(n); it != h.BoolValues.end()) pairs += JsonFormat::FormatBool(n, it->second) + ",";
  return Wrap(pairs);
}

}  // namespace musictool
