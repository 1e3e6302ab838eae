// The tweening engine: tweens of transforms, fades, colours, numbers and texts, sequences of
// them, identifiers to find, kill or complete them, and a pool sized up front.
//
//   Tweens::Move(transform(), target, 0.5f).SetEase(Ease::OutBack).OnComplete([this] { Land(); });
//   Sequence s = Tweens::NewSequence();
//   s.SetId(&gameObject());
//   s.AppendInterval(3.1f);
//   s.AppendCallback([this] { NextLevel(); });
//
// Where it runs: once per frame in the engine hook Phase::AfterRoutines, that is after Update
// and after the routines resumed, before LateUpdate (see engine/core/engine.h). A LateUpdate
// therefore sees this frame's tweened values.
//
// Timing: a tween's clock starts at the first tween update after it is made. That update
// advances it by 0 (start values are read, callbacks at time 0 run); later frames add their
// scaled frame time, or the real frame time after SetUpdate(true). While the time scale is 0
// scaled tweens are paused outright. Start values are read when a tween starts (after its
// delay, or when its sequence reaches it), not when it is made.
//
// Life: a tween ends when it completes (OnComplete, then OnKill) or is killed (OnKill only;
// Kill(true) completes first). A tween whose target, link or object identifier has been
// destroyed is killed without running any handler, since the handlers usually belong to the
// dead object. Handles are ids that know when they are stale: using one after its tween ended
// does nothing.
//
// Default ease: kDefaultEase (OutQuad) unless SetEase names another; punches use Linear.
#pragma once

#include "engine/core/curve.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/tween/ease.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace eng {

class Transform;
class TweenManager;

/// How a tween with several loops starts each new loop.
enum class LoopType : uint8_t {
  Restart,  ///< back to the start value
  Yoyo,     ///< plays backwards, then forwards again
};

/// The characters a text tween shows for the letters it has not revealed yet.
enum class ScrambleMode : uint8_t { None, All, Uppercase, Lowercase, Numerals, Custom };

/// An identifier to find tweens by: a scene object (held weakly), a number or a text.
class TweenId {
 public:
  enum class Kind : uint8_t { None, Object, Number, Text };
  TweenId() = default;
  TweenId(std::nullptr_t) {}
  TweenId(const Object* object);
  TweenId(int number) : kind_(Kind::Number), number_(number) {}
  TweenId(int64_t number) : kind_(Kind::Number), number_(number) {}
  TweenId(const char* text) : TweenId(std::string(text ? text : "")) {}
  TweenId(std::string text) : kind_(Kind::Text), text_(std::move(text)) {}
  TweenId(std::string_view text) : TweenId(std::string(text)) {}

  Kind kind() const { return kind_; }
  bool empty() const { return kind_ == Kind::None; }
  /// Same kind and same object, number or text.
  bool operator==(const TweenId& o) const;
  /// The object's lifetime block (Kind::Object only), for liveness checks and matching.
  const detail::Lifetime* objectKey() const { return key_; }
  const std::weak_ptr<detail::Lifetime>& objectLife() const { return life_; }
  int64_t number() const { return number_; }
  const std::string& text() const { return text_; }

 private:
  Kind kind_ = Kind::None;
  int64_t number_ = 0;
  std::string text_;
  std::weak_ptr<detail::Lifetime> life_;
  const detail::Lifetime* key_ = nullptr;
};

// [SECTION] hooks for modules above this one
/// Something with an opacity (UI fade groups, images, texts); the UI module implements it.
class IFadeTarget {
 public:
  virtual ~IFadeTarget() = default;
  virtual float GetAlpha() const = 0;
  virtual void SetAlpha(float alpha) = 0;
};
/// Something with a colour (images, texts, materials).
class IColorTarget {
 public:
  virtual ~IColorTarget() = default;
  virtual Color GetColor() const = 0;
  virtual void SetColor(const Color& color) = 0;
};
/// Something showing a text (UI and world texts).
class ITextTarget {
 public:
  virtual ~ITextTarget() = default;
  virtual std::string GetText() const = 0;
  virtual void SetText(const std::string& text) = 0;
};

// [SECTION] handles
/// A handle of a running tween or sequence. Copyable; stale once the tween has ended.
class Tween {
 public:
  Tween() = default;

  /// Running or waiting (not yet ended). Paused tweens are active.
  bool IsActive() const;
  /// Active and not paused.
  bool IsPlaying() const;
  /// Length of one loop in seconds (without the delay).
  float Duration() const;
  /// Seconds played since the start, across loops (without the delay).
  float Elapsed() const;

  /// Eases with one of the standard curves.
  Tween& SetEase(Ease ease);
  /// Eases with a function of t in [0, 1].
  Tween& SetEase(std::function<float(float)> ease);
  /// Eases with a keyframed curve, read over [0, its last key time].
  Tween& SetEase(const AnimationCurve& curve);
  /// Waits this many seconds before starting (inside a sequence: shifts its place).
  Tween& SetDelay(float seconds);
  /// Plays `loops` times (-1: for ever).
  Tween& SetLoops(int loops, LoopType type = LoopType::Restart);
  /// Identifier for Tweens::Kill/Complete/IsTweening; an object identifier also ties the
  /// tween's life to that object.
  Tween& SetId(TweenId id);
  /// The object the tween animates: found by Kill(object) and killed when it is destroyed.
  Tween& SetTarget(const Object* target);
  /// Ties the tween's life to an object without making it findable by that object.
  Tween& SetLink(const Object* object);
  /// true: runs on unscaled real time, also while the time scale is 0.
  Tween& SetUpdate(bool unscaledTime);
  /// The end value is read as an offset from the start value.
  Tween& SetRelative(bool relative = true);

  /// Runs when the tween reaches its end (also through Complete or Kill(true)).
  Tween& OnComplete(std::function<void()> fn);
  /// Runs when the tween ends for any reason but a destroyed target.
  Tween& OnKill(std::function<void()> fn);
  /// Runs once when the tween starts (after its delay).
  Tween& OnStart(std::function<void()> fn);
  /// Runs after every update that moved the tween.
  Tween& OnUpdate(std::function<void()> fn);

  /// Ends the tween now; with complete, it jumps to its end first (OnComplete runs).
  void Kill(bool complete = false);
  /// Jumps to the end: end values set, pending sequence callbacks run, OnComplete, OnKill.
  void Complete();
  void Pause();
  void Play();

  bool operator==(const Tween& o) const { return owner_ == o.owner_ && slot_ == o.slot_ && gen_ == o.gen_; }

 protected:
  friend class TweenManager;
  friend class Sequence;
  Tween(uint32_t owner, uint32_t slot, uint32_t gen) : owner_(owner), slot_(slot), gen_(gen) {}
  struct TweenCore* Core() const;
  TweenManager* Manager() const;

  // The manager by serial number, so a handle kept past its engine reads as stale, not dangling.
  uint32_t owner_ = 0;
  uint32_t slot_ = 0;
  uint32_t gen_ = 0;
};

/// A timeline of tweens, intervals and callbacks. Build it before it first updates.
class Sequence : public Tween {
 public:
  Sequence() = default;
  /// Adds a tween at the end of the timeline.
  Sequence& Append(const Tween& tween);
  /// Adds a tween at the start time of the tween added last.
  Sequence& Join(const Tween& tween);
  /// Adds a tween starting at `time` seconds.
  Sequence& Insert(float time, const Tween& tween);
  /// Adds a wait at the end.
  Sequence& AppendInterval(float seconds);
  /// Moves everything later by `seconds`.
  Sequence& PrependInterval(float seconds);
  /// Adds a callback at the end.
  Sequence& AppendCallback(std::function<void()> fn);
  /// Adds a callback at `time` seconds.
  Sequence& InsertCallback(float time, std::function<void()> fn);

 private:
  friend class TweenManager;
  using Tween::Tween;
};

// [SECTION] making tweens
namespace Tweens {
/// Reserves memory for this many tweens and sequences (nested tweens count as tweens).
/// Going past it still works: the pool grows and a warning is logged once. Never shrinks; set
/// it at start-up, before the first tween (the default is 200 tweens and 50 sequences).
void SetTweensCapacity(int tweeners, int sequences);

/// A new, empty sequence.
Sequence NewSequence();
/// Calls `fn` after `delay` seconds; kill it (by handle or identifier) to cancel.
Tween DelayedCall(float delay, std::function<void()> fn);

// Transforms. Targets are the transforms, so Kill(&transform) or Kill(&gameObject) find them.
Tween Move(Transform& t, const Vec3& to, float duration);
Tween LocalMove(Transform& t, const Vec3& to, float duration);
/// One axis (0 = x, 1 = y, 2 = z) of the world or local position.
Tween MoveAxis(Transform& t, int axis, float to, float duration);
Tween LocalMoveAxis(Transform& t, int axis, float to, float duration);
inline Tween MoveX(Transform& t, float to, float d) { return MoveAxis(t, 0, to, d); }
inline Tween MoveY(Transform& t, float to, float d) { return MoveAxis(t, 1, to, d); }
inline Tween MoveZ(Transform& t, float to, float d) { return MoveAxis(t, 2, to, d); }
inline Tween LocalMoveX(Transform& t, float to, float d) { return LocalMoveAxis(t, 0, to, d); }
inline Tween LocalMoveY(Transform& t, float to, float d) { return LocalMoveAxis(t, 1, to, d); }
inline Tween LocalMoveZ(Transform& t, float to, float d) { return LocalMoveAxis(t, 2, to, d); }
/// Local scale, per axis or uniform.
Tween Scale(Transform& t, const Vec3& to, float duration);
inline Tween Scale(Transform& t, float to, float d) { return Scale(t, Vec3(to), d); }
Tween ScaleAxis(Transform& t, int axis, float to, float duration);
/// World or local rotation to Euler angles (degrees) or a quaternion, the short way round.
Tween Rotate(Transform& t, const Vec3& eulerTo, float duration);
Tween RotateQuaternion(Transform& t, const Quat& to, float duration);
Tween LocalRotate(Transform& t, const Vec3& eulerTo, float duration);
Tween LocalRotateQuaternion(Transform& t, const Quat& to, float duration);
/// Relative moves that add up: several on one transform all apply their share each frame.
Tween BlendableMoveBy(Transform& t, const Vec3& by, float duration);
Tween BlendableLocalMoveBy(Transform& t, const Vec3& by, float duration);
Tween BlendableScaleBy(Transform& t, const Vec3& by, float duration);
/// Shakes the local scale (position) around its start value and ends exactly on it.
/// `vibrato` swings over the duration; `elasticity` in [0, 1] is how far the swings back go
/// past the start (1: as far as the punch, 0: not at all).
Tween PunchScale(Transform& t, const Vec3& punch, float duration, int vibrato = 10, float elasticity = 1.0f);
Tween PunchPosition(Transform& t, const Vec3& punch, float duration, int vibrato = 10, float elasticity = 1.0f);

// Hooks. When the hook is a scene object it becomes the target.
Tween Fade(IFadeTarget& target, float to, float duration);
Tween ColorTo(IColorTarget& target, const Color& to, float duration);
/// Reveals `to` letter by letter; unrevealed letters are scrambled per `mode` (Custom: from
/// `customChars`) or, with None, are the old text's.
Tween Text(ITextTarget& target, std::string to, float duration, ScrambleMode mode = ScrambleMode::None,
           std::string_view customChars = {});

// Getters and setters: numbers, vectors, rotations, texts of anything (joint anchors, rigid
// bodies, custom position setters). Give them a target or link when they touch scene objects.
Tween ToFloat(std::function<float()> get, std::function<void(float)> set, float to, float duration);
Tween ToInt(std::function<int()> get, std::function<void(int)> set, int to, float duration);
Tween ToVec3(std::function<Vec3()> get, std::function<void(const Vec3&)> set, const Vec3& to, float duration);
Tween ToColor(std::function<Color()> get, std::function<void(const Color&)> set, const Color& to, float duration);
/// Rotations the short way round (rigid-body rotation).
Tween ToRotation(std::function<Quat()> get, std::function<void(const Quat&)> set, const Quat& to, float duration);
Tween ToText(std::function<std::string()> get, std::function<void(const std::string&)> set, std::string to,
             float duration, ScrambleMode mode = ScrambleMode::None, std::string_view customChars = {});
Tween PunchVec3(std::function<Vec3()> get, std::function<void(const Vec3&)> set, const Vec3& punch,
                float duration, int vibrato = 10, float elasticity = 1.0f);

// [SECTION] finding tweens
// An object identifier matches tweens with that identifier and tweens whose target is that
// object or a component of it. Tweens inside sequences belong to their sequence and are not
// matched on their own. Each returns the number of tweens it ended.
int Kill(const TweenId& idOrTarget, bool complete = false);
int Complete(const TweenId& idOrTarget);
/// Whether any active tween matches.
bool IsTweening(const TweenId& idOrTarget);
int KillAll(bool complete = false);
/// Active top-level tweens and sequences.
int ActiveCount();
}  // namespace Tweens

}  // namespace eng
