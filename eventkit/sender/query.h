// The kit's HTTP exchanges: POST and GET routines with the kit's five headers.
#pragma once

#include "engine/core/routine.h"
#include "engine/net/http.h"
#include "eventkit/events/event.h"

#include <functional>
#include <string>

namespace eventkit::Query {

using ResultCallback = std::function<void(const Result&)>;
using HeadersCallback = std::function<void(eng::HttpRequest&)>;

/// Sends `parameters` as the raw body; `callback` and `customHeadersCallback` may be empty.
/// Start the returned routine on a component; stopping it aborts the request.
eng::Routine POST(std::string uri, std::string parameters, std::string xAppKey, ResultCallback callback = {},
                  HeadersCallback customHeadersCallback = {});
/// A GET with the same headers; the callback is required.
eng::Routine GET(std::string uri, std::string xAppKey, ResultCallback callback, HeadersCallback customHeadersCallback = {});
/// Sets, in order: Content-Type, X-Device-Type, X-App-Version, X-App-Key, User-Agent.
void AddCustomHeaders(eng::HttpRequest& request, const std::string& xAppKey);
/// The device type of this build: "android".
std::string GetDeviceType();
/// "<bundle id>-android-<version>".
std::string UserAgent();
/// Connect and total timeouts of every request of the kit (from the kit settings).
void SetTimeouts(double connectSeconds, double totalSeconds);
void ApplyTimeouts(eng::HttpRequest& request);

}  // namespace eventkit::Query
