/*
 * Builds a set of capsule bodies beside a model's parts and keeps the two in step, in whichever
 * direction each body's kinematic flag asks for. FixedUpdate sends part poses to kinematic bodies,
 * and LateUpdate copies dynamic bodies back onto their parts. When the pelvis stops being dynamic
 * and the driver is on, LateUpdate starts a recovery: the root is moved under the pelvis and the
 * lying pose is stored. During recovery Update first resets the parts to rest, the driver may then
 * pose them, and LateUpdate blends from the stored pose to that result. Segments are held parents
 * first, and the pose copying relies on that order.
 */
#include "engine/physics/ragdoll.h"

#include "engine/core/gameobject.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/physics/physics.h"

#include <algorithm>

namespace eng {

namespace {

constexpr int kPreferredLayer = 29;
constexpr const char* kLayerName = "Ragdoll";

// Limbs come to rest instead of twitching on the ground: bodies never sleep here.
constexpr float kDrag = 0.05f, kAngularDrag = 1.5f;
constexpr int kJointIterations = 20;

// Locks the joint's position and limits its three rotations. The clamps keep 0 degrees inside the
// x range: a lowX of 10 becomes 0, and a highX of -5 becomes 0.
JointSettings JointFor(const RagdollSegmentDef& d) {
  JointSettings j;
  j.xMotion = j.yMotion = j.zMotion = JointMotion::Locked;
  j.angularXMotion = j.angularYMotion = j.angularZMotion = JointMotion::Limited;
  j.lowAngularXLimit = std::clamp(d.lowX, -180.0f, 0.0f);
  j.highAngularXLimit = std::clamp(d.highX, 0.0f, 180.0f);
  j.angularYLimit = std::clamp(d.limitY, 0.0f, 89.0f);
  j.angularZLimit = std::clamp(d.limitZ, 0.0f, 180.0f);
  // Neighbouring capsules usually overlap where they are joined, and contacts between them would
  // fight the joint.
  j.enableCollision = false;
  j.solverIterations = kJointIterations;
  return j;
}

}  // namespace

// Finds or claims the layer for the bodies. A layer already carrying the name is returned with its
// collision settings untouched; only a newly named one is set to collide with itself and with
// layer 0.
int Ragdoll::Layer() {
  int named = LayerMask::NameToLayer(kLayerName);
  if (named >= 0) return named;
  int layer = kPreferredLayer;
  if (!LayerMask::LayerToName(layer).empty()) {
    layer = -1;
    // Searches from 31 down to 8 and stops at the first unnamed layer, so the numbers below 8 are
    // never claimed.
    for (int l = kLayerCount - 1; l >= 8 && layer < 0; --l)
      if (LayerMask::LayerToName(l).empty()) layer = l;
    if (layer < 0) {
      Log::Warning("[Ragdoll] every layer has a name; the ragdoll uses Default");
      return 0;
    }
  }
  Physics::SetLayerName(layer, kLayerName);
  Physics::IgnoreLayerCollision(layer, layer, false);
  Physics::IgnoreLayerCollision(layer, 0, false);
  return layer;
}

// Checks every definition before creating anything, so a failed build leaves no objects behind. A
// second call keeps the first build and returns true; an empty list returns false.
bool Ragdoll::Build(const std::vector<RagdollSegmentDef>& defs) {
  if (!segments_.empty()) {
    Log::Warning("[Ragdoll] '{}' is built already", gameObject().name());
    return true;
  }
  std::vector<Transform*> parts;
  for (size_t i = 0; i < defs.size(); ++i) {
    const RagdollSegmentDef& d = defs[i];
    Transform* p = transform().Find(d.partPath);
    if (!p) {
      Log::Error("[Ragdoll] '{}' has no part '{}'", gameObject().name(), d.partPath);
      return false;
    }
    // The first segment must have a negative parent and the others must not. Segment 2 may hang
    // from 0 or 1, but not from itself or a later one, because its parent's body must exist when
    // the joint is made.
    if ((i == 0) != (d.parent < 0) || d.parent >= static_cast<int>(i)) {
      Log::Error("[Ragdoll] segment {} ('{}'): the parent must be an earlier segment, and only the first has none", i,
                 d.partPath);
      return false;
    }
    parts.push_back(p);
  }
  if (parts.empty()) return false;

  const int layer = Layer();
  GameObject* container = GameObject::Create(kLayerName, &transform());
  container->SetLayer(layer);
  container_ = container;
  for (size_t i = 0; i < defs.size(); ++i) {
    const RagdollSegmentDef& d = defs[i];
    Transform* p = parts[i];
    GameObject* go = GameObject::Create(std::string(kLayerName) + "_" + p->gameObject().name(), &container->transform());
    go->SetLayer(layer);
    go->transform().SetPositionAndRotation(p->position(), p->rotation());
    go->transform().SetLocalScale(Vec3(1.0f));
    auto* cap = go->AddComponent<CapsuleCollider>();
    cap->SetRadius(d.radius);
    // A capsule cannot be shorter than its two end caps: with radius 0.1, a height of 0.15 is
    // raised to 0.2.
    cap->SetHeight(std::max(d.height, 2.0f * d.radius));
    cap->SetCenter(d.center);
    cap->SetMaterial({0.8f, 0.0f});
    auto* rb = go->AddComponent<Rigidbody>();
    rb->SetMass(d.mass);
    rb->SetDrag(kDrag);
    rb->SetAngularDrag(kAngularDrag);
    // Bodies start out following the parts; whoever wants the model to go limp switches them to
    // dynamic.
    rb->SetIsKinematic(true);
    Segment s;
    s.part = p;
    s.body = rb;
    s.parent = d.parent;
    s.restPosition = p->localPosition();
    s.restRotation = p->localRotation();
    segments_.push_back(s);
    if (d.parent >= 0) {
      auto* j = go->AddComponent<ConfigurableJoint>();
      j->SetSettings(JointFor(d));
      j->SetAnchor(d.anchor);
      Transform& parentBody = segments_[d.parent].body->transform();
      // The same world point expressed in the parent body's space, so both anchors coincide in the
      // build pose and the joint starts without a pull.
      j->SetConnectedAnchor(parentBody.InverseTransformPoint(go->transform().TransformPoint(d.anchor)));
      j->SetConnectedBody(segments_[d.parent].body.get());
    }
  }
  return true;
}

Rigidbody* Ragdoll::body(int i) const {
  return i >= 0 && i < segmentCount() ? segments_[i].body.get() : nullptr;
}
Transform* Ragdoll::part(int i) const {
  return i >= 0 && i < segmentCount() ? segments_[i].part.get() : nullptr;
}

std::vector<Rigidbody*> Ragdoll::bodies() const {
  std::vector<Rigidbody*> out;
  for (const Segment& s : segments_) out.push_back(s.body.get());
  return out;
}

// The pelvis alone decides the state of the whole rig; an unbuilt rig counts as inactive.
bool Ragdoll::isRagdollActive() const {
  Rigidbody* pelvis = body(0);
  return pelvis && !pelvis->isKinematic();
}

bool Ragdoll::DriverOn() const { return !driver || driver->isActiveAndEnabled(); }

void Ragdoll::FixedUpdate() {
  for (Segment& s : segments_) {
    Rigidbody* rb = s.body.get();
    Transform* p = s.part.get();
    if (!rb || !p || !rb->isKinematic()) continue;
    rb->MovePosition(p->position());
    rb->MoveRotation(p->rotation());
  }
}

void Ragdoll::Update() {
  // The driver writes only what its clips name: everything else must be at rest under it.
  if (!isRecovering()) return;
  // Without this reset, a part the driver does not write would keep last frame's blended pose and
  // feed it back into the next blend.
  for (Segment& s : segments_)
    if (Transform* p = s.part.get()) p->SetLocalPositionAndRotation(s.restPosition, s.restRotation);
}

// Settles the state first, then copies dynamic bodies to parts, then blends. A pelvis that turns
// dynamic during a recovery cancels it, and while the driver is off lying_ stays set, so the
// recovery waits for it.
void Ragdoll::LateUpdate() {
  if (isRagdollActive()) {
    lying_ = true;
    recoverElapsed_ = -1.0f;
  } else if (lying_ && DriverOn()) {
    lying_ = false;
    StartRecovery();
  }
  for (Segment& s : segments_) {
    Rigidbody* rb = s.body.get();
    Transform* p = s.part.get();
    if (rb && p && !rb->isKinematic()) p->SetPositionAndRotation(rb->transform().position(), rb->transform().rotation());
  }
  if (!isRecovering()) return;
  recoverElapsed_ += Time::deltaTime();
  float t = recoverSeconds > 0.0f ? std::clamp(recoverElapsed_ / recoverSeconds, 0.0f, 1.0f) : 1.0f;
  // Smoothstep easing: 0.1 s into a 0.4 s recovery t is 0.25 and the weight about 0.156, so the
  // motion starts and ends gently.
  Blend(t * t * (3.0f - 2.0f * t));
  if (t >= 1.0f) recoverElapsed_ = -1.0f;
}

// Moves the root to the lying pelvis without visibly moving the limbs, and stores each part's
// local pose as the start of the blend.
void Ragdoll::StartRecovery() {
  Rigidbody* pelvis = body(0);
  if (!pelvis) return;
  // Where each body lies, before the root (and the bodies under it) moves.
  std::vector<std::pair<Vec3, Quat>> lying;
  for (Segment& s : segments_) {
    Rigidbody* rb = s.body.get();
    lying.emplace_back(rb ? rb->transform().position() : Vec3(0.0f), rb ? rb->transform().rotation() : Quat(1, 0, 0, 0));
  }
  const Vec3 at = lying[0].first;
  Vec3 root = transform().position();
  root.x = at.x;
  root.z = at.z;
  // Leaves out the bodies' own layer, since the ray starts inside the pelvis and must find the
  // ground instead. Without a hit the root keeps its height.
  const int mask = Physics::DefaultRaycastLayers & ~(1 << container_->layer());
  if (auto hit = Physics::Raycast(at, Vec3(0, -1, 0), groundSearch, mask, QueryTriggerInteraction::Ignore))
    root.y = hit->point.y;
  transform().SetPosition(root);
  // Facing the way the pelvis turns upright by the shortest swing, so it rises without a twist.
  if (Transform* pelvisPart = segments_[0].part.get(); pelvisPart && pelvisPart->parent() == &transform()) {
    const Quat& lies = lying[0].second;
    // Swings the pelvis' up axis to world up, then takes out its rest rotation to get the matching
    // root rotation. With an identity rest, a pelvis pitched 90 degrees about x has its up along
    // +z, and the root ends up facing +z.
    Quat upright = FromToRotation(lies * Vec3(0, 1, 0), Vec3(0, 1, 0)) * lies * Inverse(segments_[0].restRotation);
    Vec3 facing = upright * Vec3(0, 0, 1);
    facing.y = 0.0f;
    // A facing that is almost vertical has no usable heading, so the root keeps its rotation.
    if (Magnitude(facing) > 1e-3f) transform().SetRotation(LookRotation(Normalized(facing)));
  }
  // The bodies stay where they lie; the parts take their pose, and it is read back as each
  // part's local pose under the moved root: the pose the blend starts from.
  for (size_t i = 0; i < segments_.size(); ++i) {
    Segment& s = segments_[i];
    // The bodies sit under the root and were carried along with it, so their saved world poses are
    // put back.
    if (Rigidbody* rb = s.body.get()) rb->transform().SetPositionAndRotation(lying[i].first, lying[i].second);
    if (Transform* p = s.part.get()) {
      p->SetPositionAndRotation(lying[i].first, lying[i].second);
      s.fromPosition = p->localPosition();
      s.fromRotation = p->localRotation();
    }
  }
  recoverElapsed_ = 0.0f;
}

// Moves each part from its stored local pose towards its current one: w 0 gives the lying pose, w
// 1 leaves the part as it was posed this frame.
void Ragdoll::Blend(float w) {
  for (Segment& s : segments_) {
    Transform* p = s.part.get();
    if (!p) continue;
    Vec3 pos = s.fromPosition + (p->localPosition() - s.fromPosition) * w;
    Quat rot = glm::slerp(s.fromRotation, p->localRotation(), w);
    p->SetLocalPositionAndRotation(pos, rot);
  }
}

void Ragdoll::OnDestroy() {
  // The bodies, colliders and joints all live under the container, so destroying it removes them
  // together.
  if (container_) Destroy(container_.get());
}

}  // namespace eng
