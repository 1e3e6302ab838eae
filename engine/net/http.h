// Asynchronous HTTP requests on libcurl, advanced once per frame and awaited from routines.
//
//   Routine Upload(Behaviour& self, std::string body) {
//     HttpRequest req = Http::Post("https://example.org/ev", std::move(body));
//     req.SetHeader("Content-Type", "application/json");
//     co_await req.Send();
//     if (!req.isSuccess()) Log::Warning("upload failed: {}", req.error());
//   }
//
// Transfers run on one curl multi handle per engine, polled at Engine::Phase::FrameBegin without
// waiting, so the network never holds up a frame. Destroying a request (also when the routine that
// holds it is stopped) aborts its transfer and releases its handle. TLS certificates and host
// names are always verified; there is deliberately no way to turn that off.
#pragma once

#include "engine/core/routine.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace eng {

namespace detail {
struct HttpTransfer;
}

/// Request method.
enum class HttpMethod { Get, Post };

/// Where a request stands, and how it ended.
enum class HttpOutcome {
  NotSent,       // Send() not called yet
  InProgress,    // on the wire
  Success,       // a response with a status below 400
  NetworkError,  // no usable response: error() holds the transport's text
  HttpError,     // a response with status() >= 400; error() holds its status line
};

/// Awaitable returned by HttpRequest::Send(): resumes the routine once the request is done.
class HttpSendAwaiter {
 public:
  explicit HttpSendAwaiter(std::weak_ptr<detail::HttpTransfer> t) : transfer_(std::move(t)) {}
  bool await_ready() const noexcept;
  void await_suspend(Routine::Handle h) const;
  void await_resume() const noexcept {}

 private:
  std::weak_ptr<detail::HttpTransfer> transfer_;
};

/// One HTTP exchange: set it up, Send() it, await it, read the outcome. Move-only.
class HttpRequest {
 public:
  HttpRequest(HttpMethod method, std::string url);
  HttpRequest(HttpRequest&&) noexcept;
  HttpRequest& operator=(HttpRequest&&) noexcept;
  HttpRequest(const HttpRequest&) = delete;
  HttpRequest& operator=(const HttpRequest&) = delete;
  /// Aborts a transfer still in progress and releases it.
  ~HttpRequest();

  /// Adds a header; headers go out in the order set. Setting a name again replaces its value in
  /// place. A name or value with a line break (header injection) is refused and logged.
  HttpRequest& SetHeader(std::string name, std::string value);
  /// The raw UTF-8 body of a POST; without one a POST goes out with no upload data.
  HttpRequest& SetBody(std::string utf8Body);
  /// Seconds allowed to connect and for the whole exchange; a value <= 0 keeps the default.
  HttpRequest& SetTimeouts(double connectSeconds, double totalSeconds);

  /// Starts the transfer on the current engine (once; a second call only returns the awaiter).
  HttpSendAwaiter Send();
  /// Stops a transfer in progress; it ends as a NetworkError "Request aborted".
  void Abort();

  /// What the request was made with.
  HttpMethod method() const;
  const std::string& url() const;
  /// Headers in the order they go out.
  const std::vector<std::pair<std::string, std::string>>& headers() const;
  /// Where the request stands; a transfer on the wire ends during FrameBegin (or on Abort).
  HttpOutcome outcome() const;
  /// True once the request has ended, however it ended.
  bool isDone() const;
  bool isSuccess() const { return outcome() == HttpOutcome::Success; }
  /// HTTP status of the response, 0 when none arrived.
  long status() const;
  /// The buffered response body (also kept for HTTP errors).
  const std::string& text() const;
  /// Transport error text or the status line of an HTTP error; empty on success.
  const std::string& error() const;

  /// Timeouts of a request that does not set its own, in seconds.
  static constexpr double kDefaultConnectTimeout = 10.0;
  static constexpr double kDefaultTotalTimeout = 30.0;

 private:
  std::shared_ptr<detail::HttpTransfer> t_;
};

namespace Http {
/// A GET request (not sent yet).
HttpRequest Get(std::string url);
/// A POST request with no upload data (not sent yet).
HttpRequest Post(std::string url);
/// A POST request with a raw UTF-8 body (not sent yet).
HttpRequest Post(std::string url, std::string utf8Body);
/// Transfers of the current engine that are on the wire now.
int ActiveRequests();
}  // namespace Http

}  // namespace eng
