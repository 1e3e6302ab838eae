// Coherent noise for procedural effects: named channels, each an algorithm with a scale,
// fractal layering, a response curve, an output range and an optional hard edge.
#pragma once

#include "engine/core/math.h"
#include "procedural/noise/noise_random.h"
#include "procedural/noise/perlin_algorithm.h"
#include "procedural/noise/simplex_algorithm.h"

#include <string>
#include <vector>

namespace procedural {

enum class NoiseStyle { Linear = 0, Second = 1, Third = 2, Fourth = 3 };
enum class Edge { Smooth = 0, Sharp = 1 };
enum class Algorithm { Perlin3d = 0, Simplex2d = 1, Simplex3d = 2, Marble3d = 3, Turbulence3d = 4, Wood3d = 5 };

struct FractalSettings {
  int layers = 1;
  float lacunarity = 1.0f;
  float gain = 1.0f;
};

/// One named noise: what is sampled and how it is shaped.
struct Channel {
  std::string name;
  float scale = 10.0f;
  float min = 0.0f;
  float max = 1.0f;
  float edge_threshold = 0.5f;
  NoiseStyle style = NoiseStyle::Linear;
  Edge edge = Edge::Smooth;
  Algorithm algorithm = Algorithm::Perlin3d;
  bool fractalEnabled = false;
  FractalSettings fractalsettings;

  Channel(std::string name, Algorithm algorithm);
  Channel(std::string name, Algorithm algorithm, float scale, NoiseStyle style, float min, float max, Edge edge,
          float edge_threshold);
  /// The edge threshold is half of `max`.
  Channel(std::string name, Algorithm algorithm, float scale, NoiseStyle style, float min, float max, Edge edge);

  /// Turns fractal layering on; returns the channel for chaining.
  Channel& setFractal(int layers, float lacunarity, float gain);
};

class Noise {
 public:
  /// Seeded from the clock.
  Noise();
  explicit Noise(int64_t seed);

  void addChannel(const Channel& channel);
  /// The named channel's value at `point`; the last channel of that name wins. An unknown name
  /// logs an error and gives 0.
  float getNoise(const eng::Vec3& point, const std::string& channelName) const;
  /// The value of channel `channelID` (its index) before the hard edge.
  float getRawNoise(const eng::Vec3& point, int channelID) const;

  const std::vector<Channel>& channels() const { return channel; }
  const PerlinAlgorithm& perlinAlgorithm() const { return perlin; }
  const SimplexAlgorithm& simplexAlgorithm() const { return simplex; }

 private:
  explicit Noise(NoiseRandom random);

  NoiseRandom random;
  std::vector<Channel> channel;
  PerlinAlgorithm perlin;
  SimplexAlgorithm simplex;
};

const char* ToString(Algorithm a);
const char* ToString(NoiseStyle s);
const char* ToString(Edge e);

}  // namespace procedural
