// The per-frame path, kept in one file so it inlines: stepping tweens and sequences through
// time (loops, nested tweens, callbacks) and writing their values.
#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/tween/tween_internal.h"

#include <algorithm>
#include <cmath>

namespace eng {
namespace {
// A frame that jumps over more loops than this replays only the last ones.
constexpr long long kMaxLoopsPerStep = 4;

Vec3 V3(const Vec4& v) { return Vec3(v); }

// A decaying swing that starts and ends at 0; the swings back are scaled by elasticity.
float PunchWave(float t, int vibrato, float elasticity) {
  // Returns exactly 0 at both ends, so a punch finishes on its start value without rounding error,
  // and also for eased values outside 0 to 1.
  if (t <= 0.0f || t >= 1.0f) return 0.0f;
  // Vibrato counts half swings. With vibrato 2 and elasticity 0.5, t = 0.25 gives 1 * 0.75 = 0.75,
  // and t = 0.75 gives -1 * 0.5 * 0.25 = -0.125.
  float s = std::sin(Mathf::PI * static_cast<float>(std::max(vibrato, 1)) * t);
  if (s < 0.0f) s *= Mathf::Clamp01(elasticity);
  return s * (1.0f - t);
}

}  // namespace

// A null Lifetime means nothing is tracked and counts as alive; one whose target has become null
// means the object is gone. hasLinks spares tweens without links the two further checks.
bool TweenManager::Alive(const TweenCore& c) const {
  auto ok = [](const detail::Lifetime* l) { return !l || l->target != nullptr; };
  if (!ok(c.targetLive)) return false;
  return !c.hasLinks || (ok(c.linkLive) && ok(c.idLive));
}

void TweenManager::Update(float scaledDelta, float unscaledDelta, bool timeScaleZero) {
  {
    BusyScope busy(*this);
    // Tweens made by callbacks during this update take their first step in the next one.
    size_t n = active_.size();
    for (size_t i = 0; i < n; ++i) {
      // Looked up again on every turn, because a callback of an earlier tween may have killed this
      // one or caused its slot to be released.
      TweenCore* live = Live(active_[i]);
      if (!live || live->killed || live->paused) continue;
      TweenCore& c = *live;
      if (!Alive(c)) [[unlikely]] {
        Discard(c);
        continue;
      }
      // At time scale zero, scaled tweens are skipped entirely instead of stepped by 0, so they
      // write no value and call no OnUpdate.
      if (timeScaleZero && !c.unscaled) continue;
      // Setters and callbacks may throw. Catching here, per tween, discards the one that failed
      // and lets the rest of the frame go on.
      try {
        StepTop(c, c.unscaled ? unscaledDelta : scaledDelta);
      } catch (const std::exception& e) {
        Log::Error("[Tween] A tween failed and was killed: {}", e.what());
        Discard(c);
      } catch (...) {
        Log::Error("[Tween] A tween failed and was killed");
        Discard(c);
      }
    }
  }
  // Runs after the loop and outside the busy scope, so nothing it does to active_ can upset the
  // indices in use above.
  Compact();
}

// Steady tweens have started and used up their delay, so they go straight to Advance. Finish is
// called only here, for top-level tweens; nested ones have their completion handled by
// StepForward.
void TweenManager::StepTop(TweenCore& c, double dt) {
  if (c.steady) [[likely]]
    Advance(c, c.position + dt);
  else
    StepFirst(c, dt);
  if (c.complete && !c.killed) [[unlikely]]
    Finish(c);
}

void TweenManager::StepFirst(TweenCore& c, double dt) {
  // The first step counts no time, so the length of the frame in which a tween was made does not
  // cut into its start.
  if (c.fresh) {
    c.fresh = false;
    dt = 0.0;
  }
  if (c.delayElapsed < c.delay) {
    c.delayElapsed += dt;
    if (c.delayElapsed < c.delay) return;
    // Time left over after the delay goes into the tween: with delay 0.5, 0.4 elapsed and dt 0.2,
    // the tween moves on by 0.1.
    dt = c.delayElapsed - c.delay;
    c.delayElapsed = c.delay;
  }
  Goto(c, c.position + dt);
  c.steady = c.started && c.delayElapsed >= c.delay;
}

// A custom curve gets its input clamped, but the result is not clamped, so a curve may overshoot
// the end value.
float TweenManager::Eased(const TweenCore& c, float t) const {
  if (c.ease == Ease::Custom && c.customEase) return c.customEase(Mathf::Clamp01(t));
  return detail::EaseEval(c.ease, t);
}

// Finds the loop and the time within it, and caches both in loopStart and loopIndex so that most
// steps need no division. With d = 2 and three loops, pos 5 from a fresh cache subtracts 2 twice
// and gives loop 2, local 1, loopStart 4. From four durations on it divides instead.
TweenManager::LoopPoint TweenManager::Locate(TweenCore& c, double pos, double total) {
  double d = c.duration;
  // Only a finite tween reaches its whole span (an endless one's is infinite).
  if (pos >= total) return {c.loops - 1, d};
  // The position went back behind the cached loop, so counting restarts from loop 0.
  if (pos < c.loopStart) {
    c.loopStart = 0.0;
    c.loopIndex = 0;
  }
  double local = pos - c.loopStart;
  if (local >= d) {
    if (local < 4.0 * d) {
      do {
        local -= d;
        c.loopStart += d;
        ++c.loopIndex;
      } while (local >= d);
    } else {
      c.loopIndex = static_cast<int32_t>(std::floor(pos / d));
      c.loopStart = static_cast<double>(c.loopIndex) * d;
      // Rounding in the division can put loopStart slightly past pos, which would make local
      // negative.
      local = std::max(0.0, pos - c.loopStart);
    }
  }
  return {c.loopIndex, std::min(local, d)};
}

// The duration is tested first, so an endless tween of zero length has a span of 0 and completes,
// instead of running forever.
double TweenManager::TotalSpan(const TweenCore& c) const {
  if (c.duration <= 0.0f) return 0.0;
  if (c.loops < 0) return INFINITY;
  return static_cast<double>(c.duration) * c.loops;
}

// Runs once, from the first Goto, so after any delay. It caches the span and inverse duration that
// later steps rely on; Advance must not be called before it.
void TweenManager::Begin(TweenCore& c) {
  c.started = true;
  c.invDuration = c.duration > 0.0f ? 1.0f / c.duration : 0.0f;
  c.span = TotalSpan(c);
  Startup(c);
  if (c.hasOnStart) Invoke(c.onStart, "OnStart");
}

void TweenManager::Goto(TweenCore& c, double pos) {
  if (!c.started) {
    Begin(c);
    // OnStart may have killed the tween, and then no value may be written.
    if (c.killed) return;
  }
  Advance(c, pos);
}

// Clamps to the span, writes the value, then sets complete before calling OnUpdate. An endless
// tween has an infinite span, so it never completes.
void TweenManager::Advance(TweenCore& c, double pos) {
  double total = c.span;
  if (pos > total) pos = total;
  if (pos < 0.0) pos = 0.0;
  if (c.isSequence)
    GotoSequence(c, pos, total);
  else
    GotoTweener(c, pos, total);
  if (c.killed) return;
  c.complete = pos >= total;
  if (c.hasOnUpdate) Invoke(c.onUpdate, "OnUpdate");
}

// A tween without duration applies its end value at once. Odd yoyo loops are mirrored: with d = 2,
// pos 2.5 is loop 1, local 0.5, which becomes 1.5 and t = 0.75. After two yoyo loops the tween
// therefore ends on its start value.
void TweenManager::GotoTweener(TweenCore& c, double pos, double total) {
  c.position = pos;
  if (c.duration <= 0.0f) {
    Apply(c, 1.0f);
    return;
  }
  LoopPoint p = Locate(c, pos, total);
  double local = p.local;
  if (c.loopType == LoopType::Yoyo && (p.loop & 1)) local = c.duration - local;
  Apply(c, static_cast<float>(local * c.invDuration));
}

void TweenManager::GotoTweener(TweenCore& c, double pos) { GotoTweener(c, pos, c.span); }

// Turns a move from the old to the new position into timeline steps, one for each loop touched, so
// that callbacks and children in between are played.
void TweenManager::GotoSequence(TweenCore& c, double pos, double total) {
  double prev = c.position;
  c.position = pos;
  double d = c.duration;
  if (d <= 0.0) {
    StepTimeline(c, 0.0, 0.0);
    return;
  }
  bool yoyo = c.loopType == LoopType::Yoyo;
  // Most steps stay inside the loop the last one left, playing forwards: the general path below
  // would do the same, after more bookkeeping.
  if (prev >= c.loopStart && pos >= prev && pos < total && pos - c.loopStart < d && !(yoyo && (c.loopIndex & 1))) {
    StepForward(c, pos - c.loopStart);
    return;
  }
  // A yoyo sequence plays its odd loops backwards: timeline time runs from d down to 0.
  auto timelineAt = [&](long long loop, double local) { return (yoyo && (loop & 1)) ? d - local : local; };
  // The bookkeeping still describes `prev`, where the last step left the sequence.
  LoopPoint from{c.loopIndex, std::min(prev - c.loopStart, d)};
  // RewindTimeline sets a nested sequence's position to 0 but leaves its loopStart, so an old
  // position behind that start is read as loop 0.
  if (prev < c.loopStart) from = {0, prev};
  // Locate overwrites the cached loop, so `from` has to be taken before this call.
  LoopPoint to = Locate(c, pos, total);
  if (to.loop == from.loop) {
    StepTimeline(c, timelineAt(from.loop, from.local), timelineAt(to.loop, to.local));
    return;
  }
  // Plays the rest of the loop being left, so its remaining callbacks fire and its children reach
  // their ends.
  StepTimeline(c, timelineAt(from.loop, from.local), timelineAt(from.loop, d));
  // Going from loop 2 to loop 10 gives max(3, 10 - 4 + 1) = 7, so loops 7 to 10 are played and 3
  // to 6 are skipped.
  long long first = std::max(from.loop + 1, to.loop - kMaxLoopsPerStep + 1);
  for (long long loop = first; loop <= to.loop && !c.killed; ++loop) {
    if (!yoyo) {
      RewindTimeline(c);
    } else if (!(loop & 1)) {
      // The backward loop has already brought the children back, so only the callbacks and the
      // cursor need resetting.
      for (SeqItem& it : c.items) it.fired = false;
      c.cursor = 0;
    }
    double end = loop == to.loop ? to.local : d;
    StepTimeline(c, timelineAt(loop, 0.0), timelineAt(loop, end));
  }
}

namespace {
// Whether a forward step would pass over this item without doing anything.
bool ItemDone(const SeqItem& it) {
  // Callback items have no child tween, so this test must come before core is dereferenced.
  if (it.child == SeqItem::kNoChild) return it.fired;
  const TweenCore& ch = *it.core;
  return ch.killed || ch.dead || ch.complete;
}
}  // namespace

// Brings the timeline forward to `to`. It relies on the items being sorted by start time, as
// AddToSequence keeps them: the cursor passes finished items at the front, and the walk stops at
// the first item that starts later.
void TweenManager::StepForward(TweenCore& seq, double to) {
  const size_t n = seq.items.size();
  // Items already done in this loop are not walked again.
  while (seq.cursor < n && ItemDone(seq.items[seq.cursor])) ++seq.cursor;
  for (size_t i = seq.cursor; i < n && !seq.killed; ++i) {
    SeqItem& it = seq.items[i];
    if (it.start > to) break;
    if (it.child == SeqItem::kNoChild) {
      if (!it.fired) {
        // Set before the call, so a callback that steps this sequence again does not fire a second
        // time.
        it.fired = true;
        Invoke(seq.callbacks[it.callback], "Sequence callback");
      }
      continue;
    }
    TweenCore& ch = *it.core;
    if (ch.killed || ch.dead || ch.complete) continue;
    if (!Alive(ch)) {
      ch.dead = true;
      continue;
    }
    // The child's delay is counted on the timeline: at 3 s, a child placed at 1 with a delay of
    // 0.5 is at 1.5. A negative result means it is still waiting.
    double local = to - it.start - ch.delay;
    if (local < 0.0) continue;
    if (ch.started) [[likely]]
      Advance(ch, local);  // inlined: most steps of a timeline are of running tweens
    else
      Goto(ch, local);
    // Children that were already complete were skipped above, so this fires only on the step that
    // completes the child.
    if (ch.complete && ch.hasOnComplete && !seq.killed) Invoke(ch.onComplete, "OnComplete");
  }
}

void TweenManager::StepTimeline(TweenCore& seq, double from, double to) {
  const size_t n = seq.items.size();
  if (to >= from) {
    StepForward(seq, to);
    return;
  }
  // Backwards (yoyo): nested tweens follow the playhead, callbacks stay silent.
  seq.cursor = 0;  // tweens played back are no longer complete
  // Goes from last to first, so when several tweens share a property, the earliest one writes
  // last.
  for (size_t i = n; i-- > 0 && !seq.killed;) {
    SeqItem& it = seq.items[i];
    if (it.child == SeqItem::kNoChild || it.start > from) continue;
    TweenCore& ch = *it.core;
    if (!ch.started || ch.killed || ch.dead) continue;
    if (!Alive(ch)) {
      ch.dead = true;
      continue;
    }
    // A child whose start the playhead has passed is held at 0, which writes its start value.
    double local = std::max(0.0, to - it.start - ch.delay);
    if (local >= ch.span && ch.complete) continue;
    Goto(ch, local);
    // Cleared so that the next forward loop plays the child and calls its OnComplete again.
    ch.complete = false;
  }
}

// Puts started children back to their beginning without firing callbacks: GotoTweener writes the
// value directly, bypassing OnUpdate in Advance. Nested sequences are rewound recursively.
void TweenManager::RewindTimeline(TweenCore& seq) {
  seq.cursor = 0;
  // Latest first, so the earliest tween of a shared property leaves its start value.
  for (size_t i = seq.items.size(); i-- > 0;) {
    SeqItem& it = seq.items[i];
    it.fired = false;
    if (it.child == SeqItem::kNoChild) continue;
    TweenCore& ch = At(it.child);
    if (!ch.started || ch.killed || ch.dead) continue;
    if (ch.isSequence) {
      RewindTimeline(ch);
    } else if (Alive(ch)) {
      GotoTweener(ch, 0.0);
    }
    ch.position = 0.0;
    ch.complete = false;
  }
}

// Endless children are cut to one loop first, because an infinite span would make the sequence's
// own duration infinite.
void TweenManager::AddToSequence(TweenCore& seq, double at, TweenCore& child, uint32_t childSlot) {
  if (child.loops < 0) {
    Log::Warning("[Tween] An endless tween inside a sequence plays one loop");
    child.loops = 1;
  }
  child.nested = true;
  activeDirty_ = true;
  SeqItem item;
  item.start = std::max(0.0, at);
  item.child = childSlot;
  // A raw pointer saves a lookup on every step, so the child's core must stay at this address as
  // long as the item is in use.
  item.core = &child;
  // upper_bound places an item after those with the same start, so items added at equal times play
  // in the order they were added.
  auto pos = std::upper_bound(seq.items.begin(), seq.items.end(), item.start,
                              [](double t, const SeqItem& i) { return t < i.start; });
  seq.items.insert(pos, std::move(item));
  // Uses TotalSpan because the cached span is not set until Begin. A child at 1 with delay 0.5,
  // duration 2 and three loops ends at 7.5. The sequence only ever grows here.
  double end = std::max(0.0, at) + child.delay + TotalSpan(child);
  seq.duration = std::max(seq.duration, static_cast<float>(end));
  seq.lastInsertTime = std::max(0.0, at);
}

// The interpolation is unclamped, so an ease that goes beyond 1 carries the value past its end.
void TweenManager::Apply(TweenCore& c, float t) {
  float e = Eased(c, t);
  auto lerp3 = [&c, e] { return V3(c.startV) + (V3(c.endV) - V3(c.startV)) * e; };
  // The common kinds are written here, inlined into the frame's walk; the others out of line.
  switch (c.prop) {
    case TweenProp::None:
      break;
    case TweenProp::Position:
      c.transform->SetPosition(lerp3());
      break;
    case TweenProp::LocalPosition:
      c.transform->SetLocalPosition(lerp3());
      break;
    case TweenProp::LocalScale:
      c.transform->SetLocalScale(lerp3());
      break;
    case TweenProp::Float:
      c.setF(c.startV.x + (c.endV.x - c.startV.x) * e);
      break;
    default:
      ApplyOther(c, e);
      break;
  }
}

void TweenManager::ApplyOther(TweenCore& c, float e) {
  Transform* tr = c.transform;
  auto lerp4 = [&c, e] { return c.startV + (c.endV - c.startV) * e; };
  auto slerp = [&c, e] { return SlerpUnclamped(Vec4ToQuat(c.startV), Vec4ToQuat(c.endV), e); };
  // Reads the current vector on each step and replaces one component, so the other axes stay free
  // for other tweens or code.
  auto withAxis = [&c, e](Vec3 v) {
    v[c.axis] = c.startV.x + (c.endV.x - c.startV.x) * e;
    return v;
  };
  // Returns only the change since the last step: with endV.x = 4, going from e = 0.25 to 0.5 adds
  // 2 - 1 = 1. When a loop restarts, the difference turns negative and takes the offset off again.
  auto blendDelta = [&c, e] {
    Vec3 offset = V3(c.endV) * e;
    Vec3 delta = offset - c.lastOffset;
    c.lastOffset = offset;
    return delta;
  };
  switch (c.prop) {
    case TweenProp::None:
    case TweenProp::Position:
    case TweenProp::LocalPosition:
    case TweenProp::LocalScale:
    case TweenProp::Float:
      // Listed by name with no default case, so the compiler can warn when a new kind is not
      // handled.
      break;  // written by Apply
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
      // Punches are written from the fixed start value, unlike the blended kinds, so they
      // overwrite what other code sets on this property while they run.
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
    case TweenProp::Vector:
      c.set4(lerp4());
      break;
    case TweenProp::Int:
      // Rounds to the nearest whole number, so from 0 to 10 at e = 0.26 the setter gets 3, not 2.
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

}  // namespace eng
