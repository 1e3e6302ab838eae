// Noise channels as data: a designer lists them in a JSON file instead of code.
//
//   {"channels": [{"name": "clouds", "algorithm": "Simplex2d", "scale": 24, "style": "Linear",
//                  "min": 0, "max": 1, "edge": "Smooth", "edge_threshold": 0.5,
//                  "fractal": {"layers": 4, "lacunarity": 2, "gain": 0.5}}]}
//
// Only "name" and "algorithm" are required; the rest default as Channel(name, algorithm) does,
// and a missing "edge_threshold" is half of "max".
#pragma once

#include "procedural/noise/noise.h"

#include <optional>
#include <string>
#include <vector>

namespace procedural {

/// The channels of a JSON text, in order; nullopt with `error` set when the text is not valid.
std::optional<std::vector<Channel>> ParseChannels(const std::string& jsonText, std::string* error);
/// Reads and parses a channel file.
std::optional<std::vector<Channel>> LoadChannels(const std::string& path, std::string* error);

}  // namespace procedural
