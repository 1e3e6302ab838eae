// Easing curves: map a tween's linear progress t in [0, 1] to the eased progress.
#pragma once

#include <cstdint>

namespace eng {

/// The standard curves. Back curves overshoot (below 0 or above 1) on purpose.
enum class Ease : uint8_t {
  Linear,
  InSine,
  OutSine,
  InOutSine,
  InQuad,
  OutQuad,
  InBack,
  OutBack,
  InExpo,
  /// A function or keyframed curve given with Tween::SetEase; reads as Linear elsewhere.
  Custom,
};

/// Ease of a tween that names none: a gentle slow-down, the usual default of tweening engines.
inline constexpr Ease kDefaultEase = Ease::OutQuad;

/// Eased progress of `ease` at t (clamped to [0, 1]); 0 at t = 0 and 1 at t = 1 for every curve.
float EaseValue(Ease ease, float t);

/// Display name of a curve ("OutQuad"), for logs and tools.
const char* EaseName(Ease ease);

}  // namespace eng
