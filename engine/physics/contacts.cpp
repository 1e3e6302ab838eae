// Trigger and collision callbacks, computed from Bullet's contact manifolds after each step.
#include "engine/physics/world_internal.h"

#include "engine/core/engine.h"
#include "engine/core/gameobject.h"

#include <algorithm>

namespace eng::phys {
namespace {

bool InWorld(const ObjectRef<Collider>& c) { return c && c->physicsState(); }

/// Everything that hears a collider's contacts: its object's behaviours, then its body's.
/// Taken as weak references first: a callback may remove components.
struct Receivers {
  static constexpr int kInline = 8;
  ObjectRef<Behaviour> inline_[kInline];
  std::vector<ObjectRef<Behaviour>> more;
  int n = 0;
  void Add(GameObject& g) {
    Component* skip = &g.transform();
    for (auto& c : g.components())
      if (Behaviour* b = c.get() == skip ? nullptr : ComponentCast<Behaviour>(c.get())) {
        if (n < kInline) inline_[n] = b;
        else more.emplace_back(b);
        ++n;
      }
  }
  Behaviour* At(int i) const { return i < kInline ? inline_[i].get() : more[i - kInline].get(); }
};

template <class F>
void Tell(Collider& self, F&& f) {
  Receivers r;
  r.Add(self.gameObject());
  if (ColliderState* st = self.physicsState(); st && st->body && &st->body->gameObject() != &self.gameObject())
    r.Add(st->body->gameObject());
  for (int i = 0; i < r.n; ++i)
    if (Behaviour* b = r.At(i)) Engine::InvokeSafely(b->TypeName(), [&] { f(*b); });
}

Vec3 BodyVelocity(Collider* c) {
  Rigidbody* rb = c ? c->attachedRigidbody() : nullptr;
  if (!rb || !rb->physicsState()) return Vec3(0.0f);
  return rb->physicsState()->velocityBefore;
}

Collision MakeCollision(const PairRecord& p, bool fromA) {
  Collision c;
  c.thisCollider = fromA ? p.ca : p.cb;
  c.otherCollider = fromA ? p.cb : p.ca;
  c.contacts.reserve(p.points.size());
  for (const PairPoint& pp : p.points) {
    ContactPoint& q = c.contacts.emplace_back();
    q.point = pp.point;
    q.normal = fromA ? pp.normal : -pp.normal;
    q.separation = pp.separation;
    q.thisCollider = c.thisCollider;
    q.otherCollider = c.otherCollider;
  }
  c.impulse = fromA ? p.impulse : -p.impulse;
  c.relativeVelocity = BodyVelocity(c.thisCollider.get()) - BodyVelocity(c.otherCollider.get());
  return c;
}

enum class Phase { Enter, Stay, Exit };

// The callbacks the behaviours on an object override, taken again only after its components
// changed: stays are asked for both sides of every touching pair on every step, and hardly
// anyone listens to them.
uint8_t ListenedCallbacks(const GameObject& g, ListenerCache& cache) {
  if (cache.version != g.componentsVersion()) {
    uint8_t callbacks = 0;
    for (auto& comp : g.components())
      if (auto* b = ComponentCast<Behaviour>(comp.get())) {
        if (b->Overrides(Behaviour::kTriggerStay)) callbacks |= Behaviour::kTriggerStay;
        if (b->Overrides(Behaviour::kCollisionStay)) callbacks |= Behaviour::kCollisionStay;
      }
    cache.version = g.componentsVersion();
    cache.callbacks = callbacks;
  }
  return cache.callbacks;
}

// Whether anyone on either side would hear a stay of this pair.
bool AnyListener(const PairRecord& p, Behaviour::Callback c) {
  for (Collider* side : {p.ca.get(), p.cb.get()}) {
    ColliderState* st = side->physicsState();
    if (!st) {
      // Left the world during this step's callbacks: asked directly (its state is gone).
      for (auto& comp : side->gameObject().components())
        if (auto* b = ComponentCast<Behaviour>(comp.get()); b && b->Overrides(c)) return true;
      continue;
    }
    if (ListenedCallbacks(side->gameObject(), st->listensSelf) & c) return true;
    if (st->body && (ListenedCallbacks(st->body->gameObject(), st->listensBody) & c)) return true;
  }
  return false;
}

void Deliver(const PairRecord& p, Phase phase) {
  Collider* a = p.ca.get();
  Collider* b = p.cb.get();
  if (!a || !b) return;
  if (phase == Phase::Stay && !AnyListener(p, p.trigger ? Behaviour::kTriggerStay : Behaviour::kCollisionStay)) return;
  if (p.trigger) {
    Tell(*a, [&](Behaviour& r) {
      if (!p.cb) return;
      if (phase == Phase::Enter) r.OnTriggerEnter(*p.cb);
      else if (phase == Phase::Stay) r.OnTriggerStay(*p.cb);
      else r.OnTriggerExit(*p.cb);
    });
    if (!p.ca || !p.cb) return;
    Tell(*p.cb, [&](Behaviour& r) {
      if (!p.ca) return;
      if (phase == Phase::Enter) r.OnTriggerEnter(*p.ca);
      else if (phase == Phase::Stay) r.OnTriggerStay(*p.ca);
      else r.OnTriggerExit(*p.ca);
    });
    return;
  }
  Collision ca = MakeCollision(p, true);
  Collision cb = MakeCollision(p, false);
  Tell(*a, [&](Behaviour& r) {
    if (phase == Phase::Enter) r.OnCollisionEnter(ca);
    else if (phase == Phase::Stay) r.OnCollisionStay(ca);
    else r.OnCollisionExit(ca);
  });
  if (!p.cb) return;
  Tell(*p.cb, [&](Behaviour& r) {
    if (phase == Phase::Enter) r.OnCollisionEnter(cb);
    else if (phase == Phase::Stay) r.OnCollisionStay(cb);
    else r.OnCollisionExit(cb);
  });
}

template <class X, class Y>
bool KeyLess(const X& x, const Y& y) {
  return x.a != y.a ? x.a < y.a : x.b < y.b;
}

}  // namespace

void WorldImpl::ProcessContacts() {
  // 1. The touching collider pairs of this step, one record per run of manifold points.
  touches.clear();
  touchPoints.clear();
  int count = dispatcher.getNumManifolds();
  for (int m = 0; m < count; ++m) {
    btPersistentManifold* man = dispatcher.getManifoldByIndexInternal(m);
    const btCollisionObject* o0 = man->getBody0();
    const btCollisionObject* o1 = man->getBody1();
    for (int i = 0; i < man->getNumContacts(); ++i) {
      const btManifoldPoint& pt = man->getContactPoint(i);
      Collider* c0 = ColliderOf(o0, pt.m_index0);
      Collider* c1 = ColliderOf(o1, pt.m_index1);
      if (!c0 || !c1 || c0 == c1) continue;
      bool trigger = c0->isTrigger() || c1->isTrigger();
      // Triggers count real overlap only; solids count resting contact within the offset.
      if (trigger ? pt.getDistance() > 0.0f : pt.getDistance() > PhysicsSetup::kContactOffset) continue;
      bool swap = c0->GetInstanceID() > c1->GetInstanceID();
      Collider* ca = swap ? c1 : c0;
      Collider* cb = swap ? c0 : c1;
      if (touches.empty() || touches.back().ca != ca || touches.back().cb != cb) {
        Touch& t = touches.emplace_back();
        t.a = ca->GetInstanceID();
        t.b = cb->GetInstanceID();
        t.ca = ca;
        t.cb = cb;
        t.trigger = trigger;
        t.firstPoint = static_cast<uint32_t>(touchPoints.size());
      }
      if (trigger) continue;
      // The points of the last run are the last ones in touchPoints.
      Touch& t = touches.back();
      // Bullet's normal points from body1 towards body0.
      Vec3 normal = FromBt(pt.m_normalWorldOnB);
      if (swap) normal = -normal;
      PairPoint& cp = touchPoints.emplace_back();
      cp.point = FromBt((pt.getPositionWorldOnA() + pt.getPositionWorldOnB()) * 0.5f);
      cp.normal = normal;
      cp.separation = pt.getDistance();
      ++t.pointCount;
      t.impulse += normal * pt.getAppliedImpulse();
    }
  }
  // The same comparisons on the same sequence as sorting the pairs themselves: the same order,
  // also among runs of one pair (their points keep the order the callbacks have always seen).
  std::sort(touches.begin(), touches.end(), KeyLess<Touch, Touch>);

  // 2. One record per pair (a compound body's children bring several runs), compared with the
  // last step as it is made. A pair that stays takes the last step's references over; a pair
  // whose collider left the world ends silently.
  std::swap(previousPairs, pairs);
  std::vector<PairRecord>& before = previousPairs;
  exitList.clear();
  enterList.clear();
  stayList.clear();
  size_t i = 0, n = 0, k = 0;
  while (i < before.size() || k < touches.size()) {
    if (k == touches.size() || (i < before.size() && KeyLess(before[i], touches[k]))) {
      if (InWorld(before[i].ca) && InWorld(before[i].cb)) exitList.push_back(i);
      ++i;
      continue;
    }
    // Records are reused from step to step: their point lists keep their room.
    if (n == pairs.size()) pairs.emplace_back();
    PairRecord& p = pairs[n];
    const Touch& first = touches[k];
    p.a = first.a;
    p.b = first.b;
    p.trigger = first.trigger;
    p.impulse = first.impulse;
    p.points.assign(touchPoints.begin() + first.firstPoint,
                    touchPoints.begin() + first.firstPoint + first.pointCount);
    for (++k; k < touches.size() && touches[k].a == p.a && touches[k].b == p.b; ++k) {
      const Touch& more = touches[k];
      p.points.insert(p.points.end(), touchPoints.begin() + more.firstPoint,
                      touchPoints.begin() + more.firstPoint + more.pointCount);
      p.impulse += more.impulse;
    }
    if (i < before.size() && !KeyLess(p, before[i])) {
      p.ca = std::move(before[i].ca);
      p.cb = std::move(before[i].cb);
      stayList.push_back(n);
      ++i;
    } else {
      p.ca = first.ca;
      p.cb = first.cb;
      enterList.push_back(n);
    }
    ++n;
  }
  pairs.resize(n);

  // 3. Tell. Callbacks may change the scene but never these lists (only a step writes them).
  for (size_t k : exitList) Deliver(before[k], Phase::Exit);
  for (size_t k : enterList) Deliver(pairs[k], Phase::Enter);
  for (size_t k : stayList) Deliver(pairs[k], Phase::Stay);
}

// [SECTION] 2D

void WorldImpl::Process2D() {
  std::vector<Pair2D> now;
  size_t n = colliders2d.size();
  for (size_t x = 0; x < n; ++x) {
    Collider2D* c0 = colliders2d[x];
    for (size_t y = x + 1; y < n; ++y) {
      Collider2D* c1 = colliders2d[y];
      if (!c0->isTrigger() && !c1->isTrigger()) continue;
      if (&c0->gameObject() == &c1->gameObject()) continue;
      int l0 = c0->gameObject().layer(), l1 = c1->gameObject().layer();
      if (l0 >= 0 && l0 < kLayerCount && l1 >= 0 && l1 < kLayerCount && !layers.Collides(l0, l1)) continue;
      if (!c0->Overlaps(*c1)) continue;
      bool swap = c0->GetInstanceID() > c1->GetInstanceID();
      Pair2D p;
      p.ca = swap ? c1 : c0;
      p.cb = swap ? c0 : c1;
      p.a = p.ca->GetInstanceID();
      p.b = p.cb->GetInstanceID();
      now.push_back(std::move(p));
    }
  }
  auto less = [](const Pair2D& u, const Pair2D& v) { return u.a != v.a ? u.a < v.a : u.b < v.b; };
  std::sort(now.begin(), now.end(), less);
  auto registered = [this](const ObjectRef<Collider2D>& c) {
    return c && std::find(colliders2d.begin(), colliders2d.end(), c.get()) != colliders2d.end();
  };
  std::vector<Pair2D> exits, enters;
  size_t i = 0, j = 0;
  while (i < pairs2d.size() || j < now.size()) {
    if (j == now.size() || (i < pairs2d.size() && less(pairs2d[i], now[j]))) {
      if (registered(pairs2d[i].ca) && registered(pairs2d[i].cb)) exits.push_back(pairs2d[i]);
      ++i;
    } else if (i == pairs2d.size() || less(now[j], pairs2d[i])) {
      enters.push_back(now[j++]);
    } else {
      ++i;
      ++j;
    }
  }
  pairs2d = std::move(now);
  auto tell = [](Collider2D& self, Collider2D& other, bool enter) {
    std::vector<ObjectRef<Behaviour>> rs;
    for (Behaviour* b : self.gameObject().GetComponents<Behaviour>()) rs.emplace_back(b);
    for (auto& r : rs)
      if (Behaviour* b = r.get())
        Engine::InvokeSafely(b->TypeName(), [&] { enter ? b->OnTriggerEnter2D(other) : b->OnTriggerExit2D(other); });
  };
  for (auto* list : {&exits, &enters}) {
    bool enter = list == &enters;
    for (auto& p : *list) {
      if (p.ca && p.cb) tell(*p.ca, *p.cb, enter);
      if (p.ca && p.cb) tell(*p.cb, *p.ca, enter);
    }
  }
}

}  // namespace eng::phys
