/*
 * Combines mouse button 0 with the touch at index 0 to tell whether a press started, is held or
 * ended. The NonUi variants add a check that the pointer is not over UI. Nothing is stored between
 * calls, so callers must ask again in each frame.
 */
#include "race/actors/input_controller.h"

#include "engine/input/input.h"
#include "engine/ui/event_system.h"

namespace race::InputController {

namespace {
// The default b adds Began to whatever a is, so a caller asking about another phase must pass
// both, as TouchEnd does.
bool FirstTouchIs(eng::TouchPhase a, eng::TouchPhase b = eng::TouchPhase::Began) {
  if (eng::Input::touchCount() == 0) return false;
  eng::TouchPhase p = eng::Input::GetTouch(0).phase;
  return p == a || p == b;
}
}  // namespace

bool TouchStart() { return eng::Input::GetMouseButtonDown(0) || FirstTouchIs(eng::TouchPhase::Began); }

bool TouchDown() {
  if (eng::Input::GetMouseButton(0)) return true;
  if (eng::Input::touchCount() == 0) return false;
  eng::TouchPhase p = eng::Input::GetTouch(0).phase;
  return p != eng::TouchPhase::Ended && p != eng::TouchPhase::Canceled;
}

bool TouchEnd() {
  return eng::Input::GetMouseButtonUp(0) || FirstTouchIs(eng::TouchPhase::Ended, eng::TouchPhase::Canceled);
}

eng::Vec2 Position() {
  eng::Vec3 p = eng::Input::mousePosition();
  return {p.x, p.y};
}

// While there are touches the test goes by the first one's finger id; the call without an id
// serves the mouse.
bool OverUiElements() {
  if (eng::Input::touchCount() > 0)
    return eng::ui::EventSystem::IsPointerOverGameObject(eng::Input::GetTouch(0).fingerId);
  return eng::ui::EventSystem::IsPointerOverGameObject();
}

bool NonUiTouchStart() { return TouchStart() && !OverUiElements(); }
bool NonUiTouchDown() { return TouchDown() && !OverUiElements(); }
bool NonUiTouchEnd() { return TouchEnd() && !OverUiElements(); }

}  // namespace race::InputController
