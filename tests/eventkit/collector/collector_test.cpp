/*
 * Exercises the collector in two ways: ValidateBatch and EscapeHtml as plain calls, and a running
 * Collector over real HTTP on the loopback address. The tests on the shared fixture get a fresh
 * server each and talk to it through an httplib client, or through RawClient when the request must
 * be malformed, oversized or half sent. The two tests that need their own database file or failure
 * settings build the Collector themselves. Results are read from the HTTP answer and often also
 * from Events() or Pings(), which shows whether a refused request left anything behind. Start must
 * succeed before port() is used for a client.
 */
#include "app/collector/collector_lib/collector.h"

#include <gtest/gtest.h>
#include <httplib.h>
#include <nlohmann/json.hpp>
#include <sqlite3.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <unistd.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace collector {
namespace {

TEST(CollectorValidation, RefusesBadDocumentsWithAReason) {
  struct Case {
    const char* body;
    // Compared word for word, so rewording a message in the validator means changing it here.
    // Events are counted from zero: a single bad event is reported as "event 0".
    const char* reason;  // nullptr: valid
  } cases[] = {
      {R"({"events":[]})", nullptr},
      {R"({"events":[{"event_type":"a","value":"v","installation_id":"i","online":true,"local_ts_millis":5}]})", nullptr},
      {"{", "the body is not valid JSON"},
      {R"({"other":1})", "the document has no \"events\" member"},
      {R"({"events":{}})", "\"events\" is not an array"},
      {R"({"events":[1]})", "event 0 is not an object"},
      {R"({"events":[{"value":"v","installation_id":"i"}]})", "event 0 has no text \"event_type\""},
      {R"({"events":[{"event_type":"","value":"v","installation_id":"i"}]})", "event 0 has an empty event_type"},
      {R"({"events":[{"event_type":"a","value":"v","installation_id":"i","x":[1]}]})",
       "event 0 field \"x\" is not a text, boolean or integer"},
  };
  for (const auto& c : cases) {
    auto why = ValidateBatch(c.body);
    if (c.reason) {
      // This has to be an ASSERT, because the next line dereferences the result, which is empty
      // for a body that was accepted.
      ASSERT_TRUE(why) << c.body;
      EXPECT_EQ(*why, c.reason);
    } else {
      // The streamed text is evaluated only when the check fails, which is when there is a reason
      // to dereference.
      EXPECT_FALSE(why) << *why;
    }
  }
}

TEST(CollectorPage, EscapesEverythingItShows) {
  // The input holds all five characters that need escaping. The "&" must become "&amp;" once, and
  // the ampersands of the entities written for the other four must not be escaped again.
  EXPECT_EQ(EscapeHtml(R"(<script>alert("x&'y")</script>)"), "&lt;script&gt;alert(&quot;x&amp;&#39;y&quot;)&lt;/script&gt;");
}

// Each test gets its own Collector, so event counts start at zero and a failure mode set by one
// test cannot reach the next.
class CollectorServer : public ::testing::Test {
 protected:
  void SetUp() override {
    Options o;
    o.appKey = "secret-key";
    c_ = std::make_unique<Collector>(o);
    std::string error;
    // A fatal failure in SetUp keeps the test body from running, so no test meets a null client_.
    ASSERT_TRUE(c_->Start(&error)) << error;
    client_ = std::make_unique<httplib::Client>("127.0.0.1", c_->port());
  }
  // Sends the fixture's own key unless told otherwise. The result is empty when no HTTP answer
  // came back, so a test that expects a lost answer checks for that before using "->".
  httplib::Result Post(const std::string& path, const std::string& body, const std::string& key = "secret-key") {
    return client_->Post(path.c_str(), {{"X-App-Key", key}}, body, "application/json");
  }
  std::unique_ptr<Collector> c_;
  std::unique_ptr<httplib::Client> client_;
};

// The two events differ in both type and installation, so a filter on either picks exactly one.
// The first value is markup, which the page has to show as text.
const char* kBatch =
    R"({"events":[{"event_type":"start","value":"<b>1</b>","installation_id":"A"},{"event_type":"end","value":"2","installation_id":"B"}]})";

TEST_F(CollectorServer, ChecksTheKeyAndTheDocumentThenStoresAndFilters) {
  // The two refused posts come before the good one, so the count of 2 further down also proves
  // that neither of them stored anything.
  EXPECT_EQ(Post("/ev", kBatch, "wrong")->status, 401);
  // "[]" is valid JSON, so this gets past the parser and is refused for its shape.
  auto bad = Post("/ev", "[]");
  EXPECT_EQ(bad->status, 400);
  EXPECT_EQ(bad->body, "the document has no \"events\" member");
  EXPECT_EQ(Post("/ev", kBatch)->status, 200);
  EXPECT_EQ(c_->Events().size(), 2u);

  auto byType = nlohmann::json::parse(client_->Get("/api/events?type=end")->body);
  ASSERT_EQ(byType.size(), 1u);
  EXPECT_EQ(byType[0]["installation_id"], "B");
  auto byInstallation = nlohmann::json::parse(client_->Get("/api/events?installation_id=A")->body);
  ASSERT_EQ(byInstallation.size(), 1u);
  EXPECT_EQ(byInstallation[0]["event"]["value"], "<b>1</b>");
  // The API returns stored request headers with each event. The app key arrived as one of them, so
  // its value must not come back out.
  EXPECT_EQ(byInstallation[0]["headers"].dump().find("secret-key"), std::string::npos);
  // A filter is bound as a value, never spliced into the query.
  EXPECT_EQ(nlohmann::json::parse(client_->Get("/api/events?type=x%27%20OR%20%271%27=%271")->body).size(), 0u);

  // Pings are filed under the installation named in the header, and this one is accepted without
  // an app key.
  EXPECT_EQ(client_->Post("/ping", {{"X-Installation-Id", "A"}}, "", "text/plain")->status, 200);
  EXPECT_EQ(nlohmann::json::parse(client_->Get("/api/pings?installation_id=A")->body).size(), 1u);
  EXPECT_EQ(nlohmann::json::parse(client_->Get("/api/pings?installation_id=B")->body).size(), 0u);
  auto page = client_->Get("/");
  // Both halves are needed: the escaped form proves the value is shown, and the absence of the raw
  // form proves it is not also written as markup elsewhere.
  EXPECT_NE(page->body.find("&lt;b&gt;1&lt;/b&gt;"), std::string::npos);
  EXPECT_EQ(page->body.find("<b>1</b>"), std::string::npos);
  EXPECT_NE(page->body.find("http-equiv=\"refresh\""), std::string::npos);
}

TEST_F(CollectorServer, TestModeAnswersWithTheChosenFailureForTheGivenCount) {
  // The count is used up by the posts it fails: with 1, the first post gets the 500 and the second
  // is served normally.
  c_->SetFailure(FailureMode::Status500, 1);
  EXPECT_EQ(Post("/ev", kBatch)->status, 500);
  EXPECT_EQ(Post("/ev", kBatch)->status, 200);
  c_->SetFailure(FailureMode::Drop, 1);
  auto dropped = Post("/ev", kBatch);
  // A dropped answer can reach the client as no result at all or as a short body, so either is
  // accepted.
  EXPECT_TRUE(!dropped || dropped->body.size() < 64);
  // Three posts of the same two events leave two rows, so the failed attempts added none.
  EXPECT_EQ(c_->Events().size(), 2u);
}

// Returns the first executable match in PATH order, or an empty string. With "/a::/b" and "x" it
// tries /a/x, skips the empty entry, then tries /b/x.
std::string FindOnPath(const std::string& name) {
  const char* path = std::getenv("PATH");
  if (!path) return {};
  std::string p = path;
  // Using "<=" lets start equal the size after a trailing colon. substr accepts that position and
  // yields an empty entry, which is skipped before the loop ends.
  for (size_t start = 0; start <= p.size();) {
    size_t end = p.find(':', start);
    std::string dir = p.substr(start, end == std::string::npos ? std::string::npos : end - start);
    std::string full = dir + "/" + name;
    if (!dir.empty() && ::access(full.c_str(), X_OK) == 0) return full;
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return {};
}

TEST_F(CollectorServer, ThePageShowsAPostedEventInHeadlessChromium) {
  std::string chromium = FindOnPath("chromium");
  if (chromium.empty()) chromium = FindOnPath("chromium-browser");
  // A machine without the browser reports a skip, not a failure.
  if (chromium.empty()) GTEST_SKIP() << "chromium is not on PATH";
  ASSERT_EQ(Post("/ev", R"({"events":[{"event_type":"page_check","value":"seen in a browser","installation_id":"C"}]})")->status, 200);

  // The process id keeps test runs at the same time from sharing one browser profile.
  auto profile = std::filesystem::temp_directory_path() / ("eventkit_chromium_" + std::to_string(::getpid()));
  std::filesystem::create_directories(profile);
  // Every argument is ours (a path we made and a 127.0.0.1 URL); nothing from outside reaches the shell.
  std::string cmd = "'" + chromium + "' --headless --disable-gpu --disable-quic --no-first-run"
                    " --disable-background-networking --disable-component-update --disable-sync"
                    " --user-data-dir='" + profile.string() + "'" + (::geteuid() == 0 ? " --no-sandbox" : "") +
                    " --virtual-time-budget=3000 --dump-dom " + c_->baseUrl() + "/ 2>/dev/null";
  std::string dom;
  // The pipe is read to its end before pclose, so the browser cannot block on a full pipe. If
  // popen fails, dom stays empty and the checks below fail.
  if (FILE* p = ::popen(cmd.c_str(), "r")) {
    std::array<char, 4096> buf;
    size_t n;
    while ((n = fread(buf.data(), 1, buf.size(), p)) > 0) dom.append(buf.data(), n);
    ::pclose(p);
  }
  // pclose has waited for the command by now, so the profile can be deleted.
  std::filesystem::remove_all(profile);
  EXPECT_NE(dom.find("page_check"), std::string::npos) << dom.substr(0, 500);
  EXPECT_NE(dom.find("seen in a browser"), std::string::npos);
  EXPECT_NE(dom.find("data-type=\"page_check\""), std::string::npos) << "the page's script drew the event";
}

// A client that speaks HTTP by hand, for requests a library would not send.
class RawClient {
 public:
  explicit RawClient(int port, double timeoutSeconds = 5.0) {
    fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    // Splits the timeout into whole seconds and microseconds: 1.5 becomes 1 and 500000.
    timeval tv{static_cast<time_t>(timeoutSeconds), static_cast<suseconds_t>((timeoutSeconds - static_cast<int>(timeoutSeconds)) * 1e6)};
    ::setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<uint16_t>(port));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // A failed connection is only recorded here; the first Send then returns false.
    connected_ = ::connect(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
  }
  ~RawClient() { ::close(fd_); }
  bool connected() const { return connected_; }
  bool Send(const std::string& bytes) {
    // MSG_NOSIGNAL turns a connection closed by the server into a false return instead of a
    // SIGPIPE that would end the test program. The oversized-body test relies on this to stop
    // sending.
    return ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(bytes.size());
  }
  // One whole response (head and a Content-Length body), or what came before the timeout.
  std::string ReadResponse() {
    // The buffer is examined before each recv, so a response that is already complete is returned
    // without waiting on the socket.
    for (;;) {
      size_t head = buffer_.find("\r\n\r\n");
      if (head != std::string::npos) {
        size_t length = 0;
        auto at = buffer_.find("Content-Length: ");
        // The match must lie before the end of the head, or the same words in a body would be
        // taken for the header. 16 is the length of "Content-Length: ", and stoul stops at the
        // line end.
        if (at != std::string::npos && at < head) length = std::stoul(buffer_.substr(at + 16));
        // The 4 covers the blank line. With the head ending at 80 and a length of 17, 101 bytes
        // are needed.
        if (buffer_.size() >= head + 4 + length) {
          std::string out = buffer_.substr(0, head + 4 + length);
          // Bytes past this response stay in the buffer for the next call on a kept-alive
          // connection.
          buffer_.erase(0, out.size());
          return out;
        }
      }
      char chunk[4096];
      ssize_t n = ::recv(fd_, chunk, sizeof chunk, 0);
      // Zero means the server closed and a negative value means timeout or error. Either way the
      // partial text is handed over and the buffer left empty.
      if (n <= 0) return std::exchange(buffer_, {});
      buffer_.append(chunk, static_cast<size_t>(n));
    }
  }

 private:
  int fd_ = -1;
  bool connected_ = false;
  std::string buffer_;
};

// Without a line end, find gives npos and the whole text is returned, so an empty response gives
// an empty status.
std::string Status(const std::string& response) { return response.substr(0, response.find("\r\n")); }
std::string Body(const std::string& response) {
  size_t at = response.find("\r\n\r\n");
  return at == std::string::npos ? std::string() : response.substr(at + 4);
}

TEST_F(CollectorServer, ARetriedBatchIsAcknowledgedAndStoredOnce) {
  const char* batch =
      R"({"events":[{"event_type":"a","value":"v","installation_id":"A","local_ts_millis":1},)"
      R"({"event_type":"a","value":"v","installation_id":"A","local_ts_millis":1},)"
      R"({"event_type":"b","value":"v","installation_id":"A","local_ts_millis":2}]})";
  auto first = Post("/ev", batch);
  ASSERT_EQ(first->status, 200);
  EXPECT_EQ(nlohmann::json::parse(first->body)["stored"], 3);  // one event twice in a batch: both are real
  auto again = Post("/ev", batch);
  ASSERT_EQ(again->status, 200);
  EXPECT_EQ(nlohmann::json::parse(again->body)["accepted"], 3);
  // Repeats are recognised against earlier batches, not inside one. The first two events are
  // identical yet both were stored the first time; on the resend all three are acknowledged and
  // none is added.
  EXPECT_EQ(nlohmann::json::parse(again->body)["repeats"], 3);
  EXPECT_EQ(c_->Events().size(), 3u);
  // Another installation, or another timestamp, is another event.
  EXPECT_EQ(Post("/ev", R"({"events":[{"event_type":"a","value":"v","installation_id":"B","local_ts_millis":1},)"
                        R"({"event_type":"a","value":"v","installation_id":"A","local_ts_millis":9}]})")->status, 200);
  // The first new event differs from a stored one only by installation, the second only by
  // timestamp. Both count as new: 3 + 2 = 5.
  EXPECT_EQ(c_->Events().size(), 5u);
}

TEST_F(CollectorServer, TheKeyIsCheckedBeforeAnyBodyIsReadAndChunkedBodiesAreCapped) {
  // A wrong key with a promised 400 MB body: refused at once, nothing read.
  RawClient wrong(c_->port());
  ASSERT_TRUE(wrong.Send("POST /ev HTTP/1.1\r\nHost: x\r\nX-App-Key: wrong\r\nContent-Length: 400000000\r\n\r\n"));
  std::string refused = wrong.ReadResponse();
  EXPECT_EQ(Status(refused), "HTTP/1.1 401 Unauthorized");
  // The promised body was never read, so the connection cannot be reused: later bytes would be
  // taken for a new request.
  EXPECT_NE(refused.find("Connection: close"), std::string::npos);

  // The same for a chunked body under a wrong key.
  RawClient chunkedWrong(c_->port());
  ASSERT_TRUE(chunkedWrong.Send("POST /ev HTTP/1.1\r\nHost: x\r\nX-App-Key: wrong\r\nTransfer-Encoding: chunked\r\n\r\n"));
  EXPECT_EQ(Status(chunkedWrong.ReadResponse()), "HTTP/1.1 401 Unauthorized");

  // A chunked body with the right key stops at the cap (4 MB here), whatever it goes on to send.
  RawClient chunked(c_->port());
  ASSERT_TRUE(chunked.Send("POST /ev HTTP/1.1\r\nHost: x\r\nX-App-Key: secret-key\r\nTransfer-Encoding: chunked\r\n\r\n"));
  std::string piece(1 << 20, 'x');
  char size[16];
  // Chunk sizes are written in hexadecimal, so one 1048576-byte piece is announced as "100000".
  std::snprintf(size, sizeof size, "%zx\r\n", piece.size());
  // Offers up to 8 MB and stops early once the server has closed. The ending zero-size chunk is
  // never sent, so the 413 must come from the cap and not from a finished body.
  for (int i = 0; i < 8 && chunked.Send(size + piece + "\r\n"); ++i) {
  }
  EXPECT_EQ(Status(chunked.ReadResponse()), "HTTP/1.1 413 Payload Too Large");

  // A sized body over the cap is refused before it is sent.
  RawClient sized(c_->port());
  ASSERT_TRUE(sized.Send("POST /ev HTTP/1.1\r\nHost: x\r\nX-App-Key: secret-key\r\nContent-Length: 5000000\r\n\r\n"));
  EXPECT_EQ(Status(sized.ReadResponse()), "HTTP/1.1 413 Payload Too Large");
  // Covers all four requests above: none of them stored an event.
  EXPECT_TRUE(c_->Events().empty());
}

TEST_F(CollectorServer, BodilessPostsAreServedAndEvery400SaysWhy) {
  RawClient kept(c_->port());
  // Two bodiless posts on one kept-alive connection, neither with a Content-Length.
  ASSERT_TRUE(kept.Send("POST /ping HTTP/1.1\r\nHost: x\r\nX-Installation-Id: A\r\n\r\n"));
  // Reading the whole first answer before sending again keeps answers matched to requests on this
  // one connection.
  std::string ping = kept.ReadResponse();
  EXPECT_EQ(Status(ping), "HTTP/1.1 200 OK");
  ASSERT_TRUE(kept.Send("POST /ev HTTP/1.1\r\nHost: x\r\nX-App-Key: secret-key\r\n\r\n"));
  std::string empty = kept.ReadResponse();
  // The missing length is taken as an empty body, so the server answers instead of waiting for
  // more, and the refusal concerns the document.
  EXPECT_EQ(Status(empty), "HTTP/1.1 400 Bad Request");
  EXPECT_EQ(Body(empty), "the body is empty");
  EXPECT_EQ(c_->Pings("A").size(), 1u);

  // "5x" shows that the whole text must be a number, not just its start. "type" is refused for
  // pings although events accept it, so each path has its own list of parameters.
  struct Case {
    const char* path;
    const char* reason;
  } cases[] = {
      {"/api/events?limit=abc", "limit must be a whole number from 1 to 10000, not \"abc\""},
      {"/api/events?limit=0", "limit must be a whole number from 1 to 10000, not \"0\""},
      {"/api/events?limit=5x", "limit must be a whole number from 1 to 10000, not \"5x\""},
      {"/api/events?colour=red", "unknown parameter \"colour\""},
      {"/api/pings?type=a", "unknown parameter \"type\""},
  };
  for (const auto& c : cases) {
    auto r = client_->Get(c.path);
    ASSERT_TRUE(r) << c.path;
    EXPECT_EQ(r->status, 400) << c.path;
    EXPECT_EQ(r->body, c.reason);
  }
  EXPECT_EQ(client_->Get("/api/events?limit=5&type=a")->status, 200);

  RawClient garbage(c_->port());
  ASSERT_TRUE(garbage.Send("NONSENSE\r\n\r\n"));
  std::string bad = garbage.ReadResponse();
  // Only the protocol and the code are compared; the wording after them is left open.
  EXPECT_EQ(Status(bad).substr(0, 12), "HTTP/1.1 400");
  EXPECT_FALSE(Body(bad).empty());
}

TEST_F(CollectorServer, HalfSentRequestsDoNotHoldUpOtherClients) {
  std::vector<std::unique_ptr<RawClient>> stalled;
  for (int i = 0; i < 20; ++i) {
    // The vector keeps these connections open during the timing below, since destroying a
    // RawClient closes its socket.
    stalled.push_back(std::make_unique<RawClient>(c_->port()));
    ASSERT_TRUE(stalled.back()->Send("POST /ev HTTP/1.1\r\nHost: x\r\nX-App-"));
  }
  auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < 5; ++i) {
    // A new client each time forces a new connection, which is what the stalled ones could hold
    // up.
    httplib::Client other("127.0.0.1", c_->port());
    auto page = other.Get("/api/events");
    ASSERT_TRUE(page);
    EXPECT_EQ(page->status, 200);
  }
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
  // The stalled ones are cut after the read timeout.
  std::string cut = stalled[0]->ReadResponse();
  EXPECT_TRUE(cut.empty() || cut.find("400") != std::string::npos);
}

TEST(CollectorStore, ABatchIsStoredWholeOrNotAtAll) {
  auto dir = std::filesystem::temp_directory_path() / ("collector_tx_" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  Options o;
  o.appKey = "k";
  o.dbPath = (dir / "c.db").string();
  {
    // Leaving this block destroys the first Collector before the trigger is added through a
    // separate database handle.
    Collector first(o);  // creates the tables
    std::string error;
    ASSERT_TRUE(first.Start(&error)) << error;
  }
  // A statement that fails in the middle of a batch: the third event of any batch holding "boom".
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(o.dbPath.c_str(), &db), SQLITE_OK);
  // The trigger is saved in the database file, so the second Collector meets it too. Two rows go
  // in before "boom" aborts the third, leaving something to roll back.
  ASSERT_EQ(sqlite3_exec(db,
                         "CREATE TRIGGER boom BEFORE INSERT ON events WHEN NEW.event_type = 'boom'"
                         " BEGIN SELECT RAISE(ABORT, 'boom'); END;",
                         nullptr, nullptr, nullptr),
            SQLITE_OK);
  sqlite3_close(db);
  Collector c(o);
  std::string error;
  ASSERT_TRUE(c.Start(&error)) << error;
  httplib::Client client("127.0.0.1", c.port());
  auto post = [&](const std::string& body) { return client.Post("/ev", {{"X-App-Key", "k"}}, body, "application/json"); };
  auto r = post(R"({"events":[{"event_type":"a","value":"1","installation_id":"A"},{"event_type":"a","value":"2","installation_id":"A"},)"
                R"({"event_type":"boom","value":"3","installation_id":"A"}]})");
  ASSERT_TRUE(r);
  EXPECT_EQ(r->status, 500);
  EXPECT_TRUE(c.Events().empty());
  // The next batch is its own transaction.
  EXPECT_EQ(post(R"({"events":[{"event_type":"a","value":"4","installation_id":"A"}]})")->status, 200);
  EXPECT_EQ(c.Events().size(), 1u);
  // Stopped before its database directory is deleted.
  c.Stop();
  std::filesystem::remove_all(dir);
}

TEST(CollectorFailureRate, ARandomShareFailsTheSameWayForTheSameSeed) {
  auto run = [](uint64_t seed) {
    Options o;
    o.appKey = "k";
    Collector c(o);
    std::string error;
    EXPECT_TRUE(c.Start(&error)) << error;
    c.SetFailureRate(0.3, seed, FailureMode::Status500, "/ev");
    httplib::Client client("127.0.0.1", c.port());
    std::string pattern;
    for (int i = 0; i < 200; ++i) {
      // An empty batch is valid and stores nothing, so each answer depends only on the failure
      // draw.
      auto r = client.Post("/ev", {{"X-App-Key", "k"}}, R"({"events":[]})", "application/json");
      pattern += r && r->status == 200 ? '.' : 'x';
    }
    return pattern;
  };
  std::string a = run(7);
  EXPECT_EQ(a, run(7));
  // Without this, a generator that ignored the seed would still pass the check above.
  EXPECT_NE(a, run(8));
  auto failures = std::count(a.begin(), a.end(), 'x');
  // 200 posts at 0.3 average 60 failures with a standard deviation of about 6.5, so the bounds lie
  // nearly four deviations out on either side.
  EXPECT_GT(failures, 35);
  EXPECT_LT(failures, 85);
}

}  // namespace
}  // namespace collector
