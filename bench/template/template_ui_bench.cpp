// The template's interface at work, headless: a frame with every header counter counting up
// while the canvas animator cross-fades between screens, and the input manager's per-frame
// update with a press held over a dozen UI rectangles.
#include "engine/core/core.h"
#include "engine/input/input.h"
#include "engine/ui/ui.h"
#include "template/frame/base_game_manager.h"
#include "template/frame/core_game_manager.h"
#include "template/frame/template_setup.h"
#include "template/services/input_manager.h"
#include "template/ui/canvas_manager.h"
#include "template/ui/core_ui_manager.h"
#include "template/ui/template_canvas.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>

using namespace eng;

namespace {

// A game reduced to the overrides the template asks for: no managers of its own, no levels and an
// empty update, so it adds almost nothing to a measured frame.
class BenchGame final : public tpl::BaseGameManager {
  ENGINE_COMPONENT(BenchGame)
 public:
  tpl::BaseUIManager* GetUIManager() override { return nullptr; }
  tpl::BaseCameraManager* GetCameraManager() override { return nullptr; }
  Routine ctrn_NewGame() override { co_await NextFrame{}; }
  int GetNbMaxLevel() override { return 0; }
  void DoUpdate() override {}
};

struct Rig {
  std::unique_ptr<Engine> engine;
  tpl::CoreGameManager* core = nullptr;
  tpl::TemplateCanvas canvas;
};

Rig MakeRig() {
  Log::SetEcho(false);
  const std::string dir = "/tmp/race-bench-template";
  // Data saved by an earlier run could change the starting state, so each rig begins without the
  // folder.
  std::filesystem::remove_all(dir);
  EngineConfig c;
  c.persistentDataPath = dir;
  c.assetsPath = std::string(RACE_SOURCE_DIR) + "/assets";
  // The fixed step turns frame counts into game time: 30 frames are half a second.
  c.frameSeconds = 1.0 / 60.0;
  Rig r;
  r.engine = std::make_unique<Engine>(c);
  auto* game = GameObject::Create("Game")->AddComponent<BenchGame>();
  tpl::EventKitParts kit;
  kit.startSessionPinger = false;
  r.core = tpl::BuildTemplateFrame({.gameManagerSpecific = game, .eventKit = std::move(kit)});
  r.canvas = tpl::BuildTemplateCanvas();
  r.core->UIManager = r.canvas.uiManager;
  // Loading takes a varying number of frames, so run until it reports done, but stop after 30; the
  // rig is returned either way.
  for (int i = 0; i < 30 && !r.core->hasGameLoaded(); ++i) r.engine->RunFrames(1);
  return r;
}

void BM_TemplateUiFrameCounting(benchmark::State& state) {
  Rig r = MakeRig();
  tpl::CanvasManager& cm = *r.canvas.canvasManager;
  tpl::CoreUIManager& ui = *r.canvas.uiManager;
  int frame = 0, value = 0;
  for (auto _ : state) {
    // New values every half second, so all four count-ups always run; the screens swap each second.
    if (frame % 30 == 0) {
      value += 7;
      cm.SetScore(value);
      cm.SetResources(value / 2);
      cm.SetLevel(value / 10);
      // The remainder keeps progress below 1 while value grows: 98 gives 0.98, and the next step,
      // 105, gives 0.05.
      cm.SetProgress((value % 100) / 100.0f);
    }
    // Frame 0 passes true, frame 60 false, frame 120 true; HideStartScreen falls halfway between,
    // at frames 30, 90 and so on.
    if (frame % 60 == 0) cm.ShowScreenPlay((frame / 60) % 2 == 0);
    if (frame % 60 == 30) ui.HideStartScreen();
    ++frame;
    r.engine->RunFrames(1);
  }
}
BENCHMARK(BM_TemplateUiFrameCounting)->Unit(benchmark::kMicrosecond);

void BM_InputManagerUpdateOverUiRects(benchmark::State& state) {
  Rig r = MakeRig();
  auto* input = GameObject::Create("Input")->AddComponent<tpl::InputManager>();
  ui::Canvas* canvas = ui::CreateCanvas("Hud");
  for (int i = 0; i < 12; ++i) {
    ui::RectTransform* rt = ui::CreateUiObject("Rect", canvas->rectTransform());
    rt->sizeDelta = Vec2(80, 80);
    // Positions run from x = -400 to 370 in steps of 70, less than the width of 80, so neighbours
    // overlap by 10.
    rt->anchoredPosition = Vec2(-400 + i * 70.0f, 600);
    input->allUIRect.emplace_back(rt);
  }
  input->Init(r.core);
  r.core->InputManager = input;
  int frame = 0;
  for (auto _ : state) {
    // Press, drag across the screen, release, again: clicks test every rectangle.
    const int phase = frame++ % 20;
    Input::QueueMouseMove(Vec2(100.0f + phase * 10.0f, 300));
    // The button goes down at phase 0 and up at 15, so it is held for 15 frames of every 20. The
    // events are queued ahead of RunFrames so that this frame can read them.
    if (phase == 0) Input::QueueMouseButton(0, true);
    if (phase == 15) Input::QueueMouseButton(0, false);
    r.engine->RunFrames(1);
  }
}
BENCHMARK(BM_InputManagerUpdateOverUiRects)->Unit(benchmark::kMicrosecond);

}  // namespace

