/*
 * Tracks one pointer through press, drag and release as a small state machine driven twice per
 * frame. DoUpdate starts a drag on a press in the playable area and then measures its movement;
 * DoUpdateAfterAll ends it. Code running between the two calls can therefore still read the drag's
 * offsets in the frame of the release. The queries combine this state with the live input.
 */
#include "template/services/input_manager.h"

#include "engine/core/gameobject.h"
#include "engine/core/screen.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/ui/geometry.h"
#include "engine/ui/rect_transform.h"
#include "template/frame/core_game_manager.h"
#include "template/services/save_manager.h"
#include "template/ui/core_ui_manager.h"

namespace tpl {

using eng::Input::GetMouseButton;
using eng::Input::GetMouseButtonDown;
using eng::Input::GetMouseButtonUp;

bool InputManager::IsTwoTouches() const { return eng::Input::touchCount() == 2; }

// Not a plain query: a press also restarts the quick-click timer, and two touches never count as a
// click.
bool InputManager::IsClick() {
  if (IsTwoTouches()) {
    _isClicked = false;
    return false;
  }
  _isClicked = GetMouseButtonDown(0);
  if (_isClicked) _timeSinceLastClickDown = 0;
  return _isClicked;
}

bool InputManager::IsClickAndReleaseFast() const {
  if (IsTwoTouches() || _timeSinceLastClickDown > TimeMaxQuickClick) return false;
  return GetMouseButtonUp(0);
}

bool InputManager::IsNotDragging(float distMaxDragPixels) const {
  // A drag with a total offset of (6, 8) has moved 10 pixels, so it still passes a limit of 12.
  return !_isDragging || eng::Magnitude(_dragOffsetTotal) < distMaxDragPixels;
}

bool InputManager::IsClickReleased() const { return GetMouseButtonUp(0); }

// IsClick goes first, so a press over the UI restarts the quick-click timer as well.
bool InputManager::IsClickInPlayableArea() { return IsClick() && IsInPlayableArea(); }

bool InputManager::IsInPlayableArea() {
  const eng::Vec3 p3 = PosClick();
  const eng::Vec2 p(p3.x, p3.y);
  for (auto& ref : allUIRect) {
    eng::ui::RectTransform* rect = ref.get();
    if (!rect || !rect->gameObject().activeInHierarchy()) continue;
    eng::ui::LayoutChain(*rect);
    if (eng::ui::RectTransformUtility::RectangleContainsScreenPoint(*rect, p)) return false;
  }
  // Falls back to the global instance when Init was given no game.
  CoreGameManager* game = _game ? _game.get() : CoreGameManager::Instance();
  CoreUIManager* ui = game ? game->UIManager.get() : nullptr;
  if (ui && ui->IsAdminPanelOpen() && AdminPanelRect) {
    eng::ui::LayoutChain(*AdminPanelRect);
    if (eng::ui::RectTransformUtility::RectangleContainsScreenPoint(*AdminPanelRect, p)) return false;
  }
  // Passing every area test also records the first interaction in the save manager, so asking has
  // a lasting effect.
  if (game && game->SaveManager && !game->SaveManager->HasDoneFirstInteraction())
    game->SaveManager->SetHasDoneFirstInteraction(true);
  return true;
}

bool InputManager::IsMouseLeft() const { return PosClick().x < static_cast<float>(eng::Screen::width()) * 0.5f; }

eng::Vec3 InputManager::PosClick() const { return eng::Input::mousePosition(); }

void InputManager::DoUpdate() {
  const float dt = eng::Time::deltaTime();
  _isHeldOneButton = GetMouseButton(0);
  if (IsPlatformMobile() && eng::Input::touchCount() != 1) _isHeldOneButton = false;
  if (!_wasClickReleasedAfterStart && GetMouseButtonUp(0)) _wasClickReleasedAfterStart = true;

  if (!_isDragging) {
    if ((!IsPlatformMobile() || eng::Input::touchCount() == 1) && IsClickInPlayableArea()) {
      _isDragging = true;
      // Both positions start at the press, so the next frame's offset is measured from there.
      _posPreviousClick = _posStartDrag = PosClick();
    }
    _timeSinceLastClickDown += dt;
    return;
  }
  const eng::Vec3 p = PosClick();
  const eng::Vec3 q = _posPreviousClick;
  // Screen movement laid on the ground plane (x on x, y on z), against the finger.
  _dragOffsetLastFrame = eng::Vec3((q.x - p.x) * dt, 0.0f, (q.y - p.y) * dt);
  // Measured from the start of the drag, in pixels and without the time factor. The per-frame
  // offset has it: moving from x 100 to 110 in 0.02 s gives -0.2.
  _dragOffsetTotal = p - _posStartDrag;
  _posPreviousClick = p;
  _timeSinceLastClickDown += dt;
}

void InputManager::DoUpdateAfterAll() {
  if (!_isDragging) return;
  // On a phone a second finger ends the drag too, not just lifting the first.
  const bool stop = IsPlatformMobile() ? eng::Input::touchCount() != 1 : GetMouseButtonUp(0);
  if (stop) StopDragging();
}

void InputManager::StopDragging() {
  _isDragging = false;
  _dragOffsetLastFrame = eng::Vec3(0);
  _dragOffsetTotal = eng::Vec3(0);
  _frameStopDragging = eng::Time::frameCount();
}

}  // namespace tpl
