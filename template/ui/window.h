// The kit's window: a piece of UI that tweens itself in when it starts and out before it goes.
#pragma once

#include "engine/core/component.h"
#include "engine/core/gameobject.h"
#include "engine/core/object.h"
#include "engine/core/transform.h"

namespace tpl {

/// Base of the kit's pop-up windows (the simulated ad, the admin screen). A derived window
/// decides how it appears and goes; the base keeps the order of the calls.
class Window : public eng::Behaviour {
 public:
  /// Where the window hangs in the UI (assigned when built).
  eng::ObjectRef<eng::Transform> parent;
  /// A tween of the window is running; derived windows refuse a second one meanwhile.
  bool tweenPlaying = false;

  void Awake() override { SetReferences(); }
  void Start() override {
    SetWindow();
    TweenWindowOut();
  }

  /// Finds the window's parts once it exists.
  virtual void SetReferences() {}
  /// Binds the window's buttons; a finished tween ends here.
  virtual void SetListeners() { tweenPlaying = false; }
  virtual void CancelListeners() = 0;
  /// Fills the window with what it shows.
  virtual void SetWindow() = 0;
  /// Brings the window onto the screen.
  virtual void TweenWindowOut() = 0;
  /// Takes the window off the screen; the buttons stop answering first.
  virtual void TweenWindowIn() { CancelListeners(); }
  /// Removes the window's object at the end of the frame.
  virtual void DestroyWindow() { eng::Destroy(&gameObject()); }
};

}  // namespace tpl
