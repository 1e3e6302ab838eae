// Inside the tweening engine: pooled tween records and the per-engine manager that runs them.
#pragma once

#include "engine/core/engine.h"
#include "engine/tween/ease_internal.h"
#include "engine/tween/tween.h"

#include <cstddef>
#include <limits>
#include <memory>
#include <vector>

namespace eng {

/// What a tweener writes each step.
enum class TweenProp : uint8_t {
  None,  // delayed calls
  Position,
  LocalPosition,
  PositionAxis,
  LocalPositionAxis,
  LocalScale,
  LocalScaleAxis,
  Rotation,
  LocalRotation,
  BlendPosition,
  BlendLocalPosition,
  BlendLocalScale,
  PunchLocalScale,
  PunchLocalPosition,
  Fade,
  Color,
  TextHook,
  Float,
  Int,
  Vector,  // Vec3 and colours through get4/set4
  QuatFn,
  TextFn,
  PunchFn,
};

struct TweenCore;

// The per-frame steps, defined in step.cpp and used only there: folded into their callers.
#define ENG_TWEEN_INLINE [[gnu::always_inline]] inline

/// One step of a sequence's timeline: a nested tween or a callback. Kept small (the callback
/// itself sits in the sequence's `callbacks`) so a frame's walk over a timeline reads little.
struct SeqItem {
  double start = 0.0;
  TweenCore* core = nullptr;  // the nested tween's record (records never move), or null
  uint32_t child = kNoChild;  // slot of the nested tween
  uint32_t callback = 0;      // a callback step: its index in the sequence's `callbacks`
  bool fired = false;
  static constexpr uint32_t kNoChild = std::numeric_limits<uint32_t>::max();
};

/// A pooled tween or sequence. Slots are reused; `gen` tells stale handles apart.
/// The fields a frame reads fill the first two cache lines: the frame's walk over 1500 tweens
/// is bound by memory more than by arithmetic, and this keeps it inside the core's cache.
struct alignas(64) TweenCore {
  // [hot, line 0] identity, state and timing.
  uint32_t gen = 1;
  bool inUse = false;
  bool isSequence = false;
  bool nested = false;    // owned by a sequence, not updated on its own
  bool fresh = true;      // not updated yet: the first update advances it by 0
  bool steady = false;    // started, past its first update and its delay: a frame only advances it
  bool started = false;   // start values read
  bool complete = false;
  bool killed = false;
  bool dead = false;      // target gone: never applied again
  bool paused = false;
  bool unscaled = false;
  bool relative = false;
  // Which handlers are set, so a step does not read the handlers' cold line to find out.
  bool hasOnStart = false;
  bool hasOnUpdate = false;
  bool hasOnComplete = false;
  bool hasLinks = false;  // a link or an object identifier to watch besides the target
  Ease ease = kDefaultEase;
  LoopType loopType = LoopType::Restart;
  TweenProp prop = TweenProp::None;
  int8_t axis = 0;
  float duration = 0.0f;
  float delay = 0.0f;
  // Positions are doubles so that long runs of frame steps stay exact to the frame.
  double position = 0.0;
  double delayElapsed = 0.0;
  // The loop `position` is in, kept up to date step by step so a frame needs no division.
  double loopStart = 0.0;
  // The whole played span (TotalSpan), worked out when the tween starts and when its loops change.
  double span = 0.0;
  // [hot, line 1] what is written. Rotations keep their quaternions (x, y, z, w) in startV/endV.
  float invDuration = 0.0f;
  int32_t loopIndex = 0;
  Transform* transform = nullptr;
  // The target's lifetime block, read every frame; owned by targetLife below.
  const detail::Lifetime* targetLive = nullptr;
  Vec4 startV{0.0f}, endV{0.0f};
  int loops = 1;
  uint32_t self = 0;  // own slot
  // [warm] used by some kinds only.
  Vec3 lastOffset{0.0f};  // blendable moves: the share already applied
  int vibrato = 10;
  float elasticity = 1.0f;
  const detail::Lifetime* linkLive = nullptr;
  const detail::Lifetime* idLive = nullptr;
  std::function<void(const Vec4&)> set4;
  std::function<void(float)> setF;  // numbers: the caller's setter itself, one call fewer
  std::vector<SeqItem> items;  // sequence timeline, sorted by start time (ties in the order added)
  std::vector<std::function<void()>> callbacks;  // the timeline's callbacks, in the order added
  // Items before this one are done for the current loop (callbacks fired, tweens complete or
  // ended), so a forward step starts here. Anything that undoes an item sets it back to 0.
  uint32_t cursor = 0;

  // [warm] what Kill/Complete/IsTweening compare, packed so a lookup walks one line per tween.
  const detail::Lifetime* targetKey = nullptr;
  const detail::Lifetime* ownerKey = nullptr;  // the target component's object
  const detail::Lifetime* idKey = nullptr;
  int64_t idNumber = 0;
  TweenId::Kind idKind = TweenId::Kind::None;
  uint32_t activeIndex = kNotActive;  // its entry in the manager's active list, while it has one
  static constexpr uint32_t kNotActive = std::numeric_limits<uint32_t>::max();

  // [cold] set-up, lookups and the less common kinds.
  double lastInsertTime = 0.0;
  std::function<float(float)> customEase;
  std::function<void()> onComplete, onKill, onStart, onUpdate;
  TweenId id;
  // Held strongly so that a lifetime block's address is never reused while a tween compares it.
  // A component's block is cleared with its object's, so the target's alone tells liveness.
  std::shared_ptr<detail::Lifetime> targetLife, ownerLife, linkLife, idLife;
  IFadeTarget* fade = nullptr;
  IColorTarget* color = nullptr;
  ITextTarget* text = nullptr;
  std::function<Vec4()> get4;
  std::function<Quat()> getQ;
  std::function<void(const Quat&)> setQ;
  std::function<std::string()> getT;
  std::function<void(const std::string&)> setT;
  std::string textStart, textEnd, textBuf, scrambleChars;
  ScrambleMode scramble = ScrambleMode::None;
};

inline Vec4 QuatToVec4(const Quat& q) { return Vec4(q.x, q.y, q.z, q.w); }
inline Quat Vec4ToQuat(const Vec4& v) { return Quat(v.w, v.x, v.y, v.z); }

/// Tween records in fixed chunks: contiguous for the frame's walk, and never moved when the pool
/// grows from inside a callback that still holds a record.
class CorePool {
 public:
  static constexpr size_t kChunk = 128;
  TweenCore& operator[](size_t i) { return chunks_[i / kChunk][i % kChunk]; }
  const TweenCore& operator[](size_t i) const { return chunks_[i / kChunk][i % kChunk]; }
  size_t size() const { return count_; }
  bool empty() const { return count_ == 0; }
  TweenCore& emplace_back() {
    if (count_ % kChunk == 0) chunks_.push_back(std::make_unique<TweenCore[]>(kChunk));
    return (*this)[count_++];
  }

 private:
  std::vector<std::unique_ptr<TweenCore[]>> chunks_;
  size_t count_ = 0;
};

/// Per-engine state of the tweening engine (Engine::Service<TweenManager>()).
class TweenManager final : public EngineService {
 public:
  TweenManager();
  ~TweenManager() override;

  /// The current engine's manager, hooked into the frame on first use.
  static TweenManager& Get();
  /// The live manager with this serial number, or nullptr.
  static TweenManager* FromSerial(uint32_t serial);
  uint32_t serial() const { return serial_; }

  void SetCapacity(int tweeners, int sequences);
  int tweenerCapacity() const { return static_cast<int>(tweeners_.size()); }
  int sequenceCapacity() const { return static_cast<int>(sequences_.size()); }

  /// Advances every tween by this frame's time (the AfterRoutines hook).
  void Update();
  /// Advances every tween by the given times (the hook, tests and benchmarks).
  void Update(float scaledDelta, float unscaledDelta, bool timeScaleZero);

  Tween NewTweener(TweenProp prop, float duration);
  Sequence NewSequence();
  TweenCore* Resolve(uint32_t slot, uint32_t gen);
  /// Slot of the tween or sequence made last.
  uint32_t LastAllocated() const { return lastAllocated_; }
  TweenCore& At(uint32_t slot) { return (slot & kSequenceBit) ? sequences_[slot & ~kSequenceBit] : tweeners_[slot]; }
  const TweenCore& At(uint32_t slot) const {
    return (slot & kSequenceBit) ? sequences_[slot & ~kSequenceBit] : tweeners_[slot];
  }

  // Operations behind the handles.
  void AddToSequence(TweenCore& seq, double at, TweenCore& child, uint32_t childSlot);
  void KillCore(TweenCore& c, bool complete);
  /// Ends a tween without any handler (target destroyed, or a handler threw).
  void Discard(TweenCore& c);
  void CompleteCore(TweenCore& c);
  /// Copies a record's object keys to its active entry (after SetId or SetTarget).
  void SyncKeys(const TweenCore& c);
  int KillMatching(const TweenId& id, bool complete);
  int CompleteMatching(const TweenId& id);
  bool AnyMatching(const TweenId& id);
  int KillAll(bool complete);
  int ActiveCount() const;

  static constexpr uint32_t kSequenceBit = 0x80000000u;

 private:
  uint32_t Allocate(bool sequence);
  void Release(uint32_t slot);
  void Reap();
  bool Matches(const TweenCore& c, const TweenId& id) const;
  bool Alive(const TweenCore& c) const;
  ENG_TWEEN_INLINE void StepTop(TweenCore& c, double dt);
  // The steps before a tween runs steadily: its first update and its delay.
  void StepFirst(TweenCore& c, double dt);
  // Moves a tween to `pos` seconds into its played span (loops included, delay excluded).
  void Goto(TweenCore& c, double pos);
  void GotoTweener(TweenCore& c, double pos);
  ENG_TWEEN_INLINE void GotoTweener(TweenCore& c, double pos, double total);
  struct LoopPoint {
    long long loop;
    double local;
  };
  // Where `pos` falls in the loops of `c`; moves c's loop bookkeeping there.
  ENG_TWEEN_INLINE LoopPoint Locate(TweenCore& c, double pos, double total);
  void GotoSequence(TweenCore& c, double pos, double total);
  void StepTimeline(TweenCore& seq, double from, double to);
  ENG_TWEEN_INLINE void StepForward(TweenCore& seq, double to);
  void RewindTimeline(TweenCore& seq);
  void Finish(TweenCore& c);
  // First step of a tween: start values, OnStart. Goto = Begin (once) + Advance.
  void Begin(TweenCore& c);
  ENG_TWEEN_INLINE void Advance(TweenCore& c, double pos);
  void Startup(TweenCore& c);
  ENG_TWEEN_INLINE void Apply(TweenCore& c, float linearT);
  void ApplyOther(TweenCore& c, float eased);
  void ApplyText(TweenCore& c, float t);
  ENG_TWEEN_INLINE float Eased(const TweenCore& c, float t) const;
  void KillChildren(TweenCore& seq, bool runHandlers);
  void ResetCore(TweenCore& c);
  void Grow(bool sequence);
  void Invoke(const std::function<void()>& fn, const char* what);
  double TotalSpan(const TweenCore& c) const;

  friend class Tween;
  friend class Sequence;

  // While one is alive, released records wait for Reap(): a walk never sees a record vanish.
  struct BusyScope {
    TweenManager& m;
    explicit BusyScope(TweenManager& manager) : m(manager) { ++m.busy_; }
    ~BusyScope() {
      if (--m.busy_ == 0) m.Reap();
    }
  };
  Engine* engine_ = nullptr;
  uint32_t serial_ = 0;
  bool activeDirty_ = false;
  uint32_t lastAllocated_ = 0;
  Engine::HookId hook_ = 0;
  CorePool tweeners_, sequences_;
  std::vector<uint32_t> freeTweeners_, freeSequences_;
  // Top-level tweens in creation order. An entry whose generation no longer matches its slot is
  // stale (released, maybe reused); stale entries are dropped once per frame, not per kill.
  // The record's address is kept beside its slot: records never move, and the frame's walk
  // then needs no slot arithmetic.
  struct ActiveEntry {
    TweenCore* core;
    uint32_t gen;
  };
  std::vector<ActiveEntry> active_;
  // The object keys of each entry of active_ (same index), kept in step with the records: a
  // lookup by object compares these packed keys and reads only the records that match.
  struct ActiveKeys {
    const detail::Lifetime* id = nullptr;
    const detail::Lifetime* target = nullptr;
    const detail::Lifetime* owner = nullptr;
    bool Has(const detail::Lifetime* key) const { return id == key || target == key || owner == key; }
  };
  std::vector<ActiveKeys> activeKeys_;
  // The live record of an entry, or nullptr when the entry is stale. A matching generation
  // means the record is in use: releasing it is what moves the generation on.
  static TweenCore* Live(const ActiveEntry& e) {
    TweenCore* c = e.core;
    return c->gen == e.gen && !c->nested ? c : nullptr;
  }
  void Compact();
  std::vector<uint32_t> toRelease_;
  int busy_ = 0;  // > 0 while iterating: releases wait for Reap()
  bool grewWarned_ = false;
  uint32_t rng_ = 0x9E3779B9u;  // own generator: scrambled texts leave the game's draws alone

  friend struct TweenManagerTestAccess;
};

}  // namespace eng
