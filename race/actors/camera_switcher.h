// Moves the view between the virtual cameras of the start, the race, the end and the result,
// each switch with its own blend.
#pragma once

#include "race/flow/race_component.h"
#include "race/flow/scene_singleton.h"
#include "engine/render/virtual_camera.h"

#include <vector>

namespace race {

/// Scene singleton over the six virtual cameras and the brain that blends between them.
class CameraSwitcher : public SceneSingleton<CameraSwitcher> {
  RACE_COMPONENT(CameraSwitcher)
 public:
  eng::ObjectRef<eng::VirtualCamera> StartCamera;
  eng::ObjectRef<eng::VirtualCamera> PlayingCamera;
  eng::ObjectRef<eng::VirtualCamera> EndLevelCamera;
  eng::ObjectRef<eng::VirtualCamera> WinCamera;
  eng::ObjectRef<eng::VirtualCamera> HalfWinCamera;
  eng::ObjectRef<eng::VirtualCamera> LoseCamera;
  /// The blending controller on the real camera.
  eng::ObjectRef<eng::CameraBrain> Brain;

  /// Lists the cameras, shows the start camera and listens to OnReset, OnPlay and OnResult.
  void Awake() override;
  /// The human crossed the winning line.
  void SwitchToEndLevelCamera();
  /// The winner reached the spot behind the doors.
  void DoFullWinCamera();

  /// The camera with priority 1, or nullptr.
  eng::VirtualCamera* currentCamera() const;
  /// The blend set with the last switch.
  const eng::CameraBlendDefinition& lastBlend() const { return _lastBlend; }
  /// Switches made since the scene started (tools and tests).
  int switches() const { return _switches; }

 private:
  void SwitchTo(eng::VirtualCamera* camera, eng::CameraBlendStyle style, float seconds);
  void OnReset();
  void OnPlay();
  void OnResult(bool didWin);

  std::vector<eng::ObjectRef<eng::VirtualCamera>> _cameraList;
  eng::CameraBlendDefinition _lastBlend;
  int _switches = 0;
};

}  // namespace race
