// TLS: a server whose certificate nobody vouches for is refused; there is no switch to allow it.
#include "engine/core/test_engine.h"
#include "engine/net/http.h"

#include <httplib.h>

#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <thread>

// Makes a throwaway self-signed certificate with the openssl command, serves it from a local TLS
// server on a second thread, and checks that the engine's HTTP client refuses it. The main thread
// runs engine frames until the request is done or five seconds pass. Without a working openssl
// command the test is skipped, not failed.
extern char** environ;

using namespace eng;
namespace fs = std::filesystem;

namespace {
bool RunProgram(std::vector<std::string> args) {
  std::vector<char*> argv;
  // argv points into the strings of args, so args must stay unchanged until the spawn; the
  // trailing null ends the list.
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return false;
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}
}  // namespace

class HttpsTest : public EngineTest {};

TEST_F(HttpsTest, SelfSignedCertificateIsRefused) {
  std::string cert = (fs::path(dataDir_) / "cert.pem").string();
  std::string key = (fs::path(dataDir_) / "key.pem").string();
  if (!RunProgram({"openssl", "req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes",
            "-keyout", key, "-out", cert, "-days", "1", "-subj", "/CN=127.0.0.1", "-addext",
            "subjectAltName=IP:127.0.0.1"}))
    GTEST_SKIP() << "openssl could not make a test certificate";

  httplib::SSLServer server(cert.c_str(), key.c_str());
  ASSERT_TRUE(server.is_valid());
  server.set_keep_alive_max_count(1);
  server.Get("/secret", [](const httplib::Request&, httplib::Response& res) { res.set_content("data", "text/plain"); });
  // Binding before the thread starts makes the port known in time for the URL below.
  int port = server.bind_to_any_port("127.0.0.1");
  std::thread t([&] { server.listen_after_bind(); });

  HttpRequest req = Http::Get("https://127.0.0.1:" + std::to_string(port) + "/secret");
  req.Send();
  auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (!req.isDone() && std::chrono::steady_clock::now() < end) {
    engine().RunFrames(1);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  // listen_after_bind blocks its thread until stop, so the join has to come second.
  server.stop();
  t.join();

  EXPECT_EQ(req.outcome(), HttpOutcome::NetworkError);
  EXPECT_NE(req.error().find("certificate"), std::string::npos) << req.error();
  EXPECT_EQ(req.text(), "");
}
