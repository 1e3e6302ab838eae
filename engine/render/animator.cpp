#include "engine/render/animator.h"

#include "engine/core/gameobject.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/render/render_internal.h"

namespace eng {

// [SECTION] clips and controllers

AnimationClip& AnimationClip::SetCurve(const std::string& path, AnimatedProperty p, AnimationCurve c) {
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
  if (states_.empty()) defaultState = n;
  states_.push_back({n, std::move(clip), speed});
  return states_.back();
}

void AnimatorController::AddTransition(AnimatorTransition t) { transitions_.push_back(std::move(t)); }

void AnimatorController::AddTriggerTransition(const std::string& trigger, const std::string& to, float duration) {
  AddParameter(trigger, AnimatorParameterType::Trigger);
  AnimatorTransition t;
  t.to = to;
  t.duration = duration;
  t.conditions.push_back({AnimatorConditionMode::If, trigger, 0});
  AddTransition(std::move(t));
}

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
      unscaledTime(o.unscaledTime) {}

float* Animator::Param(const std::string& n, AnimatorParameterType type, bool warn) const {
  const AnimatorController::Parameter* p = runtimeAnimatorController ? runtimeAnimatorController->FindParameter(n) : nullptr;
  if (!p) {
    if (warn) Log::Warning("Animator on '{}': parameter '{}' does not exist", gameObject().name(), n);
    return nullptr;
  }
  bool numeric = (type == AnimatorParameterType::Float || type == AnimatorParameterType::Int) &&
                 (p->type == AnimatorParameterType::Float || p->type == AnimatorParameterType::Int);
  if (p->type != type && !numeric) {
    if (warn) Log::Warning("Animator on '{}': parameter '{}' has another type", gameObject().name(), n);
    return nullptr;
  }
  auto it = params_.find(n);
  if (it == params_.end()) it = params_.emplace(n, p->type == AnimatorParameterType::Trigger ? 0.0f : p->defaultValue).first;
  return &it->second;
}

void Animator::SetTrigger(const std::string& n) {
  if (float* v = Param(n, AnimatorParameterType::Trigger, true)) *v = 1;
}
void Animator::ResetTrigger(const std::string& n) {
  if (float* v = Param(n, AnimatorParameterType::Trigger, true)) *v = 0;
}
bool Animator::IsTriggerSet(const std::string& n) const {
  float* v = Param(n, AnimatorParameterType::Trigger, false);
  return v && *v != 0;
}
void Animator::SetBool(const std::string& n, bool b) {
  if (float* v = Param(n, AnimatorParameterType::Bool, true)) *v = b ? 1.0f : 0.0f;
}
bool Animator::GetBool(const std::string& n) const {
  float* v = Param(n, AnimatorParameterType::Bool, true);
  return v && *v != 0;
}
void Animator::SetInteger(const std::string& n, int i) {
  if (float* v = Param(n, AnimatorParameterType::Int, true)) *v = static_cast<float>(i);
}
int Animator::GetInteger(const std::string& n) const {
  float* v = Param(n, AnimatorParameterType::Int, true);
  return v ? static_cast<int>(*v) : 0;
}
void Animator::SetFloat(const std::string& n, float f) {
  if (float* v = Param(n, AnimatorParameterType::Float, true)) *v = f;
}
float Animator::GetFloat(const std::string& n) const {
  float* v = Param(n, AnimatorParameterType::Float, true);
  return v ? *v : 0.0f;
}

// [SECTION] states

void Animator::OnEnable() { RenderService::AddTo(RenderService::Get().animators, this); }
void Animator::OnDisable() {
  if (auto* s = RenderService::Find()) RenderService::RemoveFrom(s->animators, this);
}

void Animator::Play(const std::string& state, float normalized) {
  if (!runtimeAnimatorController || !runtimeAnimatorController->FindState(state)) {
    Log::Warning("Animator on '{}': state '{}' not found", gameObject().name(), state);
    return;
  }
  Enter(state, 0);
  const AnimatorState* s = runtimeAnimatorController->FindState(state);
  time_ = s->motion ? normalized * s->motion->length : 0.0f;
}

float Animator::normalizedTime() const {
  if (!runtimeAnimatorController) return 0;
  const AnimatorState* s = runtimeAnimatorController->FindState(current_);
  if (!s || !s->motion || s->motion->length <= 0) return 0;
  return time_ / s->motion->length;
}

void Animator::Enter(const std::string& state, float duration) {
  if (duration > 0 && !current_.empty()) {
    previous_ = current_;
    previousTime_ = time_;
    fadeElapsed_ = 0;
    fadeDuration_ = duration;
  } else {
    previous_.clear();
  }
  current_ = state;
  time_ = 0;
}

void Animator::Rebind() {
  targets_.clear();
  boundController_ = nullptr;
}

bool Animator::CheckTransitions() {
  const AnimatorController& c = *runtimeAnimatorController;
  auto passes = [&](const AnimatorTransition& t) {
    for (auto& cond : t.conditions) {
      const AnimatorController::Parameter* p = c.FindParameter(cond.parameter);
      if (!p) return false;
      float* v = Param(cond.parameter, p->type, false);
      float x = v ? *v : 0.0f;
      switch (cond.mode) {
        case AnimatorConditionMode::If: if (x == 0) return false; break;
        case AnimatorConditionMode::IfNot: if (x != 0) return false; break;
        case AnimatorConditionMode::Greater: if (!(x > cond.threshold)) return false; break;
        case AnimatorConditionMode::Less: if (!(x < cond.threshold)) return false; break;
        case AnimatorConditionMode::Equals: if (x != cond.threshold) return false; break;
        case AnimatorConditionMode::NotEqual: if (x == cond.threshold) return false; break;
      }
    }
    if (t.hasExitTime && normalizedTime() < t.exitTime) return false;
    return !t.conditions.empty() || t.hasExitTime;
  };
  // Any-state transitions first, then those leaving the current state, in the order added.
  for (int pass = 0; pass < 2; ++pass)
    for (auto& t : c.transitions()) {
      bool any = t.from.empty();
      if ((pass == 0) != any) continue;
      if (!any && t.from != current_) continue;
      if (any && t.to == current_ && !t.canTransitionToSelf) continue;
      if (!c.FindState(t.to) || !passes(t)) continue;
      for (auto& cond : t.conditions) {
        const AnimatorController::Parameter* p = c.FindParameter(cond.parameter);
        if (p && p->type == AnimatorParameterType::Trigger) params_[cond.parameter] = 0;
      }
      Enter(t.to, t.duration);
      return true;
    }
  return false;
}

// [SECTION] evaluation

Animator::Target* Animator::TargetFor(const std::string& path) {
  auto it = targets_.find(path);
  if (it != targets_.end()) return it->second.transform ? &it->second : nullptr;
  Target t;
  Transform* tr = path.empty() ? &transform() : transform().Find(path);
  if (tr) {
    t.transform = tr;
    t.restPosition = tr->localPosition();
    t.restEuler = tr->localEulerAngles();
    // Keep angles continuous around zero so curves that swing both ways blend well.
    for (int i = 0; i < 3; ++i)
      if (t.restEuler[i] > 180.0f) t.restEuler[i] -= 360.0f;
    t.restScale = tr->localScale();
  } else {
    Log::Warning("Animator on '{}': no child at path '{}'", gameObject().name(), path);
  }
  auto& ref = targets_[path] = t;
  return tr ? &ref : nullptr;
}

void Animator::Sample(const AnimationClip& clip, float time, float weight) {
  for (auto& b : clip.curves) {
    Target* t = TargetFor(b.path);
    if (!t) continue;
    float v = b.curve.Evaluate(time);
    if (!t->touched) {
      t->touched = true;
      t->position = t->restPosition;
      t->euler = t->restEuler;
      t->scale = t->restScale;
    }
    auto mix = [weight](float& dst, float value) { dst = dst + (value - dst) * weight; };
    switch (b.property) {
      case AnimatedProperty::LocalPositionX: mix(t->position.x, v); break;
      case AnimatedProperty::LocalPositionY: mix(t->position.y, v); break;
      case AnimatedProperty::LocalPositionZ: mix(t->position.z, v); break;
      case AnimatedProperty::LocalEulerX: mix(t->euler.x, v); break;
      case AnimatedProperty::LocalEulerY: mix(t->euler.y, v); break;
      case AnimatedProperty::LocalEulerZ: mix(t->euler.z, v); break;
      case AnimatedProperty::LocalScaleX: mix(t->scale.x, v); break;
      case AnimatedProperty::LocalScaleY: mix(t->scale.y, v); break;
      case AnimatedProperty::LocalScaleZ: mix(t->scale.z, v); break;
      case AnimatedProperty::Custom: {
        float& dst = customValues_[b.path + "#" + b.customName];
        dst = weight >= 1.0f ? v : dst + (v - dst) * weight;
        break;
      }
    }
  }
}

void Animator::FireEvents(const AnimationClip& clip, float from, float to) {
  if (clip.events.empty() || to <= from) return;
  float len = std::max(1e-4f, clip.length);
  // Walk every loop crossed this frame so fast playback still fires each event.
  int loops = 0;
  for (float start = std::floor(from / len) * len; start < to && loops < 16; start += len, ++loops) {
    for (auto& e : clip.events) {
      float at = start + e.time;
      if (at < from || at >= to || (!clip.loop && start > 0)) continue;
      for (auto& c : gameObject().components())
        if (auto* r = ComponentCast<AnimationEventReceiver>(c.get()))
          Engine::InvokeSafely("animation event", [&] { r->OnAnimationEvent(e); });
      animationEvent.Raise(e);
    }
    if (!clip.loop) break;
  }
}

void Animator::Evaluate(float dt) {
  if (!runtimeAnimatorController) return;
  if (unscaledTime) dt = Time::unscaledDeltaTime();
  const AnimatorController& c = *runtimeAnimatorController;
  if (boundController_ != &c) {
    boundController_ = &c;
    targets_.clear();
    if (!c.FindState(current_)) Enter(c.defaultState, 0);
  }
  if (current_.empty()) return;
  CheckTransitions();

  const AnimatorState* cur = c.FindState(current_);
  const AnimatorState* prev = previous_.empty() ? nullptr : c.FindState(previous_);
  float step = dt * speed;
  if (cur && cur->motion) {
    float before = time_;
    time_ += step * cur->speed;
    if (time_ < 0) time_ = 0;
    FireEvents(*cur->motion, before, time_);
  }
  if (prev) previousTime_ += step * prev->speed;
  float weight = 1.0f;
  if (prev) {
    fadeElapsed_ += std::fabs(dt);
    weight = fadeDuration_ > 0 ? Mathf::Clamp01(fadeElapsed_ / fadeDuration_) : 1.0f;
    if (weight >= 1.0f) {
      previous_.clear();
      prev = nullptr;
    }
  }

  for (auto& [path, t] : targets_) t.touched = false;
  auto clipTime = [](const AnimationClip& clip, float t) {
    if (clip.loop && clip.length > 0) return Mathf::Repeat(t, clip.length);
    return std::min(t, clip.length);
  };
  if (prev && prev->motion) Sample(*prev->motion, clipTime(*prev->motion, previousTime_), 1.0f);
  if (cur && cur->motion) Sample(*cur->motion, clipTime(*cur->motion, time_), prev ? weight : 1.0f);

  for (auto& [path, t] : targets_) {
    Transform* tr = t.transform.get();
    if (!tr) continue;
    // Parts the clips no longer animate go back to their rest pose.
    if (!t.touched) {
      t.position = t.restPosition;
      t.euler = t.restEuler;
      t.scale = t.restScale;
    }
    tr->SetLocalPositionAndRotation(t.position, Euler(t.euler));
    tr->SetLocalScale(t.scale);
  }
  for (auto& [key, v] : customValues_) {
    auto hash = key.find('#');
    std::string path = key.substr(0, hash), name = key.substr(hash + 1);
    Transform* tr = path.empty() ? &transform() : transform().Find(path);
    if (!tr) continue;
    for (auto& comp : tr->gameObject().components())
      if (auto* f = ComponentCast<AnimatedFloatTarget>(comp.get())) f->SetAnimatedFloat(name, v);
  }

  if (applyRootMotion && cur && cur->motion) {
    Vec3 v = cur->motion->rootVelocity;
    if (prev && prev->motion) v = prev->motion->rootVelocity + (v - prev->motion->rootVelocity) * weight;
    bool ended = !cur->motion->loop && time_ >= cur->motion->length;
    if (!ended && SqrMagnitude(v) > 0) transform().Translate(v * (step * cur->speed), Space::Self);
  }
}

}  // namespace eng
