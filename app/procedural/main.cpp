// procedural: samples a noise channel on the ground plane for a pinned seed.
//   procedural noise --seed N --channel NAME [--channels FILE] [--size N] [--step S] [--png OUT.png]
// Without --png it prints a size x size table of values (x across, z down, `step` apart);
// with --png it writes a size x size grey image, black to white over the values found, one pixel
// per step.
#include "engine/core/files.h"
#include "engine/core/log.h"
#include "engine/core/resources.h"
#include "procedural/procedural.h"

#include <fmt/format.h>
#include <stb_image_write.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace {

using namespace procedural;

// Turns a seed and a named channel into a square grid of noise values, printed as a table or
// scaled into a grey PNG. main reads the options in pairs, loads the channel file, registers its
// channels with one Noise object and samples that object at y = 0. Both outputs use the same
// sample positions, so a pixel and a table cell with the same x and z show the same value. Bad
// arguments exit with 2, and failures with the channels or the image with 1.
int Usage() {
  std::fprintf(stderr,
               "usage: procedural noise --seed N --channel NAME [--channels FILE] [--size N] [--step S] "
               "[--png OUT.png]\n"
               "       (channels default to %s)\n",
               eng::Resources::PathOf("procedural/noise_channels.json").c_str());
  return 2;
}

// Accepts the text only if all of it is a number within lo to hi: "12x" stops after two of three
// characters and fails. Empty text and overflow arrive as exceptions. out may already be changed
// when the result is false, so callers must not use it then.
bool ParseInt(const std::string& s, long long lo, long long hi, long long& out) {
  try {
    size_t used = 0;
    out = std::stoll(s, &used);
    return used == s.size() && out >= lo && out <= hi;
  } catch (const std::exception&) {
    return false;
  }
}

bool ParseFloat(const std::string& s, float& out) {
  try {
    size_t used = 0;
    out = std::stof(s, &used);
    // stof also reads "inf" and "nan", which the finite test turns away; zero would put every
    // sample on the same point.
    return used == s.size() && std::isfinite(out) && out > 0;
  } catch (const std::exception&) {
    return false;
  }
}

// Callback for the PNG writer, which may deliver its output in several pieces, so each is copied
// to the end of the vector passed as context.
void AppendBytes(void* context, void* data, int size) {
  auto* bytes = static_cast<std::vector<uint8_t>*>(context);
  bytes->insert(bytes->end(), static_cast<uint8_t*>(data), static_cast<uint8_t*>(data) + size);
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  // The command plus key and value pairs makes an odd count: "noise --seed 7 --channel a" is five.
  // An even count means a key lacks its value.
  if (args.empty() || args[0] != "noise" || args.size() % 2 == 0) return Usage();
  long long seed = 0, size = 8;
  bool haveSeed = false;
  float step = 1.0f;
  std::string channelName, channelsFile = eng::Resources::PathOf("procedural/noise_channels.json"), png;
  // Steps over a key and its value together; when a key is repeated, the last value wins.
  for (size_t i = 1; i + 1 < args.size(); i += 2) {
    const std::string &key = args[i], &value = args[i + 1];
    bool ok = true;
    if (key == "--seed")
      ok = haveSeed = ParseInt(value, INT64_MIN, INT64_MAX, seed);
    else if (key == "--channel")
      channelName = value;
    else if (key == "--channels")
      channelsFile = value;
    else if (key == "--size")
      ok = ParseInt(value, 1, 4096, size);
    else if (key == "--step")
      ok = ParseFloat(value, step);
    else if (key == "--png")
      png = value;
    else
      return Usage();
    // Only the numeric options can clear ok; names and paths are taken as given and are tested
    // when used.
    if (!ok) {
      std::fprintf(stderr, "procedural: bad value for %s: %s\n", key.c_str(), value.c_str());
      return 2;
    }
  }
  // A separate flag is needed because 0 is a valid seed and cannot stand for "not given".
  if (!haveSeed || channelName.empty()) return Usage();

  std::string error;
  auto channels = LoadChannels(channelsFile, &error);
  if (!channels) {
    std::fprintf(stderr, "procedural: %s\n", error.c_str());
    return 1;
  }
  Noise noise(seed);
  const Channel* picked = nullptr;
  std::string names;
  for (const Channel& c : *channels) {
    noise.addChannel(c);
    names += (names.empty() ? "" : ", ") + c.name;
  }
  // Searched after the last channel is added: a pointer taken while the list was still growing
  // could be left dangling if its storage moved.
  for (const Channel& c : noise.channels())
    if (c.name == channelName) picked = &c;
  if (!picked) {
    std::fprintf(stderr, "procedural: no channel \"%s\" in %s (channels: %s)\n", channelName.c_str(),
                 channelsFile.c_str(), names.c_str());
    return 1;
  }

  // Narrowing loses nothing, since --size was limited to 1 to 4096.
  const int n = static_cast<int>(size);
  if (png.empty()) {
    fmt::print("channel \"{}\" ({}, scale {}, {}, {} to {}, {}) seed {}, {}x{} points {} apart on y = 0\n",
               picked->name, ToString(picked->algorithm), picked->scale, ToString(picked->style), picked->min,
               picked->max, ToString(picked->edge), seed, n, n, step);
    // Sampling starts at the origin, so n points span (n - 1) * step: 8 points 0.5 apart run from
    // 0 to 3.5.
    for (int z = 0; z < n; ++z) {
      std::string row;
      for (int x = 0; x < n; ++x) row += fmt::format("{:8.4f}", noise.getNoise({x * step, 0.0f, z * step}, channelName));
      fmt::print("{}\n", row);
    }
    return 0;
  }

  // Black to white over the values found, so any range shows its pattern.
  std::vector<float> values(static_cast<size_t>(n) * n);
  // Rows follow z and columns x, so in an 8 wide grid z = 2, x = 3 is stored at 19. Widening to
  // size_t comes before the multiplication.
  for (int z = 0; z < n; ++z)
    for (int x = 0; x < n; ++x) values[static_cast<size_t>(z) * n + x] = noise.getNoise({x * step, 0.0f, z * step}, channelName);
  auto [lowest, highest] = std::minmax_element(values.begin(), values.end());
  // If all values are equal the span becomes 1, which avoids dividing by zero and gives an
  // all-black image.
  float lo = *lowest, hi = *highest, span = hi > lo ? hi - lo : 1.0f;
  // With values from -0.5 to 1.5 the span is 2, so 0.5 maps to 0.5, then 127.5, and rounds to 128.
  std::vector<uint8_t> grey(values.size());
  for (size_t i = 0; i < values.size(); ++i)
    grey[i] = static_cast<uint8_t>(std::lround(std::clamp((values[i] - lo) / span, 0.0f, 1.0f) * 255.0f));
  // The image is encoded in memory first, and a failed encoding stops before the output path is
  // touched. The last n in the call is the row length in bytes, equal to the width because a grey
  // pixel takes one byte.
  std::vector<uint8_t> bytes;
  if (!stbi_write_png_to_func(AppendBytes, &bytes, n, n, 1, grey.data(), n) ||
      !eng::Files::WriteAtomic(png, bytes, &error)) {
    std::fprintf(stderr, "procedural: cannot write %s: %s\n", png.c_str(), error.c_str());
    return 1;
  }
  fmt::print("{}: {}x{} of channel \"{}\" seed {}, values {:.4f} to {:.4f} as black to white\n", png, n, n, channelName,
             seed, lo, hi);
  return 0;
}
