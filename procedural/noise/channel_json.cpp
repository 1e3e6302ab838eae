/*
 * Turns a JSON text into a list of noise channels, all or nothing. The file loader hands its text
 * to the text parser, which builds one channel per array entry and stops at the first bad one. A
 * failure travels as a message in a string: the innermost helper writes the reason, and the
 * callers put the channel name and then the path in front of it.
 */
#include "procedural/noise/channel_json.h"

#include "engine/core/files.h"

#include <nlohmann/json.hpp>

#include <array>
#include <utility>

namespace procedural {
namespace {
using nlohmann::json;

// A missing key counts as success and leaves `out` at its default, so only a present but wrong
// value fails. The text must match ToString exactly: "Linear" is found, "linear" is not.
template <class E, size_t N>
bool ParseEnum(const json& j, const char* key, const std::array<E, N>& values, E& out, std::string& error) {
  if (!j.contains(key)) return true;
  if (!j[key].is_string()) {
    error = std::string("\"") + key + "\" must be a text";
    return false;
  }
  std::string text = j[key].get<std::string>();
  for (E v : values)
    if (text == ToString(v)) {
      out = v;
      return true;
    }
  error = std::string("unknown ") + key + " \"" + text + "\"";
  return false;
}

bool ParseNumber(const json& j, const char* key, float& out, std::string& error) {
  if (!j.contains(key)) return true;
  if (!j[key].is_number()) {
    error = std::string("\"") + key + "\" must be a number";
    return false;
  }
  out = j[key].get<float>();
  return true;
}

std::optional<Channel> ParseOne(const json& j, std::string& error) {
  if (!j.is_object()) {
    error = "a channel must be an object";
    return std::nullopt;
  }
  if (!j.contains("name") || !j["name"].is_string()) {
    error = "a channel needs a \"name\" text";
    return std::nullopt;
  }
  // Perlin3d only fills the slot until ParseEnum overwrites it. The key is checked separately
  // because ParseEnum lets a missing one pass.
  Channel c(j["name"].get<std::string>(), Algorithm::Perlin3d);
  if (!j.contains("algorithm")) {
    error = "channel \"" + c.name + "\" needs an \"algorithm\"";
    return std::nullopt;
  }
  constexpr std::array algorithms = {Algorithm::Perlin3d,  Algorithm::Simplex2d,    Algorithm::Simplex3d,
                                     Algorithm::Marble3d, Algorithm::Turbulence3d, Algorithm::Wood3d};
  constexpr std::array styles = {NoiseStyle::Linear, NoiseStyle::Second, NoiseStyle::Third, NoiseStyle::Fourth};
  constexpr std::array edges = {Edge::Smooth, Edge::Sharp};
  bool ok = ParseEnum(j, "algorithm", algorithms, c.algorithm, error) && ParseEnum(j, "style", styles, c.style, error) &&
            ParseEnum(j, "edge", edges, c.edge, error) && ParseNumber(j, "scale", c.scale, error) &&
            ParseNumber(j, "min", c.min, error) && ParseNumber(j, "max", c.max, error);
  // Has to sit between the two parses: it needs the final `max`, and a threshold given in the text
  // must overwrite it. A `max` of 3 gives 1.5.
  c.edge_threshold = c.max * 0.5f;
  ok = ok && ParseNumber(j, "edge_threshold", c.edge_threshold, error);
  if (ok && j.contains("fractal")) {
    const json& f = j["fractal"];
    // Only a JSON integer is accepted, so 4 passes and 4.0 does not.
    if (!f.is_object() || !f.contains("layers") || !f["layers"].is_number_integer()) {
      error = "\"fractal\" needs an integer \"layers\"";
      ok = false;
    } else {
      float lacunarity = 1.0f, gain = 1.0f;
      ok = ParseNumber(f, "lacunarity", lacunarity, error) && ParseNumber(f, "gain", gain, error);
      c.setFractal(f["layers"].get<int>(), lacunarity, gain);
    }
  }
  if (!ok) {
    error = "channel \"" + c.name + "\": " + error;
    return std::nullopt;
  }
  return c;
}
}  // namespace

std::optional<std::vector<Channel>> ParseChannels(const std::string& text, std::string* error) {
  std::string why;
  // The false turns exceptions off: bad text comes back as a discarded value.
  json root = json::parse(text, nullptr, false);
  if (root.is_discarded()) {
    why = "not valid JSON";
  } else if (!root.is_object() || !root.contains("channels") || !root["channels"].is_array()) {
    why = "expected an object with a \"channels\" array";
  } else {
    std::vector<Channel> channels;
    for (const json& j : root["channels"]) {
      std::optional<Channel> c = ParseOne(j, why);
      if (!c) break;
      channels.push_back(std::move(*c));
    }
    // An empty `why` means success, which relies on ParseOne setting a message at each failure. An
    // empty array yields an empty list, while a bad entry drops the channels already read.
    if (why.empty()) return channels;
  }
  if (error) *error = why;
  return std::nullopt;
}

std::optional<std::vector<Channel>> LoadChannels(const std::string& path, std::string* error) {
  std::optional<std::string> text = eng::Files::ReadText(path);
  if (!text) {
    if (error) *error = "cannot read " + path;
    return std::nullopt;
  }
  auto channels = ParseChannels(*text, error);
  if (!channels && error) *error = path + ": " + *error;
  return channels;
}

}  // namespace procedural
