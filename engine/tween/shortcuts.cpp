// Making tweens: transforms, hooks, getters and setters, and the identifier functions.
#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/tween/tween_internal.h"

#include <cmath>

namespace eng {

// Only the slot, property and checked duration are set here; the callers below fill in the rest
// through the core. The isfinite test is needed as well as the sign test, because NaN < 0 is false
// and would pass. A duration of 0 gives a total span of 0, so the tween applies its end value and
// completes on its first real step.
Tween TweenManager::NewTweener(TweenProp prop, float duration) {
  if (!std::isfinite(duration) || duration < 0.0f) {
    Log::Warning("[Tween] A duration of {} s is not valid: the tween ends at once", duration);
    duration = 0.0f;
  }
  uint32_t slot = Allocate(false);
  TweenCore& c = At(slot);
  c.prop = prop;
  c.duration = duration;
  return Tween(serial_, slot, c.gen);
}

// A sequence starts with no duration of its own here; AddToSequence lengthens it as children are
// added.
Sequence TweenManager::NewSequence() {
  uint32_t slot = Allocate(true);
  return Sequence(serial_, slot, At(slot).gen);
}

namespace {
TweenManager& M() { return TweenManager::Get(); }

// The handle goes back to the caller, while the core reference is for filling in the slot just
// taken and should not be kept longer than that.
struct Made {
  Tween tween;
  TweenCore& core;
};

// Finds the new core through LastAllocated, so nothing else may be allocated between NewTweener
// and that lookup.
Made Make(TweenProp prop, float duration) {
  TweenManager& m = M();
  Tween t = m.NewTweener(prop, duration);
  return {t, m.At(m.LastAllocated())};
}

// Stores only the end value; the start value is not read here. The axis matters only to the
// per-axis kinds, which pass it through CheckedAxis first, so it fits in the int8_t.
Tween OnTransform(TweenProp prop, Transform& tr, const Vec4& end, float duration, int axis = 0) {
  Made m = Make(prop, duration);
  m.core.transform = &tr;
  m.core.endV = end;
  m.core.axis = static_cast<int8_t>(axis);
  m.tween.SetTarget(&tr);
  return m.tween;
}

Tween OnRotation(TweenProp prop, Transform& tr, const Quat& end, float duration) {
  Made m = Make(prop, duration);
  m.core.transform = &tr;
  // Slerp works on unit quaternions, so a caller's unnormalized end is brought to length 1 before
  // it is stored.
  m.core.endV = QuatToVec4(glm::normalize(end));
  m.tween.SetTarget(&tr);
  return m.tween;
}

// ApplyOther uses the axis directly as an index into a Vec3, so anything outside 0 to 2 has to be
// replaced before it is stored.
int CheckedAxis(int axis) {
  if (axis >= 0 && axis <= 2) return axis;
  Log::Error("[Tween] Axis {} does not exist (0 = x, 1 = y, 2 = z): x is used", axis);
  return 0;
}

// Here endV holds the size and direction of the swing, not a value to arrive at: ApplyOther adds
// endV times PunchWave to the start value.
Tween Punch(TweenProp prop, Transform* tr, const Vec3& punch, float duration, int vibrato, float elasticity) {
  Made m = Make(prop, duration);
  m.core.transform = tr;
  m.core.endV = Vec4(punch, 0.0f);
  // With a vibrato of 0 the sine in PunchWave would be flat and nothing would move.
  m.core.vibrato = std::max(vibrato, 1);
  m.core.elasticity = Mathf::Clamp01(elasticity);
  // PunchWave takes the eased value as its time and does its own fading out, so the ease starts
  // out linear.
  m.core.ease = Ease::Linear;
  // The transform is null when PunchVec3 calls this, since that punch writes through a setter.
  if (tr) m.tween.SetTarget(tr);
  return m.tween;
}

// Fills in the part shared by hook and function text tweens. Where the text goes is left open:
// Text and ToText fetch the same core again through LastAllocated and set it.
Tween TextTween(TweenProp prop, std::string to, float duration, ScrambleMode mode, std::string_view chars) {
  Made m = Make(prop, duration);
  m.core.textEnd = std::move(to);
  m.core.scramble = mode;
  // Scramble letters are drawn byte by byte, so only single-byte characters are kept.
  for (char ch : chars)
    if (static_cast<unsigned char>(ch) < 0x80 && ch != '\0') m.core.scrambleChars.push_back(ch);
  // A custom set can end up empty even when characters were passed: "äö" in UTF-8 consists only of
  // bytes from 0x80 up, so all are dropped and the mode falls back to All.
  if (mode == ScrambleMode::Custom && m.core.scrambleChars.empty()) m.core.scramble = ScrambleMode::All;
  return m.tween;
}

// The cast succeeds only if the concrete hook also derives from Object. Otherwise no target is set
// and the core holds just a raw pointer, so the hook must outlive the tween.
template <class Hook>
void TargetHook(Tween& t, Hook& hook) {
  if (auto* o = dynamic_cast<Object*>(&hook)) t.SetTarget(o);
}
}  // namespace

namespace Tweens {

void SetTweensCapacity(int tweeners, int sequences) { M().SetCapacity(tweeners, sequences); }

Sequence NewSequence() { return M().NewSequence(); }

// The delay is the duration of a tween that writes nothing, and fn runs as its completion
// callback. A negative or non-finite delay becomes 0 in NewTweener.
Tween DelayedCall(float delay, std::function<void()> fn) {
  Made m = Make(TweenProp::None, delay);
  m.core.ease = Ease::Linear;
  // Read before the move below, because a moved-from std::function is left in an unspecified
  // state. An empty fn leaves the flag false.
  m.core.hasOnComplete = static_cast<bool>(fn);
  m.core.onComplete = std::move(fn);
  return m.tween;
}

Tween Move(Transform& t, const Vec3& to, float d) { return OnTransform(TweenProp::Position, t, Vec4(to, 0), d); }
Tween LocalMove(Transform& t, const Vec3& to, float d) {
  return OnTransform(TweenProp::LocalPosition, t, Vec4(to, 0), d);
}
// The single target value travels in endV.x whatever the axis: axis 1 with to = 5 stores (5, 0, 0,
// 0), and the 5 is later written to component 1.
Tween MoveAxis(Transform& t, int axis, float to, float d) {
  return OnTransform(TweenProp::PositionAxis, t, Vec4(to, 0, 0, 0), d, CheckedAxis(axis));
}
Tween LocalMoveAxis(Transform& t, int axis, float to, float d) {
  return OnTransform(TweenProp::LocalPositionAxis, t, Vec4(to, 0, 0, 0), d, CheckedAxis(axis));
}
Tween Scale(Transform& t, const Vec3& to, float d) { return OnTransform(TweenProp::LocalScale, t, Vec4(to, 0), d); }
Tween ScaleAxis(Transform& t, int axis, float to, float d) {
  return OnTransform(TweenProp::LocalScaleAxis, t, Vec4(to, 0, 0, 0), d, CheckedAxis(axis));
}
// The Euler angles become one quaternion first, so the tween interpolates between orientations,
// not three separate angles.
Tween Rotate(Transform& t, const Vec3& e, float d) { return OnRotation(TweenProp::Rotation, t, Euler(e), d); }
Tween RotateQuaternion(Transform& t, const Quat& q, float d) { return OnRotation(TweenProp::Rotation, t, q, d); }
Tween LocalRotate(Transform& t, const Vec3& e, float d) { return OnRotation(TweenProp::LocalRotation, t, Euler(e), d); }
Tween LocalRotateQuaternion(Transform& t, const Quat& q, float d) {
  return OnRotation(TweenProp::LocalRotation, t, q, d);
}
// The vector is an offset, not a destination. Each step adds only the change since the last one,
// so several of these can run on one transform together.
Tween BlendableMoveBy(Transform& t, const Vec3& by, float d) {
  return OnTransform(TweenProp::BlendPosition, t, Vec4(by, 0), d);
}
Tween BlendableLocalMoveBy(Transform& t, const Vec3& by, float d) {
  return OnTransform(TweenProp::BlendLocalPosition, t, Vec4(by, 0), d);
}
Tween BlendableScaleBy(Transform& t, const Vec3& by, float d) {
  return OnTransform(TweenProp::BlendLocalScale, t, Vec4(by, 0), d);
}
Tween PunchScale(Transform& t, const Vec3& punch, float d, int vibrato, float elasticity) {
  return Punch(TweenProp::PunchLocalScale, &t, punch, d, vibrato, elasticity);
}
Tween PunchPosition(Transform& t, const Vec3& punch, float d, int vibrato, float elasticity) {
  return Punch(TweenProp::PunchLocalPosition, &t, punch, d, vibrato, elasticity);
}

// The alpha uses only the x component of the start and end vectors.
Tween Fade(IFadeTarget& target, float to, float d) {
  Made m = Make(TweenProp::Fade, d);
  m.core.fade = &target;
  m.core.endV = Vec4(to, 0, 0, 0);
  TargetHook(m.tween, target);
  return m.tween;
}
Tween ColorTo(IColorTarget& target, const Color& to, float d) {
  Made m = Make(TweenProp::Color, d);
  m.core.color = &target;
  m.core.endV = to;
  TargetHook(m.tween, target);
  return m.tween;
}
Tween Text(ITextTarget& target, std::string to, float d, ScrambleMode mode, std::string_view chars) {
  Tween t = TextTween(TweenProp::TextHook, std::move(to), d, mode, chars);
  // Must run before anything else allocates a tween, or LastAllocated would name another slot.
  M().At(M().LastAllocated()).text = &target;
  TargetHook(t, target);
  return t;
}

// Both functions are checked before Make, so a refused call takes no slot and returns a default
// Tween. The getter is widened to Vec4 to share get4 with other kinds, while the setter stays a
// plain float one that Apply calls directly.
Tween ToFloat(std::function<float()> get, std::function<void(float)> set, float to, float d) {
  if (!get || !set) {
    Log::Error("[Tween] ToFloat needs a getter and a setter");
    return {};
  }
  Made m = Make(TweenProp::Float, d);
  m.core.get4 = [get = std::move(get)] { return Vec4(get(), 0, 0, 0); };
  m.core.setF = std::move(set);
  m.core.endV = Vec4(to, 0, 0, 0);
  return m.tween;
}
// The values travel as floats, which hold whole numbers exactly up to 16777216.
Tween ToInt(std::function<int()> get, std::function<void(int)> set, int to, float d) {
  if (!get || !set) {
    Log::Error("[Tween] ToInt needs a getter and a setter");
    return {};
  }
  Made m = Make(TweenProp::Int, d);
  m.core.get4 = [get = std::move(get)] { return Vec4(static_cast<float>(get()), 0, 0, 0); };
  // The cast truncates, which is harmless because ApplyOther has already rounded v.x to a whole
  // number.
  m.core.set4 = [set = std::move(set)](const Vec4& v) { set(static_cast<int>(v.x)); };
  m.core.endV = Vec4(static_cast<float>(to), 0, 0, 0);
  return m.tween;
}
Tween ToVec3(std::function<Vec3()> get, std::function<void(const Vec3&)> set, const Vec3& to, float d) {
  if (!get || !set) {
    Log::Error("[Tween] ToVec3 needs a getter and a setter");
    return {};
  }
  Made m = Make(TweenProp::Vector, d);
  m.core.get4 = [get = std::move(get)] { return Vec4(get(), 0); };
  m.core.set4 = [set = std::move(set)](const Vec4& v) { set(Vec3(v)); };
  m.core.endV = Vec4(to, 0);
  return m.tween;
}
Tween ToColor(std::function<Color()> get, std::function<void(const Color&)> set, const Color& to, float d) {
  if (!get || !set) {
    Log::Error("[Tween] ToColor needs a getter and a setter");
    return {};
  }
  Made m = Make(TweenProp::Vector, d);
  // No wrapping lambdas are needed as in ToVec3, because a Color can be used directly where a Vec4
  // is expected.
  m.core.get4 = std::move(get);
  m.core.set4 = std::move(set);
  m.core.endV = to;
  return m.tween;
}
Tween ToRotation(std::function<Quat()> get, std::function<void(const Quat&)> set, const Quat& to, float d) {
  if (!get || !set) {
    Log::Error("[Tween] ToRotation needs a getter and a setter");
    return {};
  }
  Made m = Make(TweenProp::QuatFn, d);
  m.core.getQ = std::move(get);
  m.core.setQ = std::move(set);
  m.core.endV = QuatToVec4(glm::normalize(to));
  return m.tween;
}
Tween ToText(std::function<std::string()> get, std::function<void(const std::string&)> set, std::string to, float d,
             ScrambleMode mode, std::string_view chars) {
  if (!get || !set) {
    Log::Error("[Tween] ToText needs a getter and a setter");
    return {};
  }
  Tween t = TextTween(TweenProp::TextFn, std::move(to), d, mode, chars);
  TweenCore& c = M().At(M().LastAllocated());
  c.getT = std::move(get);
  c.setT = std::move(set);
  return t;
}
Tween PunchVec3(std::function<Vec3()> get, std::function<void(const Vec3&)> set, const Vec3& punch, float d,
                int vibrato, float elasticity) {
  if (!get || !set) {
    Log::Error("[Tween] PunchVec3 needs a getter and a setter");
    return {};
  }
  // Passes no transform: the PunchFn kind reads and writes through the two functions set below.
  Tween t = Punch(TweenProp::PunchFn, nullptr, punch, d, vibrato, elasticity);
  TweenCore& c = M().At(M().LastAllocated());
  c.get4 = [get = std::move(get)] { return Vec4(get(), 0); };
  c.set4 = [set = std::move(set)](const Vec4& v) { set(Vec3(v)); };
  return t;
}

int Kill(const TweenId& id, bool complete) { return M().KillMatching(id, complete); }
int Complete(const TweenId& id) { return M().CompleteMatching(id); }
bool IsTweening(const TweenId& id) { return M().AnyMatching(id); }
int KillAll(bool complete) { return M().KillAll(complete); }
int ActiveCount() { return M().ActiveCount(); }

}  // namespace Tweens
}  // namespace eng
