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
  for (const ContactPoint& cp : p.points) {
    ContactPoint q = cp;
    if (!fromA) {
      q.normal = -q.normal;
      std::swap(q.thisCollider, q.otherCollider);
    }
    c.contacts.push_back(std::move(q));
  }
  c.impulse = fromA ? p.impulse : -p.impulse;
  c.relativeVelocity = BodyVelocity(c.thisCollider.get()) - BodyVelocity(c.otherCollider.get());
  return c;
}

enum class Phase { Enter, Stay, Exit };

bool Listens(const GameObject& g, Behaviour::Callback c) {
  for (auto& comp : g.components())
    if (auto* b = ComponentCast<Behaviour>(comp.get()); b && b->Overrides(c)) return true;
  return false;
}

// Whether anyone on either side would hear a stay of this pair.
bool AnyListener(const PairRecord& p, Behaviour::Callback c) {
  for (Collider* side : {p.ca.get(), p.cb.get()}) {
    if (Listens(side->gameObject(), c)) return true;
    if (ColliderState* st = side->physicsState(); st && st->body && Listens(st->body->gameObject(), c)) return true;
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

bool KeyLess(const PairRecord& x, const PairRecord& y) { return x.a != y.a ? x.a < y.a : x.b < y.b; }

}  // namespace

void WorldImpl::ProcessContacts() {
  // 1. The touching collider pairs of this step, from every manifold point.
  std::vector<PairRecord>& now = scratchPairs;
  now.clear();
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
      PairRecord* rec = nullptr;
      if (!now.empty() && now.back().ca.get() == ca && now.back().cb.get() == cb) rec = &now.back();
      if (!rec) {
        now.emplace_back();
        rec = &now.back();
        rec->a = ca->GetInstanceID();
        rec->b = cb->GetInstanceID();
        rec->ca = ca;
        rec->cb = cb;
        rec->trigger = trigger;
      }
      if (trigger) continue;
      // Bullet's normal points from body1 towards body0.
      Vec3 normal = FromBt(pt.m_normalWorldOnB);
      if (swap) normal = -normal;
      ContactPoint cp;
      cp.point = FromBt((pt.getPositionWorldOnA() + pt.getPositionWorldOnB()) * 0.5f);
      cp.normal = normal;
      cp.separation = pt.getDistance();
      cp.thisCollider = ca;
      cp.otherCollider = cb;
      rec->points.push_back(std::move(cp));
      rec->impulse += normal * pt.getAppliedImpulse();
    }
  }
  std::sort(now.begin(), now.end(), KeyLess);
  // Merge the records of one pair that came from several manifolds (compound children).
  size_t kept = 0;
  for (size_t k = 0; k < now.size(); ++k) {
    if (kept > 0 && now[kept - 1].a == now[k].a && now[kept - 1].b == now[k].b) {
      auto& m = now[kept - 1];
      m.points.insert(m.points.end(), now[k].points.begin(), now[k].points.end());
      m.impulse += now[k].impulse;
    } else {
      if (kept != k) now[kept] = std::move(now[k]);
      ++kept;
    }
  }
  now.resize(kept);

  // 2. Compare with the last step. Pairs whose collider left the world end silently.
  std::swap(previousPairs, pairs);
  std::swap(pairs, now);
  std::vector<PairRecord>& before = previousPairs;
  exitList.clear();
  enterList.clear();
  stayList.clear();
  size_t i = 0, j = 0;
  while (i < before.size() || j < pairs.size()) {
    if (j == pairs.size() || (i < before.size() && KeyLess(before[i], pairs[j]))) {
      if (InWorld(before[i].ca) && InWorld(before[i].cb)) exitList.push_back(i);
      ++i;
    } else if (i == before.size() || KeyLess(pairs[j], before[i])) {
      enterList.push_back(j++);
    } else {
      stayList.push_back(j++);
      ++i;
    }
  }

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
