// The tween pool, the per-frame update and the lookups by identifier.
#include "engine/core/log.h"
#include "engine/tween/tween_internal.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace eng {
namespace {
// The defaults of tweening engines before the game sets its own capacity.
constexpr int kDefaultTweeners = 200;
constexpr int kDefaultSequences = 50;
// Room made in advance, so short sequences add their items and callbacks without allocating.
constexpr size_t kSequenceItemsReserve = 8;

std::vector<TweenManager*>& LiveManagers() {
  static std::vector<TweenManager*> live;
  return live;
}
uint32_t& NextSerial() {
  // Starts at 1 because FromSerial takes 0 as a handle without a manager.
  static uint32_t next = 1;
  return next;
}
}  // namespace


TweenManager::TweenManager() : serial_(NextSerial()++) {
  // The pools are made on first use, so a capacity set before any tween is exact.
  LiveManagers().push_back(this);
}

TweenManager::~TweenManager() {
  std::erase(LiveManagers(), this);
  // The hook's function refers to this object, so it must not outlive it.
  if (engine_) engine_->RemoveHook(hook_);
}

// Returns the current engine's manager and hooks its update on first use; the engine_ check keeps
// a second call from adding a second hook.
TweenManager& TweenManager::Get() {
  Engine* e = Engine::TryCurrent();
  if (!e) throw std::logic_error("Tweens need a running eng::Engine");
  auto& m = e->Service<TweenManager>();
  if (!m.engine_) {
    m.engine_ = e;
    m.hook_ = e->AddHook(Engine::Phase::AfterRoutines, [&m] { m.Update(); });
  }
  return m;
}

// Handles can outlive their manager, so they carry a number that is looked up among the living
// ones instead of a pointer.
TweenManager* TweenManager::FromSerial(uint32_t serial) {
  if (serial == 0) return nullptr;
  for (TweenManager* m : LiveManagers())
    if (m->serial_ == serial) return m;
  return nullptr;
}

// [SECTION] pool

void TweenManager::SetCapacity(int tweeners, int sequences) {
  constexpr int kMost = 100000;
  if (tweeners > kMost || sequences > kMost)
    Log::Warning("[Tween] A capacity of {} tweens and {} sequences is more than a game needs: held to {}",
                 tweeners, sequences, kMost);
  tweeners = std::clamp(tweeners, 1, kMost);
  sequences = std::clamp(sequences, 1, kMost);
  // The pools only grow: asking for fewer than there are changes nothing.
  while (static_cast<int>(tweeners_.size()) < tweeners) {
    auto& c = tweeners_.emplace_back();
    c.self = static_cast<uint32_t>(tweeners_.size() - 1);
    freeTweeners_.push_back(c.self);
  }
  while (static_cast<int>(sequences_.size()) < sequences) {
    auto& c = sequences_.emplace_back();
    // The bit in the slot number tells the pools apart, so one number is enough to find a tween or
    // a sequence.
    c.self = static_cast<uint32_t>(sequences_.size() - 1) | kSequenceBit;
    c.isSequence = true;
    c.items.reserve(kSequenceItemsReserve);
    c.callbacks.reserve(kSequenceItemsReserve);
    freeSequences_.push_back(c.self);
  }
  // Free lists hand out the lowest slots first, so a short run touches little memory.
  std::sort(freeTweeners_.begin(), freeTweeners_.end(), std::greater<>());
  // Allocate takes from the back, where descending order puts the lowest slot.
  std::sort(freeSequences_.begin(), freeSequences_.end(), std::greater<>());
  size_t total = tweeners_.size() + sequences_.size();
  active_.reserve(total);
  activeKeys_.reserve(total);
  toRelease_.reserve(total);
  freeTweeners_.reserve(tweeners_.size());
  freeSequences_.reserve(sequences_.size());
}

// Grows one pool by half, with a minimum step: 200 tweens become 300, while 10 become 26.
void TweenManager::Grow(bool sequence) {
  int tw = tweenerCapacity(), sq = sequenceCapacity();
  if (sequence)
    sq += std::max(sq / 2, 8);
  else
    tw += std::max(tw / 2, 16);
  if (!grewWarned_) {
    grewWarned_ = true;
    Log::Warning(
        "[Tween] More {} running than the capacity set: grown to {} tweens and {} sequences; "
        "raise SetTweensCapacity",
        sequence ? "sequences" : "tweens", tw, sq);
  }
  SetCapacity(tw, sq);
}

uint32_t TweenManager::Allocate(bool sequence) {
  auto& freeList = sequence ? freeSequences_ : freeTweeners_;
  // The default sizes apply only when neither pool exists yet, so a capacity set earlier is left
  // alone.
  if (tweeners_.empty() && sequences_.empty()) SetCapacity(kDefaultTweeners, kDefaultSequences);
  if (freeList.empty()) Grow(sequence);
  uint32_t slot = freeList.back();
  freeList.pop_back();
  TweenCore& c = At(slot);
  c.inUse = true;
  // A full list first drops its ended entries, which may spare a reallocation. While busy_ is
  // raised that has to wait, because running loops rely on their indices.
  if (active_.size() == active_.capacity() && busy_ == 0) Compact();
  c.activeIndex = static_cast<uint32_t>(active_.size());
  // The entry holds the record's address and its generation, so the record must stay in place in
  // memory, and an entry from an earlier use can be told from the current one.
  active_.push_back({&c, c.gen});
  // Keys run parallel to active_, index for index, and stay empty until SyncKeys fills them.
  activeKeys_.emplace_back();
  lastAllocated_ = slot;
  return slot;
}

TweenCore* TweenManager::Resolve(uint32_t slot, uint32_t gen) {
  size_t index = slot & ~kSequenceBit;
  size_t size = (slot & kSequenceBit) ? sequences_.size() : tweeners_.size();
  if (index >= size) return nullptr;
  TweenCore& c = At(slot);
  // A reused slot has a higher generation, so an old handle gets null instead of someone else's
  // tween.
  return c.inUse && c.gen == gen ? &c : nullptr;
}

void TweenManager::ResetCore(TweenCore& c) {
  // Raising the generation cuts off every handle and active entry made for the previous use. The
  // rest puts fields back to their defaults, so a field added to the record needs a line here too.
  ++c.gen;
  c.inUse = c.nested = c.started = c.complete = c.killed = c.dead = false;
  c.paused = c.unscaled = c.relative = c.hasOnStart = c.hasOnUpdate = c.hasOnComplete = false;
  c.fresh = true;
  c.steady = false;
  c.span = 0.0;
  c.cursor = 0;
  c.duration = c.delay = 0.0f;
  c.loops = 1;
  c.loopType = LoopType::Restart;
  c.position = c.delayElapsed = c.loopStart = 0.0;
  c.invDuration = 0.0f;
  c.loopIndex = 0;
  c.hasLinks = false;
  c.ease = kDefaultEase;
  c.customEase = nullptr;
  c.id = TweenId();
  c.targetKey = c.ownerKey = c.idKey = nullptr;
  c.idNumber = 0;
  c.idKind = TweenId::Kind::None;
  c.activeIndex = TweenCore::kNotActive;
  c.targetLive = c.linkLive = c.idLive = nullptr;
  c.targetLife.reset();
  c.ownerLife.reset();
  c.linkLife.reset();
  c.idLife.reset();
  c.onComplete = c.onKill = c.onStart = c.onUpdate = nullptr;
  c.prop = TweenProp::None;
  c.axis = 0;
  c.transform = nullptr;
  c.fade = nullptr;
  c.color = nullptr;
  c.text = nullptr;
  c.startV = c.endV = Vec4(0.0f);
  c.lastOffset = Vec3(0.0f);
  c.vibrato = 10;
  c.elasticity = 1.0f;
  c.get4 = nullptr;
  c.set4 = nullptr;
  c.setF = nullptr;
  c.getQ = nullptr;
  c.setQ = nullptr;
  c.getT = nullptr;
  c.setT = nullptr;
  c.textStart.clear();
  c.textEnd.clear();
  c.textBuf.clear();
  c.scrambleChars.clear();
  c.scramble = ScrambleMode::None;
  // Clearing keeps the vectors' memory for the next sequence in this slot.
  c.items.clear();
  c.callbacks.clear();
  c.lastInsertTime = 0.0;
}

void TweenManager::Release(uint32_t slot) {
  TweenCore& c = At(slot);
  // A slot queued twice is released once; otherwise it would enter the free list twice and be
  // given to two tweens.
  if (!c.inUse) return;
  // Children go first, because the reset below clears the list that names them.
  for (SeqItem& it : c.items)
    if (it.child != SeqItem::kNoChild) Release(it.child);
  ResetCore(c);
  (c.isSequence ? freeSequences_ : freeTweeners_).push_back(slot);
  activeDirty_ = true;
}

void TweenManager::Reap() {
  // While busy_ is raised, a loop or handler further up may still use these records, so they stay
  // queued.
  if (busy_ > 0) return;
  for (size_t i = 0; i < toRelease_.size(); ++i) Release(toRelease_[i]);
  toRelease_.clear();
}

// Closes the gaps left by ended entries and keeps the order of the rest. With A, an ended entry
// and B, B moves from index 2 to 1 together with its keys and its activeIndex.
void TweenManager::Compact() {
  if (busy_ > 0 || !activeDirty_) return;
  activeDirty_ = false;
  size_t kept = 0;
  for (size_t i = 0; i < active_.size(); ++i) {
    ActiveEntry e = active_[i];
    TweenCore* live = Live(e);
    if (!live) {
      // A nested tween's record lives on inside its sequence, without an entry; a released
      // record's index already belongs to its next life.
      if (e.core->gen == e.gen) e.core->activeIndex = TweenCore::kNotActive;
      continue;
    }
    if (kept != i) {  // entries before the first ended one stay where they are
      live->activeIndex = static_cast<uint32_t>(kept);
      activeKeys_[kept] = activeKeys_[i];
      active_[kept] = e;
    }
    ++kept;
  }
  active_.resize(kept);
  activeKeys_.resize(kept);
}

void TweenManager::SyncKeys(const TweenCore& c) {
  // A tween nested in a sequence may have no entry, and then there are no keys to update.
  if (c.activeIndex != TweenCore::kNotActive) activeKeys_[c.activeIndex] = {c.idKey, c.targetKey, c.ownerKey};
}

// [SECTION] update

void TweenManager::Update() {
  const TimeState& t = engine_->time();
  Update(t.deltaTime, t.unscaledDeltaTime, t.timeScale == 0.0f);
}

void TweenManager::Finish(TweenCore& c) {
  // Set before the handler runs, so the handler sees the tween as no longer active.
  c.complete = true;
  if (c.hasOnComplete) Invoke(c.onComplete, "OnComplete");
  // The handler may have killed the tween already. A nested tween is only marked complete and
  // stays until its sequence ends.
  if (!c.nested && !c.killed) KillCore(c, false);
}

void TweenManager::Invoke(const std::function<void()>& fn, const char* what) {
  if (!fn) return;
  // An exception from a handler is logged and stops here, so one failing handler does not keep the
  // other tweens from running.
  try {
    fn();
  } catch (const std::exception& e) {
    Log::Error("[Tween] {} handler failed: {}", what, e.what());
  } catch (...) {
    Log::Error("[Tween] {} handler failed", what);
  }
}

// [SECTION] ending tweens

void TweenManager::KillChildren(TweenCore& seq, bool runHandlers) {
  for (SeqItem& it : seq.items) {
    if (it.child == SeqItem::kNoChild) continue;
    TweenCore& ch = At(it.child);
    if (ch.killed) continue;
    // Marked before any handler runs, so a handler cannot end the same child again. Children are
    // not queued for release, since Release frees them with their sequence.
    ch.killed = true;
    if (ch.isSequence) KillChildren(ch, runHandlers);
    if (runHandlers) Invoke(ch.onKill, "OnKill");
  }
}

void TweenManager::KillCore(TweenCore& c, bool complete) {
  if (!c.inUse || c.killed) return;
  if (c.nested) {
    Log::Warning("[Tween] A tween inside a sequence ends with its sequence; kill the sequence instead");
    return;
  }
  BusyScope busy(*this);
  if (!Alive(c)) {
    Discard(c);  // its handlers may belong to the destroyed object
    return;
  }
  if (complete && !c.complete) {
    CompleteCore(c);
    return;  // completing kills it
  }
  // Marked before the handlers, so a Kill from inside OnKill returns at the check above.
  c.killed = true;
  if (c.isSequence) KillChildren(c, true);
  Invoke(c.onKill, "OnKill");
  // Only queued, so the handlers above ran while the record was still intact.
  toRelease_.push_back(c.self);
}

// Ends a tween without running its handlers or those of its children, for tweens whose object is
// gone or that failed.
void TweenManager::Discard(TweenCore& c) {
  if (!c.inUse || c.killed) return;
  c.killed = c.dead = true;
  if (c.isSequence) KillChildren(c, false);
  toRelease_.push_back(c.self);
}

void TweenManager::CompleteCore(TweenCore& c) {
  if (!c.inUse || c.killed) return;
  if (c.nested) {
    Log::Warning("[Tween] A tween inside a sequence completes with its sequence; complete the sequence instead");
    return;
  }
  BusyScope busy(*this);
  if (!Alive(c)) {
    Discard(c);
    return;
  }
  if (!c.complete) {
    c.fresh = false;
    // Counts any remaining delay as passed.
    c.delayElapsed = c.delay;
    // An endless tween completes at the end of the loop it is in.
    if (c.loops < 0) c.loops = c.duration > 0.0f ? static_cast<int>(std::floor(c.position / c.duration)) + 1 : 1;
    // The loop count may just have changed from endless to a number: a duration of 1 at position
    // 2.5 gives 3 loops.
    c.span = TotalSpan(c);
    try {
      Goto(c, TotalSpan(c));
    } catch (const std::exception& e) {
      // A tween that throws on its way to the end is dropped without OnComplete or OnKill.
      Log::Error("[Tween] A tween failed and was killed: {}", e.what());
      Discard(c);
      return;
    }
    // Something called on the way to the end may have killed the tween, and then OnComplete must
    // not follow.
    if (c.killed) return;
  }
  Finish(c);
}

// [SECTION] finding

namespace {
// The lifetime block an object identifier stands for, or null for other identifiers.
const detail::Lifetime* ObjectKey(const TweenId& id) {
  return id.kind() == TweenId::Kind::Object ? id.objectKey() : nullptr;
}
}  // namespace

bool TweenManager::Matches(const TweenCore& c, const TweenId& id) const {
  if (id.kind() == TweenId::Kind::Object) {
    const detail::Lifetime* key = id.objectKey();
    if (!key) return false;
    // An object matches as identifier, as target or as the game object owning the target
    // component.
    return c.idKey == key || c.targetKey == key || c.ownerKey == key;
  }
  // An empty identifier matches nothing, so it cannot end every tween without an identifier.
  if (id.empty() || c.idKind != id.kind()) return false;
  return id.kind() == TweenId::Kind::Number ? c.idNumber == id.number() : c.id == id;
}

int TweenManager::KillMatching(const TweenId& id, bool complete) {
  BusyScope busy(*this);
  int count = 0;
  const detail::Lifetime* key = ObjectKey(id);
  // Tweens made by the handlers run here are left alone.
  size_t n = active_.size();
  for (size_t i = 0; i < n; ++i) {
    // A quick test on the key array alone, which passes over most entries without loading their
    // records.
    if (key && !activeKeys_[i].Has(key)) continue;
    TweenCore* live = Live(active_[i]);
    // Checked for each entry, because a handler run earlier in this loop may have ended later
    // tweens.
    if (!live || live->killed || !Matches(*live, id)) continue;
    TweenCore& c = *live;
    KillCore(c, complete);
    ++count;
  }
  return count;
}

int TweenManager::CompleteMatching(const TweenId& id) {
  BusyScope busy(*this);
  int count = 0;
  const detail::Lifetime* key = ObjectKey(id);
  // Tweens made by the handlers run here are left alone.
  size_t n = active_.size();
  for (size_t i = 0; i < n; ++i) {
    if (key && !activeKeys_[i].Has(key)) continue;
    TweenCore* live = Live(active_[i]);
    if (!live || live->killed || !Matches(*live, id)) continue;
    TweenCore& c = *live;
    CompleteCore(c);
    ++count;
  }
  return count;
}

bool TweenManager::AnyMatching(const TweenId& id) {
  const detail::Lifetime* key = ObjectKey(id);
  for (size_t i = 0; i < active_.size(); ++i) {
    if (key && !activeKeys_[i].Has(key)) continue;
    const TweenCore* c = Live(active_[i]);
    // A tween whose object is gone does not count, even if it has not been discarded yet.
    if (c && !c->killed && !c->complete && Alive(*c) && Matches(*c, id)) return true;
  }
  return false;
}

int TweenManager::KillAll(bool complete) {
  BusyScope busy(*this);
  int count = 0;
  // Tweens made by the handlers run here are left alone.
  size_t n = active_.size();
  for (size_t i = 0; i < n; ++i) {
    TweenCore* live = Live(active_[i]);
    if (!live || live->killed) continue;
    TweenCore& c = *live;
    KillCore(c, complete);
    ++count;
  }
  return count;
}

int TweenManager::ActiveCount() const {
  int count = 0;
  for (const ActiveEntry& e : active_) {
    const TweenCore* c = Live(e);
    // Paused tweens count as well; only killed ones are left out.
    if (c && !c->killed) ++count;
  }
  return count;
}

}  // namespace eng
