// Device, OS and runtime answers of desktop Linux.
#include "engine/core/application.h"
#include "engine/core/engine.h"
#include "engine/platform/platform.h"

#include <sys/utsname.h>

#include <atomic>
#include <cctype>
#include <fstream>
#include <string>

namespace eng::Platform {
namespace {
// First line of the file with whitespace trimmed from both ends; a missing or unreadable file
// gives an empty string.
std::string ReadLine(const char* path) {
  std::ifstream in(path);
  std::string line;
  std::getline(in, line);
  while (!line.empty() && std::isspace(static_cast<unsigned char>(line.back()))) line.pop_back();
  size_t start = 0;
  while (start < line.size() && std::isspace(static_cast<unsigned char>(line[start]))) ++start;
  return line.substr(start);
}

// Board makers leave placeholders in the DMI fields; those say nothing about the device.
bool Meaningful(const std::string& s) {
  return !s.empty() && s.find("O.E.M.") == std::string::npos && s != "Default string" && s != "System Product Name";
}

struct Uname {
  std::string sysname, release, machine;
};
// Asks the kernel once and keeps the answer for the process lifetime, so osName can hand out a
// reference into it. If uname fails, release and machine stay empty and sysname falls back to
// "Linux".
const Uname& Kernel() {
  static const Uname u = [] {
    Uname r;
    utsname n{};
    if (uname(&n) == 0) {
      r.sysname = n.sysname;
      r.release = n.release;
      r.machine = n.machine;
    }
    if (r.sysname.empty()) r.sysname = "Linux";
    return r;
  }();
  return u;
}

std::string PrettyDistribution() {
  std::ifstream in("/etc/os-release");
  std::string line;
  while (std::getline(in, line)) {
    if (!line.starts_with("PRETTY_NAME=")) continue;
    std::string v = line.substr(12);
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'')) v = v.substr(1, v.size() - 2);
    return v;
  }
  return {};
}

// Set at run time through SetReleaseBuild, false until then, and independent of NDEBUG.
std::atomic<bool> g_release{false};
}  // namespace

const std::string& deviceModel() {
  static const std::string model = [] {
    std::string vendor = ReadLine("/sys/devices/virtual/dmi/id/sys_vendor");
    std::string product = ReadLine("/sys/devices/virtual/dmi/id/product_name");
    // The vendor alone names no device, so a placeholder product gives "PC " plus the machine,
    // such as "PC x86_64".
    if (!Meaningful(product)) return "PC " + Kernel().machine;
    return Meaningful(vendor) ? vendor + " " + product : product;
  }();
  return model;
}

const std::string& osName() { return Kernel().sysname; }

OsVersion osVersion() { return ParseOsVersion(Kernel().release); }

const std::string& operatingSystem() {
  static const std::string text = [] {
    std::string s = Kernel().sysname + " " + Kernel().release;
    std::string distro = PrettyDistribution();
    if (!distro.empty()) s += " (" + distro + ")";
    return s;
  }();
  return text;
}

// Reads up to three dot-separated numbers and stops at the first other character:
// "6.8.0-45-generic" gives 6, 8, 0, and "6.8-rc1" gives 6 and 8 with patch left at its default.
OsVersion ParseOsVersion(const std::string& text) {
  OsVersion v;
  int* parts[] = {&v.major, &v.minor, &v.patch};
  size_t i = 0;
  for (int* part : parts) {
    if (i >= text.size() || !std::isdigit(static_cast<unsigned char>(text[i]))) break;
    long n = 0;
    while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) {
      // Stops adding once n reaches 1000000, so it peaks at 9999999 and fits an int; later digits
      // are still consumed to reach the dot.
      if (n < 1000000) n = n * 10 + (text[i] - '0');
      ++i;
    }
    *part = static_cast<int>(n);
    if (i >= text.size() || text[i] != '.') break;
    ++i;
  }
  return v;
}

bool IsOsVersionAtLeast(int major, int minor) {
  OsVersion v = osVersion();
  // Minor counts only when the majors match: 6.1 is at least 5.15 because 6 > 5, though 1 < 15.
  return v.major != major ? v.major > major : v.minor >= minor;
}

bool isEditor() { return Application::isEditor(); }

bool isDevelopmentBuild() {
#ifdef NDEBUG
  return false;
#else
  return true;
#endif
}

bool isReleaseBuild() { return g_release.load(); }
void SetReleaseBuild(bool release) { g_release.store(release); }

bool isPlaying() { return Application::isPlaying(); }

}  // namespace eng::Platform
