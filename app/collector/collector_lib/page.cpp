// The collector's HTML page: everything shown passes through EscapeHtml.
#include "app/collector/collector_lib/collector.h"

#include <ctime>

namespace collector {
namespace {
std::string Time(int64_t ms) {
  std::time_t t = static_cast<std::time_t>(ms / 1000);
  std::tm tm{};
  gmtime_r(&t, &tm);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M:%S", &tm);
  return std::string(buf) + "." + std::to_string(1000 + ms % 1000).substr(1) + "Z";
}
}  // namespace

std::string PageHtml(const std::vector<StoredEvent>& events, const std::vector<StoredPing>& pings) {
  std::string h =
      "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><meta http-equiv=\"refresh\" content=\"2\">"
      "<title>Event collector</title><style>body{font-family:sans-serif;margin:1em}"
      "table{border-collapse:collapse;width:100%}td,th{border:1px solid #ccc;padding:2px 6px;text-align:left;"
      "font-size:13px;vertical-align:top}code{white-space:pre-wrap;word-break:break-all}</style></head><body>"
      "<h1>Event collector</h1><h2>Latest events (" + std::to_string(events.size()) + ")</h2>"
      "<table id=\"events\"><tr><th>#</th><th>received (UTC)</th><th>type</th><th>installation</th><th>event</th></tr>";
  for (auto it = events.rbegin(); it != events.rend(); ++it) {
    h += "<tr class=\"event\"><td>" + std::to_string(it->id) + "</td><td>" + Time(it->receivedAtMs) + "</td><td>" +
         EscapeHtml(it->eventType) + "</td><td>" + EscapeHtml(it->installationId) + "</td><td><code>" +
         EscapeHtml(it->eventJson) + "</code></td></tr>";
  }
  h += "</table><h2>Latest pings (" + std::to_string(pings.size()) + ")</h2>"
       "<table id=\"pings\"><tr><th>#</th><th>received (UTC)</th><th>installation</th><th>headers</th></tr>";
  for (auto it = pings.rbegin(); it != pings.rend(); ++it) {
    h += "<tr class=\"ping\"><td>" + std::to_string(it->id) + "</td><td>" + Time(it->receivedAtMs) + "</td><td>" +
         EscapeHtml(it->installationId) + "</td><td><code>" + EscapeHtml(it->headersJson) + "</code></td></tr>";
  }
  h += "</table></body></html>";
  return h;
}

}  // namespace collector
