// Device and OS queries of the platform the game runs on: reachability, device and OS, runtime
// flags, language and number culture, memory, opening URLs, the debugger, the advertising id.
//
// This build answers for desktop Linux; a phone port adds its own *_android.cpp / *_ios.cpp
// files behind the same functions.
#pragma once

#include "engine/platform/language.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace eng {

/// How the internet can be reached (the desktop reports a local network or nothing).
enum class NetworkReachability { NotReachable, ReachableViaCarrierDataNetwork, ReachableViaLocalAreaNetwork };

/// A version read as numbers: "6.1.0-18-amd64" is 6.1.0.
struct OsVersion {
  int major = 0;
  int minor = 0;
  int patch = 0;
};

/// Memory of the process as the memory read-out shows it; allocated never exceeds reserved.
struct MemoryUsage {
  uint64_t allocatedBytes = 0;
  uint64_t reservedBytes = 0;
};

/// Answer of the advertising identifier request.
using AdvertisingIdCallback = std::function<void(const std::string& identifier, bool trackingEnabled, const std::string& error)>;

namespace Platform {
// [SECTION] reachability
/// Desktop: reachable unless no network interface other than loopback is up.
NetworkReachability internetReachability();
/// Shortcut: anything but NotReachable.
bool IsInternetReachable();
/// Tests (and the admin screen) force an answer; std::nullopt returns to the real probe.
void ForceInternetReachable(std::optional<bool> reachable);

// [SECTION] device and OS
/// The device model text ("<vendor> <product>" of the machine, or "PC <architecture>").
const std::string& deviceModel();
/// Name of the operating system ("Linux").
const std::string& osName();
/// Version of the operating system (on desktop the kernel's).
OsVersion osVersion();
/// Full OS text for logs ("Linux 6.1.0-18-amd64 (Debian GNU/Linux 12 (bookworm))").
const std::string& operatingSystem();
/// True when the OS version is major.minor or later.
bool IsOsVersionAtLeast(int major, int minor = 0);
/// Parses the leading "major.minor.patch" numbers of a version text; missing parts are 0.
OsVersion ParseOsVersion(const std::string& text);

// [SECTION] runtime and build flags
/// Always false: the game has no editor.
bool isEditor();
/// True in builds made without NDEBUG (debug builds).
bool isDevelopmentBuild();
/// The options' release flag: production endpoints and no debug tools when set.
bool isReleaseBuild();
/// Set once by the options at start-up.
void SetReleaseBuild(bool release);
/// True while an engine runs frames.
bool isPlaying();

// [SECTION] language and culture
/// Language of the POSIX locale (LC_ALL, then LC_MESSAGES, then LANG).
SystemLanguage systemLanguage();
/// Upper-case country of the default locale (same variables), or empty.
std::string localeCountry();
/// Decimal separator of the number culture (LC_ALL, then LC_NUMERIC, then LANG): "." or ",".
std::string decimalSeparator();

// [SECTION] memory
/// Allocated (in use by the heap) and reserved (held from the system) bytes of the process.
MemoryUsage memoryUsage();

// [SECTION] URLs
/// Opens an http, https, market or itms URL with the desktop's URL opener (started directly with
/// an argument list, never through a shell). False, with a logged error, for a refused URL.
bool OpenURL(const std::string& url);
/// True when OpenURL would accept the text (scheme and characters).
bool IsOpenableUrl(const std::string& url);
/// The opener program: SetUrlOpener, else $RACE_URL_OPENER, else "xdg-open" from PATH.
std::string urlOpener();
/// Replaces the opener program (tests point it at a recording script); empty restores the default.
void SetUrlOpener(std::string path);

// [SECTION] debugger
/// True when a debugger (any tracer) is attached to the process.
bool IsDebuggerAttached();
/// Stops in the attached debugger; does nothing (returns false) when none is attached.
bool BreakIfDebuggerAttached();

// [SECTION] advertising identifier
/// Asks for the advertising identifier; `callback` runs on the main thread in a later frame.
/// The desktop has none: it answers after one frame with "" and tracking off. False without an engine.
bool RequestAdvertisingIdentifier(AdvertisingIdCallback callback);
}  // namespace Platform

}  // namespace eng
