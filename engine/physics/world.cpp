#include "engine/physics/world_internal.h"

#include "engine/core/gameobject.h"
#include "engine/core/log.h"
#include "engine/core/time.h"

#include <BulletCollision/CollisionDispatch/btCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCompoundCompoundCollisionAlgorithm.h>

#include <algorithm>

namespace eng {
namespace phys {
namespace {

const ObjectInfo* Info(const btCollisionObject* o) { return static_cast<const ObjectInfo*>(o->getUserPointer()); }

// Compound children carry their own layers: a racer's filter and blocker colliders sit on other
// layers than its body. Bullet asks this for every child pair it is about to test.
bool ChildPairAllowed(const btCollisionShape* s0, const btCollisionShape* s1) {
  auto* c0 = static_cast<const Collider*>(s0->getUserPointer());
  auto* c1 = static_cast<const Collider*>(s1->getUserPointer());
  if (!c0 || !c1) return true;
  const ColliderState* a = c0->physicsState();
  const ColliderState* b = c1->physicsState();
  if (!a || !b || !a->world) return true;
  return a->world->layers.Collides(a->layer, b->layer);
}

}  // namespace

// [SECTION] set-up: every choice Bullet would otherwise make by default is made here.

// Bullet's default pools (4096 manifolds and 4096 algorithms, 3.6 MB written at start-up) are
// made for big worlds. A whole race peaks below 20 manifolds and 70 pairs; past the pools Bullet
// takes memory from the heap, so a bigger scene still works.
btDefaultCollisionConstructionInfo WorldImpl::PoolSizes() {
  btDefaultCollisionConstructionInfo info;
  info.m_defaultMaxPersistentManifoldPoolSize = 256;
  info.m_defaultMaxCollisionAlgorithmPoolSize = 512;
  return info;
}
WorldImpl::WorldImpl() {
  world.setGravity(ToBt(PhysicsSetup::kGravity));
  world.getSolverInfo().m_numIterations = PhysicsSetup::kSolverIterations;
  // Penetration is always resolved by moving the bodies apart, never by giving them a velocity:
  // a racer stopped by a gate must not bounce back from it.
  world.getSolverInfo().m_splitImpulse = true;
  world.getSolverInfo().m_splitImpulsePenetrationThreshold = 0.0f;
  // Static objects are moved by us (and their boxes updated then); Bullet updates the rest.
  world.setForceUpdateAllAabbs(false);
  world.getPairCache()->setOverlapFilterCallback(&filter);
  gCompoundChildShapePairCallback = &ChildPairAllowed;
  gCompoundCompoundChildShapePairCallback = &ChildPairAllowed;
}

WorldImpl::~WorldImpl() {
  // Components leave in OnDisable; anything left means a component skipped it.
  for (int i = world.getNumConstraints() - 1; i >= 0; --i) world.removeConstraint(world.getConstraint(i));
  for (int i = world.getNumCollisionObjects() - 1; i >= 0; --i)
    world.removeCollisionObject(world.getCollisionObjectArray()[i]);
}

LayerSettings::LayerSettings() {
  for (auto& r : rows) r = 0xFFFFFFFFu;
  names[0] = "Default";
  names[1] = "TransparentFX";
  names[2] = "Ignore Raycast";
  names[4] = "Water";
  names[5] = "UI";
}

void LayerSettings::Set(int a, int b, bool collide) {
  if (collide) {
    rows[a] |= 1u << b;
    rows[b] |= 1u << a;
  } else {
    rows[a] &= ~(1u << b);
    rows[b] &= ~(1u << a);
  }
}

bool Dispatcher::needsCollision(const btCollisionObject* a, const btCollisionObject* b) {
  if (!btCollisionDispatcher::needsCollision(a, b)) return false;
  const ObjectInfo* ia = Info(a);
  const ObjectInfo* ib = Info(b);
  if (!ia || !ib) return true;
  return (ia->layerBits & ib->collideMask) != 0;
}

bool PairFilter::needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const {
  const ObjectInfo* a = Info(static_cast<const btCollisionObject*>(p0->m_clientObject));
  const ObjectInfo* b = Info(static_cast<const btCollisionObject*>(p1->m_clientObject));
  if (!a || !b) return true;
  if (a->body && a->body == b->body) return false;
  bool trigger = a->kind == ObjectInfo::Kind::Trigger || b->kind == ObjectInfo::Kind::Trigger;
  if (trigger) return a->body || b->body;
  // Solid pairs matter only when one side is dynamic (a kinematic body neither pushes static
  // ground nor reports touching it).
  return a->dynamic || b->dynamic;
}

Collider* ColliderOf(const btCollisionObject* o, int index) {
  const ObjectInfo* info = Info(o);
  if (!info) return nullptr;
  if (info->kind != ObjectInfo::Kind::Body) return info->collider;
  const btCollisionShape* s = o->getCollisionShape();
  if (!s || !s->isCompound()) return info->collider;  // a body of one collider
  auto* comp = static_cast<const btCompoundShape*>(s);
  if (index < 0 || index >= comp->getNumChildShapes()) {
    if (comp->getNumChildShapes() != 1) return nullptr;
    index = 0;
  }
  return static_cast<Collider*>(comp->getChildShape(index)->getUserPointer());
}

btTransform BodyFrame(const Vec3& position, const Quat& rotation, const Vec3& com) {
  return ToBt(position + rotation * com, rotation);
}

void ObjectPose(const btTransform& frame, const Vec3& com, Vec3& position, Quat& rotation) {
  rotation = glm::normalize(FromBt(frame.getRotation()));
  position = FromBt(frame.getOrigin()) - rotation * com;
}

btTransform ColliderPose(const Collider& c) {
  const Transform& t = c.transform();
  return ToBt(t.TransformPoint(c.center()), t.rotation());
}

WorldImpl& CurrentWorld() { return PhysicsWorld::Get().impl(); }

// [SECTION] registry

void WorldImpl::AddCollider(Collider* c) {
  colliders.push_back(c);
  ColliderState* st = c->physicsState();
  st->collider = c;
  st->order = nextColliderOrder++;
  st->transform->AddWatcher(st);
  Queue(c);
}

void WorldImpl::RemoveCollider(Collider* c) {
  Detach(c);
  std::erase(colliders, c);
  ColliderState* st = c->physicsState();
  st->transform->RemoveWatcher(st);
  if (st->queued) std::erase(queued, c);
  st->queued = false;
}

void WorldImpl::AddBody(Rigidbody* b) {
  bodies.push_back(b);
  reresolve = true;
}

void WorldImpl::RemoveBody(Rigidbody* rb) {
  BodyState* st = rb->physicsState();
  // Joints first: Bullet must never hold a constraint on a body that is gone.
  for (ConfigurableJoint* j : joints) {
    JointState* js = j->physicsState();
    if (js && (js->a == rb || js->b == rb)) TearDownJoint(j);
  }
  for (Collider* c : std::vector<Collider*>(st->children)) {
    Detach(c);
    c->physicsState()->needsAttach = true;
    Queue(c);
  }
  // Triggers riding on this body become static or find another body.
  for (Collider* c : colliders) {
    ColliderState* cs = c->physicsState();
    if (cs->body == rb) {
      Detach(c);
      cs->needsAttach = true;
      Queue(c);
    }
  }
  if (st->inWorld) world.removeRigidBody(st->body.get());
  st->inWorld = false;
  std::erase(bodies, rb);
  reresolve = true;
}

void WorldImpl::AddJoint(ConfigurableJoint* j) { joints.push_back(j); }

void WorldImpl::RemoveJoint(ConfigurableJoint* j) {
  TearDownJoint(j);
  std::erase(joints, j);
}

void WorldImpl::Add2D(Collider2D* c) { colliders2d.push_back(c); }
void WorldImpl::Remove2D(Collider2D* c) { std::erase(colliders2d, c); }

// [SECTION] step

void WorldImpl::Step(float dt) {
  if (dt <= 0.0f) return;
  Sync();
  for (Rigidbody* rb : bodies) {
    BodyState* st = rb->physicsState();
    if (!st->inWorld) continue;
    btRigidBody* b = st->body.get();
    if (!st->kinematic) {
      // Drag as a per-step divisor, the same for any step length.
      if (rb->drag() > 0.0f) b->setLinearVelocity(b->getLinearVelocity() / (1.0f + rb->drag() * dt));
      if (rb->angularDrag() > 0.0f) b->setAngularVelocity(b->getAngularVelocity() / (1.0f + rb->angularDrag() * dt));
    }
    st->velocityBefore = FromBt(b->getLinearVelocity());
  }
  // maxSubSteps 0: exactly one step of dt, no interpolation.
  world.stepSimulation(dt, 0, dt);
  ++steps;
  WriteBack();
  ProcessContacts();
  Process2D();
}

void WorldImpl::WriteBack() {
  for (Rigidbody* rb : bodies) {
    BodyState* st = rb->physicsState();
    if (!st->inWorld) continue;
    if (st->kinematic && !st->moved) continue;
    const btTransform& frame = st->kinematic ? st->motion.target : st->body->getWorldTransform();
    Vec3 p;
    Quat q;
    ObjectPose(frame, st->com, p, q);
    rb->transform().SetPositionAndRotation(p, q);
    st->writtenVersion = rb->transform().worldVersion();
    st->motion.target = frame;
    st->moved = false;
  }
}

}  // namespace phys

// [SECTION] PhysicsWorld

PhysicsWorld::PhysicsWorld() : impl_(std::make_unique<phys::WorldImpl>()) {
  engine_ = Engine::TryCurrent();
  if (engine_) hook_ = engine_->AddHook(Engine::Phase::FixedStep, [this] { Step(Time::fixedDeltaTime()); });
}

PhysicsWorld::~PhysicsWorld() {
  if (engine_ && hook_) engine_->RemoveHook(hook_);
}

PhysicsWorld& PhysicsWorld::Get() { return Engine::Current().Service<PhysicsWorld>(); }

void PhysicsWorld::Step(float seconds) { impl_->Step(seconds); }
void PhysicsWorld::Sync() { impl_->Sync(); }
long long PhysicsWorld::stepCount() const { return impl_->steps; }

Vec3 Physics::gravity() { return phys::CurrentWorld().gravity; }

void Physics::SetGravity(const Vec3& g) {
  auto& w = phys::CurrentWorld();
  w.gravity = g;
  w.world.setGravity(phys::ToBt(g));
  // Bodies with gravity off keep none; Bullet's setGravity would have given them the new one.
  for (Rigidbody* rb : w.bodies)
    if (auto* st = rb->physicsState(); st && st->body && (!rb->useGravity() || st->kinematic))
      st->body->setGravity(btVector3(0, 0, 0));
}

bool Physics::queriesHitTriggers() { return phys::CurrentWorld().queriesHitTriggers; }
void Physics::SetQueriesHitTriggers(bool hit) { phys::CurrentWorld().queriesHitTriggers = hit; }
void Physics::SyncTransforms() { phys::CurrentWorld().Sync(); }

Rigidbody* RaycastHit::rigidbody() const { return collider ? collider->attachedRigidbody() : nullptr; }

Rigidbody* Collision::rigidbody() const {
  Collider* c = otherCollider.get();
  return c ? c->attachedRigidbody() : nullptr;
}
GameObject* Collision::gameObject() const {
  Collider* c = otherCollider.get();
  return c ? &c->gameObject() : nullptr;
}
Transform* Collision::transform() const {
  Collider* c = otherCollider.get();
  return c ? &c->transform() : nullptr;
}

}  // namespace eng
