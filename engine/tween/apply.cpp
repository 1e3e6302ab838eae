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

// Cuts at a character boundary so multi-byte letters are never split.
size_t Utf8Boundary(const std::string& s, size_t n) {
  while (n < s.size() && (static_cast<unsigned char>(s[n]) & 0xC0) == 0x80) ++n;
  // An n at or past the end comes back unchanged, so callers compare the result with the size.
  return n;
}
}  // namespace

// Reads the start value from the target and turns a relative end into an absolute one, so a
// relative tween counts from where its target is at this moment. It must run once per tween, since
// a second run would add the start again.
void TweenManager::Startup(TweenCore& c) {
  Transform* tr = c.transform;
  auto relative = [&c] {
    // A start of 3 and a relative end of 2 give an absolute end of 5.
    if (c.relative) c.endV += c.startV;
  };
  auto startRotation = [&c](const Quat& q) {
    c.startV = QuatToVec4(q);
    // Rotations combine by multiplication: the end becomes the start rotation followed by the
    // given turn about the object's own axes.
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
      // Single-axis tweens keep their number in the first component, whichever axis they read.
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
      // The blend kinds read no start value and begin with an offset of zero.
      c.lastOffset = Vec3(0.0f);
      break;
    case TweenProp::PunchLocalScale:
      // The punch kinds ignore the relative flag: endV stays as it was given.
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

void TweenManager::ApplyText(TweenCore& c, float e) {
  const std::string& end = c.textEnd;
  // The finished text is copied whole, without going through the byte arithmetic below. Eases that
  // overshoot above 1 also land here.
  if (e >= 1.0f) {
    c.textBuf.assign(end);
  } else {
    // Back eases can go below 0, and a negative float must not be cast to size_t. The cut counts
    // bytes: 0.5 of 10 bytes is 5, moved forward if that falls inside a letter.
    size_t n = Utf8Boundary(end, static_cast<size_t>(Mathf::Clamp01(e) * static_cast<float>(end.size())));
    c.textBuf.assign(end, 0, n);
    if (c.scramble == ScrambleMode::None) {
      // The old text shows from the same byte offset on: "abcd" turning into "WXYZ" reads "WXcd"
      // halfway. A longer old text keeps its tail until the end.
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
          // An empty custom set leaves the full set in place, so the modulo below never divides by
          // zero.
          if (!c.scrambleChars.empty()) set = c.scrambleChars.data(), len = c.scrambleChars.size();
          break;
        default: break;
      }
      // One random character stands for each remaining byte, so the buffer keeps the byte length
      // of the end text.
      for (size_t i = n; i < end.size(); ++i) {
        // A xorshift step, whose state must not be zero because zero would stay zero.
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
