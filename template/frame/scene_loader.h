// The first scene's loading screen: it loads the game scene on top of itself, follows the
// frame's start-up through its Loader, fades out over 0.33 s of real time and unloads its own
// scene.
#pragma once

#include "engine/core/component.h"
#include "engine/core/curve.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"

namespace eng {
class Camera;
namespace ui {
class CanvasGroup;
class Image;
}  // namespace ui
}  // namespace eng

namespace tpl {

class CoreGameManager;

class SceneLoader : public eng::Behaviour {
  ENGINE_COMPONENT(SceneLoader)
 public:
  static constexpr float TimeFadeOut = 0.33f;
  static constexpr const char* nameSceneLoader = "Loader";

  /// The running scene loader; nullptr once its scene has gone.
  static SceneLoader* Instance() { return _instance.get(); }

  eng::ObjectRef<eng::ui::Image> imgLoadingRotate;
  eng::ObjectRef<eng::ui::Image> imgLoadingGaugeFiller;
  eng::ObjectRef<eng::ui::CanvasGroup> canvasGrpLoading;
  eng::ObjectRef<eng::Camera> cam;
  /// Alpha of the loading screen over the fade, on [0, 1].
  eng::AnimationCurve curveFadeOut = eng::AnimationCurve::Linear(0, 1, 1, 0);
  /// A one-second simulated fill instead of following the frame.
  bool FakeLoad = false;
  /// Set by the game scene's root when it starts.
  eng::ObjectRef<CoreGameManager> Game;

  /// From the start of the loading until its own scene has unloaded.
  bool IsLoadingScene() const { return _isLoadingScene; }
  void Show();
  void Hide();

  void Start() override;
  void OnDestroy() override;

  /// The outside SDKs are set up once per run (a reload does not repeat it).
  static inline bool _hasDoneFirstSceneLoad = false;

 private:
  eng::Routine LoadingRoutine();
  void ShowProgress(float p);
  static inline eng::ObjectRef<SceneLoader> _instance;
  bool _isLoadingScene = false;
};

}  // namespace tpl
