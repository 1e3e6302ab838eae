/*
 * Turns a screen position into a steering vector and moves the ring and knob to match. SetPosition
 * has to be called in each frame the finger is held: it marks the frame as used, and LateUpdate
 * hides the joystick after a frame without that mark. Ring and knob are tracked in canvas units
 * even when neither is drawn.
 */
#include "race/actors/joystick_visual.h"

#include "engine/core/screen.h"
#include "engine/ui/canvas.h"

#include <algorithm>

namespace race {

RACE_COMPONENT_DEFINE(JoystickVisual)

void JoystickVisual::Start() {
  _screenCentre = eng::Vec2(eng::Screen::width() * 0.5f, eng::Screen::height() * 0.5f);
  // On a screen canvas the ring moves in canvas units: the screen divided by the canvas scale.
  if (auto* canvas = GetComponentInParent<eng::ui::Canvas>(); canvas && canvas->scaleFactor() > 0.0f)
    CanvasSize = eng::Vec2(static_cast<float>(eng::Screen::width()), static_cast<float>(eng::Screen::height())) /
                 canvas->scaleFactor();
  // At least 1, because SetPosition divides by it.
  _radius = std::max(CircleWidth * 0.5f, 1.0f);
  // _currentlyShowing starts true, so this call really deactivates both objects.
  SwitchOff();
}

eng::Vec2 JoystickVisual::PositionAsPercentage(eng::Vec2 p) const {
  const float w = static_cast<float>(std::max(eng::Screen::width(), 1));
  const float h = static_cast<float>(std::max(eng::Screen::height(), 1));
  return {p.x / w, p.y / h};
}

eng::Vec2 JoystickVisual::ScreenPositionToCanvasPosition(eng::Vec2 p) const {
  eng::Vec2 pc = PositionAsPercentage(p);
  // On a canvas 1080 wide, a touch at three quarters of the screen gives (0.75 - 0.5) * 1080 =
  // 270.
  return {(pc.x - 0.5f) * CanvasSize.x, (pc.y - 0.5f) * CanvasSize.y};
}

eng::Vec2 JoystickVisual::SetPosition(eng::Vec2 position, bool firstContact) {
  _usedThisFrame = true;
  _knob = ScreenPositionToCanvasPosition(position);
  if (firstContact) {
    _ring = _knob;
    if (_visible && !_currentlyShowing) Show(true);
  } else if (glm::length(_knob - _ring) > _radius) {
    // The ring is dragged after the finger until the knob sits on its rim. With radius 150 and the
    // knob 200 to the right, the ring moves 50 right and the result is (1, 0).
    _ring = _knob - eng::Normalized(_knob - _ring) * _radius;
  }
  if (Circle) Circle->transform().SetLocalPosition(eng::Vec3(_ring, 0.0f));
  if (Stick) Stick->transform().SetLocalPosition(eng::Vec3(_knob, 0.0f));
  return (_knob - _ring) / _radius;
}

void JoystickVisual::LateUpdate() {
  if (!_usedThisFrame) SwitchOff();
  _usedThisFrame = false;
}

void JoystickVisual::Show(bool on) {
  _currentlyShowing = on;
  if (Circle) Circle->SetActive(on);
  if (Stick) Stick->SetActive(on);
}

void JoystickVisual::SwitchOff() {
  if (_currentlyShowing) Show(false);
}

void JoystickVisual::SetVisibility(bool flag) {
  _visible = flag;
  if (!flag) SwitchOff();
}

}  // namespace race
