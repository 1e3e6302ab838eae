// Animation clips of our own (keyframed transform curves, events, root motion), controllers
// (parameters, states, transitions) and the Animator that plays them on an object's children.
//
// Parameters behave as designers expect: a trigger stays set until a transition that uses it
// fires (which consumes it) or ResetTrigger clears it; a bool holds until changed.
#pragma once

#include "engine/core/animated_float.h"
#include "engine/core/component.h"
#include "engine/core/curve.h"
#include "engine/core/event.h"
#include "engine/core/object.h"
#include "engine/core/transform.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace eng {

enum class AnimatedProperty {
  LocalPositionX, LocalPositionY, LocalPositionZ,
  LocalEulerX, LocalEulerY, LocalEulerZ,
  LocalScaleX, LocalScaleY, LocalScaleZ,
  /// A named float handed to components implementing AnimatedFloatTarget.
  Custom,
  /// A fade group's alpha (CanvasGroup) and a rect transform's anchored position: custom floats
  /// under the names of engine/core/animated_float.h.
  GroupAlpha, AnchoredPositionX, AnchoredPositionY,
};
/// Whether a property goes to AnimatedFloatTarget components rather than the Transform.
inline bool IsFloatTargetProperty(AnimatedProperty p) { return p >= AnimatedProperty::Custom; }

/// One animated value: the child at `path` ("" is the animator's own object, "a/b" a descendant).
struct AnimationBinding {
  std::string path;
  AnimatedProperty property = AnimatedProperty::LocalEulerX;
  AnimationCurve curve;
  std::string customName;
};

/// A call into the object's components at a time of the clip.
struct AnimationEvent {
  float time = 0;
  std::string functionName;
  float floatParameter = 0;
  int intParameter = 0;
  std::string stringParameter;
};

/// A clip of our own: curves over time, events, and the motion of the body.
class AnimationClip {
 public:
  explicit AnimationClip(std::string name = "Clip", float length = 1.0f, bool loop = true)
      : name(std::move(name)), length(length), loop(loop) {}
  std::string name;
  float length;
  bool loop;
  std::vector<AnimationBinding> curves;
  std::vector<AnimationEvent> events;
  /// Motion of the body in its own axes, units per second, applied when root motion is on.
  Vec3 rootVelocity{0};

  AnimationClip& SetCurve(const std::string& path, AnimatedProperty p, AnimationCurve c);
  AnimationClip& SetCustomCurve(const std::string& path, const std::string& name, AnimationCurve c);
  AnimationClip& AddEvent(AnimationEvent e);
};

enum class AnimatorParameterType { Float, Int, Bool, Trigger };
enum class AnimatorConditionMode { If, IfNot, Greater, Less, Equals, NotEqual };

/// One test of a parameter; a transition fires when all of its conditions hold.
struct AnimatorCondition {
  AnimatorConditionMode mode = AnimatorConditionMode::If;
  std::string parameter;
  float threshold = 0;
};

/// A state plays one clip at a speed.
struct AnimatorState {
  std::string name;
  std::shared_ptr<AnimationClip> motion;
  float speed = 1.0f;
};

struct AnimatorTransition {
  /// Source state; empty means any state.
  std::string from;
  std::string to;
  std::vector<AnimatorCondition> conditions;
  /// Cross-fade seconds.
  float duration = 0.15f;
  /// Waits until the source state reached `exitTime` (normalised) before firing.
  bool hasExitTime = false;
  float exitTime = 1.0f;
  /// Any-state transitions into the state already playing are skipped unless this is set.
  bool canTransitionToSelf = false;
};

/// States, parameters and transitions, shared by every animator that plays them.
class AnimatorController {
 public:
  explicit AnimatorController(std::string name = "Controller") : name(std::move(name)) {}
  std::string name;
  struct Parameter {
    std::string name;
    AnimatorParameterType type;
    float defaultValue = 0;
  };
  void AddParameter(const std::string& name, AnimatorParameterType type, float defaultValue = 0);
  /// The first state added is the default one.
  AnimatorState& AddState(const std::string& name, std::shared_ptr<AnimationClip> clip, float speed = 1.0f);
  void AddTransition(AnimatorTransition t);
  /// Any state -> `to` when trigger `trigger` is set (the usual wiring of our clips).
  void AddTriggerTransition(const std::string& trigger, const std::string& to, float duration = 0.15f);

  const AnimatorState* FindState(const std::string& name) const;
  const Parameter* FindParameter(const std::string& name) const;
  const std::vector<Parameter>& parameters() const { return parameters_; }
  const std::vector<AnimatorState>& states() const { return states_; }
  const std::vector<AnimatorTransition>& transitions() const { return transitions_; }
  std::string defaultState;

 private:
  std::vector<Parameter> parameters_;
  std::vector<AnimatorState> states_;
  std::vector<AnimatorTransition> transitions_;
};

/// Implemented by components that want the clip events of the animator on their object.
class AnimationEventReceiver {
 public:
  virtual ~AnimationEventReceiver() = default;
  virtual void OnAnimationEvent(const AnimationEvent& e) = 0;
};

/// When an animator may skip work because nothing of its object is on screen.
enum class AnimatorCullingMode {
  /// Plays and poses whatever is visible.
  AlwaysAnimate,
  /// States, time, events and root motion go on, but bones are posed only while one of the
  /// renderers under the object was seen last frame (and at once when one is seen again).
  CullUpdateTransforms,
  /// Stands still (no time, no events, no root motion) while none of its renderers is seen.
  CullCompletely,
};

class Renderer;

/// Plays a controller on this object and the children its clips name. Names given to the calls
/// below are looked up per call; the frame itself runs on tables built when the controller is
/// set or grows, and on the children its clips name, found once by path.
class Animator final : public Behaviour {
  ENGINE_COMPONENT(Animator)
 public:
  Animator() = default;
  Animator(const Animator& o);

  std::shared_ptr<AnimatorController> runtimeAnimatorController;
  /// Playback rate of every state.
  float speed = 1.0f;
  /// When on, the clip's own motion moves this object.
  bool applyRootMotion = false;
  /// Advance with unscaled time.
  bool unscaledTime = false;
  /// What the animator skips while its renderers are off screen.
  AnimatorCullingMode cullingMode = AnimatorCullingMode::AlwaysAnimate;

  void SetTrigger(const std::string& name);
  void ResetTrigger(const std::string& name);
  void SetBool(const std::string& name, bool v);
  bool GetBool(const std::string& name) const;
  void SetInteger(const std::string& name, int v);
  int GetInteger(const std::string& name) const;
  void SetFloat(const std::string& name, float v);
  float GetFloat(const std::string& name) const;
  /// True while the trigger is set and not consumed.
  bool IsTriggerSet(const std::string& name) const;

  /// Jumps to a state at once (no cross-fade).
  void Play(const std::string& stateName, float normalizedTime = 0.0f);
  /// The state playing ("" until the controller is first used).
  const std::string& currentStateName() const;
  bool IsInState(const std::string& name) const { return currentStateName() == name; }
  bool IsInTransition() const { return previous_ >= 0; }
  /// Time in the current state in loops of its clip (1.5 = half way through the second loop).
  float normalizedTime() const;
  /// Finds the animated children again and re-reads their rest pose (after rebuilding them, or
  /// once a child the clips name but that was missing has been made).
  void Rebind();
  /// Finds every part any state's clips name and reads its rest pose now, rather than when each
  /// state first plays: for a rig that moves the parts by other means (a ragdoll) in between.
  void BindAllStates();
  /// False while culling holds the pose back (no renderer of the object seen last frame).
  bool isPosing() const { return posing_; }

  /// Every clip event, after the object's AnimationEventReceivers.
  Event<const AnimationEvent&> animationEvent;

  /// Advances by `deltaTime` (the render module calls it each frame, after routines and tweens).
  void Evaluate(float deltaTime);
  void OnEnable() override;
  void OnDisable() override;

  // Internal: the render module's per-frame walk; animators enabled or disabled by an animation
  // event during it are added at the end or left as holes that are closed after the walk.
  static void EvaluateAll(std::vector<Animator*>& list, float deltaTime, size_t rendererCount);

 private:
  // A transform the clips animate, bound once by path.
  struct Target {
    std::string path;
    ObjectRef<Transform> transform;
    Transform* parent = nullptr;  // a move under another parent re-resolves the path
    bool missing = false;
    Vec3 restPosition{0}, restEuler{0}, restScale{1};
    bool touched = false;
    Vec3 position{0}, euler{0}, scale{1};
    // What was written last, so a pose that did not change is not written again.
    bool written = false;
    Vec3 writtenEuler{0};
    Quat writtenRotation{1, 0, 0, 0};
  };
  // A custom float the clips animate, handed to the components of the object at `path`.
  struct CustomSlot {
    std::string path, name;
    ObjectRef<Transform> transform;
    bool missing = false;
    float value = 0;
  };
  // One curve of a state's clip with its target resolved.
  struct BoundCurve {
    int slot;  // index into targets_ or customs_
    AnimatedProperty property;
    const AnimationCurve* curve;
  };
  struct BoundState {
    const AnimationClip* clip = nullptr;
    size_t curveCount = 0;
    bool bound = false;
    bool hasCustom = false;
    std::vector<BoundCurve> curves;
  };
  struct BoundCondition {
    int param;  // -1: not in the controller, never holds
    AnimatorConditionMode mode;
    float threshold;
    bool trigger;
  };
  struct BoundTransition {
    int from;  // -1: any state
    int to;    // -1: no such state, never fires
    int firstCondition, conditionCount;
    // Copied from the transition so the check each frame stays in one small table.
    float duration, exitTime;
    bool hasExitTime, canTransitionToSelf;
  };

  const AnimatorController* Sync() const;
  void BuildTables(const std::shared_ptr<AnimatorController>& c);
  float* Param(const std::string& name, AnimatorParameterType type, bool warn) const;
  void Enter(int state, float duration);
  bool CheckTransitions();
  const AnimationClip* ClipOf(const AnimatorController& c, int state) const;
  BoundState& BindState(const AnimatorController& c, int state);
  void Sample(BoundState& s, float time, float weight, bool pose);
  int TargetSlot(const std::string& path);
  int CustomSlotFor(const std::string& path, const std::string& name);
  bool ResolveTarget(Target& t);
  void WritePose();
  void WriteCustomValues();
  bool AnyRendererVisible(size_t rendererCount);
  void GatherRenderers(size_t rendererCount);
  void FireEvents(const AnimationClip& clip, float from, float to);
  void Advance(float deltaTime, size_t rendererCount);

  // Tables built from the controller when it is set or changes (names resolved once).
  std::shared_ptr<AnimatorController> bound_;
  size_t boundParams_ = 0, boundStates_ = 0, boundTransitions_ = 0;
  std::vector<float> values_;
  std::vector<BoundState> states_;
  std::vector<BoundCondition> conditions_;
  std::vector<BoundTransition> transitions_;  // any-state ones, then grouped by source state
  size_t anyTransitions_ = 0;
  std::vector<size_t> fromFirst_;  // per state: where its transitions start (and one past the last)

  // Counts changes of values_; with the state it tells that a check of the transitions that
  // fired nothing would fire nothing again.
  static constexpr uint64_t kNoVersion = UINT64_MAX;
  uint64_t valuesVersion_ = 0;
  struct {
    uint64_t valuesVersion = kNoVersion;
    int state = -1;
    bool needsTime = true;
  } quiet_;
  void Write(float& slot, float v) {
    if (!(slot == v)) ++valuesVersion_;
    slot = v;
  }

  int current_ = -1, previous_ = -1;
  float time_ = 0, previousTime_ = 0;
  float fadeElapsed_ = 0, fadeDuration_ = 0;
  std::vector<Target> targets_;
  std::vector<CustomSlot> customs_;

  // Renderers under the object, for culling; gathered again when the scene's renderers change.
  std::vector<ObjectRef<Renderer>> renderers_;
  size_t renderersSeen_ = static_cast<size_t>(-1);
  bool posing_ = true;
  bool forcePose_ = true;
};

}  // namespace eng
