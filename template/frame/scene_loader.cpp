/*
 * Runs the opening loading screen as one routine started from Start. The routine loads the scene
 * at build index 1 additively and makes it the active one, then follows the game's Loader (or a
 * timed fill when FakeLoad is set), fades the canvas group out and unloads the screen's own scene.
 * The gauge is shared out between the stages: 0.05 at the start, up to 0.5 for the scene load, and
 * up to 1 for the game's start-up.
 */
#include "template/frame/scene_loader.h"

#include "engine/core/application.h"
#include "engine/core/engine.h"
#include "engine/core/gameobject.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/platform/sdks.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "template/frame/core_game_manager.h"
#include "template/frame/loader.h"
#include "template/services/save_manager.h"

namespace tpl {

void SceneLoader::Start() {
  _instance = this;
  eng::Application::SetTargetFrameRate(60);
  if (!SaveManager::HasDoneFirstLoading()) SaveManager::SetHasDoneFirstLoading(true);
  if (!_hasDoneFirstSceneLoad) {
    _hasDoneFirstSceneLoad = true;
    eng::IFacebookSdk& facebook = eng::Sdks::Facebook();
    if (facebook.IsInitialized()) {
      facebook.ActivateApp();
    } else {
      // The SDK registry outlives the scene; the completion asks it again rather than keep a reference.
      facebook.Init([] { eng::Sdks::Facebook().ActivateApp(); });
    }
  }
  StartRoutine(LoadingRoutine());
}

// The instance is cleared only if it still points here, so a loader that started later keeps its
// registration.
void SceneLoader::OnDestroy() {
  _isLoadingScene = false;
  if (_instance.get() == this) _instance.reset();
}

void SceneLoader::Show() { if (canvasGrpLoading) canvasGrpLoading->gameObject().SetActive(true); }
void SceneLoader::Hide() { if (canvasGrpLoading) canvasGrpLoading->gameObject().SetActive(false); }

// Takes p as the gauge's fill fraction. The spinner turns only when this is called, so each
// waiting loop that should look alive has to call it every frame.
void SceneLoader::ShowProgress(float p) {
  if (imgLoadingRotate) imgLoadingRotate->transform().Rotate(eng::Vec3(0, 0, 4.0f * eng::Time::deltaTime()));
  if (imgLoadingGaugeFiller) imgLoadingGaugeFiller->fillAmount = p;
}

eng::Routine SceneLoader::LoadingRoutine() {
  _isLoadingScene = true;
  ShowProgress(0.05f);
  co_await eng::NextFrame{};

  eng::SceneManager& scenes = eng::Engine::Current().scenes();
  auto load = scenes.LoadSceneAsync(1, eng::LoadSceneMode::Additive);
  if (!load) {
    eng::Log::Error("[SceneLoader] there is no game scene at build index 1: the loading screen stays");
    co_return;
  }
  while (!load->isDone()) {
    // Maps the load's own 0 to 1 onto the first half of the gauge: a progress of 0.5 shows as
    // 0.275.
    ShowProgress(eng::Mathf::Lerp(0.05f, 0.5f, load->progress()));
    co_await eng::NextFrame{};
  }
  // What the game creates from now on belongs to its scene, not to this one about to unload.
  scenes.SetActiveScene(scenes.GetSceneByBuildIndex(1));

  if (FakeLoad) {
    for (float t = 0.0f; t < 1.0f;) {
      t += eng::Time::deltaTime();
      ShowProgress(eng::Mathf::Lerp(0.5f, 1.0f, t));
      co_await eng::NextFrame{};
    }
  } else {
    while (!Game) co_await eng::NextFrame{};
    // Game and its Loader are looked up again on each pass because either reference may empty
    // while the routine is suspended. A missing or idle Loader ends the wait, and a progress of
    // 0.5 shows as 0.75.
    for (;;) {
      Loader* loader = Game ? Game->Loader.get() : nullptr;
      if (!loader || !loader->IsLoading()) break;
      ShowProgress(eng::Mathf::Lerp(0.5f, 1.0f, loader->Progress()));
      co_await eng::NextFrame{};
    }
  }

  ShowProgress(1.0f);
  // Real time keeps the fade at its length whatever time scale the game has set by now.
  const double fadeStart = eng::Time::realtimeSinceStartup();
  for (;;) {
    const double elapsed = eng::Time::realtimeSinceStartup() - fadeStart;
    if (elapsed >= TimeFadeOut) break;
    if (canvasGrpLoading) canvasGrpLoading->alpha = curveFadeOut.Evaluate(static_cast<float>(elapsed / TimeFadeOut));
    co_await eng::NextFrame{};
  }
  // The loop leaves without evaluating the curve at its end, so the final alpha is set by hand.
  if (canvasGrpLoading) canvasGrpLoading->alpha = 0.0f;

  // Unloading our own scene ends this routine with its object; OnDestroy clears the flag.
  auto unload = scenes.UnloadSceneAsync(nameSceneLoader);
  if (!unload) {
    _isLoadingScene = false;
    co_return;
  }
  while (!unload->isDone()) co_await eng::NextFrame{};
  _isLoadingScene = false;
}

}  // namespace tpl
