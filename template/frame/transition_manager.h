// Timed visual changes (alpha, colour, text colour and alpha, vertical move and scale) shaped by
// an animation curve, each one routine on the transition manager. Delays and clocks are scaled
// game time: a time scale of 0 freezes them.
#pragma once

#include "engine/core/component.h"
#include "engine/core/curve.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"

namespace eng {
class SpriteRenderer;
class Transform;
class WorldText;
namespace ui {
class Image;
class Text;
}  // namespace ui
}  // namespace eng

namespace tpl {

class BaseSprite;
class CoreGameManager;

class TransitionManager : public eng::Behaviour {
  ENGINE_COMPONENT(TransitionManager)
 public:
  /// The manager the transitions run on, or nullptr before Init.
  static TransitionManager* Instance() { return _instance.get(); }
  void Init(CoreGameManager* game);
  /// Stops every transition running on the manager.
  void Reset();

  // Each returns the started routine (empty, with an error line, without a manager or target).
  static eng::RoutineHandle ChangeAlpha(BaseSprite* sprite, float alphaStart, float alphaEnd, float delaySecs,
                                        float durationSecs, const eng::AnimationCurve& curveToUse);
  static eng::RoutineHandle ChangeColor(eng::SpriteRenderer* sprite, eng::Color colStart, eng::Color colorEnd,
                                        float delaySecs, float durationSecs, const eng::AnimationCurve& curveToUse);
  static eng::RoutineHandle ChangeTextColor(eng::ui::Text* text, eng::Color colStart, eng::Color colorEnd,
                                            float delaySecs, float durationSecs, const eng::AnimationCurve& curveToUse);
  static eng::RoutineHandle ChangeTextColor(eng::WorldText* text, eng::Color colStart, eng::Color colorEnd,
                                            float delaySecs, float durationSecs, const eng::AnimationCurve& curveToUse);
  /// One text-alpha transition at a time (both forms share it): a new one stops the running one.
  static eng::RoutineHandle ChangeTextAlpha(eng::ui::Text* text, float delaySecs, float durationSecs,
                                            const eng::AnimationCurve& curveToUse);
  static eng::RoutineHandle ChangeTextAlpha(eng::WorldText* text, float delaySecs, float durationSecs,
                                            const eng::AnimationCurve& curveToUse);
  /// Moves up by factorMove × curve from where it stands after the delay; a delay of 0 starts
  /// in the calling frame. Ends with the last value within the duration.
  static eng::RoutineHandle MoveY(eng::Transform* tsfm, float delaySecs, float durationSecs, float factorMove,
                                  const eng::AnimationCurve& curveToUse);
  /// Grows the vertical scale by factorScale × curve.
  static eng::RoutineHandle ChangeScale(eng::Transform* tsfm, float delaySecs, float durationSecs, float factorScale,
                                        const eng::AnimationCurve& curveToUse);
  /// The image-alpha routine itself, for the caller to run: the image's colour (at full alpha)
  /// times the curve, on all four channels, from before the delay.
  static eng::Routine crtn_setImageAlpha(eng::ui::Image* img, float delaySecs, float durationSecs,
                                         eng::AnimationCurve curveToUse);

  void OnDestroy() override;

  /// The running text-alpha transition, if any.
  static inline eng::RoutineHandle _crtnChangeTxtAlpha;

 private:
  static eng::RoutineHandle Run(eng::Routine r, const char* what);
  static inline eng::ObjectRef<TransitionManager> _instance;
  eng::ObjectRef<CoreGameManager> _game;
};

}  // namespace tpl
