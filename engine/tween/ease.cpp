/*
 * Gives callers a plain function over the inline easing curves, and a printable name for each
 * curve.
 */
#include "engine/tween/ease.h"

#include "engine/tween/ease_internal.h"

namespace eng {
float EaseValue(Ease ease, float t) { return detail::EaseEval(ease, t); }

const char* EaseName(Ease ease) {
  switch (ease) {
    case Ease::Linear: return "Linear";
    case Ease::InSine: return "InSine";
    case Ease::OutSine: return "OutSine";
    case Ease::InOutSine: return "InOutSine";
    case Ease::InQuad: return "InQuad";
    case Ease::OutQuad: return "OutQuad";
    case Ease::InBack: return "InBack";
    case Ease::OutBack: return "OutBack";
    case Ease::InExpo: return "InExpo";
    case Ease::Custom: return "Custom";
  }
  // Reached only by a value cast from outside the enum.
  return "?";
}

}  // namespace eng
