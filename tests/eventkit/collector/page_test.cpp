// The collector's page in a real headless Chromium, driven through ChromeDriver: counts, filters,
// readable values, live rows that leave the reader's place alone, and a phone-width layout.
#include "app/collector/collector_lib/collector.h"

#include <gtest/gtest.h>
#include <httplib.h>
#include <nlohmann/json.hpp>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <thread>

// POSIX leaves this declaration to the program. It is handed to posix_spawn so that ChromeDriver
// inherits the test's environment.
extern char** environ;

namespace collector {
namespace {

// An unset PATH is treated as empty: the loop sees one empty entry, skips it and returns an empty
// string, which the fixture turns into a skipped test.
std::string FindOnPath(const std::string& name) {
  const char* path = std::getenv("PATH");
  std::string p = path ? path : "";
  for (size_t start = 0; start <= p.size();) {
    size_t end = p.find(':', start);
    std::string dir = p.substr(start, end == std::string::npos ? std::string::npos : end - start);
    if (!dir.empty() && ::access((dir + "/" + name).c_str(), X_OK) == 0) return dir + "/" + name;
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return {};
}

// Binds to port 0 so the system picks an unused port, reads the choice back and closes the socket
// so that ChromeDriver can listen there. Returns 0 if binding fails.
int FreePort() {
  int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof a;
  int port = 0;
  if (::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 && ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len) == 0)
    port = ntohs(a.sin_port);
  ::close(fd);
  return port;
}

// Gathers 6 bits per character and writes a byte whenever 8 are waiting. For "TWFu" the count goes
// 6, 12 to 4 ("M"), 10 to 2 ("a"), 8 to 0 ("n"). Fewer than 8 bits left at the end are dropped.
std::string FromBase64(const std::string& in) {
  std::string out;
  uint32_t bits = 0;
  int n = 0;
  for (char c : in) {
    const char* table = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    // strchr also finds the terminating zero of the table, so a zero character has to be ruled out
    // first.
    const char* at = c ? std::strchr(table, c) : nullptr;
    if (!at) continue;  // padding and line breaks
    bits = (bits << 6) | static_cast<uint32_t>(at - table);
    // n is lowered inside the shift, so the shift leaves the oldest 8 waiting bits lowest. Bits
    // already written stay above them and are masked off.
    if ((n += 6) >= 8) out.push_back(static_cast<char>((bits >> (n -= 8)) & 0xff));
  }
  return out;
}

// The value travels as JSON text inside a string field, and ordered_json keeps its keys in the
// order written, which the page check compares. A null value becomes an empty string. Every event
// carries the same timestamp, so the newest-first order the test expects cannot come from that
// field.
nlohmann::json Event(const std::string& type, const std::string& installation, const nlohmann::ordered_json& value) {
  return {{"event_type", type},
          {"value", value.is_null() ? std::string() : value.dump()},
          {"installation_id", installation},
          {"online", true},
          {"local_ts_millis", 1700000000000}};
}

// One ChromeDriver and one browser session for the test.
class Browser {
 public:
  // Starts ChromeDriver, waits until it answers, then asks it for a browser session. On failure
  // *why holds the reason, and the destructor clears up whatever had been started.
  bool Start(const std::string& chromium, const std::string& driver, int width, int height, std::string* why) {
    port_ = FreePort();
    std::string portArg = "--port=" + std::to_string(port_);
    char* argv[] = {const_cast<char*>(driver.c_str()), const_cast<char*>(portArg.c_str()), nullptr};
    // posix_spawn returns an error number directly, so success is exactly 0.
    if (::posix_spawn(&pid_, driver.c_str(), nullptr, nullptr, argv, environ) != 0) {
      *why = "cannot start " + driver;
      return false;
    }
    client_ = std::make_unique<httplib::Client>("127.0.0.1", port_);
    // Creating a session launches a whole browser, so its answer may be slow.
    client_->set_read_timeout(30, 0);
    // Gives the driver about 5 seconds (100 tries, 50 ms apart) to begin listening. Any HTTP
    // answer ends the wait.
    for (int i = 0; i < 100 && !client_->Get("/status"); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    profile_ = std::filesystem::temp_directory_path() / ("collector_page_" + std::to_string(::getpid()));
    std::filesystem::create_directories(profile_);
    nlohmann::json args = {"--headless", "--disable-gpu", "--disable-quic", "--no-first-run",
                           "--disable-background-networking", "--disable-component-update", "--disable-sync",
                           "--user-data-dir=" + profile_.string(),
                           "--window-size=" + std::to_string(width) + "," + std::to_string(height)};
    if (::geteuid() == 0) args.push_back("--no-sandbox");  // Chromium refuses to start as root otherwise
    // The JSON library reads a braced list of pairs that start with text as an object, so the
    // nesting of braces here decides the shape of the request.
    nlohmann::json caps = {{"capabilities",
                            {{"alwaysMatch", {{"browserName", "chrome"}, {"goog:chromeOptions", {{"binary", chromium}, {"args", args}}}}}}}};
    auto r = client_->Post("/session", caps.dump(), "application/json");
    if (!r || r->status != 200) {
      *why = "no browser session: " + (r ? r->body : std::string("no answer"));
      return false;
    }
    // Later commands build their paths from this id; a non-empty value also tells the destructor
    // there is a session to end.
    session_ = nlohmann::json::parse(r->body)["value"]["sessionId"];
    return true;
  }
  ~Browser() {
    // The order matters: ending the session closes the browser, then the driver is stopped and
    // reaped, and only then is the profile they used deleted.
    if (!session_.empty()) client_->Delete(("/session/" + session_).c_str());
    // pid_ is -1 until a driver starts, and kill with -1 would signal every process this user may
    // signal.
    if (pid_ > 0) {
      ::kill(pid_, SIGTERM);
      ::waitpid(pid_, nullptr, 0);
    }
    if (!profile_.empty()) std::filesystem::remove_all(profile_);
  }
  void Open(const std::string& url) { Command("/url", {{"url", url}}); }
  // The script runs as a function body, so it needs its own "return" to give a value back.
  nlohmann::json Run(const std::string& script) { return Command("/execute/sync", {{"script", script}, {"args", nlohmann::json::array()}}); }
  /// Waits (real time) until the script returns true.
  bool WaitFor(const std::string& script, double seconds = 10.0) {
    auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < end) {
      // Only a real JSON true ends the wait. Null from a lost answer, or an error object from a
      // failed script, just leads to another try.
      if (Run(script) == true) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
  }
  std::string ScreenshotBase64() { return Get("/screenshot").get<std::string>(); }

 private:
  nlohmann::json Command(const std::string& path, const nlohmann::json& body) {
    auto r = client_->Post(("/session/" + session_ + path).c_str(), body.dump(), "application/json");
    if (!r) return nlohmann::json();
    // With exceptions turned off, unreadable text gives a discarded value, which is returned as
    // null like a missing answer.
    auto j = nlohmann::json::parse(r->body, nullptr, false);
    return j.is_discarded() ? nlohmann::json() : j["value"];
  }
  nlohmann::json Get(const std::string& path) {
    auto r = client_->Get(("/session/" + session_ + path).c_str());
    return r ? nlohmann::json::parse(r->body)["value"] : nlohmann::json();
  }

  pid_t pid_ = -1;
  int port_ = 0;
  std::unique_ptr<httplib::Client> client_;
  std::string session_;
  std::filesystem::path profile_;
};

class CollectorPageInBrowser : public ::testing::Test {
 protected:
  void SetUp() override {
    chromium_ = FindOnPath("chromium");
    if (chromium_.empty()) chromium_ = FindOnPath("chromium-browser");
    driver_ = FindOnPath("chromedriver");
    // Skipping in SetUp also keeps the test body from running, so it never uses the unset c_ and
    // client_.
    if (chromium_.empty() || driver_.empty()) GTEST_SKIP() << "chromium or chromedriver is not on PATH (scripts/setup.sh installs both)";
    Options o;
    o.appKey = "page-key";
    c_ = std::make_unique<Collector>(o);
    std::string error;
    ASSERT_TRUE(c_->Start(&error)) << error;
    client_ = std::make_unique<httplib::Client>("127.0.0.1", c_->port());
  }
  void PostEvents(const std::vector<nlohmann::json>& events) {
    nlohmann::json doc = {{"events", events}};
    auto r = client_->Post("/ev", {{"X-App-Key", "page-key"}}, doc.dump(), "application/json");
    ASSERT_TRUE(r && r->status == 200) << (r ? r->body : "no answer");
  }
  // A piece of script, not a result: each script that includes it queries the page again and sees
  // the cards present at that moment.
  static std::string Cards() { return "document.querySelectorAll('#events .ev')"; }

  std::string chromium_, driver_;
  std::unique_ptr<Collector> c_;
  std::unique_ptr<httplib::Client> client_;
};

TEST_F(CollectorPageInBrowser, APlayTesterReadsFiltersAndKeepsTheirPlaceAtPhoneWidth) {
  nlohmann::ordered_json start = {{"app_key", "k"}, {"max_level_app", 0}, {"total_played_game", 4},
                                  {"total_app_time", 3.0}, {"total_played_time", 12.5}};
  nlohmann::ordered_json hostile = {{"app_key", "k"}, {"menu_name", "<img src=x onerror=alert(1)>"}};
  // Six events, three per installation, with "start_level" the only type found under both. That
  // lets the type and installation filters be told apart.
  PostEvents({Event("application_start", "inst-A", start), Event("start_level", "inst-A", {{"app_key", "k"}, {"levelId", 1}}),
              Event("end_level", "inst-A", {{"app_key", "k"}, {"levelId", 1}, {"win", false}}),
              Event("start_level", "inst-B", {{"app_key", "k"}, {"levelId", 7}}), Event("enter_menu", "inst-B", hostile),
              Event("simulate_ad_display", "inst-B", nullptr)});

  Browser b;
  std::string why;
  ASSERT_TRUE(b.Start(chromium_, driver_, 390, 844, &why)) << why;
  b.Open(c_->baseUrl() + "/");
  // The cards are drawn by the page's script after loading, so the test waits for them; on failure
  // the page text is printed.
  ASSERT_TRUE(b.WaitFor("return " + Cards() + ".length === 6")) << b.Run("return document.body.innerText");

  // Counts per type, newest event first, values as indented JSON in the form they were sent.
  auto chips = b.Run("return [...document.querySelectorAll('#counts .chip')].map(c => c.children[0].textContent + ' ' + c.children[1].textContent)");
  // "all" comes first and the types follow in alphabetical order, although they were posted in
  // another order.
  EXPECT_EQ(chips, nlohmann::json({"all 6", "application_start 1", "end_level 1", "enter_menu 1", "simulate_ad_display 1", "start_level 2"}));
  // The last event of the batch is the first card.
  EXPECT_EQ(b.Run("return " + Cards() + "[0].dataset.type"), "simulate_ad_display");
  std::string value = b.Run("return document.querySelector('.ev[data-type=application_start] .ev-value').textContent");
  EXPECT_EQ(value, "{\n  \"app_key\": \"k\",\n  \"max_level_app\": 0,\n  \"total_played_game\": 4,\n  \"total_app_time\": 3.0,\n"
                   "  \"total_played_time\": 12.5\n}");
  EXPECT_EQ(b.Run("return document.querySelector('.ev[data-type=simulate_ad_display] .ev-value').textContent"), "(empty)");
  // A value is text on the page, never markup.
  EXPECT_EQ(b.Run("return document.querySelectorAll('#events img').length"), 0);
  EXPECT_NE(b.Run("return document.querySelector('.ev[data-type=enter_menu] .ev-value').textContent").get<std::string>().find("<img src=x"),
            std::string::npos);
  EXPECT_EQ(b.Run("return document.documentElement.scrollWidth <= window.innerWidth"), true) << "no sideways scrolling on a phone";

  // Filter by type (a count), then also by installation (a card's installation), then clear both.
  b.Run("[...document.querySelectorAll('#counts .chip')].find(c => c.children[0].textContent === 'start_level').click()");
  // Checking the types as well as the count avoids accepting a list that merely has two cards.
  ASSERT_TRUE(b.WaitFor("const c = " + Cards() + "; return c.length === 2 && [...c].every(e => e.dataset.type === 'start_level')"));
  EXPECT_EQ(b.Run("return location.search"), "?type=start_level");
  b.Run("document.querySelector('.ev .ev-inst[title$=\"inst-B\"]').click()");
  // The type filter is still on, so only the one "start_level" from inst-B remains.
  ASSERT_TRUE(b.WaitFor("return " + Cards() + ".length === 1"));
  EXPECT_EQ(b.Run("return document.querySelector('#installation').value"), "inst-B");
  // The chips ignore the type filter: other types are still counted while "start_level" is
  // selected. The labels have no space because the text of the whole chip is read at once.
  EXPECT_EQ(b.Run("return [...document.querySelectorAll('#counts .chip')].map(c => c.textContent)"),
            nlohmann::json({"all3", "enter_menu1", "simulate_ad_display1", "start_level1"}))
      << "the counts follow the installation filter";
  // Setting a value from script fires no event, so the change event is sent by hand for the page
  // to notice.
  b.Run("const s = document.querySelector('#installation'); s.value = ''; s.dispatchEvent(new Event('change'))");
  // Back to two cards, not six, because only the installation filter was cleared.
  ASSERT_TRUE(b.WaitFor("return " + Cards() + ".length === 2"));
  // The first chip is "all", which removes the type filter and empties the query string.
  b.Run("document.querySelector('#counts .chip').click()");
  ASSERT_TRUE(b.WaitFor("return " + Cards() + ".length === 6 && location.search === ''"));

  // A long list, the reader scrolled into it: new rows arrive on top and what they read stays put.
  std::vector<nlohmann::json> more;
  for (int i = 0; i < 40; ++i) more.push_back(Event("generic_action", "inst-C", {{"app_key", "k"}, {"action", "tap " + std::to_string(i)}}));
  PostEvents(more);
  ASSERT_TRUE(b.WaitFor("return " + Cards() + ".length === 46"));
  b.Run("window.scrollTo(0, 1500)");
  // Takes whatever lies 40 pixels from the left and 120 above the bottom edge, then climbs to the
  // card around it.
  const std::string anchor = "document.elementFromPoint(40, window.innerHeight - 120).closest('.ev')";
  auto before = b.Run("const e = " + anchor + "; return [e.dataset.id, Math.round(e.getBoundingClientRect().top), window.scrollY]");
  // A failed script would not give an array, and the indexing below depends on one.
  ASSERT_TRUE(before.is_array()) << before;
  PostEvents({Event("end_level", "inst-C", {{"win", true}}), Event("current_user_status", "inst-C", {{"app_key", "k"}})});
  ASSERT_TRUE(b.WaitFor("return " + Cards() + ".length === 48"));
  // Finds the same card by its id, since its position in the list has moved by two.
  auto after = b.Run("const e = document.querySelector('.ev[data-id=\"" + before[0].get<std::string>() +
                     "\"]'); return [e.dataset.id, Math.round(e.getBoundingClientRect().top), window.scrollY]");
  EXPECT_EQ(after[1], before[1]) << "the row being read did not move";
  // Two rows were added above, so the page must have scrolled further down to hold the card at the
  // same height.
  EXPECT_GT(after[2].get<double>(), before[2].get<double>());
  EXPECT_EQ(b.Run("return " + Cards() + "[0].dataset.type"), "current_user_status");

  // PAGE_SHOTS=DIR keeps a picture of the page at phone width, for a look or the README.
  if (const char* dir = std::getenv("PAGE_SHOTS")) {
    // Back to the top, so the picture shows the start of the page and not the middle of the list.
    b.Run("window.scrollTo(0, 0)");
    std::ofstream(std::string(dir) + "/collector-phone.png", std::ios::binary) << FromBase64(b.ScreenshotBase64());
  }
}

}  // namespace
}  // namespace collector
