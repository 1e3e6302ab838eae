// Moving a tween or a sequence's timeline to a point in time: loops, nested tweens, callbacks.
#include "engine/core/log.h"
#include "engine/tween/tween_internal.h"

#include <algorithm>
#include <cmath>

namespace eng {
namespace {
// A frame that jumps over more loops than this replays only the last ones.
constexpr long long kMaxLoopsPerStep = 4;
}  // namespace

TweenManager::LoopPoint TweenManager::Locate(TweenCore& c, double pos, double total) {
  double d = c.duration;
  if (c.loops > 0 && pos >= total) return {c.loops - 1, d};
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
      c.loopIndex = static_cast<long long>(std::floor(pos / d));
      c.loopStart = static_cast<double>(c.loopIndex) * d;
      local = std::max(0.0, pos - c.loopStart);
    }
  }
  return {c.loopIndex, std::min(local, d)};
}

double TweenManager::TotalSpan(const TweenCore& c) const {
  if (c.duration <= 0.0f) return 0.0;
  if (c.loops < 0) return INFINITY;
  return static_cast<double>(c.duration) * c.loops;
}

void TweenManager::Goto(TweenCore& c, double pos) {
  if (!c.started) {
    c.started = true;
    c.invDuration = c.duration > 0.0f ? 1.0 / c.duration : 0.0;
    Startup(c);
    Invoke(c.onStart, "OnStart");
    if (c.killed) return;
  }
  double total = TotalSpan(c);
  if (pos > total) pos = total;
  if (pos < 0.0) pos = 0.0;
  if (c.isSequence)
    GotoSequence(c, pos);
  else
    GotoTweener(c, pos);
  if (c.killed) return;
  c.complete = pos >= total;
  if (c.hasOnUpdate) Invoke(c.onUpdate, "OnUpdate");
}

void TweenManager::GotoTweener(TweenCore& c, double pos) {
  c.position = pos;
  if (c.duration <= 0.0f) {
    Apply(c, 1.0f);
    return;
  }
  LoopPoint p = Locate(c, pos, TotalSpan(c));
  double local = p.local;
  if (c.loopType == LoopType::Yoyo && (p.loop & 1)) local = c.duration - local;
  Apply(c, static_cast<float>(local * c.invDuration));
}

void TweenManager::GotoSequence(TweenCore& c, double pos) {
  double prev = c.position;
  c.position = pos;
  double d = c.duration;
  if (d <= 0.0) {
    StepTimeline(c, 0.0, 0.0);
    return;
  }
  double total = TotalSpan(c);
  bool yoyo = c.loopType == LoopType::Yoyo;
  // A yoyo sequence plays its odd loops backwards: timeline time runs from d down to 0.
  auto timelineAt = [&](long long loop, double local) { return (yoyo && (loop & 1)) ? d - local : local; };
  // The bookkeeping still describes `prev`, where the last step left the sequence.
  LoopPoint from{c.loopIndex, std::min(prev - c.loopStart, d)};
  if (prev < c.loopStart) from = {0, prev};
  LoopPoint to = Locate(c, pos, total);
  if (to.loop == from.loop) {
    StepTimeline(c, timelineAt(from.loop, from.local), timelineAt(to.loop, to.local));
    return;
  }
  StepTimeline(c, timelineAt(from.loop, from.local), timelineAt(from.loop, d));
  long long first = std::max(from.loop + 1, to.loop - kMaxLoopsPerStep + 1);
  for (long long loop = first; loop <= to.loop && !c.killed; ++loop) {
    if (!yoyo) {
      RewindTimeline(c);
    } else if (!(loop & 1)) {
      for (SeqItem& it : c.items) it.fired = false;
    }
    double end = loop == to.loop ? to.local : d;
    StepTimeline(c, timelineAt(loop, 0.0), timelineAt(loop, end));
  }
}

void TweenManager::StepTimeline(TweenCore& seq, double from, double to) {
  if (to >= from) {
    for (size_t i = 0; i < seq.items.size() && !seq.killed; ++i) {
      SeqItem& it = seq.items[i];
      if (it.start > to) break;
      if (it.child == SeqItem::kNoChild) {
        if (!it.fired) {
          it.fired = true;
          Invoke(it.callback, "Sequence callback");
        }
        continue;
      }
      TweenCore& ch = At(it.child);
      if (ch.killed || ch.dead || ch.complete) continue;
      if (!Alive(ch)) {
        ch.dead = true;
        continue;
      }
      double local = to - it.start - ch.delay;
      if (local < 0.0) continue;
      Goto(ch, local);
      if (ch.complete && !seq.killed) Invoke(ch.onComplete, "OnComplete");
    }
    return;
  }
  // Backwards (yoyo): nested tweens follow the playhead, callbacks stay silent.
  for (size_t i = seq.items.size(); i-- > 0 && !seq.killed;) {
    SeqItem& it = seq.items[i];
    if (it.child == SeqItem::kNoChild || it.start > from) continue;
    TweenCore& ch = At(it.child);
    if (!ch.started || ch.killed || ch.dead) continue;
    if (!Alive(ch)) {
      ch.dead = true;
      continue;
    }
    double local = std::max(0.0, to - it.start - ch.delay);
    if (local >= TotalSpan(ch) && ch.complete) continue;
    Goto(ch, local);
    ch.complete = false;
  }
}

void TweenManager::RewindTimeline(TweenCore& seq) {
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

void TweenManager::AddToSequence(TweenCore& seq, uint32_t seqSlot, double at, TweenCore& child, uint32_t childSlot) {
  if (child.loops < 0) {
    Log::Warning("[Tween] An endless tween inside a sequence plays one loop");
    child.loops = 1;
  }
  child.nested = true;
  child.parent = seqSlot;
  activeDirty_ = true;
  SeqItem item;
  item.start = std::max(0.0, at);
  item.child = childSlot;
  auto pos = std::upper_bound(seq.items.begin(), seq.items.end(), item.start,
                              [](double t, const SeqItem& i) { return t < i.start; });
  seq.items.insert(pos, std::move(item));
  double end = std::max(0.0, at) + child.delay + TotalSpan(child);
  seq.duration = std::max(seq.duration, static_cast<float>(end));
  seq.lastInsertTime = std::max(0.0, at);
}

}  // namespace eng
