// Identifiers and the handle operations of tweens and sequences.
#include "engine/core/component.h"
#include "engine/core/gameobject.h"
#include "engine/core/log.h"
#include "engine/tween/tween_internal.h"

#include <cmath>

namespace eng {

// [SECTION] identifiers

TweenId::TweenId(const Object* object) {
  // A null object leaves the identifier as a default one.
  if (!object) return;
  kind_ = Kind::Object;
  life_ = object->lifetime();
  // The address of the lifetime block serves as the key, so identifiers can be compared without
  // touching the object, even after it is destroyed.
  key_ = object->lifetime().get();
}

bool TweenId::operator==(const TweenId& o) const {
  if (kind_ != o.kind_) return false;
  switch (kind_) {
    case Kind::None: return true;
    case Kind::Object: return key_ == o.key_;
    case Kind::Number: return number_ == o.number_;
    case Kind::Text: return text_ == o.text_;
  }
  return false;
}

// [SECTION] tween

TweenManager* Tween::Manager() const { return TweenManager::FromSerial(owner_); }

// The handle holds no pointer: it finds its manager by serial and the record by slot and
// generation. Once either is gone this is null, and the handle's operations do nothing.
TweenCore* Tween::Core() const {
  TweenManager* m = Manager();
  return m ? m->Resolve(slot_, gen_) : nullptr;
}

bool Tween::IsActive() const {
  TweenCore* c = Core();
  return c && !c->killed && !c->complete;
}
bool Tween::IsPlaying() const {
  TweenCore* c = Core();
  return c && !c->killed && !c->complete && !c->paused;
}
float Tween::Duration() const {
  TweenCore* c = Core();
  return c ? c->duration : 0.0f;
}
float Tween::Elapsed() const {
  TweenCore* c = Core();
  return c ? static_cast<float>(c->position) : 0.0f;
}

Tween& Tween::SetEase(Ease ease) {
  if (TweenCore* c = Core()) {
    c->ease = ease;
    // A named curve drops the stored function; passing Ease::Custom keeps the one already set.
    if (ease != Ease::Custom) c->customEase = nullptr;
  }
  return *this;
}
Tween& Tween::SetEase(std::function<float(float)> ease) {
  if (TweenCore* c = Core()) {
    // An empty function puts the default ease back. The test comes before the move on the next
    // line, which leaves the argument in an unspecified state.
    c->ease = ease ? Ease::Custom : kDefaultEase;
    c->customEase = std::move(ease);
  }
  return *this;
}
Tween& Tween::SetEase(const AnimationCurve& curve) {
  if (curve.length() == 0) {
    Log::Warning("[Tween] SetEase with a curve without keys: the tween eases linearly");
    return SetEase(Ease::Linear);
  }
  // Stretches the curve so its last key falls at progress 1: with the last key at 2 s, t = 0.5
  // reads the curve at 1 s. A last key at 0 or earlier uses a span of 1.
  float span = curve.LastKeyTime() > 0.0f ? curve.LastKeyTime() : 1.0f;
  return SetEase([curve, span](float t) { return curve.Evaluate(t * span); });
}
Tween& Tween::SetDelay(float seconds) {
  if (TweenCore* c = Core()) {
    if (!std::isfinite(seconds) || seconds < 0.0f) {
      Log::Warning("[Tween] SetDelay({}) ignored: a delay is 0 or more seconds", seconds);
      return *this;
    }
    if (c->nested) {
      Log::Warning("[Tween] SetDelay on a tween already in a sequence is ignored");
      return *this;
    }
    c->delay = seconds;
    c->steady = false;  // a longer delay holds a running tween again
  }
  return *this;
}
Tween& Tween::SetLoops(int loops, LoopType type) {
  if (TweenCore* c = Core()) {
    if (c->nested) {
      Log::Warning("[Tween] SetLoops on a tween already in a sequence is ignored");
      return *this;
    }
    // Any negative count means endless and is stored as -1; 0 counts as a single run.
    c->loops = loops < 0 ? -1 : (loops == 0 ? 1 : loops);
    c->loopType = type;
    // A started tween already works with a stored span, which must follow the new loop count.
    if (c->started) c->span = Manager()->TotalSpan(*c);
  }
  return *this;
}
Tween& Tween::SetId(TweenId id) {
  if (TweenCore* c = Core()) {
    c->idLife = id.kind() == TweenId::Kind::Object ? id.objectLife().lock() : nullptr;
    c->idLive = c->idLife.get();
    // One flag covers both the identifier's object and the link, so SetId and SetLink each work it
    // out from both and neither cancels the other.
    c->hasLinks = c->idLive || c->linkLive;
    c->idKey = id.objectKey();
    c->idNumber = id.number();
    c->idKind = id.kind();
    // Moved last, because the lines above still read from it.
    c->id = std::move(id);
    // The manager searches a separate array of keys, so a changed key must be copied there or
    // lookups by object would miss this tween.
    Manager()->SyncKeys(*c);
  }
  return *this;
}
Tween& Tween::SetTarget(const Object* target) {
  if (TweenCore* c = Core()) {
    c->targetKey = target ? target->lifetime().get() : nullptr;
    c->targetLife = target ? target->lifetime() : nullptr;
    c->targetLive = c->targetLife.get();
    c->ownerKey = nullptr;
    c->ownerLife.reset();
    // A component's game object is recorded as owner, so killing by the game object also finds
    // tweens that target its components.
    if (auto* comp = dynamic_cast<const Component*>(target)) {
      c->ownerLife = comp->gameObject().lifetime();
      c->ownerKey = c->ownerLife.get();
    }
    Manager()->SyncKeys(*c);
  }
  return *this;
}
Tween& Tween::SetLink(const Object* object) {
  if (TweenCore* c = Core()) {
    // The link takes no part in lookups, so the manager's keys need no update here.
    c->linkLife = object ? object->lifetime() : nullptr;
    c->linkLive = c->linkLife.get();
    c->hasLinks = c->idLive || c->linkLive;
  }
  return *this;
}
Tween& Tween::SetUpdate(bool unscaledTime) {
  if (TweenCore* c = Core()) c->unscaled = unscaledTime;
  return *this;
}
Tween& Tween::SetRelative(bool relative) {
  if (TweenCore* c = Core()) {
    // The flag is used up when the start value is read, so a later change could not take effect.
    if (c->started)
      Log::Warning("[Tween] SetRelative after the tween started is ignored");
    else
      c->relative = relative;
  }
  return *this;
}
Tween& Tween::OnComplete(std::function<void()> fn) {
  if (TweenCore* c = Core()) {
    // Taken before the move, while fn still tells whether it holds a function.
    c->hasOnComplete = static_cast<bool>(fn);
    c->onComplete = std::move(fn);
  }
  return *this;
}
Tween& Tween::OnKill(std::function<void()> fn) {
  if (TweenCore* c = Core()) c->onKill = std::move(fn);
  return *this;
}
Tween& Tween::OnStart(std::function<void()> fn) {
  if (TweenCore* c = Core()) {
    c->hasOnStart = static_cast<bool>(fn);
    c->onStart = std::move(fn);
  }
  return *this;
}
Tween& Tween::OnUpdate(std::function<void()> fn) {
  if (TweenCore* c = Core()) {
    c->hasOnUpdate = static_cast<bool>(fn);
    c->onUpdate = std::move(fn);
  }
  return *this;
}

void Tween::Kill(bool complete) {
  if (TweenCore* c = Core()) Manager()->KillCore(*c, complete);
}
void Tween::Complete() {
  if (TweenCore* c = Core()) Manager()->CompleteCore(*c);
}
void Tween::Pause() {
  if (TweenCore* c = Core()) c->paused = true;
}
void Tween::Play() {
  if (TweenCore* c = Core()) c->paused = false;
}

// [SECTION] sequence

namespace {
// A sequence takes new steps only until it first updates; a tween joins one sequence only.
TweenCore* EditableSequence(TweenCore* s, const char* what) {
  if (!s) return nullptr;
  if (s->killed || s->started || !s->fresh || s->nested) {
    Log::Error("[Tween] {}: a sequence cannot change once it has started or joined another", what);
    return nullptr;
  }
  return s;
}
}  // namespace

Sequence& Sequence::Insert(float time, const Tween& tween) {
  TweenCore* s = EditableSequence(Core(), "Insert");
  if (!s) return *this;
  TweenCore* ch = tween.Core();
  if (!ch || ch->killed || ch == s) {
    Log::Error("[Tween] Insert: the tween has already ended");
    return *this;
  }
  // The slot number means something only in its own manager's pools, so a tween of another manager
  // is refused too.
  if (ch->nested || ch->started || !ch->fresh || tween.owner_ != owner_) {
    Log::Error("[Tween] Insert: a tween can join one sequence only, before it starts");
    return *this;
  }
  Manager()->AddToSequence(*s, time, *ch, tween.slot_);
  return *this;
}

Sequence& Sequence::Append(const Tween& tween) {
  // The current duration is the end of everything added so far, intervals included. An unusable
  // handle falls through to Insert, which reports it.
  TweenCore* s = Core();
  return Insert(s ? s->duration : 0.0f, tween);
}

Sequence& Sequence::Join(const Tween& tween) {
  TweenCore* s = Core();
  return Insert(s ? static_cast<float>(s->lastInsertTime) : 0.0f, tween);
}

Sequence& Sequence::AppendInterval(float seconds) {
  if (TweenCore* s = EditableSequence(Core(), "AppendInterval")) {
    // An interval only lengthens the sequence and adds no item. The last insert time stays, so a
    // Join after it still lines up with the tween before the interval.
    if (std::isfinite(seconds) && seconds > 0.0f) s->duration += seconds;
  }
  return *this;
}

Sequence& Sequence::PrependInterval(float seconds) {
  if (TweenCore* s = EditableSequence(Core(), "PrependInterval")) {
    if (!std::isfinite(seconds) || seconds <= 0.0f) return *this;
    // Everything moves together: items at 0 and 2 with duration 3, after prepending 1, start at 1
    // and 3 with duration 4. The last insert time moves as well, so a later Join still matches.
    for (SeqItem& it : s->items) it.start += seconds;
    s->duration += seconds;
    s->lastInsertTime += seconds;
  }
  return *this;
}

Sequence& Sequence::InsertCallback(float time, std::function<void()> fn) {
  TweenCore* s = EditableSequence(Core(), "InsertCallback");
  if (!s || !fn) return *this;
  SeqItem item;
  // Negative times and NaN or infinity become 0, which keeps the items sortable.
  item.start = std::isfinite(time) ? std::max(0.0f, time) : 0.0f;
  item.callback = static_cast<uint32_t>(s->callbacks.size());
  s->callbacks.push_back(std::move(fn));
  // Items stay sorted by start time. A new one goes after those with the same time, so callbacks
  // at one moment keep the order in which they were added.
  auto pos = std::upper_bound(s->items.begin(), s->items.end(), item.start,
                              [](double t, const SeqItem& i) { return t < i.start; });
  // Copied because the item is moved on the next line.
  double start = item.start;
  s->items.insert(pos, std::move(item));
  // A callback past the end extends the sequence, so its time lies within the duration.
  s->duration = std::max(s->duration, static_cast<float>(start));
  return *this;
}

Sequence& Sequence::AppendCallback(std::function<void()> fn) {
  TweenCore* s = Core();
  // The last insert time is not touched, so a Join after a callback still pairs with the tween
  // before it.
  return InsertCallback(s ? s->duration : 0.0f, std::move(fn));
}

}  // namespace eng
