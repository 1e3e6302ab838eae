// The easing curves as an inline function, for the tween update's inner loop.
#pragma once

#include "engine/tween/ease.h"

#include <cmath>

namespace eng::detail {

// The customary overshoot of the back curves (about 10 %).
inline constexpr float kEaseBack = 1.70158f;
inline constexpr float kEasePi = 3.14159265358979323846f;

inline float EaseEval(Ease ease, float t) {
  if (t <= 0.0f) return 0.0f;
  if (t >= 1.0f) return 1.0f;
  switch (ease) {
    case Ease::Linear:
    case Ease::Custom:
      return t;
    case Ease::InSine:
      return 1.0f - std::cos(t * kEasePi * 0.5f);
    case Ease::OutSine:
      return std::sin(t * kEasePi * 0.5f);
    case Ease::InOutSine:
      return 0.5f * (1.0f - std::cos(kEasePi * t));
    case Ease::InQuad:
      return t * t;
    case Ease::OutQuad:
      return t * (2.0f - t);
    case Ease::InBack:
      return t * t * ((kEaseBack + 1.0f) * t - kEaseBack);
    case Ease::OutBack: {
      float u = t - 1.0f;
      return 1.0f + (kEaseBack + 1.0f) * u * u * u + kEaseBack * u * u;
    }
    case Ease::InExpo:
      return std::exp2(10.0f * (t - 1.0f));
  }
  return t;
}

}  // namespace eng::detail
