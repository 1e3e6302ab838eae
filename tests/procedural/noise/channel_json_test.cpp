/*
 * Parses noise channel settings from JSON text and checks both the filled-in defaults and the
 * refusals. ParseChannels gives the whole list or nothing, with the reason in the error string,
 * and LoadChannels reports an unreadable file the same way.
 */
#include "procedural/noise/channel_json.h"

#include <gtest/gtest.h>

namespace procedural {
namespace {

TEST(ChannelJson, ReadsEveryFieldAndDefaultsTheRest) {
  std::string error;
  auto channels = ParseChannels(R"({"channels": [
      {"name": "clouds", "algorithm": "Simplex2d"},
      {"name": "cliffs", "algorithm": "Wood3d", "scale": 3, "style": "Third", "min": -1, "max": 8,
       "edge": "Sharp", "fractal": {"layers": 4, "lacunarity": 2, "gain": 0.5}},
      {"name": "sea", "algorithm": "Marble3d", "edge": "Sharp", "edge_threshold": 0.25}]})",
                                &error);
  ASSERT_TRUE(channels) << error;
  ASSERT_EQ(channels->size(), 3u);
  // Only a name and an algorithm are given here, so scale, edge and fractal must come from the
  // defaults.
  const Channel& clouds = (*channels)[0];
  EXPECT_EQ(clouds.algorithm, Algorithm::Simplex2d);
  EXPECT_EQ(clouds.scale, 10.0f);
  EXPECT_EQ(clouds.edge, Edge::Smooth);
  EXPECT_FALSE(clouds.fractalEnabled);
  const Channel& cliffs = (*channels)[1];
  EXPECT_EQ(cliffs.style, NoiseStyle::Third);
  EXPECT_EQ(cliffs.min, -1.0f);
  // A sharp channel without a threshold takes half of its maximum, 8 / 2 = 4. The third channel
  // states 0.25, and that value must survive instead of being replaced by the derived one.
  EXPECT_EQ(cliffs.edge_threshold, 4.0f);
  EXPECT_TRUE(cliffs.fractalEnabled);
  EXPECT_EQ(cliffs.fractalsettings.layers, 4);
  EXPECT_EQ(cliffs.fractalsettings.gain, 0.5f);
  EXPECT_EQ((*channels)[2].edge_threshold, 0.25f);
}

TEST(ChannelJson, RefusesBadFilesWithAReason) {
  struct Case {
    const char* text;
    const char* reason;
  };
  // The cases go from the outside in: broken text, a missing list, missing required fields, then
  // wrong values. Once a channel has a name the message can quote it. A layer count of 1.5 is
  // refused and not rounded down.
  const Case cases[] = {
      {"{", "not valid JSON"},
      {R"({"channel": []})", "\"channels\" array"},
      {R"({"channels": [{"algorithm": "Perlin3d"}]})", "needs a \"name\""},
      {R"({"channels": [{"name": "a"}]})", "channel \"a\" needs an \"algorithm\""},
      {R"({"channels": [{"name": "a", "algorithm": "Perlin4d"}]})", "unknown algorithm \"Perlin4d\""},
      {R"({"channels": [{"name": "a", "algorithm": "Perlin3d", "scale": "big"}]})", "\"scale\" must be a number"},
      {R"({"channels": [{"name": "a", "algorithm": "Perlin3d", "fractal": {"layers": 1.5}}]})", "integer \"layers\""},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_FALSE(ParseChannels(c.text, &error)) << c.text;
    EXPECT_NE(error.find(c.reason), std::string::npos) << error;
  }
  std::string error;
  EXPECT_FALSE(LoadChannels("/nonexistent/channels.json", &error));
  EXPECT_NE(error.find("cannot read"), std::string::npos);
}

}  // namespace
}  // namespace procedural
