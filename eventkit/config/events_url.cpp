/*
 * Checks a collector's base URL and builds the kit's endpoint addresses from it. Normalize trims
 * trailing slashes, splits what follows the scheme into host and port, and returns the trimmed
 * text or a reason for refusing it. The endpoint functions and ApplyTo append their path to
 * whatever they receive without checking it, so a URL has to pass through Normalize first.
 */
#include "eventkit/config/events_url.h"

#include <algorithm>
#include <cctype>

namespace eventkit::EventsUrl {
namespace {
bool IsLoopback(const std::string& host) {
  if (host == "localhost" || host == "[::1]") return true;
  // The prefix alone would also match a DNS name that merely begins with these characters, hence
  // the digit and dot check below.
  if (host.rfind("127.", 0) != 0) return false;
  // 127.a.b.c with numeric parts only
  int dots = 0;
  for (char c : host) {
    if (c == '.') ++dots;
    else if (!std::isdigit(static_cast<unsigned char>(c))) return false;
  }
  return dots == 3;
}
}  // namespace

std::optional<std::string> Normalize(const std::string& url, std::string* error) {
  auto fail = [&](const std::string& why) -> std::optional<std::string> {
    if (error) *error = "events URL " + url + ": " + why;
    return std::nullopt;
  };
  std::string base = url;
  while (!base.empty() && base.back() == '/') base.pop_back();
  bool https = base.rfind("https://", 0) == 0;
  bool http = base.rfind("http://", 0) == 0;
  if (!https && !http) return fail("needs http:// or https://");
  std::string rest = base.substr(https ? 8 : 7);
  if (rest.empty()) return fail("has no host");
  if (rest.find_first_of("/?#@ \t\r\n") != std::string::npos)
    return fail("must be a scheme, a host and an optional port (the kit adds /ev and /ping)");
  std::string host = rest;
  // An IPv6 host contains colons itself, so its port is sought only after the bracket:
  // "[::1]:8080" gives host "[::1]" and rest ":8080".
  if (host.front() == '[') {
    auto close = host.find(']');
    if (close == std::string::npos) return fail("has an unclosed [");
    std::string after = host.substr(close + 1);
    host = host.substr(0, close + 1);
    if (!after.empty() && (after[0] != ':' || after.size() < 2)) return fail("has a bad port");
    rest = after;
  } else if (auto colon = host.find(':'); colon != std::string::npos) {
    rest = host.substr(colon);
    host = host.substr(0, colon);
  } else {
    rest.clear();
  }
  if (host.empty()) return fail("has no host");
  if (!rest.empty()) {
    std::string port = rest.substr(1);
    // The digit and length tests come first so that std::stoi can neither throw nor overflow; the
    // range then excludes 0 and 65536.
    if (port.empty() || port.size() > 5 || !std::all_of(port.begin(), port.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)); }) ||
        std::stoi(port) < 1 || std::stoi(port) > 65535)
      return fail("has a bad port");
  }
  // Lowercased for the loopback comparison only; the returned base keeps the caller's spelling.
  std::transform(host.begin(), host.end(), host.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  if (http && !IsLoopback(host)) return fail("plain http is only for this machine; use https:// for another host");
  return base;
}

std::string EventEndpoint(const std::string& baseUrl) { return baseUrl + "/ev"; }
std::string PingEndpoint(const std::string& baseUrl) { return baseUrl + "/ping"; }

void ApplyTo(VykPublishingConfig& config, const std::string& baseUrl) {
  if (!config.Properties) config.InitProperties();
  // The map shares its entries with ListProperties, so the list changes too. A property the map
  // lacks is skipped.
  for (PropertiesEnum p : {PropertiesEnum::EndPointDev, PropertiesEnum::EndPointProd})
    if (config.Has(p)) config.Properties->at(p)->SetValue(EventEndpoint(baseUrl));
}

}  // namespace eventkit::EventsUrl
