// Bringing Bullet up to date with the scene: attachments, layers, shapes, poses and bodies.
#include "engine/physics/world_internal.h"

#include "engine/core/gameobject.h"
#include "engine/core/log.h"

#include <algorithm>
#include <cmath>

namespace eng::phys {
namespace {

bool Near(const Vec3& a, const Vec3& b) {
  Vec3 d = glm::abs(a - b);
  return d.x <= 1e-5f && d.y <= 1e-5f && d.z <= 1e-5f;
}

bool NearPose(const btTransform& a, const btTransform& b) {
  if ((a.getOrigin() - b.getOrigin()).length2() > 1e-10f) return false;
  return std::fabs(a.getRotation().dot(b.getRotation())) > 1.0f - 1e-7f;
}

float AabbVolume(const btCollisionShape& s) {
  btVector3 lo, hi;
  s.getAabb(btTransform::getIdentity(), lo, hi);
  btVector3 d = hi - lo;
  return std::max(0.0f, d.x() * d.y() * d.z());
}

int ValidLayer(const Collider& c, ColliderState& st) {
  int l = c.gameObject().layer();
  if (l >= 0 && l < kLayerCount) return l;
  if (!st.warnedBad) Log::Error("[Physics] '{}' is on layer {}, outside 0..31; layer 0 is used", c.name(), l);
  st.warnedBad = true;
  return 0;
}

}  // namespace

Rigidbody* WorldImpl::FindBody(const Collider* c) const {
  for (Transform* t = &c->transform(); t; t = t->parent()) {
    Rigidbody* rb = t->gameObject().GetComponent<Rigidbody>();
    if (rb && rb->physicsState() && rb->physicsState()->world == this) return rb;
  }
  return nullptr;
}

void WorldImpl::CleanPairs(btCollisionObject* o) {
  if (o && o->getBroadphaseHandle())
    world.getPairCache()->cleanProxyFromPairs(o->getBroadphaseHandle(), &dispatcher);
}

void ColliderState::WorldPoseChanged() { world->Queue(collider); }

void WorldImpl::Queue(Collider* c) {
  ColliderState* st = c->physicsState();
  if (st->queued) return;
  st->queued = true;
  queued.push_back(c);
}

// Only colliders on the sync list can have moved or need attaching: the others are left alone.
// Those on it are handled in registration order, as a walk over every collider would, so Bullet
// sees the same calls in the same order.
void WorldImpl::Sync() {
  bool everyCollider = false;
  if (reresolve) {
    reresolve = false;
    everyCollider = true;
    for (Collider* c : colliders) {
      ColliderState* st = c->physicsState();
      if (st->needsAttach) continue;
      Rigidbody* want = FindBody(c);
      bool attachedNow = st->inCompound || st->object;
      if (want != st->body || (!attachedNow && want)) {
        Detach(c);
        st->needsAttach = true;
      }
    }
  }

  // Layers are only read again when some object changed its layer since the last sync.
  const bool layersMoved = GameObject::layerChanges() != seenLayerChanges;
  seenLayerChanges = GameObject::layerChanges();
  everyCollider = everyCollider || layersMoved;
  // Only a new parent can take a moved collider out from under its body or put it under one (a
  // body coming or going re-resolves everything above): without one the checks are skipped.
  const bool reparented = Transform::hierarchyChanges() != seenHierarchyChanges;
  seenHierarchyChanges = Transform::hierarchyChanges();

  // Taken off the list before handling: what moves from here on is for the next sync.
  syncing.swap(queued);
  queued.clear();
  for (Collider* c : syncing) c->physicsState()->queued = false;
  if (everyCollider) {
    for (Collider* c : colliders) SyncCollider(c, layersMoved, reparented);
  } else {
    std::sort(syncing.begin(), syncing.end(),
              [](Collider* a, Collider* b) { return a->physicsState()->order < b->physicsState()->order; });
    for (Collider* c : syncing) SyncCollider(c, false, reparented);
  }
  syncing.clear();

  for (Rigidbody* rb : bodies)
    if (rb->physicsState()->dirty) RebuildBody(rb);
  for (Rigidbody* rb : bodies) SyncBodyPose(rb);
  for (ConfigurableJoint* j : joints) SyncJoint(j);
}

void WorldImpl::SyncCollider(Collider* c, bool layersMoved, bool reparented) {
  ColliderState* st = c->physicsState();
  if (layersMoved) {
    int layer = ValidLayer(*c, *st);
    if (layer != st->layer) {
      st->layer = layer;
      if (!st->needsAttach) LayerChanged(c);
    }
  }
  if (st->needsAttach) {
    Attach(c);
    return;
  }
  uint64_t version = st->transform->worldVersion();
  if (version == st->seenVersion) return;
  st->seenVersion = version;
  Vec3 scale = st->transform->lossyScale();
  if (!Near(scale, st->scale)) {
    st->scale = scale;
    st->shapeDirty = true;
  }
  if (st->inCompound) {
    Rigidbody* rb = st->body;
    BodyState* bs = rb->physicsState();
    if (reparented && &c->gameObject() != &rb->gameObject() && !c->transform().IsChildOf(rb->transform())) {
      Detach(c);
      Attach(c);
      return;
    }
    const Transform& bt = rb->transform();
    btTransform rel = ToBt(bt.position(), bt.rotation()).inverse() * ColliderPose(*c);
    if (st->shapeDirty || !NearPose(rel, st->rel)) bs->dirty = true;
    return;
  }
  if (!st->object) return;
  // A trigger riding on a body moves every step: checking it is still below that body is
  // enough (a new body in between re-resolves everything anyway).
  bool fits = !reparented || (st->info.body ? st->transform->IsChildOf(st->info.body->transform())
                                            : FindBody(c) == nullptr);
  if (!fits) {
    Detach(c);
    Attach(c);
    return;
  }
  btCollisionObject* o = st->object.get();
  if (st->shapeDirty && st->shape && c->ResizeShape(*st->shape, st->scale)) st->shapeDirty = false;
  if (st->shapeDirty) {
    std::unique_ptr<btCollisionShape> shape = c->MakeShape(st->scale);
    st->shapeDirty = false;
    if (!shape) {
      Detach(c);
      st->warnedBad = true;
      return;
    }
    shape->setUserPointer(c);
    // Bullet caches algorithms per pair by shape type: a new type leaves and re-enters the
    // world. A convex shape of the same type (a trigger being scaled by a tween) just swaps.
    const bool sameKind = st->shape && shape->isConvex() && shape->getShapeType() == st->shape->getShapeType();
    if (!sameKind) world.removeCollisionObject(o);
    o->setCollisionShape(shape.get());
    std::swap(shape, st->shape);
    if (!sameKind) world.addCollisionObject(o, -1, -1);
  }
  o->setWorldTransform(ColliderPose(*c));
  o->setInterpolationWorldTransform(o->getWorldTransform());
  if (!st->info.body) world.updateSingleAabb(o);
}

void WorldImpl::Attach(Collider* c) {
  ColliderState* st = c->physicsState();
  st->needsAttach = false;
  st->layer = ValidLayer(*c, *st);
  st->seenVersion = c->transform().worldVersion();
  st->scale = c->transform().lossyScale();
  Rigidbody* rb = FindBody(c);
  if (!c->isTrigger() && rb) {
    if (c->staticOnly()) {
      if (!st->warnedBad)
        Log::Error("[Physics] '{}': a {} is static only; it is left out of the body of '{}'", c->name(),
                   c->TypeName(), rb->name());
      st->warnedBad = true;
      return;
    }
    st->body = rb;
    st->inCompound = true;
    BodyState* bs = rb->physicsState();
    bs->children.push_back(c);
    bs->dirty = true;
    return;
  }
  if (st->shapeDirty || !st->shape) {
    std::unique_ptr<btCollisionShape> shape = c->MakeShape(st->scale);
    st->shapeDirty = false;
    if (shape) shape->setUserPointer(c);
    st->shape = std::move(shape);
  }
  if (!st->shape) {
    st->warnedBad = true;
    return;
  }
  auto o = std::make_unique<btCollisionObject>();
  o->setCollisionShape(st->shape.get());
  o->setWorldTransform(ColliderPose(*c));
  o->setInterpolationWorldTransform(o->getWorldTransform());
  o->setFriction(c->material().friction);
  o->setRestitution(c->material().bounciness);
  bool trigger = c->isTrigger();
  st->body = trigger ? rb : nullptr;
  st->info = ObjectInfo{};
  st->info.kind = trigger ? ObjectInfo::Kind::Trigger : ObjectInfo::Kind::Static;
  st->info.collider = c;
  st->info.body = st->body;
  st->info.layerBits = 1u << st->layer;
  st->info.collideMask = layers.rows[st->layer];
  o->setUserPointer(&st->info);
  int flags = trigger ? btCollisionObject::CF_NO_CONTACT_RESPONSE : 0;
  if (st->body) {
    // A trigger riding on a body is moved by us every step: Bullet must treat it as moving.
    flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    o->forceActivationState(DISABLE_DEACTIVATION);
  } else {
    flags |= btCollisionObject::CF_STATIC_OBJECT;
    o->forceActivationState(ISLAND_SLEEPING);
  }
  o->setCollisionFlags(flags);
  world.addCollisionObject(o.get(), -1, -1);
  st->object = std::move(o);
}

void WorldImpl::Detach(Collider* c) {
  ColliderState* st = c->physicsState();
  if (!st) return;
  if (st->inCompound && st->body) {
    if (BodyState* bs = st->body->physicsState()) {
      if (bs->inWorld) {
        world.removeRigidBody(bs->body.get());
        bs->inWorld = false;
      }
      // The compound must let go of the child's shape now: the collider may be destroyed next.
      if (bs->shape && bs->shape->isCompound() && st->shape)
        static_cast<btCompoundShape*>(bs->shape.get())->removeChildShape(st->shape.get());
      if (bs->body->getCollisionShape() == st->shape.get()) {
        bs->shape = std::make_unique<btEmptyShape>();
        bs->body->setCollisionShape(bs->shape.get());
        bs->info.collider = nullptr;
      }
      std::erase(bs->children, c);
      bs->dirty = true;
    }
  }
  if (st->object) {
    world.removeCollisionObject(st->object.get());
    st->object.reset();
  }
  st->body = nullptr;
  st->inCompound = false;
}

void WorldImpl::LayerChanged(Collider* c) {
  ColliderState* st = c->physicsState();
  if (st->inCompound && st->body) {
    RefreshBodyLayers(st->body);
    BodyState* bs = st->body->physicsState();
    if (bs->inWorld) CleanPairs(bs->body.get());
  } else if (st->object) {
    st->info.layerBits = 1u << st->layer;
    st->info.collideMask = layers.rows[st->layer];
    // Drop cached contacts at once: a gate that stops blocking must not push for one more step.
    CleanPairs(st->object.get());
  }
}

void WorldImpl::RefreshBodyLayers(Rigidbody* rb) {
  BodyState* bs = rb->physicsState();
  uint32_t bits = 0, mask = 0;
  for (Collider* c : bs->children) {
    ColliderState* cs = c->physicsState();
    if (!cs->shape) continue;
    bits |= 1u << cs->layer;
    mask |= layers.rows[cs->layer];
  }
  bs->info.layerBits = bits;
  bs->info.collideMask = mask;
}

void WorldImpl::RebuildBody(Rigidbody* rb) {
  BodyState* st = rb->physicsState();
  btRigidBody* b = st->body.get();
  if (st->inWorld) {
    world.removeRigidBody(b);
    st->inWorld = false;
  }
  bool wasKinematic = st->kinematic;
  st->kinematic = rb->isKinematic();
  btVector3 velocity = b->getLinearVelocity();
  btVector3 angular = b->getAngularVelocity();

  const Transform& t = rb->transform();
  btTransform objectFrame = ToBt(t.position(), t.rotation());
  btTransform toObject = objectFrame.inverse();

  // Child shapes first (scale or settings changed); old ones live until the compound is replaced.
  std::vector<std::unique_ptr<btCollisionShape>> oldShapes;
  std::vector<Collider*> used;
  float volume = 0.0f;
  Vec3 weighted(0.0f);
  for (Collider* c : st->children) {
    ColliderState* cs = c->physicsState();
    if (cs->shapeDirty || !cs->shape) {
      oldShapes.push_back(std::move(cs->shape));
      cs->shape = c->MakeShape(cs->scale);
      cs->shapeDirty = false;
      if (cs->shape) cs->shape->setUserPointer(c);
    }
    if (!cs->shape) continue;
    cs->rel = toObject * ColliderPose(*c);
    float v = AabbVolume(*cs->shape);
    volume += v;
    weighted += FromBt(cs->rel.getOrigin()) * v;
    used.push_back(c);
  }
  st->com = rb->autoCenterOfMass() ? (volume > 0.0f ? weighted / volume : Vec3(0.0f)) : rb->centerOfMassSetting();

  // One child at the body's centre needs no compound around it (the usual racer and piece).
  std::unique_ptr<btCollisionShape> owned;
  btCollisionShape* bodyShape = nullptr;
  Collider* single = nullptr;
  if (used.empty()) {
    owned = std::make_unique<btEmptyShape>();
    bodyShape = owned.get();
  } else {
    ColliderState* first = used.front()->physicsState();
    btVector3 offset = first->rel.getOrigin() - ToBt(st->com);
    bool centred = offset.length2() < 1e-10f && std::fabs(first->rel.getRotation().getW()) > 1.0f - 1e-7f;
    if (used.size() == 1 && centred) {
      single = used.front();
      bodyShape = first->shape.get();
    } else {
      auto comp = std::make_unique<btCompoundShape>(used.size() > 8, static_cast<int>(used.size()));
      for (Collider* c : used) {
        ColliderState* cs = c->physicsState();
        btTransform local = cs->rel;
        local.setOrigin(local.getOrigin() - ToBt(st->com));
        comp->addChildShape(local, cs->shape.get());
      }
      bodyShape = comp.get();
      owned = std::move(comp);
    }
  }

  float mass = st->kinematic ? 0.0f : rb->mass();
  btVector3 inertia(0, 0, 0);
  if (!st->kinematic) {
    if (used.empty()) inertia = btVector3(1, 1, 1) * (0.1f * mass);
    else bodyShape->calculateLocalInertia(mass, inertia);
  }
  b->setCollisionShape(bodyShape);
  std::swap(owned, st->shape);
  owned.reset();
  oldShapes.clear();
  b->setMassProps(mass, inertia);
  // setMassProps marks a zero mass static; a kinematic body must stay kinematic.
  int flags = b->getCollisionFlags() & ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT);
  if (st->kinematic) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
  b->setCollisionFlags(flags);
  b->updateInertiaTensor();
  b->setDamping(0.0f, 0.0f);
  b->forceActivationState(DISABLE_DEACTIVATION);

  int c = rb->constraints();
  btVector3 lin((c & FreezePositionX) ? 0 : 1, (c & FreezePositionY) ? 0 : 1, (c & FreezePositionZ) ? 0 : 1);
  btVector3 ang((c & FreezeRotationX) ? 0 : 1, (c & FreezeRotationY) ? 0 : 1, (c & FreezeRotationZ) ? 0 : 1);
  b->setLinearFactor(lin);
  b->setAngularFactor(ang);
  if (st->kinematic || wasKinematic) {
    velocity.setZero();
    angular.setZero();
  }
  b->setLinearVelocity(velocity * lin);
  b->setAngularVelocity(angular * ang);

  if (!used.empty()) {
    b->setFriction(used.front()->material().friction);
    b->setRestitution(used.front()->material().bounciness);
  }
  btTransform frame = BodyFrame(t.position(), t.rotation(), st->com);
  b->setWorldTransform(frame);
  b->setInterpolationWorldTransform(frame);
  st->motion.target = frame;
  st->writtenVersion = t.worldVersion();

  st->info.kind = ObjectInfo::Kind::Body;
  st->info.body = rb;
  st->info.collider = single;
  st->info.dynamic = !st->kinematic;
  b->setUserPointer(&st->info);
  RefreshBodyLayers(rb);

  bool gravity = rb->useGravity() && !st->kinematic;
  b->setFlags(gravity ? (b->getFlags() & ~BT_DISABLE_WORLD_GRAVITY) : (b->getFlags() | BT_DISABLE_WORLD_GRAVITY));
  world.addRigidBody(b, -1, -1);
  b->setGravity(gravity ? ToBt(this->gravity) : btVector3(0, 0, 0));
  st->inWorld = true;
  st->dirty = false;
  for (ConfigurableJoint* j : joints)
    if (JointState* js = j->physicsState(); js && (js->a == rb || js->b == rb)) js->framesDirty = true;
}

void WorldImpl::SyncBodyPose(Rigidbody* rb) {
  BodyState* st = rb->physicsState();
  if (!st->inWorld) return;
  btRigidBody* b = st->body.get();
  Transform& t = rb->transform();
  if (st->movePosition || st->moveRotation) {
    Vec3 p;
    Quat q;
    ObjectPose(st->kinematic ? st->motion.target : b->getWorldTransform(), st->com, p, q);
    if (st->movePosition) p = *st->movePosition;
    if (st->moveRotation) q = glm::normalize(*st->moveRotation);
    st->movePosition.reset();
    st->moveRotation.reset();
    btTransform frame = BodyFrame(p, q, st->com);
    st->motion.target = frame;
    if (st->kinematic) {
      // Bullet turns the move into a velocity over the step, so pushed bodies move along.
      st->moved = true;
    } else {
      b->setWorldTransform(frame);
      b->setInterpolationWorldTransform(frame);
      t.SetPositionAndRotation(p, q);
      st->writtenVersion = t.worldVersion();
    }
    return;
  }
  if (t.worldVersion() == st->writtenVersion) return;
  // Moved by code: a teleport, without a velocity.
  btTransform frame = BodyFrame(t.position(), t.rotation(), st->com);
  b->setWorldTransform(frame);
  b->setInterpolationWorldTransform(frame);
  st->motion.target = frame;
  st->writtenVersion = t.worldVersion();
}

}  // namespace eng::phys
