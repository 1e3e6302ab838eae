// Scene queries: sphere overlaps and rays, filtered by layer mask and trigger choice.
#include "engine/physics/world_internal.h"

#include "engine/core/log.h"

#include <algorithm>
#include <cmath>

namespace eng {

using namespace phys;

namespace {

// An explicit Ignore or Collide wins; the world's queriesHitTriggers setting decides only for
// UseGlobal.
bool WantTriggers(WorldImpl& w, QueryTriggerInteraction q) {
  return q == QueryTriggerInteraction::Collide || (q == QueryTriggerInteraction::UseGlobal && w.queriesHitTriggers);
}

// A coarse test on the whole object (a body holds several layers); colliders are checked after.
bool ObjectMayMatch(const btCollisionObject* o, uint32_t mask, bool triggers) {
  auto* info = static_cast<const ObjectInfo*>(o->getUserPointer());
  // Objects without an ObjectInfo cannot be traced to colliders, so they are passed over.
  if (!info) return false;
  if (!triggers && info->kind == ObjectInfo::Kind::Trigger) return false;
  // One shared bit is enough: a body with colliders on layers 8 and 12 passes a mask of 1 << 12,
  // and its layer 8 collider is turned down later by ColliderMatches.
  return (info->layerBits & mask) != 0;
}

// The exact test for one collider. With layer 8 and mask 256, 256 >> 8 leaves bit 0 set, so it
// matches. The mask is unsigned so that AllLayers (-1) shifts cleanly up to layer 31.
bool ColliderMatches(const Collider* c, uint32_t mask, bool triggers) {
  if (!c || !c->physicsState()) return false;
  if (!triggers && c->isTrigger()) return false;
  return (mask >> c->physicsState()->layer) & 1u;
}

// Gathers the collider behind each contact point with the probe. One collider may be added several
// times; OverlapSphere removes the repeats.
struct OverlapCallback final : btCollisionWorld::ContactResultCallback {
  uint32_t mask;
  bool triggers;
  const btCollisionObject* probe;
  std::vector<Collider*> found;
  OverlapCallback(uint32_t m, bool t, const btCollisionObject* p) : mask(m), triggers(t), probe(p) {}
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    return ObjectMayMatch(static_cast<const btCollisionObject*>(proxy->m_clientObject), mask, triggers);
  }
  btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int i0,
                           const btCollisionObjectWrapper* w1, int, int i1) override {
    // A positive distance means the shapes are still apart; exactly 0 is touching and counts.
    if (cp.getDistance() > 0.0f) return 0;
    // Bullet may hand over the probe as either side of the pair, so the other side and its child
    // index are picked by comparing with it.
    bool probeFirst = w0->getCollisionObject() == probe;
    const btCollisionObjectWrapper* other = probeFirst ? w1 : w0;
    int index = probeFirst ? i1 : i0;
    auto* c = static_cast<Collider*>(other->getCollisionShape()->getUserPointer());
    if (!c) c = ColliderOf(other->getCollisionObject(), index);
    if (ColliderMatches(c, mask, triggers)) found.push_back(c);
    return 0;
  }
};

// Keeps the nearest hit whose collider passes the filter, and remembers that collider beside
// Bullet's own hit data.
struct RayCallback final : btCollisionWorld::ClosestRayResultCallback {
  uint32_t mask;
  bool triggers;
  Collider* hitCollider = nullptr;
  RayCallback(const btVector3& from, const btVector3& to, uint32_t m, bool t)
      : ClosestRayResultCallback(from, to), mask(m), triggers(t) {}
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    return ObjectMayMatch(static_cast<const btCollisionObject*>(proxy->m_clientObject), mask, triggers);
  }
  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorld) override {
    // For a compound shape Bullet reports the child's index as the triangle index; -1 stands for
    // no shape info.
    int index = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
    Collider* c = ColliderOf(r.m_collisionObject, index);
    // Returning the unchanged fraction leaves the ray at its present length, so a rejected
    // collider does not hide a matching one behind it.
    if (!ColliderMatches(c, mask, triggers)) return m_closestHitFraction;
    hitCollider = c;
    return ClosestRayResultCallback::addSingleResult(r, normalInWorld);
  }
};

}  // namespace

std::vector<Collider*> Physics::OverlapSphere(const Vec3& center, float radius, int layerMask,
                                              QueryTriggerInteraction triggers) {
  WorldImpl& w = CurrentWorld();
  // Written as a negated comparison so that NaN is refused along with negative radii.
  if (!(radius >= 0.0f) || !std::isfinite(radius)) {
    Log::Error("[Physics] OverlapSphere: bad radius {}", radius);
    return {};
  }
  w.Sync();
  // A radius of 0 is allowed and acts as a tiny sphere, in effect a point test.
  btSphereShape sphere(std::max(radius, 1e-4f));
  btCollisionObject probe;
  probe.setCollisionShape(&sphere);
  probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBt(center)));
  OverlapCallback cb(static_cast<uint32_t>(layerMask), WantTriggers(w, triggers), &probe);
  w.world.contactTest(&probe, cb);
  auto& v = cb.found;
  // Sorting by instance ID gives the creation order and also puts repeats side by side, which
  // std::unique needs.
  std::sort(v.begin(), v.end(), [](Collider* a, Collider* b) { return a->GetInstanceID() < b->GetInstanceID(); });
  v.erase(std::unique(v.begin(), v.end()), v.end());
  return v;
}

std::optional<RaycastHit> Physics::Raycast(const Vec3& origin, const Vec3& direction, float maxDistance, int layerMask,
                                           QueryTriggerInteraction triggers) {
  WorldImpl& w = CurrentWorld();
  Vec3 dir = Normalized(direction);
  // A zero direction, or a distance that is zero, negative or NaN, is simply a miss and is not
  // logged.
  if (dir == Vec3(0.0f) || !(maxDistance > 0.0f)) return std::nullopt;
  // Bullet needs an end point; "infinite" rays are long finite ones.
  float length = std::isfinite(maxDistance) ? maxDistance : 1e5f;
  w.Sync();
  btVector3 from = ToBt(origin), to = ToBt(origin + dir * length);
  RayCallback cb(from, to, static_cast<uint32_t>(layerMask), WantTriggers(w, triggers));
  w.world.rayTest(from, to, cb);
  if (!cb.hasHit() || !cb.hitCollider) return std::nullopt;
  RaycastHit hit;
  hit.point = FromBt(cb.m_hitPointWorld);
  hit.normal = Normalized(FromBt(cb.m_hitNormalWorld));
  // The fraction runs from 0 to 1 along the segment: 0.25 of a 20 unit ray is a distance of 5.
  hit.distance = cb.m_closestHitFraction * length;
  hit.collider = cb.hitCollider;
  return hit;
}

}  // namespace eng
