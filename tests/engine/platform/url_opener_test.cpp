/*
 * Checks which URLs the platform layer hands to an external opener program, and that each arrives
 * unchanged as a single argument. The fixture installs a script as the opener; OpenURL starts it,
 * the script writes its arguments to a file, and RecordedArgs waits for that file. The opener
 * setting is static, so each test that changes it must put it back.
 */
#include "engine/core/test_engine.h"
#include "engine/platform/platform.h"

#include <sys/stat.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

using namespace eng;
namespace fs = std::filesystem;

// The opener is a small script that writes each argument it got on its own line, so the test
// sees exactly the argument vector the game handed over.
class UrlOpenerTest : public EngineTest {
 protected:
  UrlOpenerTest() {
    script_ = fs::path(dataDir_) / "fake-opener.sh";
    record_ = fs::path(dataDir_) / "argv.txt";
    // The script writes to a .tmp file and renames it when finished. RecordedArgs waits only for
    // the final name to exist, so without the rename it could read a half-written file.
    std::ofstream(script_) << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"" << record_.string()
                           << ".tmp\"\nmv \"" << record_.string() << ".tmp\" \"" << record_.string() << "\"\n";
    // The script is started as a program, which needs the execute permission that ofstream does
    // not give.
    chmod(script_.c_str(), 0755);
    Platform::SetUrlOpener(script_.string());
  }
  ~UrlOpenerTest() override { Platform::SetUrlOpener(""); }

  std::string RecordedArgs() {
    // The opener runs as a process of its own, so its output may come after OpenURL has returned.
    // If nothing appears within five seconds the result is empty and the comparison fails, instead
    // of the test hanging.
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!fs::exists(record_) && std::chrono::steady_clock::now() < end)
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    std::ifstream in(record_);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }

  fs::path script_, record_;
};

TEST_F(UrlOpenerTest, OpensAcceptedUrlsAsOneArgument) {
  const std::string url = "https://play.example.com/store/apps/details?id=com.game&hl=fr#top";
  ASSERT_TRUE(Platform::OpenURL(url));
  // The script ends each argument with a newline, so exactly one at the end proves that "?", "&"
  // and "#" did not split the URL.
  EXPECT_EQ(RecordedArgs(), url + "\n");
}

TEST_F(UrlOpenerTest, ShellSyntaxThatIsValidInAUrlStaysInertText) {
  // "$(...)" and ";" are legal URL characters; with no shell in between they are never run.
  fs::path marker = fs::path(dataDir_) / "pwned";
  const std::string url = "http://example.com/$(touch;" + marker.string() + ")";
  ASSERT_TRUE(Platform::OpenURL(url));
  EXPECT_EQ(RecordedArgs(), url + "\n");
  EXPECT_FALSE(fs::exists(marker));
}

TEST_F(UrlOpenerTest, RefusesOtherSchemesAndCharactersNoUrlHas) {
  LogCapture logs;
  const char* refused[] = {
      "",
      "example.com",
      "file:///etc/passwd",
      "javascript:alert(1)",
      "ftp://example.com/",
      "https:",
      "https://",
      "-https://example.com",
      "https://example.com/a b",
      "https://example.com/`id`",
      "https://example.com/\"quoted\"",
      "https://example.com/|cat",
      "https://example.com/\nsecond",
      "https://ex\xC3\xA4mple.com/",
  };
  for (const char* url : refused) {
    EXPECT_FALSE(Platform::IsOpenableUrl(url)) << url;
    EXPECT_FALSE(Platform::OpenURL(url)) << url;
  }
  // Each URL goes through both functions but is counted once, so only OpenURL logs a refusal;
  // IsOpenableUrl just answers.
  EXPECT_EQ(logs.Count(LogLevel::Error, "OpenURL refused"), static_cast<int>(std::size(refused)));
  // A wrongly started opener would need a moment to write its record, so checking at once could
  // miss it.
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_FALSE(fs::exists(record_));
}

TEST_F(UrlOpenerTest, AcceptsEveryStoreScheme) {
  // The upper-case entry pins that the scheme is matched without regard to case.
  for (const char* url : {"http://a.b/", "HTTPS://a.b/x", "market://details?id=com.game", "itms://itunes.apple.com/app/id1"})
    EXPECT_TRUE(Platform::IsOpenableUrl(url)) << url;
}

TEST_F(UrlOpenerTest, MissingOpenerIsReportedNotFatal) {
  LogCapture logs;
  Platform::SetUrlOpener((fs::path(dataDir_) / "no-such-opener").string());
  EXPECT_FALSE(Platform::OpenURL("https://example.com/"));
  EXPECT_EQ(logs.Count(LogLevel::Error, "could not start"), 1);
}

TEST(UrlOpenerSettingTest, EnvironmentNamesTheOpenerUnlessSet) {
  Platform::SetUrlOpener("");
  const char* old = std::getenv("RACE_URL_OPENER");
  // Copied because the setenv calls below may invalidate old. After that, old is only compared
  // with null, to tell an unset variable from an empty one.
  std::string saved = old ? old : "";
  unsetenv("RACE_URL_OPENER");
  EXPECT_EQ(Platform::urlOpener(), "xdg-open");
  setenv("RACE_URL_OPENER", "/opt/opener", 1);
  EXPECT_EQ(Platform::urlOpener(), "/opt/opener");
  // The variable is still set here, so this shows the order: an explicit setting beats the
  // environment, which beats xdg-open.
  Platform::SetUrlOpener("/usr/local/bin/mine");
  EXPECT_EQ(Platform::urlOpener(), "/usr/local/bin/mine");
  Platform::SetUrlOpener("");
  if (old) setenv("RACE_URL_OPENER", saved.c_str(), 1);
  else unsetenv("RACE_URL_OPENER");
}
