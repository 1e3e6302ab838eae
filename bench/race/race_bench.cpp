// The race as the player gets it, driven by the autoplay bot on the shipped course.
//   BM_HeadlessRaces/K: K whole races (panel closed, coins banked) headless on the test clock;
//     counters: game seconds simulated per wall second, CPU per frame (median, p99) of game
//     logic plus physics, peak resident memory.
//   BM_RenderedRaceFrame: frames of a race with the GL renderer (SDL's offscreen driver without
//     a display); counters: CPU per rendered frame (median, p99), 3D and UI draw calls.
//   BM_StartUpHeadless / BM_StartUpWindow: from the engine's creation to the end of the first
//     race frame, split into the window and GL context (the driver), building the race, and the
//     first frame (with the 3D backend's and the swap's share, the driver's, apart); resident
//     memory added by each step. Run each on its own (--benchmark_filter) for whole-process
//     memory figures: the engines of earlier benchmarks stay alive.
#include "engine/core/core.h"
#include "engine/render/render.h"
#include "engine/render/render_internal.h"
#include "engine/ui/ui.h"
#include "race/actors/joystick_visual.h"
#include "race/actors/person_manager.h"
#include "race/actors/stickman_controller.h"
#include "race/flow/course_builder.h"
#include "race/flow/course_loader.h"
#include "race/flow/race_game_manager.h"
#include "race/screens/game_screens_builder.h"

// The bot belongs to the game executable; the benchmark compiles it in.
#include "app/game/autoplay_bot.cpp"

#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>

using namespace eng;

namespace {

double ThreadCpuSeconds() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

double Ms(std::chrono::steady_clock::time_point a, std::chrono::steady_clock::time_point b) {
  return std::chrono::duration<double, std::milli>(b - a).count();
}

// Resident memory now, from /proc (the peak alone cannot tell the steps apart).
double RssMb() {
  long pages = 0, resident = 0;
  if (FILE* f = std::fopen("/proc/self/statm", "r")) {
    if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
    std::fclose(f);
  }
  return static_cast<double>(resident) * static_cast<double>(::sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

double PeakRssMb() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return static_cast<double>(u.ru_maxrss) / 1024.0;  // kilobytes on Linux
}

std::string TempData() {
  auto dir = std::filesystem::temp_directory_path() / ("race-bench-" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  return dir.string();
}

// The scene of the "race" entry of the game: course, camera following the human, joystick,
// screens and the bot.
AutoplayBot* BuildRace(uint32_t seed) {
  Screen::SetSize(540, 960);
  auto* camObj = GameObject::Create("Main Camera");
  camObj->SetTag("MainCamera");
  camObj->transform().SetPosition(Vec3(0, 12, -10));
  camObj->transform().SetEulerAngles(Vec3(40, 0, 0));
  auto* cam = camObj->AddComponent<Camera>();
  cam->fieldOfView = 55.0f;
  cam->farClipPlane = 400.0f;
  camObj->AddComponent<CameraBrain>();
  auto* vcam = GameObject::Create("FollowCamera")->AddComponent<VirtualCamera>();
  vcam->SetPriority(-1);
  vcam->followOffset = Vec3(0, 11, -10);
  GameObject::Create("Sun")->AddComponent<Light>();

  auto* joyObj = ui::CreateUiObject("Joystick", ui::CreateCanvas("GameCanvas")->rectTransform());
  joyObj->FillParent();
  joyObj->gameObject().AddComponent<race::JoystickVisual>()->CircleWidth = 300.0f;

  auto assets = race::LoadCourse();
  if (!assets) return nullptr;
  race::BuiltCourse course = race::BuildCourse(*assets);
  if (!course.human) return nullptr;
  vcam->follow = &course.human->StickmanController->transform();
  vcam->lookAt = vcam->follow;
  // RACE_BENCH_NO_SCREENS=1 measures the race without its screen layer (the bot then cannot
  // close panels, so only for the rendered frames).
  if (!std::getenv("RACE_BENCH_NO_SCREENS")) race::BuildGameScreens();
  // The template's frame, as the game's headless runs have it (statistics on, no network).
  tpl::EventKitParts kit;
  kit.startSessionPinger = false;
  race::BuildRaceTemplateFrame(std::move(kit));
  auto* bot = GameObject::Create("AutoplayBot")->AddComponent<AutoplayBot>();
  bot->Seed(seed);
  return bot;
}

struct FrameTimes {
  std::vector<double> cpu;
  void Add(double s) { cpu.push_back(s); }
  double Quantile(double q) {
    if (cpu.empty()) return 0;
    std::sort(cpu.begin(), cpu.end());
    return cpu[std::min(cpu.size() - 1, static_cast<size_t>(q * static_cast<double>(cpu.size())))];
  }
};

void BM_HeadlessRaces(benchmark::State& state) {
  Log::SetEchoLevel(LogLevel::Error);
  const int races = static_cast<int>(state.range(0));
  FrameTimes frames;
  double gameSeconds = 0, wallSeconds = 0;
  int won = 0, done = 0;
  uint32_t seed = 1;
  for (auto _ : state) {
    EngineConfig cfg;
    cfg.persistentDataPath = TempData();
    cfg.seed = seed;
    // Kept to the end of the process: one engine per iteration, and teardown is not measured.
    Engine& engine = *new Engine(cfg);
    // As the game's --headless: nobody looks at these frames, so no camera walk.
    Render::settings().drawWithoutGpu = false;
    AutoplayBot* bot = BuildRace(seed++);
    if (!bot) {
      state.SkipWithError("the course could not be built");
      return;
    }
    const auto wall0 = std::chrono::steady_clock::now();
    const double game0 = Time::timeAsDouble();
    while (static_cast<int>(bot->records().size()) < races && !bot->stuck()) {
      const double c0 = ThreadCpuSeconds();
      engine.RunFrames(1);
      frames.Add(ThreadCpuSeconds() - c0);
    }
    wallSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - wall0).count();
    gameSeconds += Time::timeAsDouble() - game0;
    for (auto& r : bot->records()) won += r.humanWon ? 1 : 0;
    done += static_cast<int>(bot->records().size());
    if (bot->stuck()) state.SkipWithError("a race did not finish in time");
  }
  state.counters["game_s_per_wall_s"] = gameSeconds / std::max(wallSeconds, 1e-9);
  state.counters["frame_cpu_median_us"] = frames.Quantile(0.5) * 1e6;
  state.counters["frame_cpu_p99_us"] = frames.Quantile(0.99) * 1e6;
  state.counters["peak_rss_MB"] = PeakRssMb();
  state.counters["races"] = done;
  state.counters["human_won"] = won;
}

// Forwards to the real backend, adding up this thread's CPU time inside it: the GL driver's
// work (llvmpipe transforms vertices on the calling thread) as against ours.
class TimedBackend final : public RenderBackend {
 public:
  explicit TimedBackend(std::unique_ptr<RenderBackend> inner) : inner_(std::move(inner)) {}
  double seconds = 0;
  std::unique_ptr<RenderBackend> Release() { return std::move(inner_); }

  bool isNull() const override { return inner_->isNull(); }
  void BeginFrame(int w, int h) override { Timed([&] { inner_->BeginFrame(w, h); }); }
  void BeginCamera(const CameraView& v, const FrameLighting& l, const CameraTarget& t) override {
    Timed([&] { inner_->BeginCamera(v, l, t); });
  }
  void UploadInstances(const std::vector<InstanceData>& i) override { Timed([&] { inner_->UploadInstances(i); }); }
  void DrawMeshes(const Mesh& m, Mesh::SubMesh r, const Material& mat, uint32_t first, int count) override {
    Timed([&] { inner_->DrawMeshes(m, r, mat, first, count); });
  }
  void UploadStream(const std::vector<StreamVertex>& v, const std::vector<uint32_t>& i) override {
    Timed([&] { inner_->UploadStream(v, i); });
  }
  void DrawStream(const StreamDraw& d) override { Timed([&] { inner_->DrawStream(d); }); }
  void DrawProjected(const Mesh& m, const Mat4& model, const ProjectorDraw& p) override {
    Timed([&] { inner_->DrawProjected(m, model, p); });
  }
  void EndCamera() override { Timed([&] { inner_->EndCamera(); }); }
  bool ReadScreen(Image& out) override { return inner_->ReadScreen(out); }
  bool ReadTexture(const RenderTexture& t, std::vector<uint8_t>& rgba) override { return inner_->ReadTexture(t, rgba); }

 private:
  template <class F>
  void Timed(F&& f) {
    const double c0 = ThreadCpuSeconds();
    f();
    seconds += ThreadCpuSeconds() - c0;
  }
  std::unique_ptr<RenderBackend> inner_;
};

// Where a rendered frame's CPU goes, measured in a separate run of frames since the clock
// reads themselves cost: the 3D pass (and the GL backend's part of it), the UI pass, the
// buffer swap, and the rest (game logic, physics, animation).
void MeasureFrameParts(Engine& engine, benchmark::State& state, int frames) {
  auto& service = RenderService::Get();
  auto timed = std::make_unique<TimedBackend>(std::move(service.backend));
  TimedBackend* backend = timed.get();
  service.backend = std::move(timed);
  double mark = 0;
  FrameTimes render3d, gl3d, ui, present, total;
  double partStart = 0, glBefore = 0;
  std::vector<Engine::HookId> hooks;
  auto at = [&](int order, std::function<void()> fn) { hooks.push_back(engine.AddHook(Engine::Phase::Render, std::move(fn), order)); };
  at(-1, [&] { partStart = ThreadCpuSeconds(); glBefore = backend->seconds; });
  at(1, [&] {
    render3d.Add(ThreadCpuSeconds() - partStart);
    gl3d.Add(backend->seconds - glBefore);
  });
  at(499, [&] { partStart = ThreadCpuSeconds(); });
  at(501, [&] { ui.Add(ThreadCpuSeconds() - partStart); });
  at(999, [&] { partStart = ThreadCpuSeconds(); });
  at(1001, [&] { present.Add(ThreadCpuSeconds() - partStart); });
  for (int i = 0; i < frames; ++i) {
    mark = ThreadCpuSeconds();
    engine.RunFrames(1);
    total.Add(ThreadCpuSeconds() - mark);
  }
  for (auto id : hooks) engine.RemoveHook(id);
  service.backend = backend->Release();
  const double r = render3d.Quantile(0.5), g = gl3d.Quantile(0.5), u = ui.Quantile(0.5), p = present.Quantile(0.5);
  state.counters["part_3d_us"] = r * 1e6;
  state.counters["part_3d_gl_us"] = g * 1e6;
  state.counters["part_ui_us"] = u * 1e6;
  state.counters["part_swap_us"] = p * 1e6;
  state.counters["part_rest_us"] = std::max(0.0, total.Quantile(0.5) - r - u - p) * 1e6;
}

void BM_RenderedRaceFrame(benchmark::State& state) {
  Log::SetEchoLevel(LogLevel::Error);
  EngineConfig cfg;
  cfg.headless = false;
  cfg.persistentDataPath = TempData();
  Engine& engine = *new Engine(cfg);  // kept to the end of the process, as above
  WindowSettings ws;
  ws.hidden = true;
  ws.vsync = false;
  if (!Window::displayAvailable()) ws.videoDriver = "offscreen";
  std::string error;
  if (!Window::Open(ws, &error)) {
    state.SkipWithError(("no GL context: " + error).c_str());
    return;
  }
  AutoplayBot* bot = BuildRace(3);
  if (!bot) {
    state.SkipWithError("the course could not be built");
    return;
  }
  engine.RunFrames(120);  // the race has started and the uploads are done
  FrameTimes frames;
  for (auto _ : state) {
    const double c0 = ThreadCpuSeconds();
    engine.RunFrames(1);
    frames.Add(ThreadCpuSeconds() - c0);
  }
  // RACE_BENCH_SHOT=FILE.png writes the frame after the measured ones, to check that the
  // picture stays the same while the renderer gets faster.
  if (const char* shot = std::getenv("RACE_BENCH_SHOT"); shot && *shot) {
    Render::RequestScreenshot(shot);
    engine.RunFrames(1);
  }
  const RenderStats drawn = Render::stats();
  size_t uiDraws = 0;
  for (auto& c : ui::EventSystem::current().BuildDrawData()) uiDraws += c.list.commands.size();
  MeasureFrameParts(engine, state, 300);
  state.counters["frame_cpu_median_us"] = frames.Quantile(0.5) * 1e6;
  state.counters["frame_cpu_p99_us"] = frames.Quantile(0.99) * 1e6;
  state.counters["drawCalls3d"] = drawn.drawCalls;
  state.counters["triangles3d"] = drawn.triangles;
  state.counters["drawCallsUi"] = static_cast<double>(uiDraws);
  state.counters["peak_rss_MB"] = PeakRssMb();
  Window::Close();
}

// Start-up as the game does it: engine, (window,) race scene, first frame.
void StartUp(benchmark::State& state, bool window) {
  Log::SetEchoLevel(LogLevel::Error);
  using Clock = std::chrono::steady_clock;
  double engineMs = 0, windowMs = 0, buildMs = 0, frameMs = 0, frameGlMs = 0, frameSwapMs = 0, frameUiMs = 0;
  double windowMb = 0, buildMb = 0, frameMb = 0, engineMb = 0;
  for (auto _ : state) {
    const double rss0 = RssMb();
    const auto t0 = Clock::now();
    EngineConfig cfg;
    cfg.headless = !window;
    cfg.persistentDataPath = TempData();
    cfg.seed = 3;
    Engine& engine = *new Engine(cfg);  // kept, as above
    if (!window) Render::settings().drawWithoutGpu = false;
    const auto t1 = Clock::now();
    const double rss1 = RssMb();
    if (window) {
      WindowSettings ws;
      ws.hidden = true;
      ws.vsync = false;
      if (!Window::displayAvailable()) ws.videoDriver = "offscreen";
      std::string error;
      if (!Window::Open(ws, &error)) {
        state.SkipWithError(("no GL context: " + error).c_str());
        return;
      }
    }
    const auto t2 = Clock::now();
    const double rss2 = RssMb();
    if (!BuildRace(3)) {
      state.SkipWithError("the course could not be built");
      return;
    }
    const auto t3 = Clock::now();
    const double rss3 = RssMb();
    TimedBackend* timed = nullptr;
    double swap = 0, swapStart = 0, uiPass = 0, uiStart = 0;
    std::vector<Engine::HookId> hooks;
    if (window) {
      auto& service = RenderService::Get();
      auto wrapper = std::make_unique<TimedBackend>(std::move(service.backend));
      timed = wrapper.get();
      service.backend = std::move(wrapper);
      hooks.push_back(engine.AddHook(Engine::Phase::Render, [&] { swapStart = ThreadCpuSeconds(); }, 999));
      hooks.push_back(engine.AddHook(Engine::Phase::Render, [&] { swap += ThreadCpuSeconds() - swapStart; }, 1001));
      hooks.push_back(engine.AddHook(Engine::Phase::Render, [&] { uiStart = ThreadCpuSeconds(); }, 499));
      hooks.push_back(engine.AddHook(Engine::Phase::Render, [&] { uiPass += ThreadCpuSeconds() - uiStart; }, 501));
    }
    engine.RunFrames(1);
    const auto t4 = Clock::now();
    const double rss4 = RssMb();
    for (auto id : hooks) engine.RemoveHook(id);
    if (timed) {
      frameGlMs += timed->seconds * 1e3;
      RenderService::Get().backend = timed->Release();
    }
    frameSwapMs += swap * 1e3;
    frameUiMs += uiPass * 1e3;
    engineMs += Ms(t0, t1);
    windowMs += Ms(t1, t2);
    buildMs += Ms(t2, t3);
    frameMs += Ms(t3, t4);
    engineMb += rss1 - rss0;
    windowMb += rss2 - rss1;
    buildMb += rss3 - rss2;
    frameMb += rss4 - rss3;
    if (window) Window::Close();
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["engine_ms"] = engineMs / n;
  if (window) state.counters["window_driver_ms"] = windowMs / n;
  state.counters["build_race_ms"] = buildMs / n;
  state.counters["first_frame_ms"] = frameMs / n;
  if (window) {
    state.counters["first_frame_3d_backend_ms"] = frameGlMs / n;
    state.counters["first_frame_swap_ms"] = frameSwapMs / n;
    // The UI pass: our draw lists plus the driver taking the UI's textures and shaders.
    state.counters["first_frame_ui_pass_ms"] = frameUiMs / n;
  }
  state.counters["to_first_frame_ms"] = (engineMs + windowMs + buildMs + frameMs) / n;
  state.counters["engine_MB"] = engineMb / n;
  if (window) state.counters["window_driver_MB"] = windowMb / n;
  state.counters["build_race_MB"] = buildMb / n;
  state.counters["first_frame_MB"] = frameMb / n;
  state.counters["rss_MB"] = RssMb();
}

void BM_StartUpHeadless(benchmark::State& state) { StartUp(state, false); }
void BM_StartUpWindow(benchmark::State& state) { StartUp(state, true); }

}  // namespace

BENCHMARK(BM_HeadlessRaces)->Arg(3)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK(BM_RenderedRaceFrame)->Iterations(1200)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_StartUpHeadless)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_StartUpWindow)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

BENCHMARK_MAIN();
