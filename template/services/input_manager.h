// The template's pointer input: the primary pointer (left button or the single touch) as
// clicks, quick clicks and drags, and whether a point lies in the playable area (outside the
// template's UI rectangles and the open admin panel).
#pragma once

#include "engine/core/application.h"
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"

#include <vector>

namespace eng::ui {
class RectTransform;
}

namespace tpl {

class CoreGameManager;

class InputManager : public eng::Behaviour {
  ENGINE_COMPONENT(InputManager)
 public:
  /// Screen areas that are not playable while their object is active.
  std::vector<eng::ObjectRef<eng::ui::RectTransform>> allUIRect;
  eng::ObjectRef<eng::ui::RectTransform> AdminPanelRect;
  /// Seconds within which a press and a release make a quick click.
  static constexpr float TimeMaxQuickClick = 1.0f;
  /// The platform the input answers for (a test can pretend to be a phone).
  eng::RuntimePlatform Platform = eng::Application::platform();

  void Init(CoreGameManager* game_) { _game = game_; }
  /// Each frame, before the game's updates.
  void DoUpdate();
  /// Each frame, after the game's updates: ends a drag whose pointer went away.
  void DoUpdateAfterAll();
  void OnStartNewGame() { _wasClickReleasedAfterStart = false; }

  // [SECTION] queries
  bool IsPlatformMobile() const {
    return Platform == eng::RuntimePlatform::Android || Platform == eng::RuntimePlatform::IPhonePlayer;
  }
  bool IsPlatformKeyboard() const { return !IsPlatformMobile(); }
  bool IsPlatformEditor() const { return Platform == eng::RuntimePlatform::LinuxEditor; }
  /// Drags feel the same on a phone's dense screen as with a mouse.
  float ScaleDrag() const { return IsPlatformMobile() ? 0.25f : 1.0f; }
  bool IsClickAndReleaseFast() const;
  bool IsNotDragging(float distMaxDragPixels) const;
  bool IsClickReleased() const;
  bool IsClickInPlayableArea();
  bool IsInPlayableArea();
  bool IsMouseLeft() const;
  /// Pointer position in screen pixels.
  eng::Vec3 PosClick() const;
  bool IsHeldOneButton() const { return _isHeldOneButton; }
  bool IsDragging() const { return _isDragging; }
  eng::Vec3 DragOffsetLastFrame() const { return _dragOffsetLastFrame; }
  eng::Vec3 DragOffsetTotal() const { return _dragOffsetTotal; }
  bool WasClickReleasedAfterStart() const { return _wasClickReleasedAfterStart; }
  long long FrameStopDragging() const { return _frameStopDragging; }

 private:
  bool IsClick();
  bool IsTwoTouches() const;
  void StopDragging();

  bool _isClicked = false;
  eng::ObjectRef<CoreGameManager> _game;
  float _timeSinceLastClickDown = 0;
  bool _isDragging = false;
  eng::Vec3 _posPreviousClick{0}, _posStartDrag{0};
  eng::Vec3 _dragOffsetLastFrame{0}, _dragOffsetTotal{0};
  long long _frameStopDragging = 0;
  bool _isHeldOneButton = false;
  bool _wasClickReleasedAfterStart = false;
};

}  // namespace tpl
