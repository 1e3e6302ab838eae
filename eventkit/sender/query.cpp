/*
 * Runs the kit's HTTP exchanges as coroutines. POST and GET differ only in the request they
 * create; both pass it to one shared routine, which adds the headers, lets the caller's hook work
 * on the request, applies the timeouts, suspends until the answer and hands a Result to the
 * callback. The two timeouts are shared by the whole process, and a request takes the values in
 * force when its routine reaches that step.
 */
#include "eventkit/sender/query.h"

#include "engine/core/application.h"

namespace eventkit::Query {
namespace {
double gConnect = 10.0;
double gTotal = 20.0;

Result ResultOf(const eng::HttpRequest& req) {
  // A success carries the answer's text, a failure the error text in its place.
  Result r = req.isSuccess() ? Result(true, req.text()) : Result(false, req.error());
  // A cut-off answer is a network failure whatever status line came before the cut.
  r.Status = req.outcome() == eng::HttpOutcome::NetworkError ? 0 : req.status();
  return r;
}

// The parameters are taken by value because the coroutine frame must own them across the
// suspension; references could dangle once the caller has returned.
eng::Routine Exchange(eng::HttpRequest req, std::string xAppKey, ResultCallback callback, HeadersCallback hook) {
  AddCustomHeaders(req, xAppKey);
  if (hook) hook(req);
  // Applied after the hook, so timeouts the hook sets with SetTimeouts are replaced by the kit's.
  ApplyTimeouts(req);
  co_await req.Send();
  if (callback) callback(ResultOf(req));
  // `req` is released with the frame, also when the routine is stopped before the answer.
}
}  // namespace

std::string GetDeviceType() { return "android"; }

std::string UserAgent() { return eng::Application::identifier() + "-" + GetDeviceType() + "-" + eng::Application::version(); }

void AddCustomHeaders(eng::HttpRequest& request, const std::string& xAppKey) {
  request.SetHeader("Content-Type", "application/json");
  request.SetHeader("X-Device-Type", GetDeviceType());
  request.SetHeader("X-App-Version", eng::Application::version());
  request.SetHeader("X-App-Key", xAppKey);
  request.SetHeader("User-Agent", UserAgent());
}

void SetTimeouts(double connectSeconds, double totalSeconds) {
  gConnect = connectSeconds;
  gTotal = totalSeconds;
}

void ApplyTimeouts(eng::HttpRequest& request) { request.SetTimeouts(gConnect, gTotal); }

eng::Routine POST(std::string uri, std::string parameters, std::string xAppKey, ResultCallback callback,
                  HeadersCallback customHeadersCallback) {
  return Exchange(eng::Http::Post(std::move(uri), std::move(parameters)), std::move(xAppKey), std::move(callback),
                  std::move(customHeadersCallback));
}

eng::Routine GET(std::string uri, std::string xAppKey, ResultCallback callback, HeadersCallback customHeadersCallback) {
  return Exchange(eng::Http::Get(std::move(uri)), std::move(xAppKey), std::move(callback), std::move(customHeadersCallback));
}

}  // namespace eventkit::Query
