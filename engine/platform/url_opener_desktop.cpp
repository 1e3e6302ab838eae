// Opening URLs on desktop: the opener program is started directly with the URL as its single
// argument (posix_spawnp, an argument array), so no shell ever reads the text.
#include "engine/core/log.h"
#include "engine/platform/platform.h"

#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string_view>
#include <thread>

extern char** environ;

namespace eng::Platform {
namespace {
std::mutex g_mutex;
std::string g_opener;

constexpr size_t kMaxUrlLength = 8192;
constexpr std::string_view kSchemes[] = {"http", "https", "market", "itms"};

// RFC 3986 characters only: no spaces, quotes, back-ticks, pipes, braces, controls or raw bytes.
bool UrlCharacter(char c) {
  auto u = static_cast<unsigned char>(c);
  if (std::isalnum(u)) return true;
  return std::strchr("-._~:/?#[]@!$&'()*+,;=%", c) != nullptr && c != '\0';
}
}  // namespace

bool IsOpenableUrl(const std::string& url) {
  if (url.empty() || url.size() > kMaxUrlLength) return false;
  if (!std::all_of(url.begin(), url.end(), UrlCharacter)) return false;
  size_t colon = url.find(':');
  if (colon == std::string::npos || colon == 0) return false;
  std::string scheme = url.substr(0, colon);
  for (char& c : scheme) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (std::find(std::begin(kSchemes), std::end(kSchemes), scheme) == std::end(kSchemes)) return false;
  // Something must follow "scheme://".
  return url.compare(colon, 3, "://") == 0 && url.size() > colon + 3;
}

std::string urlOpener() {
  {
    std::lock_guard lock(g_mutex);
    if (!g_opener.empty()) return g_opener;
  }
  const char* env = std::getenv("RACE_URL_OPENER");
  return env && *env ? env : "xdg-open";
}

void SetUrlOpener(std::string path) {
  std::lock_guard lock(g_mutex);
  g_opener = std::move(path);
}

bool OpenURL(const std::string& url) {
  if (!IsOpenableUrl(url)) {
    Log::Error("OpenURL refused \"{}\": only well-formed http, https, market and itms URLs are opened",
               url.substr(0, 200));
    return false;
  }
  std::string opener = urlOpener();
  std::string arg = url;
  char* argv[] = {opener.data(), arg.data(), nullptr};
  pid_t pid = 0;
  int err = posix_spawnp(&pid, opener.c_str(), nullptr, nullptr, argv, environ);
  if (err != 0) {
    Log::Error("OpenURL could not start \"{}\": {}", opener, std::strerror(err));
    return false;
  }
  // Reap the opener off the frame thread: it may take a while to hand over to the browser.
  std::thread([pid] {
    int status = 0;
    waitpid(pid, &status, 0);
  }).detach();
  Log::Info("OpenURL {}", url);
  return true;
}

}  // namespace eng::Platform
