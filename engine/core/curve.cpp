/*
 * Evaluates keyframed curves and colour gradients by finding the two keys around t and blending
 * between them. Both classes keep their keys in ascending time order: the constructors sort, and
 * AddKey inserts at the right place. The Evaluate methods depend on that order, first holding the
 * end values outside the key range and then searching inside it.
 */
#include "engine/core/curve.h"

#include <algorithm>

namespace eng {

AnimationCurve::AnimationCurve(std::vector<Keyframe> keys) : keys_(std::move(keys)) {
  std::sort(keys_.begin(), keys_.end(), [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
}

AnimationCurve AnimationCurve::Linear(float t0, float v0, float t1, float v1) {
  // Both tangents equal the slope, which makes the cubic a straight line: from (0, 0) to (2, 10)
  // the slope is 5 and t = 1 gives 5. Equal times would divide by zero, so they get slope 0.
  float slope = t1 != t0 ? (v1 - v0) / (t1 - t0) : 0.0f;
  return AnimationCurve({{t0, v0, 0, slope}, {t1, v1, slope, 0}});
}
AnimationCurve AnimationCurve::EaseInOut(float t0, float v0, float t1, float v1) {
  return AnimationCurve({{t0, v0, 0, 0}, {t1, v1, 0, 0}});
}
AnimationCurve AnimationCurve::Constant(float t0, float t1, float v) {
  return AnimationCurve({{t0, v, 0, 0}, {t1, v, 0, 0}});
}

void AnimationCurve::AddKey(Keyframe k) {
  // A key with the same time as existing ones goes in after them.
  auto it = std::upper_bound(keys_.begin(), keys_.end(), k, [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
  keys_.insert(it, k);
}

float AnimationCurve::Evaluate(float t) const {
  if (keys_.empty()) return 0.0f;
  if (t <= keys_.front().time) return keys_.front().value;
  if (t >= keys_.back().time) return keys_.back().value;
  // The returns above leave t between the first and last key, so the key found has a predecessor.
  auto it = std::upper_bound(keys_.begin(), keys_.end(), t, [](float v, const Keyframe& k) { return v < k.time; });
  const Keyframe& b = *it;
  const Keyframe& a = *(it - 1);
  float dt = b.time - a.time;
  if (dt <= 0.0f) return b.value;
  float s = (t - a.time) / dt;
  float s2 = s * s, s3 = s2 * s;
  float h00 = 2 * s3 - 3 * s2 + 1, h10 = s3 - 2 * s2 + s, h01 = -2 * s3 + 3 * s2, h11 = s3 - s2;
  // Tangents are value per unit of time while s runs from 0 to 1, hence the factor dt.
  return h00 * a.value + h10 * dt * a.outTangent + h01 * b.value + h11 * dt * b.inTangent;
}

Gradient::Gradient(std::vector<GradientColorKey> colors, std::vector<GradientAlphaKey> alphas)
    : colors_(std::move(colors)), alphas_(std::move(alphas)) {
  std::sort(colors_.begin(), colors_.end(), [](auto& a, auto& b) { return a.time < b.time; });
  std::sort(alphas_.begin(), alphas_.end(), [](auto& a, auto& b) { return a.time < b.time; });
}

// Colour and alpha are looked up separately, so their keys may differ in number and times. Without
// colour keys the result is white, without alpha keys opaque.
Color Gradient::Evaluate(float t) const {
  Vec3 rgb(1.0f);
  if (!colors_.empty()) {
    if (t <= colors_.front().time) {
      rgb = Vec3(colors_.front().color);
    } else if (t >= colors_.back().time) {
      rgb = Vec3(colors_.back().color);
    } else {
      for (size_t i = 1; i < colors_.size(); ++i) {
        if (t <= colors_[i].time) {
          auto& a = colors_[i - 1];
          auto& b = colors_[i];
          // Keys at 0.2 and 0.6 with t = 0.3 give s = 0.25.
          float s = b.time > a.time ? (t - a.time) / (b.time - a.time) : 1.0f;
          rgb = glm::mix(Vec3(a.color), Vec3(b.color), s);
          break;
        }
      }
    }
  }
  float alpha = 1.0f;
  if (!alphas_.empty()) {
    if (t <= alphas_.front().time) {
      alpha = alphas_.front().alpha;
    } else if (t >= alphas_.back().time) {
      alpha = alphas_.back().alpha;
    } else {
      for (size_t i = 1; i < alphas_.size(); ++i) {
        if (t <= alphas_[i].time) {
          auto& a = alphas_[i - 1];
          auto& b = alphas_[i];
          float s = b.time > a.time ? (t - a.time) / (b.time - a.time) : 1.0f;
          alpha = a.alpha + (b.alpha - a.alpha) * s;
          break;
        }
      }
    }
  }
  return Color(rgb, alpha);
}

}  // namespace eng
