// The race's camera manager: the main camera is its current camera, and its shake rides on top
// of the pose the camera brain gives the camera. K shakes the camera (play-testing).
#pragma once

#include "race/flow/race_component.h"
#include "template/services/camera_manager.h"

namespace race {

class RaceCameraManager : public tpl::BaseCameraManager {
  RACE_COMPONENT(RaceCameraManager)
 public:
  /// The developer key's shake: strong enough to see from the race's camera height.
  tpl::ShakeSettings DebugShake{60.0f, 45.0f, 0.6f, 0.0f};

  void Start() override;
  void Update() override;
  /// Hands the shake offset to the brain, which poses the camera after every LateUpdate.
  void LateUpdate() override;

 private:
  eng::Vec3 _applied{0};
};

}  // namespace race
