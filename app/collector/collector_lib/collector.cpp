/*
 * Runs an HTTP server that takes event batches and pings, stores them through `Store` and gives
 * them back as JSON. `Open` prepares everything and binds the port last; `Start` and `Run` both go
 * through it and differ in the thread that listens. A POST to /ev or /ping first meets the
 * pre-routing handler, which counts it, applies a test failure, checks key and length, and then
 * answers or leaves the body to the route. Either way an accepted request ends in `HandleBatch` or
 * `HandlePing`. Requests run on many workers, so the failure settings they share sit behind a
 * mutex.
 */
#include "app/collector/collector_lib/collector.h"

#include "app/collector/collector_lib/page.h"
#include "app/collector/collector_lib/store.h"

#include <httplib.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <chrono>
#include <mutex>
#include <random>
#include <thread>

namespace collector {
namespace {
int64_t NowMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

// Compares without an early exit, so the answer time does not tell how much of a key was right.
bool SameSecret(const std::string& a, const std::string& b) {
  // A length difference is noted first and the loop still runs over all of `a`, wrapping the index
  // into `b`. For "abcd" against "abc" `diff` starts at 1 and the fourth character is compared
  // with b[0]. An empty `b` matches nothing, not even an empty `a`.
  unsigned char diff = a.size() == b.size() ? 0 : 1;
  for (size_t i = 0; i < a.size(); ++i) diff |= static_cast<unsigned char>(a[i] ^ b[i % (b.empty() ? 1 : b.size())]);
  return diff == 0 && !b.empty();
}

// Gives [[name, value], ...] and not an object, because a header may occur more than once and an
// object would keep one value per name.
std::string HeadersJson(const httplib::Request& req) {
  nlohmann::json list = nlohmann::json::array();
  for (const auto& [name, value] : req.headers) {
    // httplib puts these four entries into the header map itself to describe the connection.
    if (name == "REMOTE_ADDR" || name == "REMOTE_PORT" || name == "LOCAL_ADDR" || name == "LOCAL_PORT") continue;
    // The size test has to come first: `std::equal` reads as many characters from the literal as
    // the name has. Header names ignore case, so "X-App-Key" and "x-app-key" are both masked.
    bool secret = name.size() == 9 && std::equal(name.begin(), name.end(), "x-app-key", [](char a, char b) {
                    return std::tolower(static_cast<unsigned char>(a)) == b;
                  });
    list.push_back({name, secret ? "(checked)" : value});
  }
  // Header bytes need not be valid UTF-8. With the default error handler `dump` would throw on
  // them; `replace` writes a substitute character instead.
  return list.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

template <class J>
void Json(httplib::Response& res, const J& j) {
  res.set_content(j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace), "application/json");
}

// A negative `count` means no limit and 0 means used up. While `rate` is above 0 the count is not
// looked at. An empty `path` matches both POST routes.
struct Failure {
  FailureMode mode = FailureMode::None;
  int count = 0;
  double delay = 0.0;
  std::string path;
  double rate = 0.0;  // > 0: a random share of requests instead of a count
};

// The value may list several codings in any letter case, such as "gzip, Chunked", hence the
// lowercase copy and the substring search.
bool IsChunked(const httplib::Request& req) {
  std::string te = req.get_header_value("Transfer-Encoding");
  std::transform(te.begin(), te.end(), te.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return te.find("chunked") != std::string::npos;
}

// A request without a body: no length and not chunked (a bodiless POST is one).
bool IsBodiless(const httplib::Request& req) { return !req.has_header("Content-Length") && !IsChunked(req); }

void Refuse(httplib::Response& res, int status, const std::string& why, bool bodyUnread) {
  res.status = status;
  res.set_content(why, "text/plain");
  // The body was left unread on the connection: the client must not send more on it.
  if (bodyUnread) res.set_header("Connection", "close");
}

// Promise a body and close before sending it: the client sees the connection drop.
void DropAnswer(httplib::Response& res) {
  // The callback returns false on its first call, which tells httplib to give up on the 64 bytes
  // announced.
  res.set_content_provider(64, "text/plain", [](size_t, size_t, httplib::DataSink&) { return false; });
}

// The query's parameters must be among `known`; `limit` a whole number from 1 to 10000.
std::optional<std::string> CheckQuery(const httplib::Request& req, std::initializer_list<const char*> known, int* limit) {
  // The result is the reason for a refusal, so nullopt means success. Refusing unknown names keeps
  // a misspelt filter such as "typ=x" from quietly returning unfiltered rows.
  for (const auto& param : req.params) {
    const std::string& name = param.first;
    if (std::find_if(known.begin(), known.end(), [&](const char* k) { return name == k; }) == known.end())
      return "unknown parameter \"" + name + "\"";
  }
  *limit = 100;
  if (req.has_param("limit")) {
    const std::string v = req.get_param_value("limit");
    int n = 0;
    auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), n);
    // `from_chars` stops at the first character that does not fit, so the end must be checked as
    // well: "10x" parses as 10 but ends before the x. An empty value and a number too large for
    // int are caught by `ec`.
    if (ec != std::errc() || end != v.data() + v.size() || n < 1 || n > 10000)
      return "limit must be a whole number from 1 to 10000, not \"" + v + "\"";
    *limit = n;
  }
  return std::nullopt;
}
}  // namespace

// `HandleBatch` relies on these checks: it parses the same text again and reads the fields with
// calls that would throw on a wrong type. Loosen a rule here only together with that code.
std::optional<std::string> ValidateBatch(const std::string& body) {
  // The last argument turns exceptions off; a syntax error gives a discarded value instead.
  nlohmann::json doc = nlohmann::json::parse(body, nullptr, false);
  if (doc.is_discarded()) return "the body is not valid JSON";
  if (!doc.is_object() || !doc.contains("events")) return "the document has no \"events\" member";
  const auto& events = doc["events"];
  if (!events.is_array()) return "\"events\" is not an array";
  // An empty array passes. The index in the messages counts from 0, and the first bad event
  // refuses the whole batch.
  for (size_t i = 0; i < events.size(); ++i) {
    const auto& e = events[i];
    std::string where = "event " + std::to_string(i);
    if (!e.is_object()) return where + " is not an object";
    for (const char* key : {"event_type", "value", "installation_id"})
      if (!e.contains(key) || !e[key].is_string()) return where + " has no text \"" + key + "\"";
    // Only event_type must have content; value and installation_id may be empty texts.
    if (e["event_type"].get<std::string>().empty()) return where + " has an empty event_type";
    // Covers extra fields too: null, fractions such as 1.5, arrays and objects are refused. Nested
    // data therefore has to travel as JSON text inside "value".
    for (const auto& [k, v] : e.items())
      if (!v.is_string() && !v.is_boolean() && !v.is_number_integer()) return where + " field \"" + k + "\" is not a text, boolean or integer";
  }
  return std::nullopt;
}

// Each input character is looked at once and the output is not scanned again, so the ampersand of
// an inserted entity is not escaped a second time. Bytes of multi-byte UTF-8 characters pass
// through unchanged.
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
  // Its handlers hold the Collector's `this` and a reference to `store`, so both must outlive the
  // last request. The destructor calls `Stop` before these members go.
  httplib::Server server;
  Store store;
  std::thread thread;
  std::mutex failureMutex;
  Failure failure;
  // The generator is not thread-safe: draw from it and seed it only while holding `failureMutex`.
  std::mt19937_64 random;

  // The failure to apply to this request, consuming one from the count.
  Failure Take(const std::string& path) {
    // Returns a copy, so the caller can sleep or answer without holding the lock. A request to
    // another path leaves the count as it is.
    std::lock_guard lock(failureMutex);
    if (!failure.path.empty() && failure.path != path) return {};
    if (failure.rate > 0) {
      // Draws lie in [0, 1): with a rate of 0.25 a draw of 0.1 fails the request and 0.3 lets it
      // through.
      if (std::uniform_real_distribution<double>(0.0, 1.0)(random) >= failure.rate) return {};
      // The mode is chosen on a copy. Writing it to `failure` would fix the first random choice
      // for the requests that follow.
      Failure f = failure;
      if (f.mode == FailureMode::None)
        f.mode = (random() & 1) ? FailureMode::Status500 : FailureMode::LoseAnswer;
      return f;
    }
    if (failure.mode == FailureMode::None || failure.count == 0) return {};
    // With a count of 2, two requests fail and the third finds 0 and is answered normally. A count
    // of -1 is not lowered, so it lasts until the next setting.
    if (failure.count > 0) --failure.count;
    return failure;
  }
};

Collector::Collector(Options options) : options_(std::move(options)), impl_(std::make_unique<Impl>()) {}

Collector::~Collector() { Stop(); }

std::string Collector::baseUrl() const { return "http://" + options_.host + ":" + std::to_string(port_); }

void Collector::SetFailure(FailureMode mode, int count, double delaySeconds, std::string path) {
  std::lock_guard lock(impl_->failureMutex);
  // Replaces the whole setting; the rate of 0 also ends an earlier random share.
  impl_->failure = {mode, count, delaySeconds, std::move(path), 0.0};
}

void Collector::SetFailureRate(double rate, uint64_t seed, FailureMode mode, std::string path) {
  std::lock_guard lock(impl_->failureMutex);
  // This method takes no delay, so `FailureMode::Delay` waits a fixed 2 seconds here.
  impl_->failure = {mode, -1, 2.0, std::move(path), std::clamp(rate, 0.0, 1.0)};
  // Seeding again on each call makes the series of draws repeatable. Which request gets which draw
  // still depends on the order in which they arrive.
  impl_->random.seed(seed);
}

bool Collector::Open(std::string* error) {
  // `SameSecret` matches nothing against an empty key, so without this check the server would
  // start and then answer each batch with 401.
  if (options_.appKey.empty()) {
    if (error) *error = "no app key configured";
    return false;
  }
  // The database comes before the port, so a failure here leaves no port taken.
  if (!impl_->store.Open(options_.dbPath, error)) return false;
  auto& svr = impl_->server;
  svr.set_payload_max_length(options_.maxBodyBytes);
  // Short waits for the next bytes, so a client that stops mid-request frees its worker soon;
  // enough workers that a few such clients never hold up the others.
  svr.set_read_timeout(options_.readTimeoutSeconds, 0);
  svr.set_write_timeout(10, 0);
  // An idle kept-alive connection occupies a worker too, so it gets the same short limit.
  svr.set_keep_alive_timeout(options_.readTimeoutSeconds);
  // The clamp comes before the cast: a negative number turned into size_t would ask for a huge
  // pool, and 0 would leave nobody to serve requests.
  const auto workers = static_cast<size_t>(std::max(1, options_.workers));
  // httplib calls this when it starts to listen, and owns and deletes the pool it gets.
  svr.new_task_queue = [workers] { return new httplib::ThreadPool(workers); };
  // Adds text only to a 400 without one, so the reasons given by the handlers below stay as they
  // are.
  svr.set_error_handler([](const httplib::Request&, httplib::Response& res) {
    if (res.status == 400 && res.body.empty()) res.set_content("malformed request: its line, headers or body could not be read", "text/plain");
  });

  // The batch and ping routes are taken here, before the server reads a body: the key is checked
  // first, oversized bodies are refused unread, and bodiless posts are served at once.
  svr.set_pre_routing_handler([this](const httplib::Request& req, httplib::Response& res) {
    using R = httplib::Server::HandlerResponse;
    if (req.method != "POST" || (req.path != "/ev" && req.path != "/ping")) return R::Unhandled;
    const bool batch = req.path == "/ev";
    // Counted before the failure and the checks, so refused and dropped requests are included.
    ++(batch ? batchRequests_ : pingRequests_);
    const bool bodiless = IsBodiless(req);
    // Called once per request, and before the key check: a batch with a wrong key also uses up one
    // planned failure.
    Failure f = impl_->Take(req.path);
    if (f.mode == FailureMode::Status500) {
      Refuse(res, 500, "test mode: failure", !bodiless);
      return R::Handled;
    }
    if (f.mode == FailureMode::Drop) {
      DropAnswer(res);
      if (!bodiless) res.set_header("Connection", "close");
      return R::Handled;
    }
    // The sleep holds this worker; afterwards the request goes through the usual checks.
    if (f.mode == FailureMode::Delay) std::this_thread::sleep_for(std::chrono::duration<double>(f.delay));
    // A missing header reads as an empty text and fails the comparison. Pings need no key.
    if (batch && !SameSecret(req.get_header_value("X-App-Key"), options_.appKey)) {
      Refuse(res, 401, "unknown app key", !bodiless);
      return R::Handled;
    }
    if (req.has_header("Content-Length")) {
      const std::string length = req.get_header_value("Content-Length");
      size_t n = 0;
      auto [end, ec] = std::from_chars(length.data(), length.data() + length.size(), n);
      // The whole text must be a number that fits size_t: "12x", "-1" and an overflowing value all
      // end here.
      if (ec != std::errc() || end != length.data() + length.size()) {
        Refuse(res, 400, "bad Content-Length", true);
        return R::Handled;
      }
      // A body of exactly `maxBodyBytes` is accepted. With the default limit 4194304 passes and
      // 4194305 is refused.
      if (n > options_.maxBodyBytes) {
        Refuse(res, 413, "the body is larger than " + std::to_string(options_.maxBodyBytes) + " bytes", true);
        return R::Handled;
      }
    }
    if (!bodiless) {
      // `f` ends with this handler, so the response header carries the choice to the route.
      // Calling `Take` again there would use up a second failure.
      if (f.mode == FailureMode::LoseAnswer) res.set_header("X-Test-Lose-Answer", "1");
      return R::Unhandled;  // the route reads the body, capped
    }
    if (batch) {
      // A batch without a body gets the 400 for an empty body; a ping without one is stored as
      // usual.
      HandleBatch(req, res, "");
    } else {
      HandlePing(req, res);
    }
    // A success sets no status of its own, so it is still below 300 here. Refusals such as 400 or
    // 500 are sent as they are.
    if (f.mode == FailureMode::LoseAnswer && res.status < 300) DropAnswer(res);
    return R::Handled;
  });

  // Reads the body through the cap (a chunked body has no length to check first).
  auto readCapped = [this](const httplib::ContentReader& reader, httplib::Response& res, std::string* body) {
    bool tooLarge = false;
    reader([&](const char* data, size_t n) {
      // Checked before appending, so `body` does not grow past the cap. With a cap of 10 and 6
      // bytes held, a piece of 5 stops the reading by returning false.
      if (body->size() + n > options_.maxBodyBytes) {
        tooLarge = true;
        return false;
      }
      body->append(data, n);
      return true;
    });
    if (tooLarge) Refuse(res, 413, "the body is larger than " + std::to_string(options_.maxBodyBytes) + " bytes", true);
    return !tooLarge;
  };
  auto loseAnswerIfAsked = [](httplib::Response& res) {
    if (!res.has_header("X-Test-Lose-Answer")) return;
    if (res.status < 300) DropAnswer(res);
  };

  svr.Post("/ev", [this, readCapped, loseAnswerIfAsked](const httplib::Request& req, httplib::Response& res,
                                                          const httplib::ContentReader& reader) {
    std::string body;
    // On false the 413 is already in `res`, so the route must leave it alone.
    if (!readCapped(reader, res, &body)) return;
    HandleBatch(req, res, body);
    loseAnswerIfAsked(res);
  });

  svr.Post("/ping", [this, readCapped, loseAnswerIfAsked](const httplib::Request& req, httplib::Response& res,
                                                            const httplib::ContentReader& reader) {
    std::string body;  // a ping's body means nothing; it is read to keep the connection usable
    if (!readCapped(reader, res, &body)) return;
    HandlePing(req, res);
    loseAnswerIfAsked(res);
  });

  svr.Get("/api/events", [this](const httplib::Request& req, httplib::Response& res) {
    int limit = 0;
    if (auto why = CheckQuery(req, {"type", "installation_id", "limit"}, &limit)) return Refuse(res, 400, *why, false);
    nlohmann::ordered_json out = nlohmann::ordered_json::array();
    for (const auto& e : Events(req.get_param_value("type"), req.get_param_value("installation_id"), limit)) {
      // The stored texts are parsed again so that the answer nests them as JSON and not as quoted
      // strings.
      out.push_back({{"id", e.id},
                     {"received_at_ms", e.receivedAtMs},
                     {"event_type", e.eventType},
                     {"installation_id", e.installationId},
                     {"event", nlohmann::ordered_json::parse(e.eventJson, nullptr, false)},
                     {"headers", nlohmann::ordered_json::parse(e.headersJson, nullptr, false)}});
    }
    Json(res, out);
  });

  svr.Get("/api/pings", [this](const httplib::Request& req, httplib::Response& res) {
    int limit = 0;
    if (auto why = CheckQuery(req, {"installation_id", "limit"}, &limit)) return Refuse(res, 400, *why, false);
    // Plain `json` sorts member names, so pings come out with "headers" first, unlike the ordered
    // events above.
    nlohmann::json out = nlohmann::json::array();
    for (const auto& p : Pings(req.get_param_value("installation_id"), limit)) {
      out.push_back({{"id", p.id},
                     {"received_at_ms", p.receivedAtMs},
                     {"installation_id", p.installationId},
                     {"headers", nlohmann::json::parse(p.headersJson, nullptr, false)}});
    }
    Json(res, out);
  });

  // The page's routes read the store directly, so they must be added after it is open and before
  // listening starts.
  AddPageRoutes(svr, impl_->store);

  // A port of 0 or below asks for a free one. `port_` receives the number really bound, which
  // `port()` and `baseUrl()` report; a failed bind leaves -1.
  port_ = options_.port > 0 ? (svr.bind_to_port(options_.host, options_.port) ? options_.port : -1)
                            : svr.bind_to_any_port(options_.host);
  if (port_ <= 0) {
    if (error) *error = "cannot listen on " + options_.host + ":" + std::to_string(options_.port);
    return false;
  }
  return true;
}

// Reached from the route and from the pre-routing handler. By then the body has been taken in or
// there was none, so refusals here can leave the connection open.
void Collector::HandleBatch(const httplib::Request& req, httplib::Response& res, const std::string& body) {
  // Taken once, so all events of a batch share one receive time.
  int64_t received = NowMs();
  if (body.empty()) return Refuse(res, 400, "the body is empty", false);
  if (auto why = ValidateBatch(body)) return Refuse(res, 400, *why, false);
  std::string headers = HeadersJson(req);
  std::vector<StoredEvent> rows;
  // Ordered, so the stored event keeps the member order it was sent in.
  const nlohmann::ordered_json doc = nlohmann::ordered_json::parse(body);
  for (const auto& e : doc["events"]) {
    // Each row gets its own copy of the batch's headers, with the key already masked by
    // `HeadersJson`.
    rows.push_back({0, received, e["event_type"].get<std::string>(), e["installation_id"].get<std::string>(),
                    e.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace), headers});
  }
  StoreOutcome outcome;
  std::string error;
  // The client learns only that storing failed; the text in `error` is not sent.
  if (!impl_->store.AddEvents(rows, &outcome, &error)) return Refuse(res, 500, "storage failed", false);
  // "accepted" counts all events of the batch. For three events of which one was stored earlier it
  // is 3, with 2 stored and 1 repeat.
  Json(res, nlohmann::json{{"accepted", rows.size()}, {"stored", outcome.stored}, {"repeats", outcome.repeats}});
}

void Collector::HandlePing(const httplib::Request& req, httplib::Response& res) {
  std::string error;
  // A ping without the X-Installation-Id header is stored with an empty id.
  if (!impl_->store.AddPing({0, NowMs(), req.get_header_value("X-Installation-Id"), HeadersJson(req)}, &error))
    return Refuse(res, 500, "storage failed", false);
  Json(res, nlohmann::json{{"ok", true}});
}

bool Collector::Start(std::string* error) {
  if (!Open(error)) return false;
  // The port is already bound, so bind errors reach the caller and not this thread. The wait below
  // matters for `Stop`: httplib ignores a stop before the server runs, and the join would then
  // hang.
  impl_->thread = std::thread([this] { impl_->server.listen_after_bind(); });
  while (!impl_->server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  return true;
}

bool Collector::Run(std::string* error) {
  if (!Open(error)) return false;
  // Blocks until `Stop` is called from another thread. `error` is filled only when `Open` fails.
  return impl_->server.listen_after_bind();
}

void Collector::Stop() {
  // Stop first, then join, as the thread ends only when listening does. The joinable test allows
  // repeated calls, and a call after `Run`, which has no thread here.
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
