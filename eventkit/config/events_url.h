// Pointing the kit at another collector: one base URL stands for both the event endpoint
// (<url>/ev) and the session-ping endpoint (<url>/ping), whatever the release flag.
#pragma once

#include "eventkit/config/vyk_publishing_config.h"

#include <optional>
#include <string>

namespace eventkit::EventsUrl {

/// The base URL without a trailing "/", or nullopt with `error` set. Plain http is accepted
/// only for this machine (127.0.0.0/8, localhost, [::1]): the event key travels in a header.
std::optional<std::string> Normalize(const std::string& url, std::string* error);
/// Both event endpoints of `config` become <baseUrl>/ev.
void ApplyTo(VykPublishingConfig& config, const std::string& baseUrl);
std::string EventEndpoint(const std::string& baseUrl);
std::string PingEndpoint(const std::string& baseUrl);

}  // namespace eventkit::EventsUrl
