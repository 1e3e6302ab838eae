// The local event collector: an HTTP server on 127.0.0.1 that takes the event kit's batches and
// session pings, checks and stores them in SQLite, and shows them on a self-refreshing page.
//
//   POST /ev          batch document; "X-App-Key" must match (401, checked before the body is
//                     read), the body must fit (413, chunked too), the document must be valid (400).
//                     An event already stored from the same installation with the same fields
//                     (a retry after a lost answer) is acknowledged and not stored again.
//   POST /ping        a session ping; stored with its headers
//   GET  /            the play-testers' page (page.h: counts, filters, live list)
//   GET  /api/events  JSON; filters ?type=, ?installation_id=, ?limit= (1..10000; others are a 400)
//   GET  /api/pings   JSON; filters ?installation_id=, ?limit=
//
// Every 400 says why. A test mode answers chosen requests, or a random share of them, with a
// failure (status 500, a delay, a dropped connection, or an answer lost after storing).
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace collector {

struct Options {
  std::string host = "127.0.0.1";
  /// 0 picks a free port (see Collector::port()).
  int port = 0;
  /// SQLite file; ":memory:" keeps everything in memory.
  std::string dbPath = ":memory:";
  /// The key batches must carry in "X-App-Key". Never logged or stored.
  std::string appKey;
  /// Requests whose body is larger are refused.
  size_t maxBodyBytes = 4 * 1024 * 1024;
  /// The longest wait for the next bytes of a request (a client that stops mid-request is cut).
  int readTimeoutSeconds = 3;
  /// Requests served at once; slow clients hold one each.
  int workers = 64;
};

/// How the test mode answers. Drop closes the connection without handling the request;
/// LoseAnswer handles (and stores) it, then closes the connection before the answer.
enum class FailureMode { None, Status500, Delay, Drop, LoseAnswer };

/// One stored event: the event object as received, its batch's headers and receive time.
struct StoredEvent {
  int64_t id = 0;
  int64_t receivedAtMs = 0;
  std::string eventType;
  std::string installationId;
  std::string eventJson;
  std::string headersJson;  // [[name, value], ...] with the app key masked
};

/// One stored ping.
struct StoredPing {
  int64_t id = 0;
  int64_t receivedAtMs = 0;
  std::string installationId;
  std::string headersJson;
};

class Store;
}  // namespace collector
namespace httplib {
struct Request;
struct Response;
}  // namespace httplib
namespace collector {

class Collector {
 public:
  explicit Collector(Options options);
  ~Collector();
  Collector(const Collector&) = delete;
  Collector& operator=(const Collector&) = delete;

  /// Opens the database and starts serving on a thread of its own; false with `error` on failure.
  bool Start(std::string* error);
  /// Serves on the calling thread until Stop() (the executable).
  bool Run(std::string* error);
  void Stop();
  int port() const { return port_; }
  std::string baseUrl() const;

  /// Test mode: the next `count` requests to `path` ("/ev", "/ping" or "" for both; count < 0: all)
  /// answer with `mode`; Delay waits `delaySeconds` before answering normally.
  void SetFailure(FailureMode mode, int count = -1, double delaySeconds = 0.0, std::string path = "");
  /// Test mode: each request to `path` fails with probability `rate`, drawn from `seed`. With
  /// FailureMode::None, half of the failures are a 500 and half an answer lost after storing.
  void SetFailureRate(double rate, uint64_t seed, FailureMode mode = FailureMode::None, std::string path = "");
  /// Requests received on /ev (accepted or not) and on /ping.
  int batchRequests() const { return batchRequests_; }
  int pingRequests() const { return pingRequests_; }

  std::vector<StoredEvent> Events(const std::string& type = "", const std::string& installationId = "", int limit = 1000) const;
  std::vector<StoredPing> Pings(const std::string& installationId = "", int limit = 1000) const;

 private:
  struct Impl;
  bool Open(std::string* error);
  void HandleBatch(const httplib::Request& req, httplib::Response& res, const std::string& body);
  void HandlePing(const httplib::Request& req, httplib::Response& res);
  Options options_;
  std::unique_ptr<Impl> impl_;
  int port_ = 0;
  std::atomic<int> batchRequests_{0};
  std::atomic<int> pingRequests_{0};
};

/// Events of one batch that were new, and repeats already stored.
struct StoreOutcome {
  size_t stored = 0;
  size_t repeats = 0;
};

/// The reason a batch document is refused, or nullopt when it is valid.
std::optional<std::string> ValidateBatch(const std::string& body);
/// Text made safe for HTML element content and attribute values.
std::string EscapeHtml(const std::string& text);

}  // namespace collector
