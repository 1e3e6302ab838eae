// The on-screen frame-rate read-out: the averaged frames per second, coloured by how close it is
// to the target frame rate.
#pragma once

#include "engine/core/component.h"
#include "engine/core/curve.h"
#include "engine/core/event.h"
#include "engine/ui/text.h"
#include "eventkit/strategies/fps_manager.h"

#include <string>

namespace Core {

class FPSCounter : public eng::Behaviour {
  ENGINE_COMPONENT(FPSCounter)
 public:
  /// Colour at fps / target (0 = none of the target, 1 = all of it).
  eng::Gradient gradientFramerate;
  eng::ObjectRef<eng::ui::Text> txt;
  /// The frame-rate manager listened to; the scene's first one when not set.
  eng::ObjectRef<eventkit::FpsManagerBehavior> fpsManager;

  /// Hides the read-out (the counter's object; it starts listening when first shown).
  void Init();
  void OnFpsUpdated(int fps);
  void ToggleFrameRate();
  /// Shows or hides the read-out.
  void SetShown(bool shown);
  bool isShown() const;

  /// Text and gradient position of a frame rate ("07", 0.25 of a 28 target).
  static std::string FormatFps(int fps);
  static float GradientPosition(int fps, int targetFrameRate);

  void Start() override;
  void OnDestroy() override;

 private:
  eng::GameObject* ReadOut() const;
  eng::ObjectRef<eventkit::FpsManagerBehavior> _listened;
  eng::SubscriptionId _subscription = 0;
};

}  // namespace Core
