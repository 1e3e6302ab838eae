/*
 * Turns the pointer into a stick direction, polled once per frame. Awake notes where the stick was
 * built, and Reset measures its radius from its width. From then on Update follows the press: the
 * first frame places and shows the stick, later frames store the clamped offset, and the release
 * hides and clears it. InputDirection only reads that stored offset, so what callers get is as
 * fresh as the last Update.
 */
#include "template/services/input_joystick.h"

#include "engine/core/gameobject.h"
#include "engine/input/input.h"
#include "engine/ui/canvas.h"
#include "engine/ui/geometry.h"
#include "engine/ui/rect_transform.h"

#include <cmath>

namespace tpl {

void VirtualJoystick::Awake() {
  _rect = GetComponent<eng::ui::RectTransform>();
  // Noted before Reset runs, because Reset writes this position back to a fixed stick.
  if (_rect) _anchoredPosition = _rect->anchoredPosition;
  _group = GetComponent<eng::ui::CanvasGroup>();
  Reset();
}

void VirtualJoystick::Reset() {
  Hide();
  if (eng::ui::RectTransform* rect = _rect.get()) {
    _radius = rect->size().x * 0.5f;
    if (FixePosition) rect->anchoredPosition = _anchoredPosition;
  }
  _clickedOnJoystick = false;
  _inputDirection = eng::Vec2(0);
  if (eng::ui::RectTransform* finger = _fingerVisualizer.get()) finger->anchoredPosition = eng::Vec2(0);
}

void VirtualJoystick::Hide() {
  if (FixePosition) return;
  if (_group) _group->alpha = 0;
}

void VirtualJoystick::Show() {
  if (!IsVisible()) Reset();
  if (_group) _group->alpha = 1;
}

bool VirtualJoystick::IsVisible() const {
  // Without a canvas group the stick counts as opaque, so only its active flag decides.
  const float alpha = _group ? _group->alpha : 1.0f;
  return alpha > 0 && gameObject().activeSelf();
}

std::optional<eng::Vec2> VirtualJoystick::InputPosition() const {
  if (eng::Input::GetMouseButton(0)) {
    const eng::Vec3 p = eng::Input::mousePosition();
    return eng::Vec2(p.x, p.y);
  }
  if (eng::Input::touchCount() > 0) return eng::Input::GetTouch(0).position;
  return std::nullopt;
}

void VirtualJoystick::Update() {
  eng::ui::RectTransform* rect = _rect.get();
  if (!rect) return;
  const std::optional<eng::Vec2> input = InputPosition();
  if (!input) {
    if (_clickedOnJoystick) {
      Hide();
      Reset();
    }
    return;
  }
  eng::ui::LayoutChain(*rect);
  if (!_clickedOnJoystick) {
    if (!FixePosition) {
      // Move the centre under the finger: the offset in the parent's units shifts the position.
      eng::Vec2 local;
      if (eng::ui::RectTransformUtility::ScreenPointToLocalPointInRectangle(*rect, *input, nullptr, local)) {
        const eng::Vec3 s = rect->transform().localScale();
        rect->anchoredPosition += eng::Vec2(local.x * s.x, local.y * s.y);
        eng::ui::LayoutChain(*rect);
      }
    }
    // Shown first: showing a hidden stick resets it, which would forget the touch.
    Show();
    _clickedOnJoystick = true;
  }
  eng::Vec2 local(0);
  eng::ui::RectTransformUtility::ScreenPointToLocalPointInRectangle(*rect, *input, nullptr, local);
  const float length = std::sqrt(local.x * local.x + local.y * local.y);
  // Only offsets beyond the edge are shortened, keeping their direction: with radius 50, (60, 80)
  // is 100 long and becomes (30, 40).
  if (length > _radius && length > 0) local *= _radius / length;
  _inputDirection = local;
  if (eng::ui::RectTransform* finger = _fingerVisualizer.get()) {
    finger->anchoredPosition = IsCircularVisualizer ? eng::Vec2(0) : _inputDirection;
    if ((RotateVizualizer || IsCircularVisualizer) && length > 0) {
      // Up axis along the direction: the angle from +y, counter-clockwise.
      const float degrees = std::atan2(-_inputDirection.x, _inputDirection.y) * 57.2957795f;
      finger->transform().SetLocalEulerAngles(eng::Vec3(0, 0, degrees));
    }
  }
}

eng::Vec2 VirtualJoystick::InputDirection() const {
  // The radius stays 0 until Reset has measured a rect, and dividing by it must be avoided.
  if (_radius <= 0) return eng::Vec2(0);
  eng::Vec2 d = _inputDirection / _radius;
  const float length = std::sqrt(d.x * d.x + d.y * d.y);
  if (NormalizeInputForce && length > 0) d /= length;
  // The curve scales the vector by its value at the current length: (0.3, 0.4) is 0.5 long, and
  // the default line makes it (0.15, 0.2). After normalising, the curve is read at 1.
  if (UseCurve) d *= _iunputCurve.Evaluate(std::sqrt(d.x * d.x + d.y * d.y));
  return d;
}

}  // namespace tpl
