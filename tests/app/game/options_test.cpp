/*
 * Feeds argument lists to ParseGameOptions and checks both outcomes: an accepted list gives the
 * options, a refused one gives nothing and leaves a message in `error`.
 */
#include "app/game/options.h"

#include <gtest/gtest.h>

namespace {

TEST(GameOptions, EventsUrlIsCheckedAndKeptWithoutItsTrailingSlash) {
  std::string error;
  auto o = ParseGameOptions({"--headless", "--events-url", "http://127.0.0.1:8765/"}, error);
  ASSERT_TRUE(o) << error;
  EXPECT_EQ(o->eventsUrl, "http://127.0.0.1:8765");
  EXPECT_TRUE(ParseGameOptions({}, error)->eventsUrl.empty());

  // In turn: no value, a URL without its scheme, and a host that is not the local machine.
  for (std::vector<std::string> bad : {std::vector<std::string>{"--events-url"},
                                       {"--events-url", "127.0.0.1:8765"},
                                       {"--events-url", "http://192.168.1.20:8765"}}) {
    // Emptied per case, so an earlier message cannot satisfy the check below.
    error.clear();
    EXPECT_FALSE(ParseGameOptions(bad, error)) << bad.back();
    EXPECT_FALSE(error.empty());
  }
}

TEST(GameOptions, MomentsAreAnAutoplayOption) {
  std::string error;
  auto o = ParseGameOptions({"--headless", "--autoplay", "--moments"}, error);
  ASSERT_TRUE(o) << error;
  EXPECT_TRUE(o->moments);
  EXPECT_FALSE(ParseGameOptions({"--headless", "--moments"}, error));
  EXPECT_NE(error.find("--autoplay"), std::string::npos) << error;
}

}  // namespace
