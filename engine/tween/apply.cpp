// Reading start values and writing a tweener's value at a point of its progress.
#include "engine/core/transform.h"
#include "engine/tween/tween_internal.h"

#include <algorithm>
#include <cmath>

namespace eng {
namespace {
constexpr char kUpper[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
constexpr char kLower[] = "abcdefghijklmnopqrstuvwxyz";
constexpr char kNumerals[] = "0123456789";
constexpr char kAll[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";

Vec3 V3(const Vec4& v) { return Vec3(v); }

// A decaying swing that starts and ends at 0; the swings back are scaled by elasticity.
float PunchWave(float t, int vibrato, float elasticity) {
  if (t <= 0.0f || t >= 1.0f) return 0.0f;
  float s = std::sin(Mathf::PI * static_cast<float>(std::max(vibrato, 1)) * t);
  if (s < 0.0f) s *= Mathf::Clamp01(elasticity);
  return s * (1.0f - t);
}

// Cuts at a character boundary so multi-byte letters are never split.
size_t Utf8Boundary(const std::string& s, size_t n) {
  while (n < s.size() && (static_cast<unsigned char>(s[n]) & 0xC0) == 0x80) ++n;
  return n;
}
}  // namespace

float TweenManager::Eased(const TweenCore& c, float t) const {
  if (c.ease == Ease::Custom && c.customEase) return c.customEase(Mathf::Clamp01(t));
  return EaseValue(c.ease, t);
}

void TweenManager::Startup(TweenCore& c) {
  Transform* tr = c.transform;
  auto relative = [&c] {
    if (c.relative) c.endV += c.startV;
  };
  auto startRotation = [&c](const Quat& q) {
    c.startV = QuatToVec4(q);
    if (c.relative) c.endV = QuatToVec4(q * Vec4ToQuat(c.endV));
  };
  switch (c.prop) {
    case TweenProp::None:
      break;
    case TweenProp::Position:
      c.startV = Vec4(tr->position(), 0.0f);
      relative();
      break;
    case TweenProp::LocalPosition:
      c.startV = Vec4(tr->localPosition(), 0.0f);
      relative();
      break;
    case TweenProp::LocalScale:
      c.startV = Vec4(tr->localScale(), 0.0f);
      relative();
      break;
    case TweenProp::PositionAxis:
      c.startV = Vec4(tr->position()[c.axis], 0.0f, 0.0f, 0.0f);
      relative();
      break;
    case TweenProp::LocalPositionAxis:
      c.startV = Vec4(tr->localPosition()[c.axis], 0.0f, 0.0f, 0.0f);
      relative();
      break;
    case TweenProp::LocalScaleAxis:
      c.startV = Vec4(tr->localScale()[c.axis], 0.0f, 0.0f, 0.0f);
      relative();
      break;
    case TweenProp::Rotation:
      startRotation(tr->rotation());
      break;
    case TweenProp::LocalRotation:
      startRotation(tr->localRotation());
      break;
    case TweenProp::BlendPosition:
    case TweenProp::BlendLocalPosition:
    case TweenProp::BlendLocalScale:
      c.lastOffset = Vec3(0.0f);
      break;
    case TweenProp::PunchLocalScale:
      c.startV = Vec4(tr->localScale(), 0.0f);
      break;
    case TweenProp::PunchLocalPosition:
      c.startV = Vec4(tr->localPosition(), 0.0f);
      break;
    case TweenProp::Fade:
      c.startV = Vec4(c.fade->GetAlpha(), 0.0f, 0.0f, 0.0f);
      relative();
      break;
    case TweenProp::Color:
      c.startV = c.color->GetColor();
      relative();
      break;
    case TweenProp::Float:
    case TweenProp::Int:
    case TweenProp::Vector:
      c.startV = c.get4();
      relative();
      break;
    case TweenProp::PunchFn:
      c.startV = c.get4();
      break;
    case TweenProp::QuatFn:
      startRotation(c.getQ());
      break;
    case TweenProp::TextHook:
    case TweenProp::TextFn:
      c.textStart = c.prop == TweenProp::TextHook ? c.text->GetText() : c.getT();
      // The per-frame text is built in this buffer, so steps do not allocate.
      c.textBuf.reserve(std::max(c.textStart.size(), c.textEnd.size()) + 1);
      break;
  }
}

void TweenManager::Apply(TweenCore& c, float t) {
  Transform* tr = c.transform;
  float e = Eased(c, t);
  auto lerp4 = [&c, e] { return c.startV + (c.endV - c.startV) * e; };
  auto slerp = [&c, e] { return SlerpUnclamped(Vec4ToQuat(c.startV), Vec4ToQuat(c.endV), e); };
  auto withAxis = [&c, e](Vec3 v) {
    v[c.axis] = c.startV.x + (c.endV.x - c.startV.x) * e;
    return v;
  };
  auto blendDelta = [&c, e] {
    Vec3 offset = V3(c.endV) * e;
    Vec3 delta = offset - c.lastOffset;
    c.lastOffset = offset;
    return delta;
  };
  switch (c.prop) {
    case TweenProp::None:
      break;
    case TweenProp::Position:
      tr->SetPosition(V3(lerp4()));
      break;
    case TweenProp::LocalPosition:
      tr->SetLocalPosition(V3(lerp4()));
      break;
    case TweenProp::LocalScale:
      tr->SetLocalScale(V3(lerp4()));
      break;
    case TweenProp::PositionAxis:
      tr->SetPosition(withAxis(tr->position()));
      break;
    case TweenProp::LocalPositionAxis:
      tr->SetLocalPosition(withAxis(tr->localPosition()));
      break;
    case TweenProp::LocalScaleAxis:
      tr->SetLocalScale(withAxis(tr->localScale()));
      break;
    case TweenProp::Rotation:
      tr->SetRotation(slerp());
      break;
    case TweenProp::LocalRotation:
      tr->SetLocalRotation(slerp());
      break;
    case TweenProp::BlendPosition:
      tr->SetPosition(tr->position() + blendDelta());
      break;
    case TweenProp::BlendLocalPosition:
      tr->SetLocalPosition(tr->localPosition() + blendDelta());
      break;
    case TweenProp::BlendLocalScale:
      tr->SetLocalScale(tr->localScale() + blendDelta());
      break;
    case TweenProp::PunchLocalScale:
      tr->SetLocalScale(V3(c.startV + c.endV * PunchWave(e, c.vibrato, c.elasticity)));
      break;
    case TweenProp::PunchLocalPosition:
      tr->SetLocalPosition(V3(c.startV + c.endV * PunchWave(e, c.vibrato, c.elasticity)));
      break;
    case TweenProp::PunchFn:
      c.set4(c.startV + c.endV * PunchWave(e, c.vibrato, c.elasticity));
      break;
    case TweenProp::Fade:
      c.fade->SetAlpha(lerp4().x);
      break;
    case TweenProp::Color:
      c.color->SetColor(lerp4());
      break;
    case TweenProp::Float:
    case TweenProp::Vector:
      c.set4(lerp4());
      break;
    case TweenProp::Int:
      c.set4(Vec4(static_cast<float>(Mathf::RoundToInt(lerp4().x)), 0.0f, 0.0f, 0.0f));
      break;
    case TweenProp::QuatFn:
      c.setQ(slerp());
      break;
    case TweenProp::TextHook:
    case TweenProp::TextFn:
      ApplyText(c, e);
      break;
  }
}

void TweenManager::ApplyText(TweenCore& c, float e) {
  const std::string& end = c.textEnd;
  if (e >= 1.0f) {
    c.textBuf.assign(end);
  } else {
    size_t n = Utf8Boundary(end, static_cast<size_t>(Mathf::Clamp01(e) * static_cast<float>(end.size())));
    c.textBuf.assign(end, 0, n);
    if (c.scramble == ScrambleMode::None) {
      size_t from = Utf8Boundary(c.textStart, n);
      if (from < c.textStart.size()) c.textBuf.append(c.textStart, from);
    } else {
      const char* set = kAll;
      size_t len = sizeof(kAll) - 1;
      switch (c.scramble) {
        case ScrambleMode::Uppercase: set = kUpper, len = sizeof(kUpper) - 1; break;
        case ScrambleMode::Lowercase: set = kLower, len = sizeof(kLower) - 1; break;
        case ScrambleMode::Numerals: set = kNumerals, len = sizeof(kNumerals) - 1; break;
        case ScrambleMode::Custom:
          if (!c.scrambleChars.empty()) set = c.scrambleChars.data(), len = c.scrambleChars.size();
          break;
        default: break;
      }
      for (size_t i = n; i < end.size(); ++i) {
        rng_ ^= rng_ << 13;
        rng_ ^= rng_ >> 17;
        rng_ ^= rng_ << 5;
        c.textBuf.push_back(set[rng_ % len]);
      }
    }
  }
  if (c.prop == TweenProp::TextHook)
    c.text->SetText(c.textBuf);
  else
    c.setT(c.textBuf);
}

}  // namespace eng
