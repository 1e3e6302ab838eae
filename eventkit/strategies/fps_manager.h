// The game's frame-rate counter: the average of the last 19 frames, told every frame once
// 20 frames have been seen. Its notification feeds the on-screen read-out and the kit's
// critical-frame-rate watcher.
#pragma once

#include "engine/core/component.h"
#include "engine/core/event.h"

#include <vector>

namespace eventkit {

/// What the frame-rate watchers ask of the counter.
class FpsManager {
 public:
  virtual ~FpsManager() = default;
  /// Raised with the averaged frames per second.
  virtual eng::Event<int>& FpsEvent() = 0;
  /// Starts counting from the next frame.
  virtual void Init() = 0;
  /// The last average (0 before the first).
  virtual int GetFps() const = 0;
};

class FpsManagerBehavior : public eng::Behaviour, public FpsManager {
  ENGINE_COMPONENT(FpsManagerBehavior)
 public:
  static constexpr int NbFrameToComputeFps = 20;

  eng::Event<int>& FpsEvent() override { return _fpsEvent; }
  void Init() override;
  int GetFps() const override { return _currentFps; }
  bool isInit() const { return _init; }

  void Update() override;
  /// One frame of `deltaTime` scaled seconds (what Update does with the frame's duration).
  void AddFrame(float deltaTime);

 private:
  eng::Event<int> _fpsEvent;
  bool _init = false;
  std::vector<float> _lastPeriodFramerate;  // oldest first
  int _currentFps = 0;
};

}  // namespace eventkit
