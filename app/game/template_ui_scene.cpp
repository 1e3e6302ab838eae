// "template-ui": the template's frame around a small stand-in game, so its interface can be
// seen at work: the start screen, the tutorial hint, the header with its count-ups, the end
// screen and the settings screen, all shown through the canvas animator. A tap scores; four
// taps finish the level. With TEMPLATE_UI_DEMO=1 the stand-in plays itself on a fixed timeline
// (for screenshots: start ~1 s, tutorial ~2 s, count-ups ~3.5 s, end ~6.5 s, settings ~9.5 s).
#include "app/game/scene_registry.h"
#include "engine/core/core.h"
#include "engine/render/render.h"
#include "engine/ui/ui.h"
#include "template/frame/base_game_manager.h"
#include "template/frame/core_game_manager.h"
#include "template/frame/template_setup.h"
#include "template/services/gamestat.h"
#include "template/services/input_manager.h"
#include "template/ui/base_ui_manager.h"
#include "template/ui/canvas_manager.h"
#include "template/ui/core_ui_manager.h"
#include "template/ui/template_canvas.h"

#include <cstdlib>
#include <cstring>

using namespace eng;
using tpl::EnumGamestatTypeStd;
using tpl::InfoGamestat;

namespace {

/// The stand-in's own screens: none; closing the end screen starts the next game.
class StandInUiManager final : public tpl::BaseUIManager {
  ENGINE_COMPONENT(StandInUiManager)
 public:
  void HideDeathScreen() override {
    if (tpl::CoreGameManager* game = Game()) game->OnNewGame();
  }
};

/// A game of taps: each tap scores 10 and 5 coins and fills a quarter of the level.
class StandInGame final : public tpl::BaseGameManager {
  ENGINE_COMPONENT(StandInGame)
 public:
  ObjectRef<StandInUiManager> ui;
  bool demo = false;

  tpl::BaseUIManager* GetUIManager() override { return ui.get(); }
  tpl::BaseCameraManager* GetCameraManager() override { return nullptr; }
  int GetNbMaxLevel() override { return 0; }
  void DoUpdate() override {}

  Routine ctrn_NewGame() override {
    co_await NextFrame{};
    canvas.uiManager->Reset();
    canvas.uiManager->ShowStartScreen();
  }

  // The frame updates the input before this and ends its drags after.
  void Update() override {
    tpl::CoreGameManager* core = tpl::CoreGameManager::Instance();
    if (!core || !core->hasGameLoaded() || !core->InputManager) return;
    tpl::InputManager& input = *core->InputManager;
    if (demo) Script();
    else if (input.WasClickReleasedAfterStart() && input.IsClickAndReleaseFast() && input.IsInPlayableArea()) Tap();
    canvas.uiManager->DoUpdate();
  }

  tpl::TemplateCanvas canvas;

 private:
  void Tap() {
    tpl::CoreGameManager* core = tpl::CoreGameManager::Instance();
    tpl::CoreUIManager& ui = *canvas.uiManager;
    tpl::CanvasManager& cm = *canvas.canvasManager;
    if (ui.IsShowingStartScreen() || ui.IsShowingDeathScreen() || cm.SettingsScreen->activeSelf()) return;
    if (cm.TutoObjectSpawned && cm.TutoObjectSpawned->activeSelf() && cm.CanvasAnimator()->GetBool(cm.kShowTuto)) {
      cm.HideTuto();
      return;
    }
    if (core->IsPaused()) return;
    InfoGamestat::AddToValueCurrent(EnumGamestatTypeStd::Score, 10);
    InfoGamestat::AddToValueCurrent(EnumGamestatTypeStd::SoftCurrency, 5);
    const float progress = InfoGamestat::GetValueCurrent(EnumGamestatTypeStd::LevelProgress) + 0.25f;
    InfoGamestat::SetNewValueCurrent(EnumGamestatTypeStd::LevelProgress, std::min(progress, 1.0f));
    if (progress >= 1.0f) {
      core->CompletedLevel(0);
      ui.ShowDeathScreen(true);
    }
  }

  // The self-playing timeline: what a player would press, at fixed times.
  void Script() {
    const float t = Time::time();
    auto at = [&](float when) { return t >= when && t - Time::deltaTime() < when; };
    tpl::CoreUIManager& ui = *canvas.uiManager;
    tpl::CanvasManager& cm = *canvas.canvasManager;
    if (at(1.5f)) ui.OnClickPlay_TitleScreen();
    for (float tap : {2.6f, 3.0f, 3.8f, 4.6f, 5.4f})
      if (at(tap)) Tap();
    if (at(7.6f)) ui.HideDeathScreen();
    if (at(8.8f)) ui.OnClickPlay_TitleScreen();
    if (at(9.2f)) cm.ShowSettings();
    if (at(10.0f)) cm.ClickSound();
  }
};

void BuildTemplateUiScene(Scene&) {
  auto& rs = Render::settings();
  rs.ambientLight = {0.5f, 0.52f, 0.6f, 1};
  GameObject* camGo = GameObject::Create("Main Camera");
  camGo->SetTag("MainCamera");
  auto* cam = camGo->AddComponent<Camera>();
  cam->backgroundColor = {0.55f, 0.78f, 0.95f, 1};
  camGo->transform().SetPosition({0, 6, -8});
  camGo->transform().SetEulerAngles({30, 0, 0});
  GameObject* sun = GameObject::Create("Sun");
  sun->transform().SetEulerAngles({50, -30, 0});
  sun->AddComponent<Light>()->intensity = 0.85f;
  // A strip of the course behind the interface.
  auto solid = [](const char* name, std::shared_ptr<Mesh> mesh, Color c, Vec3 pos, Vec3 scale) {
    GameObject* go = GameObject::Create(name);
    go->transform().SetPosition(pos);
    go->transform().SetLocalScale(scale);
    go->AddComponent<MeshRenderer>(std::move(mesh), Material::Lit(c));
  };
  solid("Grass", Meshes::Plane(60, 80), {0.45f, 0.75f, 0.35f, 1}, {0, 0, 20}, Vec3(1));
  solid("Track", Meshes::Box(), {0.86f, 0.74f, 0.56f, 1}, {0, 0.01f, 14}, {6, 0.04f, 40});
  solid("Sea", Meshes::Plane(60, 30), {0.15f, 0.55f, 0.85f, 1}, {0, 0.05f, 44}, Vec3(1));

  auto* uiGo = GameObject::Create("StandInUi");
  auto* ui = uiGo->AddComponent<StandInUiManager>();
  auto* game = GameObject::Create("StandInGame")->AddComponent<StandInGame>();
  game->ui = ui;
  const char* demo = std::getenv("TEMPLATE_UI_DEMO");
  game->demo = demo && std::strcmp(demo, "1") == 0;
  tpl::EventKitParts kit;
  kit.startSessionPinger = false;
  tpl::CoreGameManager* core = tpl::BuildTemplateFrame({.gameManagerSpecific = game, .eventKit = std::move(kit)});
  // The frame's start-up initialises both; its update drives the input.
  game->canvas = tpl::BuildTemplateCanvas();
  auto* input = GameObject::Create("InputManager")->AddComponent<tpl::InputManager>();
  input->allUIRect.emplace_back(game->canvas.canvasManager->SettingsButton->GetComponent<ui::RectTransform>());
  core->InputManager = input;
  core->UIManager = game->canvas.uiManager;
}

const GameSceneRegistration kTemplateUi("template-ui", &BuildTemplateUiScene);

}  // namespace
