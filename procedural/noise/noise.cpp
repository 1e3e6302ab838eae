/*
 * Samples named noise channels at a point. A lookup by name finds the channel's index, the raw
 * sampler works from that index, and the hard edge is applied last, on the finished value. The raw
 * sampler moves the point by an amount that depends on the index, sums one or more layers of the
 * chosen algorithm, averages them, bends the result with the style and stretches it to the output
 * range. Since the index matters, the order in which channels are added is part of the result.
 */
#include "procedural/noise/noise.h"

#include "engine/core/log.h"

#include <algorithm>
#include <cmath>

namespace procedural {

Channel::Channel(std::string name_, Algorithm algorithm_) : name(std::move(name_)), algorithm(algorithm_) {}

Channel::Channel(std::string name_, Algorithm algorithm_, float scale_, NoiseStyle style_, float min_, float max_,
                 Edge edge_, float edge_threshold_)
    : name(std::move(name_)),
      scale(scale_),
      min(min_),
      max(max_),
      edge_threshold(edge_threshold_),
      style(style_),
      edge(edge_),
      algorithm(algorithm_) {}

Channel::Channel(std::string name_, Algorithm algorithm_, float scale_, NoiseStyle style_, float min_, float max_,
                 Edge edge_)
    : Channel(std::move(name_), algorithm_, scale_, style_, min_, max_, edge_, max_ * 0.5f) {}

Channel& Channel::setFractal(int layers, float lacunarity, float gain) {
  fractalEnabled = true;
  fractalsettings = {layers, lacunarity, gain};
  return *this;
}

// Both algorithms draw from the one generator, gradients first, in member order.
Noise::Noise(NoiseRandom r) : random(r), perlin(random), simplex(random) {}
Noise::Noise() : Noise(NoiseRandom::FromClock()) {}
Noise::Noise(int64_t seed) : Noise(NoiseRandom(seed)) {}

void Noise::addChannel(const Channel& c) { channel.push_back(c); }

float Noise::getNoise(const eng::Vec3& point, const std::string& channelName) const {
  int found = -1;
  // No early exit: a later channel of the same name must replace the earlier match.
  for (int i = 0; i < static_cast<int>(channel.size()); ++i)
    if (channel[i].name == channelName) found = i;
  if (found < 0) {
    // (There is no editor play mode to pause here; the error line is what the designer sees.)
    eng::Log::Error("The channel: \"" + channelName +
                    "\" could not be found. Make sure you used the same channel name when adding the channel and "
                    "using getNoise()");
    return 0.0f;
  }
  const Channel& c = channel[found];
  float raw = getRawNoise(point, found);
  if (c.edge == Edge::Smooth) return raw;
  // The comparison is strict. With a threshold of 0.5 and a `max` of 1, a raw 0.6 gives 1 and
  // exactly 0.5 gives 0.
  return raw > c.edge_threshold ? c.max : 0.0f;
}

float Noise::getRawNoise(const eng::Vec3& point, int channelID) const {
  if (channelID < 0 || channelID >= static_cast<int>(channel.size())) {
    eng::Log::Error("[Noise] getRawNoise: no channel with id {} ({} channels)", channelID, channel.size());
    return 0.0f;
  }
  const Channel& c = channel[channelID];
  // Moves each channel to its own region of the noise, so two channels with equal settings do not
  // show the same pattern: channel 2 samples 20000 units away on each axis. Doubles keep the
  // fraction that a float would lose at that distance.
  double shift = static_cast<double>(channelID) * 10000.0;
  double px = point.x + shift, py = point.y + shift, pz = point.z + shift;

  double factor = 1.0;
  switch (c.algorithm) {
    case Algorithm::Perlin3d: factor = 1.0; break;
    case Algorithm::Simplex2d: factor = 1.7; break;
    case Algorithm::Simplex3d:
    case Algorithm::Marble3d:
    case Algorithm::Turbulence3d: factor = 1.5; break;
    case Algorithm::Wood3d: factor = 1.4; break;
  }

  // At least one layer: none would divide zero by zero.
  int layers = std::max(1, c.fractalsettings.layers);
  double frequency = 1.0, amplitude = 1.0, sum = 0.0, total = 0.0;
  for (int layer = 0; layer < layers; ++layer) {
    double d = static_cast<double>(c.scale) * factor;
    double qx = px / d * frequency, qy = py / d * frequency, qz = pz / d * frequency;
    switch (c.algorithm) {
      case Algorithm::Perlin3d: sum += amplitude * perlin.noise3D(qx, qy, qz); break;
      // Samples the x-z plane, so the point's y has no effect here.
      case Algorithm::Simplex2d: sum += amplitude * simplex.noise2D(qx, qz); break;
      case Algorithm::Simplex3d: sum += amplitude * simplex.noise3D(qx, qy, qz); break;
      case Algorithm::Marble3d: {
        double n = simplex.noise3D(qx, qy, qz);
        sum += amplitude * (std::sin(2.0 * qx + 2.0 * n) * 0.5 + 0.5);
        break;
      }
      case Algorithm::Turbulence3d: {
        double n = perlin.noise3D(qx, qy, qz);
        // Folds the noise around its middle: n = 0.5 gives 0, while 0.25 and 0.75 both give 0.5.
        // The fold makes creases.
        sum += std::fabs(amplitude * (2.0 * n - 1.0));
        break;
      }
      case Algorithm::Wood3d: {
        double t = 10.0 * simplex.noise3D(qx, qy, qz);
        // Keeps the signed distance to the nearest whole number, from -0.5 to 0.5, which draws
        // rings: t = 3.7 gives -0.3.
        sum += amplitude * (t - std::nearbyint(t));  // halves to the even neighbour
        break;
      }
    }
    // Prepares the next layer. With a lacunarity of 2 and a gain of 0.5, three layers run at
    // frequencies 1, 2, 4 with weights 1, 0.5, 0.25, and `total` ends at 1.75.
    frequency *= c.fractalsettings.lacunarity;
    total += amplitude;
    amplitude *= c.fractalsettings.gain;
  }

  // A weighted average, so adding layers does not widen the range.
  double v = sum / total;
  switch (c.style) {
    case NoiseStyle::Linear: break;
    case NoiseStyle::Second: v = v * v; break;
    case NoiseStyle::Third: v = v * v * v; break;
    case NoiseStyle::Fourth: v = v * v * v * v; break;
  }
  // Maps 0 to `min` and 1 to `max` without clamping: v = 0.25 with a range of 2 to 6 gives 3.
  return static_cast<float>(c.min + v * (static_cast<double>(c.max) - c.min));
}

// ParseEnum compares channel files with these spellings, so changing one changes which files load.
const char* ToString(Algorithm a) {
  switch (a) {
    case Algorithm::Perlin3d: return "Perlin3d";
    case Algorithm::Simplex2d: return "Simplex2d";
    case Algorithm::Simplex3d: return "Simplex3d";
    case Algorithm::Marble3d: return "Marble3d";
    case Algorithm::Turbulence3d: return "Turbulence3d";
    case Algorithm::Wood3d: return "Wood3d";
  }
  return "?";
}
const char* ToString(NoiseStyle s) {
  switch (s) {
    case NoiseStyle::Linear: return "Linear";
    case NoiseStyle::Second: return "Second";
    case NoiseStyle::Third: return "Third";
    case NoiseStyle::Fourth: return "Fourth";
  }
  return "?";
}
const char* ToString(Edge e) { return e == Edge::Sharp ? "Sharp" : "Smooth"; }

}  // namespace procedural
