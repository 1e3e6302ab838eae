/*
 * Plays the state machine of an animator controller. The controller describes parameters, states
 * and transitions by name; Sync and BuildTables turn them into index tables held by each Animator,
 * so per-frame checks need no string lookups. Param resolves a name to a slot in the value table
 * for the setters and getters, CheckTransitions tests those values, and Enter switches state and
 * starts a fade. Sync has to run before indices or values are used, since a rebuild can renumber
 * both.
 */
#include "engine/render/animator.h"

#include "engine/core/gameobject.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/render/render_internal.h"

namespace eng {

// [SECTION] clips and controllers

AnimationClip& AnimationClip::SetCurve(const std::string& path, AnimatedProperty p, AnimationCurve c) {
  // Appends without looking for an existing curve, so setting the same path and property twice
  // keeps both entries.
  curves.push_back({path, p, std::move(c), {}});
  return *this;
}
AnimationClip& AnimationClip::SetCustomCurve(const std::string& path, const std::string& n, AnimationCurve c) {
  curves.push_back({path, AnimatedProperty::Custom, std::move(c), n});
  return *this;
}
AnimationClip& AnimationClip::AddEvent(AnimationEvent e) {
  events.push_back(std::move(e));
  return *this;
}

// Redefines a parameter in place if the name exists, so names stay unique and the indices of the
// others do not move.
void AnimatorController::AddParameter(const std::string& n, AnimatorParameterType t, float d) {
  for (auto& p : parameters_)
    if (p.name == n) {
      p.type = t;
      p.defaultValue = d;
      return;
    }
  parameters_.push_back({n, t, d});
}

AnimatorState& AnimatorController::AddState(const std::string& n, std::shared_ptr<AnimationClip> clip, float speed) {
  // Only the first state added becomes the default by itself; later ones leave the choice alone.
  if (states_.empty()) defaultState = n;
  states_.push_back({n, std::move(clip), speed});
  return states_.back();
}

void AnimatorController::AddTransition(AnimatorTransition t) { transitions_.push_back(std::move(t)); }

// Declares the trigger as well, so callers need no separate AddParameter. A parameter that already
// has this name is turned into a Trigger.
void AnimatorController::AddTriggerTransition(const std::string& trigger, const std::string& to, float duration) {
  AddParameter(trigger, AnimatorParameterType::Trigger);
  AnimatorTransition t;
  t.to = to;
  t.duration = duration;
  // The If mode only tests for non-zero, so the threshold of 0 is not read.
  t.conditions.push_back({AnimatorConditionMode::If, trigger, 0});
  AddTransition(std::move(t));
}

// Returns the first match, or null when no state has the name.
const AnimatorState* AnimatorController::FindState(const std::string& n) const {
  for (auto& s : states_)
    if (s.name == n) return &s;
  return nullptr;
}
const AnimatorController::Parameter* AnimatorController::FindParameter(const std::string& n) const {
  for (auto& p : parameters_)
    if (p.name == n) return &p;
  return nullptr;
}

// [SECTION] parameters

Animator::Animator(const Animator& o)
    : Behaviour(o),
      runtimeAnimatorController(o.runtimeAnimatorController),
      speed(o.speed),
      applyRootMotion(o.applyRootMotion),
      unscaledTime(o.unscaledTime),
      cullingMode(o.cullingMode) {}

// The tables are a cache of the controller: rebuilt when it is swapped or grows.
const AnimatorController* Animator::Sync() const {
  const AnimatorController* c = runtimeAnimatorController.get();
  // Without a controller the tables stay as last built, so currentStateName still answers from
  // them.
  if (!c) return nullptr;
  // The pointer catches a swapped controller and the three counts catch one that has grown. On the
  // first call bound_ is empty, which also leads to a build.
  if (bound_.get() != c || boundParams_ != c->parameters().size() || boundStates_ != c->states().size() ||
      boundTransitions_ != c->transitions().size())
    const_cast<Animator*>(this)->BuildTables(runtimeAnimatorController);
  return c;
}

namespace {
int IndexOfState(const AnimatorController& c, const std::string& name) {
  const auto& s = c.states();
  for (size_t i = 0; i < s.size(); ++i)
    if (s[i].name == name) return static_cast<int>(i);
  return -1;
}
int IndexOfParameter(const AnimatorController& c, const std::string& name) {
  const auto& p = c.parameters();
  for (size_t i = 0; i < p.size(); ++i)
    if (p[i].name == name) return static_cast<int>(i);
  return -1;
}
}  // namespace

// Rebuilds every index table from the controller while carrying over what can be matched by name.
// The old bound_, values_ and state indices are read first and overwritten afterwards; that order
// matters because old indices only make sense against the old controller.
void Animator::BuildTables(const std::shared_ptr<AnimatorController>& ctrl) {
  const AnimatorController& c = *ctrl;
  // Values and the playing state carry over by name (a swapped controller keeps what it shares).
  std::vector<float> values(c.parameters().size());
  for (size_t i = 0; i < values.size(); ++i) {
    const auto& p = c.parameters()[i];
    // A trigger starts unset whatever its default says.
    values[i] = p.type == AnimatorParameterType::Trigger ? 0.0f : p.defaultValue;
    if (!bound_) continue;
    int old = IndexOfParameter(*bound_, p.name);
    // When the same controller has grown, bound_ already lists the new parameter although values_
    // does not. Going from two to three parameters, the third is found at index 2 while values_
    // holds two entries, so the size check keeps its default.
    if (old >= 0 && static_cast<size_t>(old) < values_.size()) values[i] = values_[static_cast<size_t>(old)];
  }
  auto nameOf = [this](int state) {
    return bound_ && state >= 0 && static_cast<size_t>(state) < bound_->states().size()
               ? bound_->states()[static_cast<size_t>(state)].name
               : std::string();
  };
  // Taken as names now, because the indices may mean other states once the new controller is
  // bound.
  std::string current = nameOf(current_), previous = nameOf(previous_);

  values_ = std::move(values);
  // A new version makes the result remembered in quiet_ stale, so the rebuilt transitions are
  // examined again.
  ++valuesVersion_;
  states_.assign(c.states().size(), BoundState{});
  conditions_.clear();
  transitions_.clear();
  for (const AnimatorTransition& t : c.transitions()) {
    BoundTransition b;
    // From here on -1 stands for any state, so a named source that is not found needs a different
    // number.
    b.from = t.from.empty() ? -1 : IndexOfState(c, t.from);
    if (!t.from.empty() && b.from < 0) b.from = -2;  // leaves a state that does not exist
    b.to = IndexOfState(c, t.to);
    // Conditions lie in one flat array and each transition keeps its start and count. Sorting the
    // transitions later therefore leaves the conditions where they are.
    b.firstCondition = static_cast<int>(conditions_.size());
    for (const AnimatorCondition& cond : t.conditions) {
      // An unknown parameter is stored as -1, which makes the condition fail in CheckTransitions.
      int p = IndexOfParameter(c, cond.parameter);
      bool trigger = p >= 0 && c.parameters()[static_cast<size_t>(p)].type == AnimatorParameterType::Trigger;
      conditions_.push_back({p, cond.mode, cond.threshold, trigger});
    }
    b.conditionCount = static_cast<int>(conditions_.size()) - b.firstCondition;
    b.duration = t.duration;
    b.exitTime = t.exitTime;
    b.hasExitTime = t.hasExitTime;
    b.canTransitionToSelf = t.canTransitionToSelf;
    transitions_.push_back(b);
  }
  // Any-state transitions first, then those of each state, each in the order added, so a
  // frame only looks at the ones that can fire from where it is.
  std::vector<BoundTransition> sorted;
  sorted.reserve(transitions_.size());
  for (const BoundTransition& b : transitions_)
    if (b.from == -1 && b.to >= 0) sorted.push_back(b);
  anyTransitions_ = sorted.size();
  // One entry more than there are states, so the transitions of state s run from fromFirst_[s] up
  // to fromFirst_[s + 1]. With one any-state transition, two from state 0 and one from state 1,
  // the array is 1, 3, 4.
  fromFirst_.assign(c.states().size() + 1, 0);
  for (size_t st = 0; st < c.states().size(); ++st) {
    fromFirst_[st] = sorted.size();
    // Transitions whose target was not found are dropped here, as in the any-state pass, so Enter
    // never gets -1 from a transition.
    for (const BoundTransition& b : transitions_)
      if (b.from == static_cast<int>(st) && b.to >= 0) sorted.push_back(b);
  }
  fromFirst_.back() = sorted.size();
  transitions_ = std::move(sorted);

  // Sharing ownership keeps this controller alive for the name lookups of the next rebuild, even
  // if the animator has been given another one by then.
  bound_ = ctrl;
  boundParams_ = c.parameters().size();
  boundStates_ = c.states().size();
  boundTransitions_ = c.transitions().size();

  // A state found again keeps its play time, since only its index changes. A fade source that is
  // gone becomes -1, and a lost current state restarts at the default without a fade.
  current_ = current.empty() ? -1 : IndexOfState(c, current);
  previous_ = previous.empty() ? -1 : IndexOfState(c, previous);
  if (current_ < 0) Enter(IndexOfState(c, c.defaultState), 0);
}

// Finds the value slot of a parameter, or returns null if the name is unknown or the type does not
// fit. Float and Int stand in for each other because all values are stored as floats; Bool and
// Trigger must match exactly. The pointer leads into values_, so it must not be kept across a
// rebuild.
float* Animator::Param(const std::string& n, AnimatorParameterType type, bool warn) const {
  const AnimatorController* c = Sync();
  int i = c ? IndexOfParameter(*c, n) : -1;
  if (i < 0) {
    if (warn) Log::Warning("Animator on '{}': parameter '{}' does not exist", gameObject().name(), n);
    return nullptr;
  }
  AnimatorParameterType has = c->parameters()[static_cast<size_t>(i)].type;
  bool numeric = (type == AnimatorParameterType::Float || type == AnimatorParameterType::Int) &&
                 (has == AnimatorParameterType::Float || has == AnimatorParameterType::Int);
  if (has != type && !numeric) {
    if (warn) Log::Warning("Animator on '{}': parameter '{}' has another type", gameObject().name(), n);
    return nullptr;
  }
  return const_cast<float*>(&values_[static_cast<size_t>(i)]);
}

void Animator::SetTrigger(const std::string& n) {
  if (float* v = Param(n, AnimatorParameterType::Trigger, true)) Write(*v, 1);
}
void Animator::ResetTrigger(const std::string& n) {
  if (float* v = Param(n, AnimatorParameterType::Trigger, true)) Write(*v, 0);
}
bool Animator::IsTriggerSet(const std::string& n) const {
  // Asks without a warning, so testing for a trigger the controller lacks is a silent false,
  // unlike GetBool.
  float* v = Param(n, AnimatorParameterType::Trigger, false);
  return v && *v != 0;
}
void Animator::SetBool(const std::string& n, bool b) {
  if (float* v = Param(n, AnimatorParameterType::Bool, true)) Write(*v, b ? 1.0f : 0.0f);
}
bool Animator::GetBool(const std::string& n) const {
  float* v = Param(n, AnimatorParameterType::Bool, true);
  return v && *v != 0;
}
void Animator::SetInteger(const std::string& n, int i) {
  // Stored as a float, which is exact for whole numbers up to 16777216 in size; beyond that
  // neighbours can merge.
  if (float* v = Param(n, AnimatorParameterType::Int, true)) Write(*v, static_cast<float>(i));
}
int Animator::GetInteger(const std::string& n) const {
  float* v = Param(n, AnimatorParameterType::Int, true);
  // The cast drops the fraction, so a Float parameter holding 2.7 reads as 2.
  return v ? static_cast<int>(*v) : 0;
}
void Animator::SetFloat(const std::string& n, float f) {
  if (float* v = Param(n, AnimatorParameterType::Float, true)) Write(*v, f);
}
float Animator::GetFloat(const std::string& n) const {
  float* v = Param(n, AnimatorParameterType::Float, true);
  return v ? *v : 0.0f;
}

// [SECTION] states

void Animator::Play(const std::string& state, float normalized) {
  const AnimatorController* c = Sync();
  int i = c ? IndexOfState(*c, state) : -1;
  if (i < 0) {
    Log::Warning("Animator on '{}': state '{}' not found", gameObject().name(), state);
    return;
  }
  // A duration of 0 cuts straight to the state and drops any running fade.
  Enter(i, 0);
  const AnimationClip* clip = ClipOf(*c, i);
  // Must follow Enter, which resets the time to 0. For a clip of length 2, a normalized start of
  // 0.5 gives a time of 1.
  time_ = clip ? normalized * clip->length : 0.0f;
}

const std::string& Animator::currentStateName() const {
  // Static, so that the reference returned for "no state" stays valid.
  static const std::string none;
  if (!bound_ || current_ < 0 || static_cast<size_t>(current_) >= bound_->states().size()) return none;
  return bound_->states()[static_cast<size_t>(current_)].name;
}

const AnimationClip* Animator::ClipOf(const AnimatorController& c, int state) const {
  if (state < 0 || static_cast<size_t>(state) >= c.states().size()) return nullptr;
  return c.states()[static_cast<size_t>(state)].motion.get();
}

float Animator::normalizedTime() const {
  const AnimationClip* clip = bound_ ? ClipOf(*bound_, current_) : nullptr;
  // Avoids a division by zero; a state without a usable clip reports 0.
  if (!clip || clip->length <= 0) return 0;
  return time_ / clip->length;
}

// Makes a state current from time 0. A fade needs a positive duration and a state to fade from;
// otherwise previous_ is cleared and the change is immediate. Only one source is remembered, so a
// change during a fade replaces the older source with the state current until now.
void Animator::Enter(int state, float duration) {
  if (duration > 0 && current_ >= 0) {
    previous_ = current_;
    previousTime_ = time_;
    fadeElapsed_ = 0;
    fadeDuration_ = duration;
  } else {
    previous_ = -1;
  }
  current_ = state;
  time_ = 0;
}

// Fires at most one transition per call and returns whether it did. Any-state transitions win over
// those of the current state, and within a group the one added first wins.
bool Animator::CheckTransitions() {
  auto passes = [&](const BoundTransition& b) {
    for (int i = 0; i < b.conditionCount; ++i) {
      const BoundCondition& cond = conditions_[static_cast<size_t>(b.firstCondition + i)];
      // A condition on a parameter that does not exist can never hold, so it blocks its
      // transition.
      if (cond.param < 0) return false;
      float x = values_[static_cast<size_t>(cond.param)];
      switch (cond.mode) {
        case AnimatorConditionMode::If: if (x == 0) return false; break;
        case AnimatorConditionMode::IfNot: if (x != 0) return false; break;
        case AnimatorConditionMode::Greater: if (!(x > cond.threshold)) return false; break;
        case AnimatorConditionMode::Less: if (!(x < cond.threshold)) return false; break;
        case AnimatorConditionMode::Equals: if (x != cond.threshold) return false; break;
        case AnimatorConditionMode::NotEqual: if (x == cond.threshold) return false; break;
      }
    }
    // The exit time is checked in addition to the conditions, so both have to be met.
    if (b.hasExitTime && normalizedTime() < b.exitTime) return false;
    // A transition with neither conditions nor an exit time never fires; it would otherwise pass
    // on every call.
    return b.conditionCount > 0 || b.hasExitTime;
  };
  auto fire = [&](const BoundTransition& b) {
    for (int k = 0; k < b.conditionCount; ++k) {
      const BoundCondition& cond = conditions_[static_cast<size_t>(b.firstCondition + k)];
      // Triggers are consumed only when the transition fires, so a set trigger waits until a
      // transition can use it.
      if (cond.trigger) Write(values_[static_cast<size_t>(cond.param)], 0);
    }
    Enter(b.to, b.duration);
  };
  // Nothing fired last time, and neither the parameters nor the state changed since: nothing
  // fires now either, unless a candidate waits for an exit time (which moves every frame).
  if (quiet_.valuesVersion == valuesVersion_ && quiet_.state == current_ && !quiet_.needsTime) return false;
  // Any-state transitions first, then those leaving the current state, in the order added.
  for (size_t i = 0; i < anyTransitions_; ++i) {
    const BoundTransition& b = transitions_[i];
    if (b.to == current_ && !b.canTransitionToSelf) continue;
    if (!passes(b)) continue;
    // Forgets the remembered result, so the next call examines the state just entered even if it
    // is the same one again.
    quiet_.valuesVersion = kNoVersion;
    fire(b);
    return true;
  }
  // Reached only if no any-state transition fired. The result is noted before the state's own
  // transitions are tested, so every later return without firing leaves it valid, and a firing one
  // cancels it.
  quiet_.valuesVersion = valuesVersion_;
  quiet_.state = current_;
  quiet_.needsTime = false;
  for (size_t i = 0; i < anyTransitions_; ++i) quiet_.needsTime = quiet_.needsTime || transitions_[i].hasExitTime;
  // With no current state there is no range to read; the second test also keeps the index + 1 used
  // below inside fromFirst_.
  if (current_ < 0 || static_cast<size_t>(current_) + 1 >= fromFirst_.size()) return false;
  for (size_t i = fromFirst_[static_cast<size_t>(current_)]; i < fromFirst_[static_cast<size_t>(current_) + 1]; ++i) {
    // Collected before the test, because a transition that fails now may pass later merely by time
    // moving on.
    quiet_.needsTime = quiet_.needsTime || transitions_[i].hasExitTime;
    if (!passes(transitions_[i])) continue;
    quiet_.valuesVersion = kNoVersion;
    fire(transitions_[i]);
    return true;
  }
  return false;
}

}  // namespace eng
