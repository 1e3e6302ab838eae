// The game executable: a window, or --headless for tests, benchmarks and servers.
#include "app/game/autoplay.h"
#include "app/game/event_flush.h"
#include "app/game/options.h"
#include "app/game/race_scene.h"
#include "app/game/scene_registry.h"
#include "app/game/startup_checks.h"
#include "engine/core/core.h"
#include "engine/render/camera.h"
#include "engine/render/renderer.h"
#include "engine/render/window.h"
#include "engine/ui/canvas.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <thread>

using namespace eng;

namespace {
volatile std::sig_atomic_t gQuitSignal = 0;

void OnQuitSignal(int) { gQuitSignal = 1; }

// SIGTERM and SIGINT ask for a quit; the frame loop sees it at the next frame.
void InstallQuitSignals() {
  std::signal(SIGTERM, &OnQuitSignal);
  std::signal(SIGINT, &OnQuitSignal);
}

// Opens the window (or an offscreen context when there is no display); false after telling the player.
bool OpenWindow(const GameOptions& opts) {
  WindowSettings ws;
  ws.width = opts.width;
  ws.height = opts.height;
  ws.vsync = opts.vsync && opts.screenshot.empty();
  const char* driver = std::getenv("SDL_VIDEODRIVER");
  if ((!driver || !*driver) && !Window::displayAvailable()) {
    Log::Info("game: no display, rendering through the offscreen video driver");
    ws.videoDriver = "offscreen";
  }
  std::string error;
  if (Window::Open(ws, &error)) return true;
  Window::ShowErrorBox("Stickman Race",
                       "The game could not start its graphics (OpenGL 3.3 is needed).\n\n" + error +
                           "\n\nUpdating the graphics driver usually helps; --headless runs without graphics.");
  return false;
}
}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> sceneNames;
  for (auto& e : GameScenes()) sceneNames.push_back(e.name);
  std::sort(sceneNames.begin(), sceneNames.end());
  std::string error;
  auto opts = ParseGameOptions(std::vector<std::string>(argv + 1, argv + argc), error);
  if (!opts) {
    std::fprintf(stderr, "game: %s\n%s", error.c_str(), GameUsage(sceneNames).c_str());
    return 2;
  }
  if (opts->help) {
    std::fputs(GameUsage(sceneNames).c_str(), stdout);
    return 0;
  }
  if (!opts->scene.empty() && std::find(sceneNames.begin(), sceneNames.end(), opts->scene) == sceneNames.end()) {
    std::string names;
    for (const std::string& n : sceneNames) names += (names.empty() ? "" : ", ") + n;
    std::fprintf(stderr, "game: unknown scene %s (scenes: %s)\n", opts->scene.c_str(), names.c_str());
    return 2;
  }
  if (!opts->assetsDir.empty()) Resources::SetRoot(opts->assetsDir);
  if (auto why = CheckAssetsFolder(Resources::Root())) {
    std::fprintf(stderr, "game: cannot start: %s\n", why->c_str());
    return 2;
  }
  InstallQuitSignals();
  bool screenshot = !opts->screenshot.empty();

  EngineConfig cfg;
  cfg.headless = opts->headless;
  cfg.seed = opts->seed.value_or(0);
  // Headless runs, screenshots and seeded runs step a fixed 60 fps clock, so frame N is always
  // the same picture and a seeded race plays the same in a window as headless (a window paces
  // those frames to real time); an unseeded window follows real time.
  cfg.testClock = opts->headless || screenshot || opts->seed.has_value();
  cfg.persistentDataPath = opts->dataDir;
  cfg.assetsPath = opts->assetsDir;

  Engine engine(cfg);
  // A quit signal ends every loop below as a closed window does, so the game saves and quits.
  engine.AddHook(Engine::Phase::FrameBegin, [] {
    if (gQuitSignal) Application::Quit();
  });
  Application::SetTargetFrameRate(60);
  // Said once and clearly: everything the player earns would otherwise be lost without a word.
  if (auto why = CheckDataFolder(Application::persistentDataPath())) {
    std::fprintf(stderr, "game: %s; progress will not be saved this time\n", why->c_str());
    Log::Error("game: {}; progress will not be saved this time", *why);
  }
  if (!opts->headless && !OpenWindow(*opts)) return 1;
  // Nobody sees a headless frame: skip the null backend's camera passes.
  if (opts->headless) Render::settings().drawWithoutGpu = false;
  // World-space canvases (the boards over the racers) see through the main camera.
  ui::Canvas::SetDefaultCamera([]() -> std::optional<ui::CameraView> {
    Camera* cam = Camera::main();
    if (!cam) return std::nullopt;
    return ui::CameraView{cam->worldToCameraMatrix(), cam->projectionMatrix(), cam->pixelRect()};
  });

  // The game starts through its "Loader" scene; a chosen scene, and autoplay, load directly.
  const std::string wanted = !opts->scene.empty() ? opts->scene : opts->autoplay ? "race" : "Loader";
  const int chosen = RegisterGameScenes(engine.scenes(), wanted);
  // Headless runs (tests, benchmarks) keep their figures comparable and screenshots stay pictures:
  // there the kit runs only when asked for.
  const bool racing = wanted == "race" || wanted == "Loader";
  bool eventKit = racing && ((!opts->headless && !screenshot) || !opts->eventsUrl.empty());
  SetRaceEventKit({.enabled = eventKit, .eventsUrl = opts->eventsUrl});
  if (eventKit)
    Log::Info("game: event kit on, events to {}",
              opts->eventsUrl.empty() ? std::string("the configured development endpoint") : opts->eventsUrl);
  if (!opts->eventsUrl.empty() && !racing) Log::Warning("game: --events-url needs the race scene; the event kit stays off");
  engine.scenes().LoadScene(chosen < 0 ? 0 : chosen);
  // A headless run waits for its last events; a window closes at once and leaves them in the
  // offline store for the next launch.
  bool flush = eventKit && opts->headless;
  // A window shows frames at the target rate; headless runs and screenshots go as fast as they can.
  const bool paced = !opts->headless && !screenshot;
  auto frameStart = std::chrono::steady_clock::now();
  auto pace = [&] {
    const int fps = Application::targetFrameRate();
    if (!paced || fps <= 0) return;
    frameStart += std::chrono::microseconds(1000000 / fps);
    auto now = std::chrono::steady_clock::now();
    // After a stall (a suspended window) start counting afresh instead of racing to catch up.
    if (frameStart < now - std::chrono::milliseconds(250)) frameStart = now;
    std::this_thread::sleep_until(frameStart);
  };
  long long frameLimit = opts->frames.value_or(-1);
  if (opts->seconds) frameLimit = static_cast<long long>(*opts->seconds * 60.0 + 0.5);
  if (opts->autoplay) {
    AutoplayOptions autoplay;
    autoplay.races = opts->races;
    autoplay.seed = opts->seed.value_or(1);
    autoplay.screenshot = opts->screenshot;
    autoplay.moments = opts->moments;
    if (frameLimit > 0) autoplay.screenshotFrame = frameLimit;
    autoplay.afterFrame = pace;
    int result = RunAutoplay(engine, autoplay, stdout);
    if (flush) FlushEvents(engine);
    return result;
  }

  if (frameLimit < 0 && opts->headless) frameLimit = 600;
  if (frameLimit < 0 && screenshot) frameLimit = 60;

  bool shotWritten = false;
  Log::Info("game: started ({}), data in {}", opts->headless ? "headless" : "window", Application::persistentDataPath());
  for (long long f = 0; (frameLimit < 0 || f < frameLimit) && !engine.quitRequested(); ++f) {
    if (screenshot && f == frameLimit - 1) {
      Render::RequestCapture([&](const Image& img) {
        shotWritten = img.width > 0 && Render::WritePng(opts->screenshot, img);
        if (shotWritten) Log::Info("game: screenshot of frame {} written to {}", f + 1, opts->screenshot);
      });
    }
    if (engine.testClock())
      engine.RunFrames(1);
    else
      engine.Frame();
    pace();
  }
  if (flush) FlushEvents(engine);
  Log::Info("game: stopped after {} frames", Time::frameCount());
  if (screenshot && !shotWritten) {
    Log::Error("game: screenshot {} was not written", opts->screenshot);
    return 1;
  }
  return 0;
}
