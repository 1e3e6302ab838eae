#include "app/collector/collector_lib/collector.h"

#include "app/collector/collector_lib/page.h"
#include "app/collector/collector_lib/store.h"

#include <httplib.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <mutex>
#include <thread>

namespace collector {
namespace {
int64_t NowMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

// Compares without an early exit, so the answer time does not tell how much of a key was right.
bool SameSecret(const std::string& a, const std::string& b) {
  unsigned char diff = a.size() == b.size() ? 0 : 1;
  for (size_t i = 0; i < a.size(); ++i) diff |= static_cast<unsigned char>(a[i] ^ b[i % (b.empty() ? 1 : b.size())]);
  return diff == 0 && !b.empty();
}

std::string HeadersJson(const httplib::Request& req) {
  nlohmann::json list = nlohmann::json::array();
  for (const auto& [name, value] : req.headers) {
    if (name == "REMOTE_ADDR" || name == "REMOTE_PORT" || name == "LOCAL_ADDR" || name == "LOCAL_PORT") continue;
    bool secret = name.size() == 9 && std::equal(name.begin(), name.end(), "x-app-key", [](char a, char b) {
                    return std::tolower(static_cast<unsigned char>(a)) == b;
                  });
    list.push_back({name, secret ? "(checked)" : value});
  }
  return list.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

template <class J>
void Json(httplib::Response& res, const J& j) {
  res.set_content(j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace), "application/json");
}

struct Failure {
  FailureMode mode = FailureMode::None;
  int count = 0;
  double delay = 0.0;
  std::string path;
};
}  // namespace

std::optional<std::string> ValidateBatch(const std::string& body) {
  nlohmann::json doc = nlohmann::json::parse(body, nullptr, false);
  if (doc.is_discarded()) return "the body is not valid JSON";
  if (!doc.is_object() || !doc.contains("events")) return "the document has no \"events\" member";
  const auto& events = doc["events"];
  if (!events.is_array()) return "\"events\" is not an array";
  for (size_t i = 0; i < events.size(); ++i) {
    const auto& e = events[i];
    std::string where = "event " + std::to_string(i);
    if (!e.is_object()) return where + " is not an object";
    for (const char* key : {"event_type", "value", "installation_id"})
      if (!e.contains(key) || !e[key].is_string()) return where + " has no text \"" + key + "\"";
    if (e["event_type"].get<std::string>().empty()) return where + " has an empty event_type";
    for (const auto& [k, v] : e.items())
      if (!v.is_string() && !v.is_boolean() && !v.is_number_integer()) return where + " field \"" + k + "\" is not a text, boolean or integer";
  }
  return std::nullopt;
}

std::string EscapeHtml(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&#39;"; break;
      default: out += c;
    }
  }
  return out;
}

// [SECTION] server

struct Collector::Impl {
  httplib::Server server;
  Store store;
  std::thread thread;
  std::mutex failureMutex;
  Failure failure;

  // The failure to apply to this request, consuming one from the count.
  Failure Take(const std::string& path) {
    std::lock_guard lock(failureMutex);
    if (failure.mode == FailureMode::None || failure.count == 0) return {};
    if (!failure.path.empty() && failure.path != path) return {};
    if (failure.count > 0) --failure.count;
    return failure;
  }
};

Collector::Collector(Options options) : options_(std::move(options)), impl_(std::make_unique<Impl>()) {}

Collector::~Collector() { Stop(); }

std::string Collector::baseUrl() const { return "http://" + options_.host + ":" + std::to_string(port_); }

void Collector::SetFailure(FailureMode mode, int count, double delaySeconds, std::string path) {
  std::lock_guard lock(impl_->failureMutex);
  impl_->failure = {mode, count, delaySeconds, std::move(path)};
}

bool Collector::Open(std::string* error) {
  if (options_.appKey.empty()) {
    if (error) *error = "no app key configured";
    return false;
  }
  if (!impl_->store.Open(options_.dbPath, error)) return false;
  auto& svr = impl_->server;
  svr.set_payload_max_length(options_.maxBodyBytes);
  svr.set_read_timeout(10, 0);
  svr.set_write_timeout(10, 0);

  // Returns true when the test mode has answered the request itself.
  auto failed = [this](const std::string& path, httplib::Response& res) {
    Failure f = impl_->Take(path);
    switch (f.mode) {
      case FailureMode::Status500:
        res.status = 500;
        res.set_content("test mode: failure", "text/plain");
        return true;
      case FailureMode::Delay:
        std::this_thread::sleep_for(std::chrono::duration<double>(f.delay));
        return false;
      case FailureMode::Drop:
        // Promise a body and close before sending it: the client sees the connection drop.
        res.set_content_provider(64, "text/plain", [](size_t, size_t, httplib::DataSink&) { return false; });
        return true;
      default: return false;
    }
  };

  svr.Post("/ev", [this, failed](const httplib::Request& req, httplib::Response& res) {
    ++batchRequests_;
    int64_t received = NowMs();
    if (failed("/ev", res)) return;
    if (!SameSecret(req.get_header_value("X-App-Key"), options_.appKey)) {
      res.status = 401;
      res.set_content("unknown app key", "text/plain");
      return;
    }
    if (auto why = ValidateBatch(req.body)) {
      res.status = 400;
      res.set_content(*why, "text/plain");
      return;
    }
    std::string headers = HeadersJson(req);
    std::vector<StoredEvent> rows;
    // Ordered, so the stored event keeps the member order it was sent in.
    const nlohmann::ordered_json doc = nlohmann::ordered_json::parse(req.body);
    for (const auto& e : doc["events"]) {
      rows.push_back({0, received, e["event_type"].get<std::string>(), e["installation_id"].get<std::string>(),
                      e.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace), headers});
    }
    std::string error;
    if (!impl_->store.AddEvents(rows, &error)) {
      res.status = 500;
      res.set_content("storage failed", "text/plain");
      return;
    }
    Json(res, nlohmann::json{{"accepted", rows.size()}});
  });

  svr.Post("/ping", [this, failed](const httplib::Request& req, httplib::Response& res) {
    ++pingRequests_;
    int64_t received = NowMs();
    if (failed("/ping", res)) return;
    std::string error;
    if (!impl_->store.AddPing({0, received, req.get_header_value("X-Installation-Id"), HeadersJson(req)}, &error)) {
      res.status = 500;
      res.set_content("storage failed", "text/plain");
      return;
    }
    Json(res, nlohmann::json{{"ok", true}});
  });

  auto limitOf = [](const httplib::Request& req) {
    int limit = 100;
    if (req.has_param("limit")) {
      try {
        limit = std::stoi(req.get_param_value("limit"));
      } catch (...) {
      }
    }
    return std::clamp(limit, 1, 10000);
  };

  svr.Get("/api/events", [this, limitOf](const httplib::Request& req, httplib::Response& res) {
    nlohmann::ordered_json out = nlohmann::ordered_json::array();
    for (const auto& e : Events(req.get_param_value("type"), req.get_param_value("installation_id"), limitOf(req))) {
      out.push_back({{"id", e.id},
                     {"received_at_ms", e.receivedAtMs},
                     {"event_type", e.eventType},
                     {"installation_id", e.installationId},
                     {"event", nlohmann::ordered_json::parse(e.eventJson, nullptr, false)},
                     {"headers", nlohmann::ordered_json::parse(e.headersJson, nullptr, false)}});
    }
    Json(res, out);
  });

  svr.Get("/api/pings", [this, limitOf](const httplib::Request& req, httplib::Response& res) {
    nlohmann::json out = nlohmann::json::array();
    for (const auto& p : Pings(req.get_param_value("installation_id"), limitOf(req))) {
      out.push_back({{"id", p.id},
                     {"received_at_ms", p.receivedAtMs},
                     {"installation_id", p.installationId},
                     {"headers", nlohmann::json::parse(p.headersJson, nullptr, false)}});
    }
    Json(res, out);
  });

  AddPageRoutes(svr, impl_->store);

  port_ = options_.port > 0 ? (svr.bind_to_port(options_.host, options_.port) ? options_.port : -1)
                            : svr.bind_to_any_port(options_.host);
  if (port_ <= 0) {
    if (error) *error = "cannot listen on " + options_.host + ":" + std::to_string(options_.port);
    return false;
  }
  return true;
}

bool Collector::Start(std::string* error) {
  if (!Open(error)) return false;
  impl_->thread = std::thread([this] { impl_->server.listen_after_bind(); });
  while (!impl_->server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  return true;
}

bool Collector::Run(std::string* error) {
  if (!Open(error)) return false;
  return impl_->server.listen_after_bind();
}

void Collector::Stop() {
  impl_->server.stop();
  if (impl_->thread.joinable()) impl_->thread.join();
}

std::vector<StoredEvent> Collector::Events(const std::string& type, const std::string& installationId, int limit) const {
  return impl_->store.Events(type, installationId, limit);
}

std::vector<StoredPing> Collector::Pings(const std::string& installationId, int limit) const {
  return impl_->store.Pings(installationId, limit);
}

}  // namespace collector
