/*
 * Ties the race to a camera and applies the shake to it. Start picks the camera and connects the
 * frame's game manager, Update starts a test shake on K, and LateUpdate passes on the current
 * offset, either through the camera's brain or directly to its transform.
 */
#include "race/flow/race_camera_manager.h"

#include "engine/core/log.h"
#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "engine/render/virtual_camera.h"
#include "template/frame/core_game_manager.h"
#include "template/services/options.h"

namespace race {

RACE_COMPONENT_DEFINE(RaceCameraManager)

void RaceCameraManager::Start() {
  // A camera assigned before Start is kept.
  if (!CamCurrent) CamCurrent = eng::Camera::main();
  tpl::CoreGameManager* frame = tpl::CoreGameManager::Instance();
  Init(frame ? frame->GameManagerSpecific.get() : nullptr);
  Reset();
}

void RaceCameraManager::Update() {
  if (!eng::Input::GetKeyDown(eng::KeyCode::K)) return;
  const tpl::Options* options = _gameCore ? _gameCore->GameOptions() : nullptr;
  // The key is ignored in release builds; when no options are found it still works.
  if (options && options->isRelease) return;
  eng::Log::Info("[RaceCameraManager] developer shake");
  StartShake(DebugShake);
}

void RaceCameraManager::LateUpdate() {
  eng::Camera* cam = CamCurrent.get();
  if (!cam) return;
  if (auto* brain = cam->GetComponent<eng::CameraBrain>()) {
    brain->poseOffset = offsetShake();
  } else {
    // Nothing else places this camera: the offset goes straight onto it, undone next frame.
    cam->transform().SetPosition(cam->transform().position() - cam->transform().rotation() * _applied +
                                 cam->transform().rotation() * offsetShake());
    // Remembered so the next frame can subtract it. Otherwise offsets would pile up: 0.2 followed
    // by 0.1 would leave the camera 0.3 away instead of 0.1.
    _applied = offsetShake();
  }
}

}  // namespace race
