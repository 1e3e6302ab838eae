// The physics world's internals: Bullet objects and the state each component keeps while it is
// in the world. Only engine/physics sources include this.
#pragma once

#include "engine/core/transform.h"
#include "engine/physics/bullet_convert.h"
#include "engine/physics/physics.h"

#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class btGeneric6DofSpring2Constraint;

namespace eng::phys {

struct WorldImpl;

/// Names and the symmetric collision matrix of the 32 layers.
struct LayerSettings {
  std::string names[kLayerCount];
  uint32_t rows[kLayerCount];
  LayerSettings();
  bool Collides(int a, int b) const { return (rows[a] >> b) & 1u; }
  void Set(int a, int b, bool collide);
};

/// What a Bullet collision object stands for (its user pointer).
struct ObjectInfo {
  enum class Kind { Static, Trigger, Body };
  Kind kind = Kind::Static;
  Collider* collider = nullptr;  // Static and Trigger: the collider itself
  Rigidbody* body = nullptr;     // Body: the owner; Trigger: the body it moves with
  bool dynamic = false;          // Body only: not kinematic
  uint32_t layerBits = 0;        // the layers this object holds
  uint32_t collideMask = 0;      // the layers any of them collides with
};

/// What the behaviours of an object listen to, until its components change.
struct ListenerCache {
  uint64_t version = 0;  // GameObject::componentsVersion() when taken
  uint8_t callbacks = 0;
};

struct ColliderState final : TransformWatcher {
  WorldImpl* world = nullptr;
  Collider* collider = nullptr;
  Transform* transform = nullptr;  // watched: a move puts the collider on the world's sync list
  uint64_t order = 0;              // registration order, the order every sync handles colliders in
  bool queued = false;             // on the world's sync list
  void WorldPoseChanged() override;
  ObjectInfo info;
  std::unique_ptr<btCollisionShape> shape;
  std::unique_ptr<btCollisionObject> object;  // standalone (static or trigger) only
  Rigidbody* body = nullptr;                  // the body it belongs to
  bool inCompound = false;                    // its shape is a child of the body's compound
  bool needsAttach = true;
  bool shapeDirty = true;
  bool warnedBad = false;  // a bad shape or misuse is logged once
  int layer = 0;
  uint64_t seenVersion = 0;
  Vec3 scale{1.0f};
  btTransform rel = btTransform::getIdentity();  // pose in the body frame (children)
  ListenerCache listensSelf, listensBody;
};

/// Gives Bullet the kinematic target; dynamic poses are written back by the world itself.
struct MotionState final : btMotionState {
  btTransform target = btTransform::getIdentity();
  void getWorldTransform(btTransform& t) const override { t = target; }
  void setWorldTransform(const btTransform&) override {}
};

struct BodyState {
  WorldImpl* world = nullptr;
  ObjectInfo info;
  MotionState motion;
  std::unique_ptr<btRigidBody> body;
  std::unique_ptr<btCollisionShape> shape;  // compound of the children, or empty
  std::vector<Collider*> children;
  bool inWorld = false;
  bool dirty = true;
  bool kinematic = false;
  Vec3 com{0.0f};  // used centre of mass, object-local
  uint64_t writtenVersion = 0;
  std::optional<Vec3> movePosition;
  std::optional<Quat> moveRotation;
  bool moved = false;  // a kinematic Move* ran this step
  Vec3 velocityBefore{0.0f};
};

struct JointState {
  WorldImpl* world = nullptr;
  std::unique_ptr<btGeneric6DofSpring2Constraint> constraint;
  Rigidbody* a = nullptr;
  Rigidbody* b = nullptr;  // nullptr: the world
  btQuaternion restRel = btQuaternion::getIdentity();
  bool rebuild = true;
  bool framesDirty = true;
  bool settingsDirty = true;
  bool warnedNoBody = false;
};

/// Layer and pair-kind filtering, checked on every step for every overlapping pair.
class Dispatcher final : public btCollisionDispatcher {
 public:
  using btCollisionDispatcher::btCollisionDispatcher;
  bool needsCollision(const btCollisionObject* a, const btCollisionObject* b) override;
};

/// Which object pairs Bullet should track at all (static pairs never, a body's own trigger never).
struct PairFilter final : btOverlapFilterCallback {
  bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override;
};

/// One contact point of a pair, from ca's side; made into a ContactPoint only when told.
struct PairPoint {
  Vec3 point{0.0f};
  Vec3 normal{0.0f};
  float separation = 0.0f;
};

/// A run of manifold points of one collider pair right after a step (ids ordered: a < b). The
/// colliders are all alive then, so plain pointers do; the points sit in WorldImpl::touchPoints.
struct Touch {
  uint64_t a = 0, b = 0;
  Collider* ca = nullptr;
  Collider* cb = nullptr;
  bool trigger = false;
  uint32_t firstPoint = 0, pointCount = 0;
  Vec3 impulse{0.0f};
};

/// A collider pair touching after the last step (ids ordered: a < b).
struct PairRecord {
  uint64_t a = 0, b = 0;
  ObjectRef<Collider> ca, cb;  // a callback may destroy either
  bool trigger = false;
  std::vector<PairPoint> points;
  Vec3 impulse{0.0f};  // on ca
};

struct Pair2D {
  uint64_t a = 0, b = 0;
  ObjectRef<Collider2D> ca, cb;
};

struct WorldImpl {
  WorldImpl();
  ~WorldImpl();
  /// Bullet's pools of contact manifolds and pair algorithms, filled in at start-up.
  static btDefaultCollisionConstructionInfo PoolSizes();

  // [SECTION] registry (world.cpp)
  void AddCollider(Collider* c);
  void RemoveCollider(Collider* c);
  void AddBody(Rigidbody* b);
  void RemoveBody(Rigidbody* b);
  void AddJoint(ConfigurableJoint* j);
  void RemoveJoint(ConfigurableJoint* j);
  void Add2D(Collider2D* c);
  void Remove2D(Collider2D* c);

  // [SECTION] sync (sync.cpp)
  void Sync();
  /// Puts a collider on the list the next sync looks at (moved, re-attached or reshaped).
  void Queue(Collider* c);
  void SyncCollider(Collider* c, bool layersMoved, bool reparented);
  void Attach(Collider* c);
  void Detach(Collider* c);
  void RebuildBody(Rigidbody* rb);
  void SyncBodyPose(Rigidbody* rb);
  void SyncJoint(ConfigurableJoint* j);
  void TearDownJoint(ConfigurableJoint* j);
  void LayerChanged(Collider* c);
  void RefreshBodyLayers(Rigidbody* rb);
  void CleanPairs(btCollisionObject* o);
  Rigidbody* FindBody(const Collider* c) const;

  // [SECTION] step and contacts (world.cpp, contacts.cpp)
  void Step(float dt);
  void WriteBack();
  void ProcessContacts();
  void Process2D();

  LayerSettings layers;
  bool queriesHitTriggers = true;
  long long steps = 0;
  bool reresolve = false;
  uint64_t seenLayerChanges = ~uint64_t{0};  // GameObject::layerChanges() at the last sync
  uint64_t seenHierarchyChanges = ~uint64_t{0};  // Transform::hierarchyChanges() at the last sync
  Vec3 gravity = PhysicsSetup::kGravity;

  btDefaultCollisionConfiguration config{PoolSizes()};
  Dispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  PairFilter filter;  // before the world: the world's pair cache points at it
  btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};

  // In registration order: every loop over them is deterministic.
  std::vector<Collider*> colliders;
  uint64_t nextColliderOrder = 0;
  // Colliders that may need syncing (any order; a sync sorts them into registration order), and
  // the list being worked through.
  std::vector<Collider*> queued, syncing;
  std::vector<Rigidbody*> bodies;
  std::vector<ConfigurableJoint*> joints;
  std::vector<Collider2D*> colliders2d;
  std::vector<PairRecord> pairs;
  // Reused every step (no allocations once warm).
  std::vector<PairRecord> previousPairs;
  std::vector<Touch> touches;
  std::vector<PairPoint> touchPoints;
  std::vector<size_t> exitList, enterList, stayList;
  std::vector<Pair2D> pairs2d;
};

/// The collider behind a Bullet object and child index (compound children resolve by index).
Collider* ColliderOf(const btCollisionObject* o, int index);
/// Body frame (centre of mass, unscaled) from an object pose, and back.
btTransform BodyFrame(const Vec3& position, const Quat& rotation, const Vec3& com);
void ObjectPose(const btTransform& frame, const Vec3& com, Vec3& position, Quat& rotation);
/// The standalone pose of a collider: its centre with the object's rotation.
btTransform ColliderPose(const Collider& c);
/// The current engine's physics internals.
WorldImpl& CurrentWorld();

}  // namespace eng::phys
