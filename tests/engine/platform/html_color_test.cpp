/*
 * Checks TryParseHtmlColor from both sides: texts that must give a colour and texts that must be
 * refused. Each case starts from a known colour in the output, which shows whether the parser
 * wrote to it. Expected values are written as bytes and scaled to the 0 to 1 range before
 * comparing.
 */
#include "engine/platform/html_color.h"

#include <gtest/gtest.h>

using namespace eng;

namespace {
// Alpha defaults to 255, so a case written without it expects an opaque colour.
Color Rgba(int r, int g, int b, int a = 255) { return Color(r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f); }
}  // namespace

TEST(HtmlColorTest, AcceptedTexts) {
  struct Case {
    const char* text;
    Color expected;
  } cases[] = {
      {"#F80", Rgba(255, 136, 0)},          {"#f80a", Rgba(255, 136, 0, 170)},
      {"#1A2B3C", Rgba(26, 43, 60)},        {"#1a2b3c80", Rgba(26, 43, 60, 128)},
      {"#000000", Rgba(0, 0, 0)},           {"#FFFFFFFF", Rgba(255, 255, 255, 255)},
      {"red", Rgba(255, 0, 0)},             {"cyan", Rgba(0, 255, 255)},
      {"blue", Rgba(0, 0, 255)},            {"darkblue", Rgba(0, 0, 160)},
      {"lightblue", Rgba(173, 216, 230)},   {"purple", Rgba(128, 0, 128)},
      {"yellow", Rgba(255, 255, 0)},        {"lime", Rgba(0, 255, 0)},
      {"fuchsia", Rgba(255, 0, 255)},       {"white", Rgba(255, 255, 255)},
      {"silver", Rgba(192, 192, 192)},      {"grey", Rgba(128, 128, 128)},
      {"black", Rgba(0, 0, 0)},             {"orange", Rgba(255, 165, 0)},
      {"brown", Rgba(165, 42, 42)},         {"maroon", Rgba(128, 0, 0)},
      {"green", Rgba(0, 128, 0)},           {"olive", Rgba(128, 128, 0)},
      {"navy", Rgba(0, 0, 128)},            {"teal", Rgba(0, 128, 128)},
      {"aqua", Rgba(0, 255, 255)},          {"magenta", Rgba(255, 0, 255)},
      {"Red", Rgba(255, 0, 0)},             {"DARKBLUE", Rgba(0, 0, 160)},
  };
  // In the short forms each digit is doubled: F80 gives FF, 88, 00, or 255, 136, 0, and a fourth
  // digit A gives an alpha of 170. Names ignore case.
  for (const auto& c : cases) {
    // 9 is outside the range of any expected channel, so one the parser left unwritten fails the
    // comparison.
    Color out(9, 9, 9, 9);
    ASSERT_TRUE(TryParseHtmlColor(c.text, out)) << c.text;
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(out[i], c.expected[i], 1e-6f) << c.text << " channel " << i;
  }
}

TEST(HtmlColorTest, RefusedTextsLeaveTheColourAlone) {
  // Only 3, 4, 6 or 8 digits after the # are valid. "#12 456" and "#+1+2+3" have six characters
  // there, but a space or a sign is not a digit. Surrounding white space is not trimmed, and
  // "gray" is refused although "grey" is accepted.
  const char* refused[] = {"",        "#",        "#12",      "#12345",  "#1234567", "#123456789", "#GGGGGG",
                           "#12 456", "123456",   "FF0000",   " red",    "red ",     "gray",       "pink",
                           "#+1+2+3", "0x112233", "rgb(1,2,3)", "darkred", "#ff00ff\n"};
  for (const char* text : refused) {
    Color out(0.25f, 0.5f, 0.75f, 1.0f);
    // The quotes make leading and trailing spaces visible in a failure message.
    EXPECT_FALSE(TryParseHtmlColor(text, out)) << '"' << text << '"';
    EXPECT_EQ(out, Color(0.25f, 0.5f, 0.75f, 1.0f)) << text;
  }
}
