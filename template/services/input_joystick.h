// An on-screen stick of the template: it shows up where the finger goes down (or stays at a
// fixed place), and the finger's offset from its centre, limited to its radius, is the input.
#pragma once

#include "engine/core/component.h"
#include "engine/core/curve.h"
#include "engine/core/math.h"
#include "engine/core/object.h"

#include <optional>

namespace eng::ui {
class CanvasGroup;
class RectTransform;
}  // namespace eng::ui

namespace tpl {

class VirtualJoystick : public eng::Behaviour {
  ENGINE_COMPONENT(VirtualJoystick)
 public:
  /// The finger marker stays at the centre and only turns towards the direction.
  bool IsCircularVisualizer = true;
  bool RotateVizualizer = false;
  /// The stick stays where it was built (and visible) instead of following the finger.
  bool FixePosition = true;
  bool NormalizeInputForce = false;
  bool UseCurve = false;
  eng::AnimationCurve _iunputCurve = eng::AnimationCurve::Linear(0, 0, 1, 1);
  eng::ObjectRef<eng::ui::RectTransform> _fingerVisualizer;

  /// The direction, 1 long at the stick's edge (normalised or curved as set).
  eng::Vec2 InputDirection() const;
  bool IsVisible() const;
  void Show();
  void Hide();
  void Reset();

  void Awake() override;
  void Update() override;

 private:
  std::optional<eng::Vec2> InputPosition() const;
  eng::Vec2 _anchoredPosition{0};
  eng::ObjectRef<eng::ui::RectTransform> _rect;
  eng::ObjectRef<eng::ui::CanvasGroup> _group;
  eng::Vec2 _inputDirection{0};
  float _radius = 0;
  bool _clickedOnJoystick = false;
};

}  // namespace tpl
