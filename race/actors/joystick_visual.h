// The floating joystick: a ring under the finger, a knob that follows it, and the direction
// (length at most 1) the human steers by. It steers even when it is not drawn.
#pragma once

#include "race/flow/scene_singleton.h"

namespace race {

/// Scene singleton on a UI canvas.
class JoystickVisual : public SceneSingleton<JoystickVisual> {
  RACE_COMPONENT(JoystickVisual)
 public:
  /// The ring and the knob (UI objects whose local position is in canvas units from the centre).
  eng::ObjectRef<eng::GameObject> Circle;
  eng::ObjectRef<eng::GameObject> Stick;
  /// Canvas size in canvas units (taken from the enclosing screen canvas when it starts) and
  /// the ring's width.
  eng::Vec2 CanvasSize{1080.0f, 1920.0f};
  float CircleWidth = 300.0f;
  /// Whether the joystick may be drawn at all.
  bool _visible = true;

  void Start() override;
  void LateUpdate() override;

  /// Feeds the held touch; returns (knob - ring) / radius (x right, y up the screen).
  eng::Vec2 SetPosition(eng::Vec2 position, bool firstContact);
  eng::Vec2 ScreenPositionToCanvasPosition(eng::Vec2 position) const;
  eng::Vec2 PositionAsPercentage(eng::Vec2 position) const;
  void SetVisibility(bool flag);
  void SwitchOff();
  bool currentlyShowing() const { return _currentlyShowing; }
  eng::Vec2 ringCentre() const { return _ring; }

 private:
  void Show(bool on);

  eng::Vec2 _screenCentre{0};
  float _radius = 150.0f;
  bool _currentlyShowing = true;
  bool _usedThisFrame = false;
  eng::Vec2 _ring{0}, _knob{0};
};

}  // namespace race
