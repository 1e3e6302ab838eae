/*
 * Runs HTTP transfers on one curl multi handle without blocking the frame. Start configures an
 * easy handle, adds it to the multi handle and keeps the transfer in the active list. A FrameBegin
 * hook then calls Poll, which lets curl move bytes through the callbacks and passes finished
 * handles to Complete. Completion, cancelling and a failed start all end in Release, which frees
 * the curl objects and clears the transfer's link to the service. Between calls, that link is set
 * just while the transfer is in the active list.
 */
#include "engine/core/log.h"
#include "engine/net/http_transfer.h"

#include <algorithm>
#include <cctype>
#include <mutex>
#include <string_view>

namespace eng {
namespace {
// curl's global set-up belongs to the process, not to an engine, so a second service must not
// repeat it.
void GlobalInit() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// Adding a half rounds to the nearest millisecond: 0.0126 s gives 12.6, then 13.1, then 13, where
// plain truncation would give 12.
long Millis(double seconds) { return static_cast<long>(seconds * 1000.0 + 0.5); }

bool SameName(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

bool HasHeader(const detail::HttpTransfer& t, std::string_view name) {
  return std::any_of(t.headers.begin(), t.headers.end(), [&](const auto& h) { return SameName(h.first, name); });
}

// curl calls this once per received chunk. The limit is checked before appending, so text never
// grows past 32 MiB; a body of exactly that size still passes. The tooLarge flag lets Complete
// report the real cause instead of curl's general write error.
size_t OnBody(char* data, size_t size, size_t count, void* user) {
  auto* t = static_cast<detail::HttpTransfer*>(user);
  size_t n = size * count;
  if (t->text.size() + n > HttpService::kMaxResponseBytes) {
    t->tooLarge = true;
    return 0;  // makes curl abort the transfer with a write error
  }
  t->text.append(data, n);
  return n;
}

// curl passes one header line per call, without a terminating zero, so the length must come from
// size and count. The status line is kept as the error text for HTTP errors.
size_t OnHeaderLine(char* data, size_t size, size_t count, void* user) {
  auto* t = static_cast<detail::HttpTransfer*>(user);
  size_t n = size * count;
  std::string_view line(data, n);
  if (line.starts_with("HTTP/")) {
    while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.remove_suffix(1);
    t->statusLine.assign(line);
  }
  return n;
}

// Sets every option of one transfer; false when curl refuses one.
bool Configure(detail::HttpTransfer& t) {
  CURL* e = t.easy;
  bool ok = true;
  // After the first refusal ok stays false and the remaining options are skipped. The value keeps
  // its own type on the way into curl's variadic call, which is why numeric options are written as
  // long literals.
  auto set = [&](CURLoption o, auto v) { ok = ok && curl_easy_setopt(e, o, v) == CURLE_OK; };
  set(CURLOPT_URL, t.url.c_str());
  set(CURLOPT_PRIVATE, static_cast<void*>(&t));
  set(CURLOPT_ERRORBUFFER, t.errorBuffer);
  set(CURLOPT_NOSIGNAL, 1L);
  set(CURLOPT_CONNECTTIMEOUT_MS, Millis(t.connectTimeout));
  set(CURLOPT_TIMEOUT_MS, Millis(t.totalTimeout));
  // Certificates and host names are always checked: game data must not go to an impostor.
  set(CURLOPT_SSL_VERIFYPEER, 1L);
  set(CURLOPT_SSL_VERIFYHOST, 2L);
  set(CURLOPT_PROTOCOLS_STR, "http,https");
  set(CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  set(CURLOPT_FOLLOWLOCATION, 1L);
  set(CURLOPT_MAXREDIRS, 10L);
  set(CURLOPT_ACCEPT_ENCODING, "");
  set(CURLOPT_WRITEFUNCTION, &OnBody);
  set(CURLOPT_WRITEDATA, static_cast<void*>(&t));
  set(CURLOPT_HEADERFUNCTION, &OnHeaderLine);
  set(CURLOPT_HEADERDATA, static_cast<void*>(&t));

  if (t.method == HttpMethod::Post) {
    set(CURLOPT_POST, 1L);
    // The size must be set before the body: curl copies that many bytes at once, so a body
    // containing zero bytes goes out whole.
    if (t.body) {
      set(CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(t.body->size()));
      set(CURLOPT_COPYPOSTFIELDS, t.body->c_str());
    } else {
      set(CURLOPT_POSTFIELDSIZE, 0L);
      set(CURLOPT_POSTFIELDS, "");
    }
  } else {
    set(CURLOPT_HTTPGET, 1L);
  }

  for (const auto& [name, value] : t.headers) {
    // "Name;" is curl's way to send a header with an empty value.
    std::string line = value.empty() ? name + ";" : name + ": " + value;
    // curl copies the line, so the temporary string may go. The list is only linked to the easy
    // handle, not copied, and has to live until Release.
    t.headerList = curl_slist_append(t.headerList, line.c_str());
  }
  // A name followed by a bare colon tells curl to leave out the header it would add by itself. A
  // header set by the caller takes precedence.
  if (t.method == HttpMethod::Post) {
    // A raw body is not a form; and no 100-continue round trip before larger bodies.
    if (!HasHeader(t, "Content-Type")) t.headerList = curl_slist_append(t.headerList, "Content-Type:");
    if (!HasHeader(t, "Expect")) t.headerList = curl_slist_append(t.headerList, "Expect:");
  }
  if (t.headerList) set(CURLOPT_HTTPHEADER, t.headerList);
  return ok;
}
}  // namespace

HttpService::HttpService() {
  GlobalInit();
  engine_ = &Engine::Current();
  multi_ = curl_multi_init();
  // The hook captures this, so the destructor has to remove it.
  hook_ = engine_->AddHook(Engine::Phase::FrameBegin, [this] { Poll(); });
}

HttpService::~HttpService() {
  // Requests may outlive their engine; they end here and no longer point at this service.
  auto active = active_;
  // Walks a copy because Cancel erases from active_. The easy handles must leave the multi handle
  // before it is cleaned up.
  for (auto& t : active) Cancel(*t, "Engine shut down");
  active_.clear();
  engine_->RemoveHook(hook_);
  if (multi_) curl_multi_cleanup(multi_);
}

void HttpService::Start(const std::shared_ptr<detail::HttpTransfer>& t) {
  t->outcome = HttpOutcome::InProgress;
  t->easy = curl_easy_init();
  // The service pointer is set only after all of these steps succeed. On a failure Release
  // therefore skips removing a handle that was never added.
  if (!multi_ || !t->easy || !Configure(*t) || curl_multi_add_handle(multi_, t->easy) != CURLM_OK) {
    std::string why = t->errorBuffer[0] ? t->errorBuffer : "Could not set up the request";
    Release(*t);
    t->outcome = HttpOutcome::NetworkError;
    t->error = why;
    Log::Warning("HTTP {}: {}", t->url, why);
    return;
  }
  t->service = this;
  active_.push_back(t);
  int running = 0;
  curl_multi_perform(multi_, &running);  // starts resolving and connecting now, without waiting
}

// The order matters: the easy handle leaves the multi handle, then is freed, and only then goes
// the header list it refers to. Cleared pointers make a second call do nothing.
void HttpService::Release(detail::HttpTransfer& t) {
  if (t.easy) {
    if (t.service) curl_multi_remove_handle(multi_, t.easy);
    curl_easy_cleanup(t.easy);
    t.easy = nullptr;
  }
  if (t.headerList) {
    curl_slist_free_all(t.headerList);
    t.headerList = nullptr;
  }
  t.service = nullptr;
}

void HttpService::Cancel(detail::HttpTransfer& t, const std::string& reason) {
  if (t.service != this) return;
  Release(t);
  // This may drop the service's reference while t is still used below, so the caller must hold one
  // of its own.
  std::erase_if(active_, [&](const auto& p) { return p.get() == &t; });
  if (!t.done()) {
    t.outcome = HttpOutcome::NetworkError;
    t.error = reason;
  }
}

void HttpService::Poll() {
  if (!multi_ || active_.empty()) return;
  int running = 0;
  curl_multi_perform(multi_, &running);
  int left = 0;
  // Several transfers can finish in one poll, so the queue is drained. Those that ended during the
  // perform call in Start are picked up here too. The private pointer set in Configure leads from
  // the easy handle back to its transfer.
  while (CURLMsg* m = curl_multi_info_read(multi_, &left)) {
    if (m->msg != CURLMSG_DONE) continue;
    void* p = nullptr;
    curl_easy_getinfo(m->easy_handle, CURLINFO_PRIVATE, &p);
    if (!p) continue;
    CURLcode code = m->data.result;  // read before the handle goes: m points into it
    Complete(*static_cast<detail::HttpTransfer*>(p), code);
  }
}

void HttpService::Complete(detail::HttpTransfer& t, CURLcode code) {
  // Keep the transfer alive until it is fully finished: it may be removed from active_ below.
  std::shared_ptr<detail::HttpTransfer> keep;
  for (auto& a : active_)
    if (a.get() == &t) keep = a;
  if (!keep) return;
  long status = 0;
  curl_easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &status);
  // Stored for failures too: a timeout in the middle of a body can leave status 200 with a
  // NetworkError outcome.
  t.status = status;
  // A curl failure takes precedence over the status. With curl satisfied, 404 becomes HttpError
  // with the status line as its text, and 204 becomes Success.
  if (code != CURLE_OK) {
    t.outcome = HttpOutcome::NetworkError;
    if (t.tooLarge)
      t.error = "Response body larger than the limit of " + std::to_string(kMaxResponseBytes) + " bytes";
    else
      t.error = t.errorBuffer[0] ? t.errorBuffer : curl_easy_strerror(code);
  } else if (status >= 400) {
    t.outcome = HttpOutcome::HttpError;
    t.error = t.statusLine.empty() ? "HTTP error " + std::to_string(status) : t.statusLine;
  } else {
    t.outcome = HttpOutcome::Success;
  }
  Release(t);
  std::erase_if(active_, [&](const auto& p) { return p.get() == &t; });
}

}  // namespace eng
