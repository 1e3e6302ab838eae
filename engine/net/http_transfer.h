// Internal: the state of one transfer and the per-engine service that drives curl's multi handle.
#pragma once

#include "engine/core/engine.h"
#include "engine/net/http.h"

#include <curl/curl.h>

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace eng {
class HttpService;

namespace detail {
/// Shared by the request (owner) and the service while on the wire; awaiters hold it weakly.
struct HttpTransfer {
  HttpMethod method = HttpMethod::Get;
  std::string url;
  std::vector<std::pair<std::string, std::string>> headers;
  std::optional<std::string> body;
  double connectTimeout = HttpRequest::kDefaultConnectTimeout;
  double totalTimeout = HttpRequest::kDefaultTotalTimeout;

  HttpOutcome outcome = HttpOutcome::NotSent;
  long status = 0;
  std::string text;
  std::string error;
  std::string statusLine;  // the last "HTTP/..." line seen (redirects and 100 replace it)
  bool tooLarge = false;

  CURL* easy = nullptr;
  curl_slist* headerList = nullptr;
  HttpService* service = nullptr;
  char errorBuffer[CURL_ERROR_SIZE] = {};

  bool done() const { return outcome != HttpOutcome::NotSent && outcome != HttpOutcome::InProgress; }
};
}  // namespace detail

/// One per engine: owns the multi handle and advances every transfer at FrameBegin.
class HttpService : public EngineService {
 public:
  HttpService();
  ~HttpService() override;

  /// Puts a prepared transfer on the wire; on a set-up failure it ends at once as a NetworkError.
  void Start(const std::shared_ptr<detail::HttpTransfer>& t);
  /// Removes a transfer from the multi handle and frees its curl state; ends it as `reason`.
  void Cancel(detail::HttpTransfer& t, const std::string& reason);
  /// Non-blocking: moves bytes and finishes the transfers that completed.
  void Poll();
  int ActiveCount() const { return static_cast<int>(active_.size()); }

  /// Largest response body kept in memory.
  static constexpr size_t kMaxResponseBytes = 32u << 20;

 private:
  void Complete(detail::HttpTransfer& t, CURLcode code);
  void Release(detail::HttpTransfer& t);

  Engine* engine_ = nullptr;
  Engine::HookId hook_ = 0;
  CURLM* multi_ = nullptr;
  std::vector<std::shared_ptr<detail::HttpTransfer>> active_;
};

}  // namespace eng
