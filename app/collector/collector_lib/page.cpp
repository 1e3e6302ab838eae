// The collector's page: the shell, its no-script fallback and the queries its script polls.
// Everything shown passes through EscapeHtml (here) or textContent (in the script).
#include "app/collector/collector_lib/page.h"

#include "app/collector/collector_lib/collector.h"
#include "app/collector/collector_lib/store.h"

#include <httplib.h>
#include <nlohmann/json.hpp>

#include <charconv>
#include <ctime>
#include <optional>

namespace collector {
namespace {
// Scripts and styles from this server only, fetches back to it only, no frames, no forms.
const char* kPolicy =
    "default-src 'none'; script-src 'self'; style-src 'self'; connect-src 'self'; img-src 'self' data:;"
    " base-uri 'none'; form-action 'none'; frame-ancestors 'none'";

// Formats milliseconds since 1970 as UTC: 1700000000005 gives "2023-11-14 22:13:20.005Z".
std::string Time(int64_t ms) {
  std::time_t t = static_cast<std::time_t>(ms / 1000);
  std::tm tm{};
  // `gmtime_r` writes to the caller's own struct; plain `gmtime` shares one buffer, which workers
  // serving pages at the same time would overwrite.
  gmtime_r(&t, &tm);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M:%S", &tm);
  // Adding 1000 and cutting the first digit keeps leading zeros: 5 ms becomes 1005, then "005".
  return std::string(buf) + "." + std::to_string(1000 + ms % 1000).substr(1) + "Z";
}

// Without scripts: the latest events and pings as a table that reloads itself.
std::string Fallback(const std::vector<StoredEvent>& events, const std::vector<StoredPing>& pings) {
  // The number in the heading is that of the rows shown in this table, not of all events stored.
  std::string h = "<h2>Latest events (" + std::to_string(events.size()) + ")</h2>"
                  "<table id=\"events-plain\"><tr><th>#</th><th>received (UTC)</th><th>type</th><th>installation</th>"
                  "<th>event</th></tr>";
  // Walks from the back, so the last row the store returned is shown first, as in the scripted
  // list.
  for (auto it = events.rbegin(); it != events.rend(); ++it) {
    // The id and the time are built from numbers; the other three cells hold text sent by clients
    // and must go through `EscapeHtml`.
    h += "<tr class=\"event\"><td>" + std::to_string(it->id) + "</td><td>" + Time(it->receivedAtMs) + "</td><td>" +
         EscapeHtml(it->eventType) + "</td><td>" + EscapeHtml(it->installationId) + "</td><td><code>" +
         EscapeHtml(it->eventJson) + "</code></td></tr>";
  }
  h += "</table><h2>Latest pings (" + std::to_string(pings.size()) + ")</h2>"
       "<table id=\"pings-plain\"><tr><th>#</th><th>received (UTC)</th><th>installation</th><th>headers</th></tr>";
  for (auto it = pings.rbegin(); it != pings.rend(); ++it) {
    // The headers come from the client as well, so their JSON text is escaped like the rest.
    h += "<tr class=\"ping\"><td>" + std::to_string(it->id) + "</td><td>" + Time(it->receivedAtMs) + "</td><td>" +
         EscapeHtml(it->installationId) + "</td><td><code>" + EscapeHtml(it->headersJson) + "</code></td></tr>";
  }
  return h + "</table>";
}

// The script finds its elements by the ids status, counts, installation, pings, empty and events,
// so rename them in both places. It is loaded at the end of the body, when those elements exist.
// The refresh tag sits inside noscript, so only a browser without scripts reloads every 2 seconds.
// Inline scripts or styles added here would be blocked by `kPolicy`.
std::string PageHtml(const std::vector<StoredEvent>& events, const std::vector<StoredPing>& pings) {
  return "<!DOCTYPE html><html lang=\"en\"><head><meta charset=\"utf-8\">"
         "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">"
         "<noscript><meta http-equiv=\"refresh\" content=\"2\"></noscript>"
         "<title>Event collector</title><link rel=\"stylesheet\" href=\"/page.css\"></head><body>"
         "<header id=\"top\"><div class=\"bar\"><h1>Event collector</h1><span id=\"status\" role=\"status\"></span></div>"
         "<nav id=\"counts\" aria-label=\"Events per type\"></nav>"
         "<div class=\"filters\"><label>Installation <select id=\"installation\"><option value=\"\">all</option></select></label>"
         "<span id=\"pings\"></span></div></header>"
         "<main><p id=\"empty\" hidden>No events yet: start the game with the kit pointed here.</p>"
         "<div id=\"events\"></div></main>"
         "<noscript>" + Fallback(events, pings) + "</noscript>"
         "<script src=\"/page.js\"></script></body></html>";
}

// A query parameter as a whole number in [min, max]; nullopt when present and not one.
std::optional<int64_t> IntParam(const httplib::Request& req, const char* name, int64_t fallback, int64_t min, int64_t max) {
  // The fallback is returned without a range check, so the caller must pass one that is valid.
  if (!req.has_param(name)) return fallback;
  std::string v = req.get_param_value(name);
  int64_t out = 0;
  auto r = std::from_chars(v.data(), v.data() + v.size(), out);
  // With limits 1 to 1000, "0", "20x", an empty value and a number beyond 64 bits all give
  // nullopt, which the callers turn into a 400.
  if (r.ec != std::errc() || r.ptr != v.data() + v.size() || out < min || out > max) return std::nullopt;
  return out;
}

void Json(httplib::Response& res, const nlohmann::ordered_json& j) {
  // The script polls the same URLs again and again; a cached answer would hide new events.
  res.set_header("Cache-Control", "no-store");
  res.set_content(j.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace), "application/json");
}

void BadRequest(httplib::Response& res, const std::string& why) {
  res.status = 400;
  res.set_content(why, "text/plain");
}

// The event as stored, and its value as indented JSON when the value is a JSON text (numbers
// keep the form they were sent in: 3.0 stays 3.0).
nlohmann::ordered_json EventRow(const StoredEvent& e) {
  // Parsed without exceptions, so one unreadable stored text does not fail the whole answer.
  nlohmann::ordered_json event = nlohmann::ordered_json::parse(e.eventJson, nullptr, false);
  nlohmann::ordered_json pretty;  // null: the value is plain text
  if (event.is_object() && event.contains("value") && event["value"].is_string()) {
    // "value" is itself a text that may hold JSON, so it needs a parse of its own.
    auto value = nlohmann::ordered_json::parse(event["value"].get<std::string>(), nullptr, false);
    // Texts such as 42 or true are valid JSON too, but only objects and arrays gain from
    // indenting. For the others `pretty` stays null and the script shows the value from "event".
    if (!value.is_discarded() && (value.is_object() || value.is_array()))
      pretty = value.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
  }
  // An event that could not be parsed is sent as null, which the script treats as an event without
  // fields.
  return {{"id", e.id},
          {"received_at_ms", e.receivedAtMs},
          {"event_type", e.eventType},
          {"installation_id", e.installationId},
          {"event", event.is_discarded() ? nlohmann::ordered_json() : event},
          {"value_pretty", pretty}};
}
}  // namespace

// The handlers keep `store` by reference, so it must live as long as the server can call them.
void AddPageRoutes(httplib::Server& svr, Store& store) {
  svr.Get("/", [&store](const httplib::Request&, httplib::Response& res) {
    res.set_header("Content-Security-Policy", kPolicy);
    res.set_header("X-Content-Type-Options", "nosniff");
    // These 50 events and 20 pings feed only the fallback table; the script fetches its own rows.
    res.set_content(PageHtml(store.Events("", "", 50), store.Pings("", 20)), "text/html; charset=utf-8");
  });
  svr.Get("/page.js", [](const httplib::Request&, httplib::Response& res) {
    res.set_header("X-Content-Type-Options", "nosniff");
    // "no-cache" lets the browser keep a copy but makes it ask the server before using it, so a
    // changed script is picked up.
    res.set_header("Cache-Control", "no-cache");
    res.set_content(kPageScript, "text/javascript; charset=utf-8");
  });
  svr.Get("/page.css", [](const httplib::Request&, httplib::Response& res) {
    res.set_header("X-Content-Type-Options", "nosniff");
    res.set_header("Cache-Control", "no-cache");
    res.set_content(kPageStyle, "text/css; charset=utf-8");
  });

  svr.Get("/api/page/summary", [&store](const httplib::Request& req, httplib::Response& res) {
    // Takes only the installation and no type, so the page can show counts for the other types
    // while one is selected.
    EventSummary s = store.Summary(req.get_param_value("installation_id"));
    nlohmann::ordered_json types = nlohmann::ordered_json::array(), installations = nlohmann::ordered_json::array();
    for (const auto& [type, count] : s.types) types.push_back({{"type", type}, {"count", count}});
    for (const auto& [id, count] : s.installations) installations.push_back({{"id", id}, {"count", count}});
    // The script computes the age of the last ping from now_ms, so the browser's clock plays no
    // part. now_ms is cut to whole seconds and can lie before the ping: 5000 against 5900 gives
    // -900, which the script raises to 0.
    Json(res, {{"events", s.events},
               {"last_event_id", s.lastEventId},
               {"types", types},
               {"installations", installations},
               {"pings", s.pings},
               {"last_ping_at_ms", s.lastPingAtMs},
               {"now_ms", static_cast<int64_t>(std::time(nullptr)) * 1000}});
  });

  svr.Get("/api/page/events", [&store](const httplib::Request& req, httplib::Response& res) {
    auto after = IntParam(req, "after", 0, 0, INT64_MAX);
    // Tests whether there is a value, not whether it is 0: after=0 is valid and asks for the
    // newest events.
    if (!after) return BadRequest(res, "after must be an event id (a whole number, 0 or more)");
    // The upper limit also makes the cast to int below lossless. The script asks for 200 and 500
    // rows; a page size above 1000 there would get this 400.
    auto limit = IntParam(req, "limit", 200, 1, 1000);
    if (!limit) return BadRequest(res, "limit must be a whole number from 1 to 1000");
    nlohmann::ordered_json out = nlohmann::ordered_json::array();
    // The store's order is kept because the script takes the id of the last row as its next
    // "after".
    for (const auto& e : store.EventsAfter(*after, req.get_param_value("type"), req.get_param_value("installation_id"),
                                           static_cast<int>(*limit)))
      out.push_back(EventRow(e));
    Json(res, out);
  });
}

}  // namespace collector
