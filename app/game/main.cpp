// The game executable: a window, or --headless for tests, benchmarks and servers.
#include "app/game/autoplay.h"
#include "app/game/event_kit_hookup.h"
#include "app/game/options.h"
#include "app/game/scene_registry.h"
#include "engine/core/core.h"
#include "engine/render/camera.h"
#include "engine/render/renderer.h"
#include "engine/render/window.h"
#include "engine/ui/canvas.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

using namespace eng;

namespace {
void BuildEmptyScene(Scene&) { GameObject::Create("Main"); }
const GameSceneRegistration kEmpty("empty", &BuildEmptyScene);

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
  std::string error;
  auto opts = ParseGameOptions(std::vector<std::string>(argv + 1, argv + argc), error);
  if (!opts) {
    std::fprintf(stderr, "game: %s\n%s", error.c_str(), GameUsage());
    return 2;
  }
  if (opts->help) {
    std::fputs(GameUsage(), stdout);
    return 0;
  }
  bool screenshot = !opts->screenshot.empty();

  EngineConfig cfg;
  cfg.headless = opts->headless;
  cfg.seed = opts->seed.value_or(0);
  // Headless runs and screenshots step a fixed 60 fps clock (frame N is always the same
  // picture); a window follows real time.
  cfg.testClock = opts->headless || screenshot;
  cfg.persistentDataPath = opts->dataDir;
  cfg.assetsPath = opts->assetsDir;
  if (!cfg.assetsPath.empty()) Resources::SetRoot(cfg.assetsPath);

  Engine engine(cfg);
  Application::SetTargetFrameRate(60);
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
  int index = 0, chosen = -1;
  for (auto& e : BuildSceneList()) {
    engine.scenes().Register(index, e.name, e.builder);
    if (e.name == wanted) chosen = index;
    ++index;
  }
  if (!opts->scene.empty() && chosen < 0) {
    std::fprintf(stderr, "game: unknown scene %s\n", opts->scene.c_str());
    return 2;
  }
  engine.scenes().LoadScene(chosen < 0 ? 0 : chosen);
  // Headless runs (tests, benchmarks) keep their figures comparable and screenshots stay pictures:
  // there the kit runs only when asked for.
  bool eventKit = wanted == "race" && ((!opts->headless && !screenshot) || !opts->eventsUrl.empty());
  if (eventKit) StartEventKit(engine, {.eventsUrl = opts->eventsUrl});
  if (!opts->eventsUrl.empty() && wanted != "race") Log::Warning("game: --events-url needs the race scene; the event kit stays off");
  // A headless run waits for its last events; a window closes at once and leaves them in the
  // offline store for the next launch.
  bool flush = eventKit && opts->headless;
  if (opts->autoplay) {
    int result = RunAutoplay(engine, {opts->races, opts->seed.value_or(1)}, stdout);
    if (flush) FlushEventKit(engine);
    return result;
  }

  long long frameLimit = opts->frames.value_or(-1);
  if (opts->seconds) frameLimit = static_cast<long long>(*opts->seconds * 60.0 + 0.5);
  if (frameLimit < 0 && opts->headless) frameLimit = 600;
  if (frameLimit < 0 && screenshot) frameLimit = 60;

  bool shotWritten = false;
  Log::Info("game: started ({}), data in {}", opts->headless ? "headless" : "window", Application::persistentDataPath());
  auto frameStart = std::chrono::steady_clock::now();
  for (long long f = 0; (frameLimit < 0 || f < frameLimit) && !engine.quitRequested(); ++f) {
    if (screenshot && f == frameLimit - 1) {
      Render::RequestCapture([&](const Image& img) {
        shotWritten = img.width > 0 && Render::WritePng(opts->screenshot, img);
        if (shotWritten) Log::Info("game: screenshot of frame {} written to {}", f + 1, opts->screenshot);
      });
    }
    if (engine.testClock()) {
      engine.RunFrames(1);
    } else {
      engine.Frame();
      int fps = Application::targetFrameRate();
      if (fps > 0) {
        frameStart += std::chrono::microseconds(1000000 / fps);
        auto now = std::chrono::steady_clock::now();
        // After a stall (a suspended window) start counting afresh instead of racing to catch up.
        if (frameStart < now - std::chrono::milliseconds(250)) frameStart = now;
        std::this_thread::sleep_until(frameStart);
      }
    }
  }
  if (flush) FlushEventKit(engine);
  Log::Info("game: stopped after {} frames", Time::frameCount());
  if (screenshot && !shotWritten) {
    Log::Error("game: screenshot {} was not written", opts->screenshot);
    return 1;
  }
  return 0;
}
