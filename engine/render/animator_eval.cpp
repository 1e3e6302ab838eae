// The Animator's frame: bound targets, sampling, posing, culling and the per-frame walk.
#include "engine/render/animator.h"

#include "engine/core/gameobject.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/render/render_internal.h"
#include "engine/render/renderer.h"

namespace eng {

// [SECTION] the walk

namespace {
// The list being walked: a disable during the walk leaves a hole instead of shifting it.
std::vector<Animator*>* walking = nullptr;
// Set when a disable nulls an entry of the list being walked; cleared once the outermost walk has
// erased the nulls.
bool holes = false;
}  // namespace

void Animator::OnEnable() { RenderService::AddTo(RenderService::Get().animators, this); }

void Animator::OnDisable() {
  auto* s = RenderService::Find();
  if (!s) return;
  // Outside a walk of this list the entry is removed at once. During one, erasing would shift
  // later animators down an index and the walk would skip one, so the entry is only nulled.
  if (walking != &s->animators) {
    RenderService::RemoveFrom(s->animators, this);
    return;
  }
  auto it = std::find(s->animators.begin(), s->animators.end(), this);
  if (it != s->animators.end()) {
    *it = nullptr;
    holes = true;
  }
}

void Animator::EvaluateAll(std::vector<Animator*>& list, float dt, size_t rendererCount) {
  std::vector<Animator*>* outer = walking;
  // The outer list is remembered because an animator's callbacks may start another walk. Only when
  // the outermost walk ends are holes erased, as erasing in an inner one would shift indices the
  // outer loop still uses.
  walking = &list;
  // Animators enabled during the walk are appended and start next frame.
  const size_t n = list.size();
  for (size_t i = 0; i < n; ++i) {
    Animator* a = list[i];
    if (a && a->isActiveAndEnabled())
      Engine::InvokeSafely("Animator", [a, dt, rendererCount] { a->Advance(dt, rendererCount); });
  }
  walking = outer;
  if (holes && !walking) {
    std::erase(list, nullptr);
    holes = false;
  }
}

// Steps this animator alone, by the same path as the walk. The renderer count serves only to
// notice that the scene's renderers changed.
void Animator::Evaluate(float dt) {
  auto* s = RenderService::Find();
  Advance(dt, s ? s->renderers.size() : 0);
}

// [SECTION] binding

bool Animator::ResolveTarget(Target& t) {
  Transform* tr = t.path.empty() ? &transform() : transform().Find(t.path);
  if (!tr) {
    if (!t.missing) Log::Warning("Animator on '{}': no child at path '{}'", gameObject().name(), t.path);
    t.missing = true;
    t.transform.reset();
    return false;
  }
  t.missing = false;
  t.parent = tr->parent();
  // The part probably holds an animated pose by now, and reading it again would turn that pose
  // into the rest pose.
  if (tr == t.transform.get()) return true;  // moved but still the same part: keep its rest pose
  t.transform = tr;
  t.restPosition = tr->localPosition();
  // A reading of 350 is stored as -10, so blending half way to a curve value of 10 gives 0; from
  // 350 it would give 180.
  t.restEuler = tr->localEulerAngles();
  // Keep angles continuous around zero so curves that swing both ways blend well.
  for (int i = 0; i < 3; ++i)
    if (t.restEuler[i] > 180.0f) t.restEuler[i] -= 360.0f;
  t.restScale = tr->localScale();
  t.written = false;
  return true;
}

// States that animate the same path share one slot, which is what lets a cross-fade mix two clips
// on one part. A path that isn't found still gets a slot, marked missing, so the warning comes
// once. Callers keep the index, which stays valid when the vector grows.
int Animator::TargetSlot(const std::string& path) {
  for (size_t i = 0; i < targets_.size(); ++i)
    if (targets_[i].path == path) return static_cast<int>(i);
  Target t;
  t.path = path;
  ResolveTarget(t);
  targets_.push_back(std::move(t));
  return static_cast<int>(targets_.size()) - 1;
}

// Only reserves the slot; the object is looked up when WriteCustomValues first needs it.
int Animator::CustomSlotFor(const std::string& path, const std::string& name) {
  for (size_t i = 0; i < customs_.size(); ++i)
    if (customs_[i].path == path && customs_[i].name == name) return static_cast<int>(i);
  customs_.push_back({path, name, {}, false, 0.0f});
  return static_cast<int>(customs_.size()) - 1;
}

namespace {
const std::string& FloatTargetName(const AnimationBinding& b) {
  static const std::string alpha = animated::kGroupAlpha, x = animated::kAnchoredPositionX,
                           y = animated::kAnchoredPositionY;
  switch (b.property) {
    case AnimatedProperty::GroupAlpha: return alpha;
    case AnimatedProperty::AnchoredPositionX: return x;
    case AnimatedProperty::AnchoredPositionY: return y;
    default: return b.customName;
  }
}
}  // namespace

Animator::BoundState& Animator::BindState(const AnimatorController& c, int state) {
  BoundState& b = states_[static_cast<size_t>(state)];
  const AnimationClip* clip = ClipOf(c, state);
  // Curves are held by pointer into the clip's vector, so the values of a curve edited in place
  // are picked up without rebinding. Adding a curve may move that storage, and the changed count
  // forces a rebind that renews the pointers.
  if (b.bound && b.clip == clip && (!clip || b.curveCount == clip->curves.size())) return b;
  b.curves.clear();
  b.hasCustom = false;
  b.clip = clip;
  b.curveCount = clip ? clip->curves.size() : 0;
  b.bound = true;
  if (!clip) return b;
  for (const AnimationBinding& cb : clip->curves) {
    bool custom = IsFloatTargetProperty(cb.property);
    int slot = custom ? CustomSlotFor(cb.path, FloatTargetName(cb)) : TargetSlot(cb.path);
    b.hasCustom = b.hasCustom || custom;
    b.curves.push_back({slot, cb.property, &cb.curve});
  }
  return b;
}

// Clearing the targets makes the slot numbers in every bound state stale, so all states must be
// unbound with them. Custom slots keep their places and only forget their object. Whatever pose a
// part holds when it is next bound becomes its rest pose.
void Animator::Rebind() {
  targets_.clear();
  for (BoundState& s : states_) s.bound = false;
  for (CustomSlot& c : customs_) {
    c.transform.reset();
    c.missing = false;
  }
  renderers_.clear();
  renderersSeen_ = static_cast<size_t>(-1);
}

void Animator::BindAllStates() {
  const AnimatorController* c = Sync();
  if (!c) return;
  for (size_t i = 0; i < c->states().size(); ++i) BindState(*c, static_cast<int>(i));
}

// [SECTION] culling

void Animator::GatherRenderers(size_t rendererCount) {
  renderers_.clear();
  auto walk = [this](auto& self, const Transform& t) -> void {
    for (auto& c : t.gameObject().components())
      if (auto* r = ComponentCast<Renderer>(c.get())) renderers_.emplace_back(r);
    for (Transform* ch : t.children()) self(self, *ch);
  };
  walk(walk, transform());
  renderersSeen_ = rendererCount;
}

bool Animator::AnyRendererVisible(size_t rendererCount) {
  // The scene's renderer count acts as a change stamp, and the value -1 matches no real count, so
  // it forces a new gathering.
  if (rendererCount != renderersSeen_) GatherRenderers(rendererCount);
  for (auto& r : renderers_) {
    Renderer* p = r.get();
    if (!p) {
      renderersSeen_ = static_cast<size_t>(-1);  // one went away: look again next frame
      continue;
    }
    if (p->isVisible()) return true;
  }
  // An object with no renderers under it ends here too, so both culling modes treat it as unseen.
  return false;
}

// [SECTION] sampling and posing

void Animator::Sample(BoundState& s, float time, float weight, bool pose) {
  auto mix = [weight](float& dst, float value) { dst = dst + (value - dst) * weight; };
  for (const BoundCurve& bc : s.curves) {
    if (IsFloatTargetProperty(bc.property)) {
      float v = bc.curve->Evaluate(time);
      float& dst = customs_[static_cast<size_t>(bc.slot)].value;
      // Custom floats have no rest value: a partial weight blends from whatever the slot last
      // held.
      dst = weight >= 1.0f ? v : dst + (v - dst) * weight;
      continue;
    }
    // Placed after the custom floats, which go on while the bones are culled.
    if (!pose) continue;
    Target& t = targets_[static_cast<size_t>(bc.slot)];
    if (t.missing) continue;
    float v = bc.curve->Evaluate(time);
    // The first curve to reach a part this frame starts all nine values from rest, so axes without
    // a curve don't keep last frame's result.
    if (!t.touched) {
      t.touched = true;
      t.position = t.restPosition;
      t.euler = t.restEuler;
      t.scale = t.restScale;
    }
    switch (bc.property) {
      case AnimatedProperty::LocalPositionX: mix(t.position.x, v); break;
      case AnimatedProperty::LocalPositionY: mix(t.position.y, v); break;
      case AnimatedProperty::LocalPositionZ: mix(t.position.z, v); break;
      case AnimatedProperty::LocalEulerX: mix(t.euler.x, v); break;
      case AnimatedProperty::LocalEulerY: mix(t.euler.y, v); break;
      case AnimatedProperty::LocalEulerZ: mix(t.euler.z, v); break;
      case AnimatedProperty::LocalScaleX: mix(t.scale.x, v); break;
      case AnimatedProperty::LocalScaleY: mix(t.scale.y, v); break;
      case AnimatedProperty::LocalScaleZ: mix(t.scale.z, v); break;
      case AnimatedProperty::Custom:
      case AnimatedProperty::GroupAlpha:
      case AnimatedProperty::AnchoredPositionX:
      case AnimatedProperty::AnchoredPositionY: break;
    }
  }
}

void Animator::WritePose() {
  for (Target& t : targets_) {
    if (t.missing) continue;
    // The parent test leaves out the empty path, since the animator's own object is the same one
    // wherever it hangs.
    Transform* tr = t.transform.get();
    // A part destroyed or moved elsewhere: find what the path names now.
    if (!tr || (!t.path.empty() && tr->parent() != t.parent)) {
      // A part that can't be found is marked missing and skipped from then on, until Rebind.
      if (!ResolveTarget(t)) continue;
      tr = t.transform.get();
    }
    // Parts the clips no longer animate go back to their rest pose.
    if (!t.touched) {
      t.position = t.restPosition;
      t.euler = t.restEuler;
      t.scale = t.restScale;
    }
    // Skip what already holds this pose; anything else that moved the part is overwritten.
    bool sameRotation = t.written && t.euler == t.writtenEuler && tr->localRotation() == t.writtenRotation;
    if (!sameRotation) {
      tr->SetLocalPositionAndRotation(t.position, Euler(t.euler));
      t.written = true;
      t.writtenEuler = t.euler;
      // Read back from the transform, so next frame's comparison is with what it really stores,
      // even if setting it altered the quaternion slightly.
      t.writtenRotation = tr->localRotation();
    } else if (tr->localPosition() != t.position) {
      tr->SetLocalPosition(t.position);
    }
    if (tr->localScale() != t.scale) tr->SetLocalScale(t.scale);
  }
}

// Sends every slot each time, including those the playing clip doesn't animate, which repeat their
// last value.
void Animator::WriteCustomValues() {
  for (CustomSlot& c : customs_) {
    if (c.missing) continue;
    Transform* tr = c.transform.get();
    if (!tr) {
      tr = c.path.empty() ? &transform() : transform().Find(c.path);
      if (!tr) {
        Log::Warning("Animator on '{}': no child at path '{}' for '{}'", gameObject().name(), c.path, c.name);
        c.missing = true;
        continue;
      }
      c.transform = tr;
    }
    for (auto& comp : tr->gameObject().components())
      if (auto* f = ComponentCast<AnimatedFloatTarget>(comp.get())) f->SetAnimatedFloat(c.name, c.value);
  }
}

// Times run on across loops, and the span includes `from` but not `to`, so an event on a frame
// boundary fires once. For a looping 1 s clip going from 0.9 to 1.2, an event at 0.1 is tried at
// 0.1, then fires at 1.1. Standing still or playing backwards fires nothing.
void Animator::FireEvents(const AnimationClip& clip, float from, float to) {
  if (clip.events.empty() || to <= from) return;
  float len = std::max(1e-4f, clip.length);
  // Walk every loop crossed this frame so fast playback still fires each event.
  int loops = 0;
  // Starts at the loop containing `from`; the cap of 16 loops bounds the work when a very short
  // clip meets a long step.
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

// [SECTION] the frame

void Animator::Advance(float dt, size_t rendererCount) {
  const AnimatorController* cp = Sync();
  if (!cp) return;
  const AnimatorController& c = *cp;
  // Replaces the step passed in, also when the call came through Evaluate.
  if (unscaledTime) dt = Time::unscaledDeltaTime();
  if (current_ < 0) return;

  bool seen = cullingMode == AnimatorCullingMode::AlwaysAnimate || AnyRendererVisible(rendererCount);
  posing_ = seen;
  // Leaves before the transitions are checked, so a trigger set while hidden is still waiting when
  // the object is seen again.
  if (!seen && cullingMode == AnimatorCullingMode::CullCompletely) return;
  CheckTransitions();

  const AnimationClip* cur = ClipOf(c, current_);
  const AnimationClip* prev = previous_ >= 0 ? ClipOf(c, previous_) : nullptr;
  float curSpeed = c.states()[static_cast<size_t>(current_)].speed;
  float step = dt * speed;
  if (cur) {
    float before = time_;
    time_ += step * curSpeed;
    if (time_ < 0) time_ = 0;
    // Handlers run before anything is sampled. The controller is compared first afterwards, so `c`
    // isn't touched if a handler replaced it.
    FireEvents(*cur, before, time_);
    // An event may have swapped the controller or jumped to another state.
    if (Sync() != cp || cur != ClipOf(c, current_)) return;
  }
  float weight = 1.0f;
  if (previous_ >= 0) {
    previousTime_ += step * c.states()[static_cast<size_t>(previous_)].speed;
    // The fade counts seconds of `dt` without the playback rates, so it finishes even at speed 0.
    // With a duration of 0.2 and steps of 0.05 the weights are 0.25, 0.5, 0.75 and 1.
    fadeElapsed_ += std::fabs(dt);
    weight = fadeDuration_ > 0 ? Mathf::Clamp01(fadeElapsed_ / fadeDuration_) : 1.0f;
    if (weight >= 1.0f) {
      previous_ = -1;
      prev = nullptr;
    }
  }

  // `time_` itself is never wrapped, since events need the running time. At 2.3 a 1 s clip is read
  // at 0.3 if it loops and at 1 if not.
  auto clipTime = [](const AnimationClip& clip, float t) {
    if (clip.loop && clip.length > 0) return Mathf::Repeat(t, clip.length);
    return std::min(t, clip.length);
  };
  if (seen)
    for (Target& t : targets_) t.touched = false;
  // The previous state goes first at full weight as the base; the current one is then mixed over
  // it. Swapping the two would reverse the fade.
  if (prev) {
    BoundState& b = BindState(c, previous_);
    if (seen || b.hasCustom) Sample(b, clipTime(*prev, previousTime_), 1.0f, seen);
  }
  if (cur) {
    BoundState& b = BindState(c, current_);
    // A previous state without a clip offers nothing to fade from, so the current one applies in
    // full at once.
    if (seen || b.hasCustom) Sample(b, clipTime(*cur, time_), prev ? weight : 1.0f, seen);
  }
  if (seen) WritePose();
  WriteCustomValues();

  if (applyRootMotion && cur) {
    Vec3 v = cur->rootVelocity;
    // Velocity fades like the pose: from 2 to 4 units per second at weight 0.25 gives 2.5, or 0.05
    // units for a scaled step of 0.02.
    if (prev) v = prev->rootVelocity + (v - prev->rootVelocity) * weight;
    bool ended = !cur->loop && time_ >= cur->length;
    if (!ended && SqrMagnitude(v) > 0) transform().Translate(v * (step * curSpeed), Space::Self);
  }
}

}  // namespace eng
