// The stickman's ragdoll rig: six capsules on its six parts.
#include "engine/core/gameobject.h"
#include "engine/core/log.h"
#include "engine/physics/physics.h"
#include "engine/render/stickman.h"
#include "engine/render/stickman_layout.h"

namespace eng {

using namespace stickman_layout;

const std::vector<RagdollSegmentDef>& Stickman::RagdollSegments() {
  // The capsules are a little slimmer and shorter than the meshes, so that limbs that are not
  // joined (an arm and a leg at the hip) do not overlap in the poses the clips play.
  static const std::vector<RagdollSegmentDef> segments = [] {
    std::vector<RagdollSegmentDef> s;
    RagdollSegmentDef pelvis;
    pelvis.partPath = "Hips";
    pelvis.mass = 8.0f;
    pelvis.radius = kTorsoR;
    pelvis.height = kTorso + kLimbR * 2.0f;
    pelvis.center = {0, kTorso * 0.5f, 0};
    s.push_back(pelvis);

    RagdollSegmentDef head;
    head.partPath = "Hips/Head";
    head.parent = 0;
    head.mass = 2.0f;
    head.radius = kHeadR * 0.9f;
    head.height = kHeadR * 1.8f;
    head.anchor = {0, -kHeadR * 0.8f, 0};
    head.lowX = -40.0f;
    head.highX = 40.0f;
    head.limitY = 40.0f;
    head.limitZ = 30.0f;
    s.push_back(head);

    for (const char* arm : {"Hips/ArmL", "Hips/ArmR"}) {
      RagdollSegmentDef a;
      a.partPath = arm;
      a.parent = 0;
      a.mass = 1.2f;
      a.radius = 0.05f;
      a.height = kArmLen - 0.07f;
      a.center = {0, -a.height * 0.5f, 0};
      // Forwards and up (negative) much further than backwards.
      a.lowX = -170.0f;
      a.highX = 60.0f;
      a.limitY = 30.0f;
      a.limitZ = 110.0f;
      s.push_back(a);
    }
    for (const char* leg : {"Hips/LegL", "Hips/LegR"}) {
      RagdollSegmentDef l;
      l.partPath = leg;
      l.parent = 0;
      l.mass = 3.0f;
      l.radius = kLegR * 0.85f;
      // From a little below the hip to the sole.
      l.height = kLegLen - 0.035f;
      l.center = {0, -kLegLen + l.height * 0.5f, 0};
      l.lowX = -100.0f;
      l.highX = 30.0f;
      l.limitY = 20.0f;
      l.limitZ = 35.0f;
      s.push_back(l);
    }
    return s;
  }();
  return segments;
}

Ragdoll* Stickman::BuildRagdoll() {
  if (auto* existing = GetComponent<Ragdoll>(); existing && existing->segmentCount() > 0) return existing;
  if (!transform().Find("Hips")) Build();
  if (!gameObject().activeInHierarchy())
    Log::Warning("[Stickman] '{}': a ragdoll built while inactive joins its joints in the pose it has when it wakes",
                 gameObject().name());
  // The rig is built, and its joints join, in the rest pose; the animated pose comes back after.
  std::vector<std::pair<Transform*, std::pair<Vec3, Quat>>> posed;
  for (const RagdollSegmentDef& d : RagdollSegments())
    if (Transform* p = transform().Find(d.partPath)) posed.push_back({p, {p->localPosition(), p->localRotation()}});
  for (auto& [p, pose] : posed) {
    Vec3 rest = p->localPosition();
    if (p->gameObject().name() == "Hips") rest = {0, kHipY, 0};
    p->SetLocalPositionAndRotation(rest, Quat(1, 0, 0, 0));
  }
  Ragdoll* rig = GetComponent<Ragdoll>();
  if (!rig) rig = gameObject().AddComponent<Ragdoll>();
  bool ok = rig->Build(RagdollSegments());
  rig->driver = animator();
  // The animator reads its rest pose now too: played first after a fall, a clip would take the
  // lying pose for it.
  if (Animator* a = animator()) a->BindAllStates();
  if (ok) Physics::SyncTransforms();
  for (auto& [p, pose] : posed) p->SetLocalPositionAndRotation(pose.first, pose.second);
  return ok ? rig : nullptr;
}

}  // namespace eng
