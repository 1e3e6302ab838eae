// The game executable: a window, or --headless for tests, benchmarks and servers.
#include "app/game/options.h"
#include "app/game/scene_registry.h"
#include "engine/core/core.h"

#include <chrono>
#include <cstdio>
#include <thread>

using namespace eng;

std::vector<GameSceneEntry>& GameScenes() {
  static std::vector<GameSceneEntry> scenes;
  return scenes;
}

namespace {
void BuildEmptyScene(Scene&) { GameObject::Create("Main"); }
const GameSceneRegistration kEmpty("empty", &BuildEmptyScene);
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

  EngineConfig cfg;
  cfg.headless = opts->headless;
  cfg.seed = opts->seed.value_or(0);
  // Headless runs step a fixed 60 fps clock as fast as they can; a window follows real time.
  cfg.testClock = opts->headless;
  cfg.persistentDataPath = opts->dataDir;
  cfg.assetsPath = opts->assetsDir;
  if (!cfg.assetsPath.empty()) Resources::SetRoot(cfg.assetsPath);

  Engine engine(cfg);
  Application::SetTargetFrameRate(60);
  // Build index = registration order; the first registered scene is the default one.
  int index = 0, chosen = -1;
  for (auto& e : GameScenes()) {
    engine.scenes().Register(index, e.name, e.builder);
    if (e.name == opts->scene) chosen = index;
    ++index;
  }
  if (!opts->scene.empty() && chosen < 0) {
    std::fprintf(stderr, "game: unknown scene %s\n", opts->scene.c_str());
    return 2;
  }
  engine.scenes().LoadScene(chosen < 0 ? 0 : chosen);

  long long frameLimit = opts->frames.value_or(-1);
  if (opts->seconds) frameLimit = static_cast<long long>(*opts->seconds * 60.0 + 0.5);
  if (frameLimit < 0 && opts->headless) frameLimit = 600;

  Log::Info("game: started ({}), data in {}", opts->headless ? "headless" : "window", Application::persistentDataPath());
  auto frameStart = std::chrono::steady_clock::now();
  for (long long f = 0; (frameLimit < 0 || f < frameLimit) && !engine.quitRequested(); ++f) {
    if (engine.testClock()) {
      engine.RunFrames(1);
    } else {
      engine.Frame();
      int fps = Application::targetFrameRate();
      if (fps > 0) {
        frameStart += std::chrono::microseconds(1000000 / fps);
        std::this_thread::sleep_until(frameStart);
      }
    }
  }
  Log::Info("game: stopped after {} frames", Time::frameCount());
  return 0;
}
