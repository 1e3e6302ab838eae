/*
 * Sends HTTP requests from routines to servers on the loopback address and checks what each
 * request reports at the end. A routine awaits Send() and copies the result into a shared Seen
 * record, while the test runs frames until that record is finished. Network traffic needs real
 * time, so the frame loop sleeps briefly between frames. The "/hold" route keeps an answer back,
 * which lets tests stop, abort or time out a request that is still under way.
 */
#include "engine/core/test_engine.h"
#include "engine/net/http.h"
#include "http_server.h"

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <thread>

using namespace eng;

namespace {
class Host : public Behaviour {
  ENGINE_COMPONENT(Host)
};

// Shared by the test and the routine, so it stays valid whichever ends first. The finished flag is
// needed because status 0 is also what a failed connection leaves behind.
struct Seen {
  HttpOutcome outcome = HttpOutcome::NotSent;
  long status = 0;
  std::string text, error;
  bool finished = false;
};

// The way game code uses it: make, send, await, read.
Routine Exchange(HttpRequest req, std::shared_ptr<Seen> seen) {
  co_await req.Send();
  seen->outcome = req.outcome();
  seen->status = req.status();
  seen->text = req.text();
  seen->error = req.error();
  seen->finished = true;
}

struct DestroyFlag {
  std::shared_ptr<bool> destroyed;
  ~DestroyFlag() { *destroyed = true; }
};

// Takes the url by value because the coroutine frame outlives the caller's string.
Routine HoldsRequest(std::string url, std::shared_ptr<bool> destroyed) {
  // Declared before the request, so it is destroyed after it: once the flag is true, the request
  // object is already gone.
  DestroyFlag flag{destroyed};
  HttpRequest req = Http::Get(std::move(url));
  co_await req.Send();
}
}  // namespace

class HttpTest : public EngineTest {
 protected:
  // Routes have to be added before Start(), which begins listening on another thread.
  HttpTest() {
    server.server.Get("/hello", [](const httplib::Request&, httplib::Response& res) { res.set_content("hi", "text/plain"); });
    server.server.Post("/echo", [](const httplib::Request& req, httplib::Response& res) {
      res.set_content(req.body, "text/plain");
    });
    // The number captured from the path becomes the response status, so "/status/404" answers 404.
    server.server.Get(R"(/status/(\d+))", [](const httplib::Request& req, httplib::Response& res) {
      res.status = std::stoi(req.matches[1]);
      res.set_content("failure body", "text/plain");
    });
    // Blocks on the server's side, not on the test's thread, until Release() is called or 5 s have
    // passed.
    server.server.Get("/hold", [this](const httplib::Request&, httplib::Response& res) {
      server.Hold();
      res.set_content("late", "text/plain");
    });
    server.Start();
  }

  /// Runs frames (real time passes between them) until `done` or a few seconds have gone.
  void RunUntil(const std::function<bool()>& done, double seconds = 5.0) {
    // Measured on the real clock, because the engine's test clock moves on by whole frames however
    // little real time has passed.
    auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!done() && std::chrono::steady_clock::now() < end) {
      engine().RunFrames(1);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }

  // Returns after the time limit even if the request did not end, so a caller must look at
  // finished or at the outcome, which starts as NotSent.
  std::shared_ptr<Seen> Run(HttpRequest req) {
    auto seen = std::make_shared<Seen>();
    host->StartRoutine(Exchange(std::move(req), seen));
    RunUntil([&] { return seen->finished; });
    return seen;
  }

  // Destroyed before the engine in the base class. Its destructor releases a handler that is still
  // held, so a test may end without calling Release().
  TestHttpServer server;
  Host* host = GameObject::Create("host")->AddComponent<Host>();
};

TEST_F(HttpTest, GetBuffersTheResponseBody) {
  auto seen = Run(Http::Get(server.Url("/hello")));
  ASSERT_TRUE(seen->finished);
  EXPECT_EQ(seen->outcome, HttpOutcome::Success);
  EXPECT_EQ(seen->status, 200);
  EXPECT_EQ(seen->text, "hi");
  EXPECT_EQ(seen->error, "");
  EXPECT_EQ(Http::ActiveRequests(), 0);
}

TEST_F(HttpTest, PostSendsTheRawUtf8Body) {
  // Contains multi-byte UTF-8 characters, and the echo must give back the same bytes.
  const std::string body = "{\"name\":\"Zo\xC3\xAB \xE2\x9C\x93\"}";
  auto seen = Run(Http::Post(server.Url("/echo"), body));
  EXPECT_EQ(seen->outcome, HttpOutcome::Success);
  EXPECT_EQ(seen->text, body);
}

TEST_F(HttpTest, HeadersGoOutInTheOrderSetAndPostWithoutBodyHasNoUpload) {
  // The raw server shows the header order as it was sent. It serves one connection only, which is
  // enough for the single request here.
  RawCaptureServer raw;
  HttpRequest req = Http::Post(raw.Url("/ping"));
  req.SetHeader("X-Installation-Id", "abc")
      .SetHeader("X-Server-App-Key", "key")
      .SetHeader("X-Device-Type", "android")
      .SetHeader("User-Agent", "com.game-android-1.0")
      .SetHeader("x-server-app-key", "key2");  // same name again: replaced in place
  auto seen = Run(std::move(req));
  ASSERT_EQ(seen->outcome, HttpOutcome::Success) << seen->error;
  EXPECT_EQ(seen->text, "ok");

  // The server stores the request before it replies, so the text is complete once the response has
  // arrived.
  std::string r = raw.request();
  EXPECT_TRUE(r.starts_with("POST /ping HTTP/1.1\r\n")) << r;
  // Searching with the line breaks on both sides matches a whole header line, not part of another
  // one.
  size_t a = r.find("\r\nX-Installation-Id: abc\r\n");
  size_t b = r.find("\r\nX-Server-App-Key: key2\r\n");
  size_t c = r.find("\r\nX-Device-Type: android\r\n");
  size_t d = r.find("\r\nUser-Agent: com.game-android-1.0\r\n");
  ASSERT_NE(a, std::string::npos) << r;
  ASSERT_NE(b, std::string::npos) << r;
  ASSERT_NE(c, std::string::npos) << r;
  ASSERT_NE(d, std::string::npos) << r;
  EXPECT_LT(a, b);
  // The replaced header keeps its first position and its first spelling, and only the value
  // changes to key2.
  EXPECT_LT(b, c);
  EXPECT_LT(c, d);
  EXPECT_NE(r.find("Content-Length: 0\r\n"), std::string::npos) << r;
  EXPECT_EQ(r.find("Content-Type"), std::string::npos) << r;  // a raw post is no form
  EXPECT_EQ(r.find("Expect"), std::string::npos) << r;
}

TEST_F(HttpTest, HeaderWithLineBreakIsRefused) {
  LogCapture logs;
  HttpRequest req = Http::Get(server.Url("/hello"));
  // The second header has a line break in its value and the third a space in its name. Each is
  // refused with its own error, and the chain goes on.
  req.SetHeader("X-Ok", "1").SetHeader("X-Evil", "a\r\nX-Injected: 1").SetHeader("Bad Name", "x");
  ASSERT_EQ(req.headers().size(), 1u);
  EXPECT_EQ(req.headers()[0].first, "X-Ok");
  EXPECT_EQ(logs.Count(LogLevel::Error, "refused header"), 2);
}

TEST_F(HttpTest, ErrorStatusesEndAsHttpErrors) {
  for (int code : {400, 404, 500, 503}) {
    auto seen = Run(Http::Get(server.Url("/status/" + std::to_string(code))));
    SCOPED_TRACE(code);
    // A response with an error status is still a response: the outcome is HttpError, and both the
    // status and the body can be read.
    EXPECT_EQ(seen->outcome, HttpOutcome::HttpError);
    EXPECT_EQ(seen->status, code);
    EXPECT_NE(seen->error.find(std::to_string(code)), std::string::npos) << seen->error;
    EXPECT_EQ(seen->text, "failure body");
  }
}

TEST_F(HttpTest, RefusedConnectionIsANetworkErrorWithTheTransportText) {
  // A port that was just free: bind, read it, close.
  int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // The port in the address is zero, so the system picks a free one, which getsockname then reads
  // back.
  bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
  socklen_t len = sizeof a;
  getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
  int port = ntohs(a.sin_port);
  close(fd);

  auto seen = Run(Http::Get("http://127.0.0.1:" + std::to_string(port) + "/"));
  EXPECT_EQ(seen->outcome, HttpOutcome::NetworkError);
  // No response came, so there is no status to report, only the transport's error text.
  EXPECT_EQ(seen->status, 0);
  EXPECT_FALSE(seen->error.empty());
}

TEST_F(HttpTest, OnlyHttpAndHttpsAreSpoken) {
  auto seen = Run(Http::Get("file:///etc/passwd"));
  EXPECT_EQ(seen->outcome, HttpOutcome::NetworkError);
  EXPECT_EQ(seen->text, "");
}

TEST_F(HttpTest, ServerThatNeverAnswersHitsTheTotalTimeout) {
  HttpRequest req = Http::Get(server.Url("/hold"));
  req.SetTimeouts(1.0, 0.3);
  // The handler holds its answer for up to 5 s, so the client's own limit has to end the request
  // first.
  auto seen = Run(std::move(req));
  ASSERT_TRUE(seen->finished);
  EXPECT_EQ(seen->outcome, HttpOutcome::NetworkError);
  EXPECT_NE(seen->error.find("timed out"), std::string::npos) << seen->error;
  EXPECT_EQ(Http::ActiveRequests(), 0);
}

TEST_F(HttpTest, FramesGoOnWhileTheServerHoldsTheAnswer) {
  auto seen = std::make_shared<Seen>();
  host->StartRoutine(Exchange(Http::Get(server.Url("/hold")), seen));
  // Waits until the handler has the request, so the frames below run while an answer is really
  // outstanding.
  RunUntil([&] { return server.held() == 1; });
  ASSERT_EQ(server.held(), 1);
  long long before = Time::frameCount();
  engine().RunFrames(30);  // would hang until the timeout if a frame waited for the network
  EXPECT_EQ(Time::frameCount(), before + 30);
  EXPECT_FALSE(seen->finished);
  EXPECT_EQ(Http::ActiveRequests(), 1);
  server.Release();
  RunUntil([&] { return seen->finished; });
  EXPECT_EQ(seen->outcome, HttpOutcome::Success);
  EXPECT_EQ(seen->text, "late");
}

TEST_F(HttpTest, StoppingTheRoutineReleasesTheRequest) {
  auto destroyed = std::make_shared<bool>(false);
  RoutineHandle h = host->StartRoutine(HoldsRequest(server.Url("/hold"), destroyed));
  RunUntil([&] { return server.held() == 1; });
  ASSERT_EQ(Http::ActiveRequests(), 1);
  h.Stop();
  // Checked with no frame in between: Stop() destroys the coroutine frame, and the request inside
  // it is released with it.
  EXPECT_TRUE(*destroyed);
  EXPECT_EQ(Http::ActiveRequests(), 0);
  // Further frames must cope with the request being gone.
  engine().RunFrames(3);
  EXPECT_EQ(Http::ActiveRequests(), 0);
}

TEST_F(HttpTest, DestroyingTheOwnerReleasesTheRequest) {
  auto destroyed = std::make_shared<bool>(false);
  host->StartRoutine(HoldsRequest(server.Url("/hold"), destroyed));
  RunUntil([&] { return Http::ActiveRequests() == 1 && server.held() == 1; });
  Destroy(&host->gameObject());
  engine().RunFrames(2);
  EXPECT_TRUE(*destroyed);
  EXPECT_EQ(Http::ActiveRequests(), 0);
}

TEST_F(HttpTest, AbortEndsTheRequestAsANetworkError) {
  HttpRequest req = Http::Get(server.Url("/hold"));
  req.Send();
  EXPECT_EQ(req.outcome(), HttpOutcome::InProgress);
  req.Abort();
  // Abort() takes effect inside the call, with no frame needed for the outcome to change.
  EXPECT_EQ(req.outcome(), HttpOutcome::NetworkError);
  EXPECT_EQ(req.error(), "Request aborted");
  EXPECT_EQ(Http::ActiveRequests(), 0);
}

TEST_F(HttpTest, RequestOutlivingItsEngineEndsCleanly) {
  HttpRequest req = Http::Get(server.Url("/hold"));
  req.Send();
  // Ends the engine while the request is still under way. The request object stays usable and must
  // report why it ended.
  engine_.reset();
  EXPECT_EQ(req.outcome(), HttpOutcome::NetworkError);
  EXPECT_EQ(req.error(), "Engine shut down");
}

// Uses plain TEST because the fixture would create an engine.
TEST(HttpNoEngineTest, SendWithoutAnEngineFailsClearly) {
  LogCapture logs;
  HttpRequest req = Http::Get("http://127.0.0.1:1/");
  req.Send();
  EXPECT_EQ(req.outcome(), HttpOutcome::NetworkError);
  EXPECT_EQ(req.error(), "No engine is running");
  EXPECT_EQ(logs.Count(LogLevel::Error, "no engine"), 1);
}

TEST_F(HttpTest, AbortingAnAwaitedRequestResumesItsRoutine) {
  auto seen = std::make_shared<Seen>();
  // Shared so that the test can abort the request while the routine is still awaiting it.
  auto req = std::make_shared<HttpRequest>(Http::Get(server.Url("/hold")));
  // The lambda is a temporary that is gone after this statement, so the routine gets all it needs
  // as parameters, which are kept in its frame.
  host->StartRoutine([](std::shared_ptr<HttpRequest> r, std::shared_ptr<Seen> s) -> Routine {
    co_await r->Send();
    s->outcome = r->outcome();
    s->error = r->error();
    s->finished = true;
  }(req, seen));
  engine().RunFrames(2);
  EXPECT_FALSE(seen->finished);
  req->Abort();
  // The routine is checked after one more frame, by which time it must have resumed and copied the
  // error.
  engine().RunFrames(1);
  EXPECT_TRUE(seen->finished);
  EXPECT_EQ(seen->outcome, HttpOutcome::NetworkError);
  EXPECT_EQ(seen->error, "Request aborted");
}
