/*
 * Starts timed visual changes as routines on the registered manager. The static calls turn away a
 * null target, wrap the target in an ObjectRef, and pass an apply function and an end function to
 * Timed, which owns the delay, the clock and the curve; Run then starts the result. The apply
 * functions test the reference on each frame, so a target destroyed midway ends its transition
 * quietly. crtn_setImageAlpha is the exception: it bypasses Run and is left to its caller to
 * start.
 */
#include "template/frame/transition_manager.h"

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/render/sprite.h"
#include "engine/render/text.h"
#include "engine/ui/graphic.h"
#include "engine/ui/text.h"
#include "template/frame/core_game_manager.h"
#include "template/services/base_sprite.h"

#include <functional>

namespace tpl {

namespace {

// Applies no clamp to c, so a curve that rises above 1 carries on past b. From 0.2 to 0.8, a c of
// 0.5 gives 0.5.
eng::Color Blend(const eng::Color& a, const eng::Color& b, float c) { return a + (b - a) * c; }

// The common shape: the delay (when asked), then each frame within the duration the value for
// the elapsed fraction, then the end value. `apply` answers false once its target is gone.
// The clock is scaled time since the start (not since the scene was loaded: an additive load
// during a transition would otherwise throw its clock back).
template <class Apply, class End>
eng::Routine Timed(bool wait, float delaySecs, float durationSecs, eng::AnimationCurve curve, Apply apply, End end) {
  // The clock below starts after this wait, so the delay is not counted in the duration.
  if (wait) co_await eng::WaitForSeconds{delaySecs};
  const double start = eng::Time::timeAsDouble();
  for (;;) {
    const double elapsed = eng::Time::timeAsDouble() - start;
    // Written as a negated less-than so that a duration of zero, or NaN, skips the loop and its
    // division and goes straight to the end value.
    if (!(elapsed < durationSecs)) break;
    // The first value is applied at an elapsed time of about 0, before any frame wait. With a
    // duration of 2 s, 0.5 s in evaluates the curve at 0.25. A false answer leaves without calling
    // end.
    if (!apply(curve.Evaluate(static_cast<float>(elapsed / durationSecs)))) co_return;
    co_await eng::NextFrame{};
  }
  // The loop stops short of the full duration, so the curve's last value is applied here. With a
  // zero duration apply has never run, which is why the end functions check their target
  // themselves.
  end(curve.Evaluate(1.0f));
}

}  // namespace

void TransitionManager::Init(CoreGameManager* game) {
  _game = game;
  _instance = this;
}

// The shared text-alpha handle is cleared too, so it does not go on naming a routine that was just
// stopped.
void TransitionManager::Reset() {
  StopAllRoutines();
  _crtnChangeTxtAlpha = {};
}

// A manager initialised later may have taken over the registration, which must then survive this
// one's destruction.
void TransitionManager::OnDestroy() {
  if (_instance.get() == this) _instance.reset();
}

// Takes ownership of the routine. Without a manager the routine is discarded and the caller gets
// an empty handle; what names the call in the error line.
eng::RoutineHandle TransitionManager::Run(eng::Routine r, const char* what) {
  TransitionManager* m = Instance();
  if (!m) {
    eng::Log::Error("[TransitionManager] {} but no transition manager is initialised", what);
    return {};
  }
  return m->StartRoutine(std::move(r));
}

eng::RoutineHandle TransitionManager::ChangeAlpha(BaseSprite* sprite, float alphaStart, float alphaEnd,
                                                  float delaySecs, float durationSecs,
                                                  const eng::AnimationCurve& curveToUse) {
  if (!sprite) return {};
  eng::ObjectRef<BaseSprite> ref(sprite);
  // Captures by copy, since the routine goes on running after this call and its parameters are
  // gone. Timed likewise holds its own copy of the curve.
  auto apply = [=](float c) {
    if (!ref) return false;
    ref->SetAlpha(alphaStart + (alphaEnd - alphaStart) * c);
    return true;
  };
  return Run(Timed(true, delaySecs, durationSecs, curveToUse, apply, [=](float c) { apply(c); }), "ChangeAlpha");
}

eng::RoutineHandle TransitionManager::ChangeColor(eng::SpriteRenderer* sprite, eng::Color colStart,
                                                  eng::Color colorEnd, float delaySecs, float durationSecs,
                                                  const eng::AnimationCurve& curveToUse) {
  if (!sprite) return {};
  eng::ObjectRef<eng::SpriteRenderer> ref(sprite);
  auto apply = [=](float c) {
    if (!ref) return false;
    ref->color = Blend(colStart, colorEnd, c);
    return true;
  };
  // The end goes through apply, so the final colour follows the curve's value at 1: a curve that
  // returns to 0 leaves the sprite at colStart.
  return Run(Timed(true, delaySecs, durationSecs, curveToUse, apply, [=](float c) { apply(c); }), "ChangeColor");
}

namespace {
// An ordinary function, not a coroutine: it copies what it needs and returns Timed's routine, so
// the curve reference is not kept past the call.
template <class TextT>
eng::Routine TextColor(TextT* text, eng::Color colStart, eng::Color colorEnd, float delaySecs, float durationSecs,
                       const eng::AnimationCurve& curve) {
  eng::ObjectRef<TextT> ref(text);
  auto apply = [=](float c) {
    if (!ref) return false;
    ref->color = Blend(colStart, colorEnd, c);
    return true;
  };
  // Unlike ChangeColor, the end ignores the curve and lands exactly on colorEnd.
  return Timed(true, delaySecs, durationSecs, curve, apply, [=](float) {
    if (ref) ref->color = colorEnd;
  });
}

// The curve's value is the alpha itself, with no start or end to blend between; the text keeps its
// red, green and blue.
template <class TextT>
eng::Routine TextAlpha(TextT* text, float delaySecs, float durationSecs, const eng::AnimationCurve& curve) {
  eng::ObjectRef<TextT> ref(text);
  auto apply = [=](float c) {
    if (!ref) return false;
    ref->color.a = c;
    return true;
  };
  // Running to its end also clears the shared handle, so it no longer names a finished transition.
  return Timed(true, delaySecs, durationSecs, curve, apply, [=](float c) {
    if (ref) ref->color.a = c;
    TransitionManager::_crtnChangeTxtAlpha = {};
  });
}
}  // namespace

eng::RoutineHandle TransitionManager::ChangeTextColor(eng::ui::Text* text, eng::Color colStart, eng::Color colorEnd,
                                                      float delaySecs, float durationSecs,
                                                      const eng::AnimationCurve& curveToUse) {
  if (!text) return {};
  return Run(TextColor(text, colStart, colorEnd, delaySecs, durationSecs, curveToUse), "ChangeTextColor");
}

eng::RoutineHandle TransitionManager::ChangeTextColor(eng::WorldText* text, eng::Color colStart, eng::Color colorEnd,
                                                      float delaySecs, float durationSecs,
                                                      const eng::AnimationCurve& curveToUse) {
  if (!text) return {};
  return Run(TextColor(text, colStart, colorEnd, delaySecs, durationSecs, curveToUse), "ChangeTextColor");
}

eng::RoutineHandle TransitionManager::ChangeTextAlpha(eng::ui::Text* text, float delaySecs, float durationSecs,
                                                      const eng::AnimationCurve& curveToUse) {
  // A null text returns before the stop below, so it does not interrupt a transition already
  // running on another text.
  if (!text) return {};
  // Stopped before the new routine starts, so two of them do not write alpha in the same frames.
  _crtnChangeTxtAlpha.Stop();
  _crtnChangeTxtAlpha = Run(TextAlpha(text, delaySecs, durationSecs, curveToUse), "ChangeTextAlpha");
  return _crtnChangeTxtAlpha;
}

eng::RoutineHandle TransitionManager::ChangeTextAlpha(eng::WorldText* text, float delaySecs, float durationSecs,
                                                      const eng::AnimationCurve& curveToUse) {
  if (!text) return {};
  _crtnChangeTxtAlpha.Stop();
  _crtnChangeTxtAlpha = Run(TextAlpha(text, delaySecs, durationSecs, curveToUse), "ChangeTextAlpha");
  return _crtnChangeTxtAlpha;
}

namespace {
// MoveY and ChangeScale read their start after the delay and apply no end value.
eng::Routine Vertical(eng::Transform* tsfm, bool wait, float delaySecs, float durationSecs, float factor,
                      eng::AnimationCurve curve, bool scale) {
  // Taken before the wait, so a target destroyed during the delay is noticed afterwards instead of
  // being read through the raw pointer.
  eng::ObjectRef<eng::Transform> ref(tsfm);
  if (wait) co_await eng::WaitForSeconds{delaySecs};
  if (!ref) co_return;
  const eng::Vec3 initial = scale ? ref->localScale() : ref->localPosition();
  // Offsets only y, and always from the value read at the start, so frames do not add up. From y =
  // 2 with a factor of 3, a curve value of 0.5 gives 3.5.
  auto apply = [=](float c) {
    if (!ref) return false;
    const eng::Vec3 v = initial + eng::Vec3(0, factor * c, 0);
    if (scale) ref->SetLocalScale(v);
    else ref->SetLocalPosition(v);
    return true;
  };
  // Built outside the co_await: a temporary with a destructor inside one is destroyed twice
  // by some compilers.
  eng::Routine timed = Timed(false, 0.0f, durationSecs, std::move(curve), apply, [](float) {});
  co_await std::move(timed);
}
}  // namespace

eng::RoutineHandle TransitionManager::MoveY(eng::Transform* tsfm, float delaySecs, float durationSecs,
                                            float factorMove, const eng::AnimationCurve& curveToUse) {
  if (!tsfm) return {};
  return Run(Vertical(tsfm, delaySecs > 0.0f, delaySecs, durationSecs, factorMove, curveToUse, false), "MoveY");
}

eng::RoutineHandle TransitionManager::ChangeScale(eng::Transform* tsfm, float delaySecs, float durationSecs,
                                                  float factorScale, const eng::AnimationCurve& curveToUse) {
  if (!tsfm) return {};
  // Always goes through the wait, even for a delay of 0, where MoveY skips it.
  return Run(Vertical(tsfm, true, delaySecs, durationSecs, factorScale, curveToUse, true), "ChangeScale");
}

// Reset stops this routine only if the caller started it on the manager, since it does not pass
// through Run.
eng::Routine TransitionManager::crtn_setImageAlpha(eng::ui::Image* img, float delaySecs, float durationSecs,
                                                   eng::AnimationCurve curveToUse) {
  eng::ObjectRef<eng::ui::Image> ref(img);
  if (!ref) co_return;
  eng::Color origin = ref->color;
  origin.a = 1.0f;
  // Set before the delay, so the image already shows the curve's first value while it waits.
  ref->color = origin * curveToUse.Evaluate(0.0f);
  // Works from the stored origin, not the image's current colour, so the scaling does not
  // compound. An origin of (0.8, 0.6, 0.4, 1) at 0.5 becomes (0.4, 0.3, 0.2, 0.5).
  auto apply = [=](float c) {
    if (!ref) return false;
    ref->color = origin * c;
    return true;
  };
  auto end = [=](float c) {
    if (ref) ref->color = origin * c;
  };
  eng::Routine timed = Timed(true, delaySecs, durationSecs, std::move(curveToUse), apply, end);
  co_await std::move(timed);
}

}  // namespace tpl
