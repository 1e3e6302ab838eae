// Drawing the UI: canvases after the 3D scene (Render hook order 500) through a small GL backend.
// Nothing GL runs unless a GL context exists, so headless runs and tests never touch GL.
#pragma once

#include "engine/core/engine.h"

namespace eng::ui {

/// The per-engine UI renderer.
class UiRenderer final : public EngineService {
 public:
  UiRenderer();
  ~UiRenderer() override;

  /// Installs the UI's frame hooks (event processing, drawing, the developer overlay) on the
  /// current engine. Canvases do this on their own; the app may call it early.
  static void Install();

  /// Tells the UI whether a GL context is current (the window backend calls this). Without a
  /// call, a non-headless engine asks SDL for a current context.
  static void SetGlAvailable(bool available);
  static bool GlAvailable();

  /// Draws every canvas now (the Render hook calls this).
  void Draw();
  /// Number of frames the backend has drawn (for checks of the wiring).
  long long framesDrawn() const { return framesDrawn_; }

 private:
  void* backend_ = nullptr;
  long long framesDrawn_ = 0;
};

}  // namespace eng::ui
