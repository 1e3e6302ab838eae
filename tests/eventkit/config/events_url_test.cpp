/*
 * Checks how a collector address given as text is normalised or refused, and how a normalised base
 * address then becomes the event and ping endpoints. The second test skips Normalize and passes a
 * base without a trailing slash, the form Normalize returns, because the paths are appended to it.
 */
#include "eventkit/config/events_url.h"

#include "engine/core/resources.h"

#include <gtest/gtest.h>

namespace eventkit {
namespace {

TEST(EventsUrl, AcceptsACollectorHereOrAnHttpsHostAndRefusesTheRest) {
  const std::vector<std::pair<std::string, std::string>> accepted = {
      {"http://127.0.0.1:8765", "http://127.0.0.1:8765"},
      {"http://127.0.0.1:8765/", "http://127.0.0.1:8765"},
      {"http://localhost:9000", "http://localhost:9000"},
      {"http://[::1]:9000", "http://[::1]:9000"},
      {"https://events.example.org", "https://events.example.org"},
      {"https://events.example.org:8443", "https://events.example.org:8443"},
  };
  for (const auto& [in, out] : accepted) {
    std::string error;
    auto got = EventsUrl::Normalize(in, &error);
    ASSERT_TRUE(got) << in << ": " << error;
    EXPECT_EQ(*got, out);
  }
  for (const char* bad : {"127.0.0.1:8765", "ftp://127.0.0.1", "http://", "http://10.0.0.2:8765",
                          "http://events.example.org", "http://127.0.0.1:8765/ev", "http://127.0.0.1:0",
                          "http://127.0.0.1:99999", "http://127.0.0.1:8765?x=1", "http://user@127.0.0.1",
                          "http://127.0.0.1.example.org"}) {
    std::string error;
    EXPECT_FALSE(EventsUrl::Normalize(bad, &error)) << bad;
    // The message has to quote the refused address.
    EXPECT_NE(error.find(bad), std::string::npos) << error;
  }
}

TEST(EventsUrl, PointsBothEventEndpointsAtTheCollector) {
  eng::Resources::SetRoot(RACE_SOURCE_DIR "/assets");
  auto config = VykPublishingConfig::Load();
  ASSERT_TRUE(config);
  EventsUrl::ApplyTo(*config, "http://127.0.0.1:4000");
  EXPECT_EQ(config->GetEventEndpoint(false), "http://127.0.0.1:4000/ev");
  EXPECT_EQ(config->GetEventEndpoint(true), "http://127.0.0.1:4000/ev");
  EXPECT_EQ(EventsUrl::PingEndpoint("http://127.0.0.1:4000"), "http://127.0.0.1:4000/ping");
}

}  // namespace
}  // namespace eventkit
