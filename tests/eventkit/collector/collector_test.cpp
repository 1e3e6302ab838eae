#include "app/collector/collector_lib/collector.h"

#include <gtest/gtest.h>
#include <httplib.h>
#include <nlohmann/json.hpp>

#include <array>
#include <cstdio>
#include <filesystem>
#include <unistd.h>

namespace collector {
namespace {

TEST(CollectorValidation, RefusesBadDocumentsWithAReason) {
  struct Case {
    const char* body;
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
      ASSERT_TRUE(why) << c.body;
      EXPECT_EQ(*why, c.reason);
    } else {
      EXPECT_FALSE(why) << *why;
    }
  }
}

TEST(CollectorPage, EscapesEverythingItShows) {
  EXPECT_EQ(EscapeHtml(R"(<script>alert("x&'y")</script>)"), "&lt;script&gt;alert(&quot;x&amp;&#39;y&quot;)&lt;/script&gt;");
}

class CollectorServer : public ::testing::Test {
 protected:
  void SetUp() override {
    Options o;
    o.appKey = "secret-key";
    c_ = std::make_unique<Collector>(o);
    std::string error;
    ASSERT_TRUE(c_->Start(&error)) << error;
    client_ = std::make_unique<httplib::Client>("127.0.0.1", c_->port());
  }
  httplib::Result Post(const std::string& path, const std::string& body, const std::string& key = "secret-key") {
    return client_->Post(path.c_str(), {{"X-App-Key", key}}, body, "application/json");
  }
  std::unique_ptr<Collector> c_;
  std::unique_ptr<httplib::Client> client_;
};

const char* kBatch =
    R"({"events":[{"event_type":"start","value":"<b>1</b>","installation_id":"A"},{"event_type":"end","value":"2","installation_id":"B"}]})";

TEST_F(CollectorServer, ChecksTheKeyAndTheDocumentThenStoresAndFilters) {
  EXPECT_EQ(Post("/ev", kBatch, "wrong")->status, 401);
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
  EXPECT_EQ(byInstallation[0]["headers"].dump().find("secret-key"), std::string::npos);
  // A filter is bound as a value, never spliced into the query.
  EXPECT_EQ(nlohmann::json::parse(client_->Get("/api/events?type=x%27%20OR%20%271%27=%271")->body).size(), 0u);

  EXPECT_EQ(client_->Post("/ping", {{"X-Installation-Id", "A"}}, "", "text/plain")->status, 200);
  EXPECT_EQ(nlohmann::json::parse(client_->Get("/api/pings?installation_id=A")->body).size(), 1u);
  EXPECT_EQ(nlohmann::json::parse(client_->Get("/api/pings?installation_id=B")->body).size(), 0u);
  auto page = client_->Get("/");
  EXPECT_NE(page->body.find("&lt;b&gt;1&lt;/b&gt;"), std::string::npos);
  EXPECT_EQ(page->body.find("<b>1</b>"), std::string::npos);
  EXPECT_NE(page->body.find("http-equiv=\"refresh\""), std::string::npos);
}

TEST_F(CollectorServer, TestModeAnswersWithTheChosenFailureForTheGivenCount) {
  c_->SetFailure(FailureMode::Status500, 1);
  EXPECT_EQ(Post("/ev", kBatch)->status, 500);
  EXPECT_EQ(Post("/ev", kBatch)->status, 200);
  c_->SetFailure(FailureMode::Drop, 1);
  auto dropped = Post("/ev", kBatch);
  EXPECT_TRUE(!dropped || dropped->body.size() < 64);
  EXPECT_EQ(c_->Events().size(), 2u);
}

std::string FindOnPath(const std::string& name) {
  const char* path = std::getenv("PATH");
  if (!path) return {};
  std::string p = path;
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
  if (chromium.empty()) GTEST_SKIP() << "chromium is not on PATH";
  ASSERT_EQ(Post("/ev", R"({"events":[{"event_type":"page_check","value":"seen in a browser","installation_id":"C"}]})")->status, 200);

  auto profile = std::filesystem::temp_directory_path() / ("eventkit_chromium_" + std::to_string(::getpid()));
  std::filesystem::create_directories(profile);
  // Every argument is ours (a path we made and a 127.0.0.1 URL); nothing from outside reaches the shell.
  std::string cmd = "'" + chromium + "' --headless --disable-gpu --disable-quic --no-first-run"
                    " --disable-background-networking --disable-component-update --disable-sync"
                    " --user-data-dir='" + profile.string() + "'" + (::geteuid() == 0 ? " --no-sandbox" : "") +
                    " --virtual-time-budget=3000 --dump-dom " + c_->baseUrl() + "/ 2>/dev/null";
  std::string dom;
  if (FILE* p = ::popen(cmd.c_str(), "r")) {
    std::array<char, 4096> buf;
    size_t n;
    while ((n = fread(buf.data(), 1, buf.size(), p)) > 0) dom.append(buf.data(), n);
    ::pclose(p);
  }
  std::filesystem::remove_all(profile);
  EXPECT_NE(dom.find("page_check"), std::string::npos) << dom.substr(0, 500);
  EXPECT_NE(dom.find("seen in a browser"), std::string::npos);
  EXPECT_NE(dom.find("data-type=\"page_check\""), std::string::npos) << "the page's script drew the event";
}

}  // namespace
}  // namespace collector
