// Animates one number of its own object (a position or rotation axis, a uniform scale, a UI
// offset, a light's intensity, a colour's alpha) between two values along a curve: forwards or
// backwards, once or in a loop, driven by time or by the main camera's heading.
#pragma once

#include "engine/core/component.h"
#include "engine/core/curve.h"
#include "engine/core/math.h"
#include "engine/core/object.h"

namespace eng {
class Light;
class MeshRenderer;
namespace ui {
class Graphic;
class RectTransform;
}  // namespace ui
}  // namespace eng

namespace tpl {

class GenericFloatParamModifier : public eng::Behaviour {
  ENGINE_COMPONENT(GenericFloatParamModifier)
 public:
  /// The property animated; the numbers are those stored in scene data.
  enum class ValueToModify {
    None = 0,
    RectTransformRotZ = 1,
    PositionY = 2,
    PositionX = 3,
    PositionZ = 4,
    RtsfmLocalX = 5,
    RtsfmLocalY = 6,
    RectTransformRotY = 7,
    RectTransformRotX = 8,
    ScaleUniform = 9,
    LightIntensity = 10,
    TintColorAlpha = 11,
    GraphicColorAlpha = 12,
    RotLocalY = 13,
  };
  /// What moves the animation along.
  enum class EnumAnimFloat { Time = 0, CameraAngleY = 1 };
  enum class ParamAnimState { None = 0, PlayForward = 1, Stopped = 2, PlayBackward = 3 };

  /// Plays from `minValue` towards `maxValue`, starting at `timeOffset`; nothing when already
  /// playing forwards.
  void Play();
  /// Plays from `maxValue` back to `minValue`; nothing when already playing backwards.
  void PlayBackward();

  void Start() override;
  void Update() override;

  /// The value set for an animation fraction f (the curve read at f, mapped onto min..max).
  float ValueAt(float fraction) const;
  /// The name of a property, or its number when it has none.
  static const char* ValueToModifyName(ValueToModify v);

  ValueToModify valueToModify = ValueToModify::None;
  EnumAnimFloat animWith = EnumAnimFloat::Time;
  bool autoPlayOnStart = false;
  /// Time-driven animation wraps around instead of stopping at its end.
  bool isLoop = false;
  /// Duration in seconds.
  float timeTotal = 1.0f;
  /// Where a forward play starts, in seconds.
  float timeOffset = 0.0f;
  float minValue = 0.0f;
  float maxValue = 1.0f;
  /// The blend from min (0) to max (1) over the animation fraction.
  eng::AnimationCurve curveToUse = eng::AnimationCurve::Linear(0, 0, 1, 1);
  ParamAnimState currentState = ParamAnimState::None;
  /// Seconds since the play started, in scaled time.
  float timeSinceStartAnim = 0.0f;
  float factorAnim = 0.0f;
  eng::ObjectRef<eng::ui::RectTransform> rtsfm;
  eng::Vec2 rtsfmInitAnchor{0.0f, 0.0f};
  eng::Color colorInit{1.0f};
  eng::ObjectRef<eng::Light> _light;
  eng::ObjectRef<eng::MeshRenderer> _meshRenderer;
  eng::ObjectRef<eng::ui::Graphic> _graphic;

 private:
  void SetValueForFraction(float fraction);
  void SetValue(float v);
  /// The fraction of this frame, false when there is none (no main camera to follow).
  bool ComputeFraction(float& fraction);
  /// Warns once per component, so a badly set object does not flood the log every frame.
  void WarnOnce(const char* what);
  bool warned_ = false;
};

}  // namespace tpl
