/*
 * Collects the settings of an HTTP request, hands them to the running engine's HttpService and
 * gives the result to code that polls or awaits. The request, the service and the awaiters work on
 * one shared transfer record: setters fill it, the service writes the outcome into it, and the
 * accessors read it back. Headers and body are accepted only until Send moves the outcome away
 * from NotSent. A moved-from request holds no record, so the methods check for that and fall back
 * to empty defaults.
 */
#include "engine/core/log.h"
#include "engine/net/http_transfer.h"

#include <algorithm>
#include <cctype>

namespace eng {
namespace {
// Gives accessors that return a reference something that outlives the call when there is no
// record.
const std::string& Empty() {
  static const std::string empty;
  return empty;
}

// A line break inside a value would end the header early and turn the rest into further header
// lines.
bool HasLineBreak(const std::string& s) { return s.find_first_of("\r\n") != std::string::npos; }

// Accepts visible ASCII except the colon: "X-Id" passes, "X Id" and "X:Id" do not. The cast turns
// bytes of 128 and up into large values, which the upper bound rejects.
bool ValidName(const std::string& s) {
  if (s.empty()) return false;
  return std::all_of(s.begin(), s.end(), [](char c) {
    auto u = static_cast<unsigned char>(c);
    return u > 32 && u < 127 && c != ':';
  });
}

// Sizes are compared first because std::equal reads as many characters from b as a has. The casts
// are needed because tolower is undefined for negative char values.
bool SameName(const std::string& a, const std::string& b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}
}  // namespace

// [SECTION] awaiter

bool HttpSendAwaiter::await_ready() const noexcept {
  // A record that is gone counts as finished, since nothing could complete it any more.
  auto t = transfer_.lock();
  return !t || t->done();
}

// The predicate captures a copy of the weak pointer, so it neither depends on this awaiter nor
// keeps the transfer alive. If the request is destroyed meanwhile, the wait ends.
void HttpSendAwaiter::await_suspend(Routine::Handle h) const {
  auto weak = transfer_;
  WaitUntil{[weak] {
    auto t = weak.lock();
    return !t || t->done();
  }}.await_suspend(h);
}

// [SECTION] request

HttpRequest::HttpRequest(HttpMethod method, std::string url) : t_(std::make_shared<detail::HttpTransfer>()) {
  t_->method = method;
  t_->url = std::move(url);
}

HttpRequest::HttpRequest(HttpRequest&&) noexcept = default;

HttpRequest& HttpRequest::operator=(HttpRequest&& o) noexcept {
  if (this != &o) {
    // The old transfer must be cancelled before its record is replaced, or the service's own
    // reference would keep it running. The self check stops an object from aborting its own
    // transfer.
    Abort();
    t_ = std::move(o.t_);
  }
  return *this;
}

HttpRequest::~HttpRequest() { Abort(); }

HttpRequest& HttpRequest::SetHeader(std::string name, std::string value) {
  if (!t_) return *this;
  if (t_->outcome != HttpOutcome::NotSent) {
    Log::Warning("HTTP {}: header \"{}\" set after sending is ignored", t_->url, name);
    return *this;
  }
  if (!ValidName(name) || HasLineBreak(value)) {
    Log::Error("HTTP {}: refused header \"{}\" (bad name or a line break in its value)", t_->url, name);
    return *this;
  }
  // Replaces rather than appends, so a name stays unique whatever its case: "accept" set after
  // "Accept" keeps the first spelling and takes the new value.
  for (auto& h : t_->headers) {
    if (SameName(h.first, name)) {
      h.second = std::move(value);
      return *this;
    }
  }
  t_->headers.emplace_back(std::move(name), std::move(value));
  return *this;
}

HttpRequest& HttpRequest::SetBody(std::string utf8Body) {
  if (!t_) return *this;
  if (t_->outcome != HttpOutcome::NotSent) {
    Log::Warning("HTTP {}: body set after sending is ignored", t_->url);
  } else if (t_->method != HttpMethod::Post) {
    Log::Warning("HTTP {}: a GET carries no body; ignored", t_->url);
  } else {
    t_->body = std::move(utf8Body);
  }
  return *this;
}

// Zero or less selects the default. The values are read once, when the service configures the
// transfer.
HttpRequest& HttpRequest::SetTimeouts(double connectSeconds, double totalSeconds) {
  if (!t_) return *this;
  t_->connectTimeout = connectSeconds > 0 ? connectSeconds : kDefaultConnectTimeout;
  t_->totalTimeout = totalSeconds > 0 ? totalSeconds : kDefaultTotalTimeout;
  return *this;
}

// Only the first call starts anything; later calls return another awaiter on the same transfer.
// The failures found here set the outcome themselves, so awaiting them continues at once.
HttpSendAwaiter HttpRequest::Send() {
  if (!t_) return HttpSendAwaiter({});
  if (t_->outcome == HttpOutcome::NotSent) {
    Engine* engine = Engine::TryCurrent();
    if (t_->url.empty()) {
      t_->outcome = HttpOutcome::NetworkError;
      t_->error = "No URL given";
      Log::Warning("HTTP request without a URL not sent");
    } else if (!engine) {
      t_->outcome = HttpOutcome::NetworkError;
      t_->error = "No engine is running";
      Log::Error("HTTP {}: sent with no engine running", t_->url);
    } else {
      engine->Service<HttpService>().Start(t_);
    }
  }
  return HttpSendAwaiter(t_);
}

void HttpRequest::Abort() {
  // The service pointer is set only while the transfer is on the wire, so this does nothing before
  // Send and leaves a finished outcome as it is.
  if (t_ && t_->service) t_->service->Cancel(*t_, "Request aborted");
}

HttpMethod HttpRequest::method() const { return t_ ? t_->method : HttpMethod::Get; }
const std::string& HttpRequest::url() const { return t_ ? t_->url : Empty(); }
const std::vector<std::pair<std::string, std::string>>& HttpRequest::headers() const {
  static const std::vector<std::pair<std::string, std::string>> none;
  return t_ ? t_->headers : none;
}
HttpOutcome HttpRequest::outcome() const { return t_ ? t_->outcome : HttpOutcome::NotSent; }
// False for a moved-from request, although awaiting its Send continues at once.
bool HttpRequest::isDone() const { return t_ && t_->done(); }
long HttpRequest::status() const { return t_ ? t_->status : 0; }
const std::string& HttpRequest::text() const { return t_ ? t_->text : Empty(); }
const std::string& HttpRequest::error() const { return t_ ? t_->error : Empty(); }

// [SECTION] shortcuts

namespace Http {
HttpRequest Get(std::string url) { return HttpRequest(HttpMethod::Get, std::move(url)); }
HttpRequest Post(std::string url) { return HttpRequest(HttpMethod::Post, std::move(url)); }
HttpRequest Post(std::string url, std::string utf8Body) {
  HttpRequest r(HttpMethod::Post, std::move(url));
  r.SetBody(std::move(utf8Body));
  return r;
}
int ActiveRequests() {
  Engine* e = Engine::TryCurrent();
  HttpService* s = e ? e->FindService<HttpService>() : nullptr;
  return s ? s->ActiveCount() : 0;
}
}  // namespace Http

}  // namespace eng
