// The two flying-text effects: EffectText2D floats a UI text over a world point (the score
// popping from a pickup), EffectText3D flies a world text up from a point, optionally facing the
// camera. Both run their curves over the run's stop time.
#pragma once

#include "engine/core/curve.h"
#include "template/services/special_effect.h"

namespace eng {
class WorldText;
namespace ui {
class Text;
}
}  // namespace eng

namespace tpl {

class EffectText2D : public SpecialEffect {
  ENGINE_COMPONENT(EffectText2D)
 public:
  eng::ObjectRef<eng::ui::Text> txtFlying;
  eng::AnimationCurve curveTxtAlpha = eng::AnimationCurve::Linear(0, 1, 1, 0);
  /// The world offset (0, fUpDown, 0) is scaled by one minus this curve.
  eng::AnimationCurve curveMoveUpDown = eng::AnimationCurve::Linear(0, 1, 1, 0);
  eng::AnimationCurve curveMoveLeftRight = eng::AnimationCurve::Linear(0, 0, 1, 0);
  eng::Vec3 offset{0, 0, 0};
  eng::AnimationCurve cScale = eng::AnimationCurve::Linear(0, 1, 1, 1);
  /// World units the text travels up over the run (negative: down).
  float fUpDown = 1.5f;

  /// Falls onto the point and bounces (22 pixels above it at the start).
  void SetupBouncesOnGround(const std::string& txtToShow, eng::Color colText);
  /// Rises from the point, following the character when asked.
  void SetupFlyFromSky(const std::string& txtToShow, eng::Color colText, bool isFollowChar_);
  bool DoUpdate() override;

 private:
  bool _isFollowChar = false;
};

class EffectText3D : public SpecialEffect {
  ENGINE_COMPONENT(EffectText3D)
 public:
  eng::ObjectRef<eng::WorldText> txt3DFlying;
  eng::AnimationCurve curveTxtAlpha = eng::AnimationCurve::Linear(0, 1, 1, 0);
  eng::AnimationCurve curveMoveUpDown = eng::AnimationCurve::Linear(0, 0, 1, 1);
  /// World units the text rises over the run.
  float factorUpDown = 1.5f;

  using SpecialEffect::Init;
  /// Remembers the text's font size.
  void Init() override;
  void SetupFly(const std::string& txtToShow_, bool isFollowChar_, eng::Color col_, eng::Vec3 offset_, bool isBillboard_);
  void SetFontSize(float fontSize_);
  bool DoUpdate() override;
  bool IsBillboard() const { return _isBillboard; }

 private:
  bool _isBillboard = false;
  eng::Color _colUpdate{1, 1, 1, 1};
  eng::Vec3 _offsetFixed{0, 0, 0};
  bool _isFollowChar = false;
  float _fontSizeInit = 1.0f;
};

/// The run's progress for the flying texts: time alive over the stop time (1 s when none).
float FlyingTextProgress(float timeAlive, float timeStop);

}  // namespace tpl
