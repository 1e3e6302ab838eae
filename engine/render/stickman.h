// A procedural stickman (head, torso, arms and legs as capsules) and its clips: the racer's
// idle, walking, dive, stumble, trip, boat, win and lose, and the puppet's idle, walk, run,
// three dances, death and fail. Every state is entered by the trigger of the same name. A
// stickman gets a ragdoll rig only when asked (BuildRagdoll): racers never have one.
#pragma once

#include "engine/core/component.h"
#include "engine/physics/ragdoll.h"
#include "engine/render/animator.h"
#include "engine/render/renderer.h"

#include <memory>
#include <vector>

namespace eng {

class Stickman final : public Behaviour {
  ENGINE_COMPONENT(Stickman)
 public:
  Color color{1, 0.3f, 0.3f, 1};
  /// Builds the body (once) and adds an Animator with the stickman controller when the object
  /// has none (add one yourself to set triggers before Awake runs).
  void Awake() override;
  /// Applies a colour set after Awake (AddComponent on an active object, then `color = ...`).
  void Start() override;
  /// Recolours every body part (parts of one colour share a material, so they draw instanced).
  void SetColor(const Color& c);
  Animator* animator() const { return GetComponent<Animator>(); }
  std::vector<MeshRenderer*> parts() const;

  /// The shared controller of every stickman.
  static std::shared_ptr<AnimatorController> Controller();
  /// One material per colour, shared by all stickmen of that colour.
  static std::shared_ptr<Material> MaterialFor(const Color& c);
  /// Names of the racer triggers and of the puppet triggers.
  static const std::vector<std::string>& RacerTriggers();
  static const std::vector<std::string>& PuppetTriggers();

  /// The ragdoll rig (made on the first call, kinematic and following the animator): pelvis and
  /// torso, head, both arms and both legs, each a capsule held by a limited joint.
  Ragdoll* BuildRagdoll();
  /// The rig's segments, in the order of Ragdoll::body (pelvis, head, arms, legs).
  static const std::vector<RagdollSegmentDef>& RagdollSegments();

 private:
  void Build();
  Color built_{0};
};

}  // namespace eng
