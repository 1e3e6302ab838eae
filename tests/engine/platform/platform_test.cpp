/*
 * Checks what Platform reports about the machine and the process: network, system version, build
 * flags, locale, memory, debugger and advertising id. Facts that differ between machines are
 * compared with a second source or with each other, while parsers are fed fixed texts. Several
 * tests change process-wide state, either Platform's own settings or environment variables, and
 * have to put it back. Most use an engine fixture, and the last one depends on having none.
 */
#include "engine/core/test_engine.h"
#include "engine/platform/platform.h"
#include "scoped_env.h"

#include <ifaddrs.h>
#include <net/if.h>

#include <vector>

using namespace eng;

class PlatformTest : public EngineTest {
 protected:
  // The forced answer is static and would outlive the test. Clearing it in the destructor also
  // works when an assertion has ended the test early.
  ~PlatformTest() override { Platform::ForceInternetReachable(std::nullopt); }
};

// [SECTION] reachability

TEST_F(PlatformTest, ReachabilityCanBeForcedEitherWay) {
  Platform::ForceInternetReachable(false);
  EXPECT_EQ(Platform::internetReachability(), NetworkReachability::NotReachable);
  EXPECT_FALSE(Platform::IsInternetReachable());
  Platform::ForceInternetReachable(true);
  // Forcing only says yes or no, and yes is reported as a local network.
  EXPECT_EQ(Platform::internetReachability(), NetworkReachability::ReachableViaLocalAreaNetwork);
  EXPECT_TRUE(Platform::IsInternetReachable());
}

TEST_F(PlatformTest, UnforcedReachabilityFollowsTheNonLoopbackInterfaces) {
  ifaddrs* list = nullptr;
  ASSERT_EQ(getifaddrs(&list), 0);
  bool anyUp = false;
  // Any interface that is up and is not loopback counts. Nothing is sent, so this is about having
  // a link and not about a working route to the internet.
  for (ifaddrs* i = list; i; i = i->ifa_next)
    if ((i->ifa_flags & IFF_UP) && !(i->ifa_flags & IFF_LOOPBACK)) anyUp = true;
  // getifaddrs allocates the list, and the caller has to free it once the walk is over.
  freeifaddrs(list);
  EXPECT_EQ(Platform::IsInternetReachable(), anyUp);
}

// [SECTION] device and OS

TEST_F(PlatformTest, DeviceAndOsAnswerForDesktopLinux) {
  EXPECT_FALSE(Platform::deviceModel().empty());
  EXPECT_EQ(Platform::deviceModel().find('\n'), std::string::npos);
  EXPECT_EQ(Platform::osName(), "Linux");
  EXPECT_TRUE(Platform::operatingSystem().starts_with("Linux "));
  OsVersion v = Platform::osVersion();
  EXPECT_GE(v.major, 3);
  // The version is compared with its own neighbours, so this holds on any kernel. On 6.1, for
  // example, 6.1 and 5.99 are reached while 6.2 and 7.0 are not. The 99 shows that a lower major
  // version wins whatever the minor one is.
  EXPECT_TRUE(Platform::IsOsVersionAtLeast(v.major, v.minor));
  EXPECT_TRUE(Platform::IsOsVersionAtLeast(v.major - 1, 99));
  EXPECT_FALSE(Platform::IsOsVersionAtLeast(v.major, v.minor + 1));
  EXPECT_FALSE(Platform::IsOsVersionAtLeast(v.major + 1, 0));
}

TEST_F(PlatformTest, VersionTextsParseToTheirLeadingNumbers) {
  struct Case {
    const char* text;
    int major, minor, patch;
  } cases[] = {
      {"6.1.0-18-amd64", 6, 1, 0}, {"5.15", 5, 15, 0}, {"14", 14, 0, 0}, {"4.19.260+", 4, 19, 260}, {"", 0, 0, 0}, {"x1.2", 0, 0, 0},
  };
  // Parsing stops at the first character that does not fit, and parts not reached stay 0:
  // "6.1.0-18-amd64" ends at the dash, and "x1.2" has no leading number at all.
  for (const auto& c : cases) {
    OsVersion v = Platform::ParseOsVersion(c.text);
    EXPECT_EQ(v.major, c.major) << c.text;
    EXPECT_EQ(v.minor, c.minor) << c.text;
    EXPECT_EQ(v.patch, c.patch) << c.text;
  }
}

TEST_F(PlatformTest, RuntimeFlags) {
  EXPECT_FALSE(Platform::isEditor());
  EXPECT_TRUE(Platform::isPlaying());
#ifdef NDEBUG
  EXPECT_FALSE(Platform::isDevelopmentBuild());
#else
  EXPECT_TRUE(Platform::isDevelopmentBuild());
#endif
  // The release flag is set at run time and is separate from the development flag, which follows
  // NDEBUG.
  EXPECT_FALSE(Platform::isReleaseBuild());
  Platform::SetReleaseBuild(true);
  EXPECT_TRUE(Platform::isReleaseBuild());
  // The flag is static, so it is set back for the tests that follow.
  Platform::SetReleaseBuild(false);
  EXPECT_FALSE(Platform::isReleaseBuild());
}

// [SECTION] language and culture

TEST(SystemLanguageTest, KeepsTheStoredNumbering) {
  // A new enumerator anywhere but at the end would shift the numbers after it. These samples,
  // spread from first to last, catch that.
  EXPECT_EQ(static_cast<int>(SystemLanguage::Afrikaans), 0);
  EXPECT_EQ(static_cast<int>(SystemLanguage::English), 10);
  EXPECT_EQ(static_cast<int>(SystemLanguage::French), 14);
  EXPECT_EQ(static_cast<int>(SystemLanguage::Hugarian), 18);
  EXPECT_EQ(static_cast<int>(SystemLanguage::SerboCroatian), 31);
  EXPECT_EQ(static_cast<int>(SystemLanguage::Vietnamese), 39);
  EXPECT_EQ(static_cast<int>(SystemLanguage::ChineseTraditional), 41);
  EXPECT_EQ(static_cast<int>(SystemLanguage::Unknown), 42);
  EXPECT_EQ(SystemLanguageName(SystemLanguage::German), "German");
  EXPECT_EQ(SystemLanguageName(SystemLanguage::Hungarian), "Hungarian");
  // 99 is no enumerator, and the name lookup has to cope with such a value.
  EXPECT_EQ(SystemLanguageName(static_cast<SystemLanguage>(99)), "Unknown");
}

TEST(SystemLanguageTest, LocaleNamesMapToLanguagesAndCountries) {
  struct Case {
    const char* locale;
    SystemLanguage language;
    const char* country;
  } cases[] = {
      {"fr_FR.UTF-8", SystemLanguage::French, "FR"},
      {"en_US.UTF-8", SystemLanguage::English, "US"},
      {"de_DE@euro", SystemLanguage::German, "DE"},
      {"pt_br.utf8", SystemLanguage::Portuguese, "BR"},
      {"nb_NO.UTF-8", SystemLanguage::Norwegian, "NO"},
      {"sr_RS@latin", SystemLanguage::SerboCroatian, "RS"},
      {"zh_CN.UTF-8", SystemLanguage::ChineseSimplified, "CN"},
      {"zh_TW.UTF-8", SystemLanguage::ChineseTraditional, "TW"},
      {"uk_UA", SystemLanguage::Ukrainian, "UA"},
      {"es", SystemLanguage::Spanish, ""},
      {"C", SystemLanguage::Unknown, ""},
      {"C.UTF-8", SystemLanguage::Unknown, ""},
      {"POSIX", SystemLanguage::Unknown, ""},
      {"", SystemLanguage::Unknown, ""},
      {"tlh_QO", SystemLanguage::Unknown, "QO"},
  };
  // The encoding after the dot and the modifier after the @ are dropped, and the country is put in
  // capitals, so "pt_br.utf8" gives BR. Chinese needs the country to choose its script. An unknown
  // language still yields its country, as "tlh_QO" shows.
  for (const auto& c : cases) {
    EXPECT_EQ(LanguageFromLocaleName(c.locale), c.language) << c.locale;
    EXPECT_EQ(CountryFromLocaleName(c.locale), c.country) << c.locale;
  }
}

TEST_F(PlatformTest, LanguageAndCountryComeFromTheLocaleVariablesInOrder) {
  ScopedEnv env;
  // The two stronger variables are removed first, since a value from the machine running the test
  // would hide LANG.
  env.Set("LC_ALL", std::nullopt).Set("LC_MESSAGES", std::nullopt).Set("LANG", "de_AT.UTF-8");
  EXPECT_EQ(Platform::systemLanguage(), SystemLanguage::German);
  EXPECT_EQ(Platform::localeCountry(), "AT");
  // Each variable added now beats the ones before it: LC_MESSAGES over LANG, then LC_ALL over
  // both. The answer changes at once, so it is not cached between calls.
  env.Set("LC_MESSAGES", "fr_CA.UTF-8");
  EXPECT_EQ(Platform::systemLanguage(), SystemLanguage::French);
  EXPECT_EQ(Platform::localeCountry(), "CA");
  env.Set("LC_ALL", "it_IT.UTF-8");
  EXPECT_EQ(Platform::systemLanguage(), SystemLanguage::Italian);
  EXPECT_EQ(Platform::localeCountry(), "IT");
  env.Set("LC_ALL", std::nullopt).Set("LC_MESSAGES", std::nullopt).Set("LANG", std::nullopt);
  EXPECT_EQ(Platform::systemLanguage(), SystemLanguage::Unknown);
  EXPECT_EQ(Platform::localeCountry(), "");
}

TEST_F(PlatformTest, DecimalSeparatorFollowsTheNumberCulture) {
  ScopedEnv env;
  env.Set("LC_ALL", std::nullopt).Set("LC_NUMERIC", std::nullopt).Set("LANG", "en_US.UTF-8");
  EXPECT_EQ(Platform::decimalSeparator(), ".");
  env.Set("LC_NUMERIC", "fr_FR.UTF-8");
  EXPECT_EQ(Platform::decimalSeparator(), ",");
  env.Set("LC_ALL", "de_DE.UTF-8");
  EXPECT_EQ(Platform::decimalSeparator(), ",");
  // LC_NUMERIC still says French here, so the dot shows that LC_ALL wins even when it is plain
  // "C".
  env.Set("LC_ALL", "C");
  EXPECT_EQ(Platform::decimalSeparator(), ".");
  // The process locale stays "C": formatting elsewhere keeps its dot.
  EXPECT_EQ(std::to_string(1.5).substr(0, 3), "1.5");
}

// [SECTION] memory, debugger, advertising id

TEST_F(PlatformTest, MemoryFiguresGrowWithAllocationsAndStayOrdered) {
  MemoryUsage before = Platform::memoryUsage();
  EXPECT_GT(before.allocatedBytes, 0u);
  EXPECT_LE(before.allocatedBytes, before.reservedBytes);
  std::vector<char> block(64u << 20, 1);  // touched, so it is resident too
  MemoryUsage after = Platform::memoryUsage();
  // The block is 64 MiB but only 32 MiB of growth is required, which leaves room for other memory
  // being released meanwhile.
  EXPECT_GE(after.allocatedBytes, before.allocatedBytes + (32u << 20));
  EXPECT_LE(after.allocatedBytes, after.reservedBytes);
  EXPECT_EQ(block[12345], 1);
}

TEST_F(PlatformTest, NoDebuggerMeansNoBreak) {
  // With a debugger attached the call below would really stop the process, so the test only makes
  // sense without one.
  if (Platform::IsDebuggerAttached()) GTEST_SKIP() << "running under a debugger";
  EXPECT_FALSE(Platform::BreakIfDebuggerAttached());  // and the test process is still alive
}

TEST_F(PlatformTest, AdvertisingIdAnswersAfterOneFrameWithNothing) {
  int answers = 0;
  // The starting values differ from the expected empty strings and false, so the checks below only
  // pass if the callback wrote them.
  std::string id = "unset", error = "unset";
  bool tracking = true;
  // The callback holds references to this test's locals, so it must run before the test returns.
  // The single frame below sees to that.
  ASSERT_TRUE(Platform::RequestAdvertisingIdentifier([&](const std::string& i, bool t, const std::string& e) {
    ++answers;
    id = i;
    tracking = t;
    error = e;
  }));
  // The answer must not come from inside the request itself. It arrives with the next frame, and
  // the three further frames show that it is not repeated.
  EXPECT_EQ(answers, 0);
  engine().RunFrames(1);
  EXPECT_EQ(answers, 1);
  EXPECT_EQ(id, "");
  EXPECT_FALSE(tracking);
  EXPECT_EQ(error, "");
  engine().RunFrames(3);
  EXPECT_EQ(answers, 1);
}

// A plain TEST instead of the fixture, because the fixture would bring an engine with it.
TEST(PlatformNoEngineTest, AdvertisingIdWithoutEngineIsRefused) {
  LogCapture logs;
  EXPECT_FALSE(Platform::RequestAdvertisingIdentifier([](const std::string&, bool, const std::string&) {}));
  EXPECT_FALSE(Platform::RequestAdvertisingIdentifier(nullptr));
  // Both calls are refused but only one warning of this kind is expected, so they do not each add
  // one.
  EXPECT_EQ(logs.Count(LogLevel::Warning, "no engine"), 1);
}
