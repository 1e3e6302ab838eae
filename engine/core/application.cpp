/*
 * Holds the process-wide state behind the static Application and Screen calls: product details,
 * data folder, focus, and the window's size and density. Two function-local statics store it all,
 * so it exists without an engine; only the frame rate calls require a running one. Setters update
 * the state first and then raise the matching event, so handlers that read back see the new
 * values. The data folder is worked out on first request and cached until Configure or SetInfo
 * clears it.
 */
#include "engine/core/application.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/screen.h"

#include <cstdlib>
#include <filesystem>

namespace eng {
namespace {
struct AppState {
  std::string productName = "Stickman Race";
  std::string identifier = "com.stickmanrace.game";
  std::string version = "0.1.0";
  // Cached result of persistentDataPath; empty means it has yet to be resolved.
  std::string dataPath;
  std::string dataOverride;
  bool focused = true;
  Event<bool> focusChanged;
  Event<bool> pauseChanged;
  Event<> quitting;
};
AppState& S() {
  // Created on first use, so it is ready even when called during static initialisation elsewhere.
  static AppState s;
  return s;
}

struct ScreenState {
  int width = 540;
  int height = 960;
  float dpi = 96.0f;
  Rect safe{0, 0, 540, 960};
  bool safeSet = false;
  Event<int, int> changed;
};
ScreenState& Scr() {
  static ScreenState s;
  return s;
}
}  // namespace

const std::string& Application::version() { return S().version; }
const std::string& Application::identifier() { return S().identifier; }
const std::string& Application::productName() { return S().productName; }
RuntimePlatform Application::platform() { return RuntimePlatform::LinuxPlayer; }
bool Application::isMobilePlatform() { return false; }
bool Application::isEditor() { return false; }
// True as long as an engine exists; pausing does not alter it.
bool Application::isPlaying() { return Engine::TryCurrent() != nullptr; }

const std::string& Application::persistentDataPath() {
  AppState& s = S();
  if (s.dataPath.empty()) {
    namespace fs = std::filesystem;
    fs::path p;
    // The first match wins: the override from Configure, RACE_DATA_DIR, XDG_DATA_HOME, HOME, then
    // the temporary folder. Variables set to an empty string are skipped. The first two are taken
    // as they are, while the others get the identifier appended, as in
    // /root/.local/share/com.stickmanrace.game.
    if (!s.dataOverride.empty()) {
      p = s.dataOverride;
    } else if (const char* env = std::getenv("RACE_DATA_DIR"); env && *env) {
      p = env;
    } else if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) {
      p = fs::path(xdg) / s.identifier;
    } else if (const char* home = std::getenv("HOME"); home && *home) {
      p = fs::path(home) / ".local" / "share" / s.identifier;
    } else {
      p = fs::temp_directory_path() / s.identifier;
    }
    std::error_code ec;
    // The error code overload reports failure without throwing, and an existing folder is not an
    // error. After a failure the path is still cached, so creation is not tried again on the next
    // call.
    fs::create_directories(p, ec);
    if (ec) Log::Error("Cannot create the data folder {}: {}", p.string(), ec.message());
    s.dataPath = p.string();
  }
  return s.dataPath;
}

int Application::targetFrameRate() { return Engine::Current().time().targetFrameRate; }
void Application::SetTargetFrameRate(int fps) { Engine::Current().time().targetFrameRate = fps; }
bool Application::isFocused() { return S().focused; }
void Application::Quit() {
  // Without an engine the request is silently dropped.
  if (Engine* e = Engine::TryCurrent()) e->RequestQuit();
}

Event<bool>& Application::focusChanged() { return S().focusChanged; }
Event<bool>& Application::pauseChanged() { return S().pauseChanged; }
Event<>& Application::quitting() { return S().quitting; }

void Application::Configure(const std::string& overridePath) {
  S().dataOverride = overridePath;
  S().dataPath.clear();
  // Focus is reset without raising focusChanged.
  S().focused = true;
}
void Application::SetInfo(std::string productName, std::string identifier, std::string version) {
  S().productName = std::move(productName);
  S().identifier = std::move(identifier);
  S().version = std::move(version);
  // The identifier can be part of the data path, so the cached one has to be resolved again.
  S().dataPath.clear();
}
void Application::SetFocus(bool focused) {
  // Repeated calls with the same value raise nothing, unlike SetPaused, which raises its event on
  // every call.
  if (S().focused == focused) return;
  S().focused = focused;
  S().focusChanged.Raise(focused);
}
void Application::SetPaused(bool paused) { S().pauseChanged.Raise(paused); }
void Application::NotifyQuitting() { S().quitting.Raise(); }

// [SECTION] screen
int Screen::width() { return Scr().width; }
int Screen::height() { return Scr().height; }
float Screen::dpi() { return Scr().dpi; }
Rect Screen::safeArea() {
  auto& s = Scr();
  // Until SetSafeArea is called, the whole window counts as the safe area and follows its size.
  return s.safeSet ? s.safe : Rect{0, 0, static_cast<float>(s.width), static_cast<float>(s.height)};
}
void Screen::SetSize(int width, int height, float dpi) {
  auto& s = Scr();
  // Compared before the old values are overwritten. A change of dpi alone is stored but raises no
  // event.
  bool changed = s.width != width || s.height != height;
  s.width = width;
  s.height = height;
  s.dpi = dpi;
  if (changed) s.changed.Raise(width, height);
}
void Screen::SetSafeArea(const Rect& r) {
  Scr().safe = r;
  // From here on the given rectangle is returned unchanged, even after SetSize, so it has to be
  // set again when the window changes.
  Scr().safeSet = true;
}
Event<int, int>& Screen::sizeChanged() { return Scr().changed; }

}  // namespace eng
