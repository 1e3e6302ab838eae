// Wireframes of the colliders and joints as line segments, for the renderer's debug view.
#include "engine/physics/world_internal.h"

#include <BulletDynamics/ConstraintSolver/btGeneric6DofSpring2Constraint.h>

namespace eng {

using namespace phys;

namespace {

// Gathers the line segments Bullet emits while drawing. It ignores the colour Bullet passes and
// uses `color`, which DebugLines sets before each group, so joint frames come out in one colour
// too.
class LineCollector final : public btIDebugDraw {
 public:
  std::vector<DebugLine>* out = nullptr;
  Color color{1.0f};
  void drawLine(const btVector3& from, const btVector3& to, const btVector3&) override {
    out->push_back({FromBt(from), FromBt(to), color});
  }
  void drawContactPoint(const btVector3&, const btVector3&, btScalar, int, const btVector3&) override {}
  void reportErrorWarning(const char*) override {}
  void draw3dText(const btVector3&, const char*) override {}
  void setDebugMode(int) override {}
  // Bullet tests these flags when it draws a constraint: DBG_DrawConstraints gives the joint
  // frames, while limits have a flag of their own that stays off here.
  int getDebugMode() const override { return DBG_DrawWireframe | DBG_DrawConstraints; }
};

constexpr Color kStatic{0.6f, 0.6f, 0.6f, 1.0f};
constexpr Color kTrigger{0.2f, 0.9f, 0.3f, 1.0f};
constexpr Color kDynamic{1.0f, 0.85f, 0.1f, 1.0f};
constexpr Color kKinematic{0.3f, 0.5f, 1.0f, 1.0f};
constexpr Color kJoint{0.9f, 0.2f, 0.9f, 1.0f};

}  // namespace

std::vector<DebugLine> Physics::DebugLines() {
  WorldImpl& w = CurrentWorld();
  w.Sync();
  std::vector<DebugLine> lines;
  LineCollector draw;
  draw.out = &lines;
  // The world keeps this raw pointer to a local object, so it must be cleared again before
  // returning.
  w.world.setDebugDrawer(&draw);
  for (Collider* c : w.colliders) {
    ColliderState* st = c->physicsState();
    // Colliders without a collision object of their own are skipped; the body loop below draws
    // whole body shapes.
    if (!st->object) continue;
    draw.color = st->info.kind == ObjectInfo::Kind::Trigger ? kTrigger : kStatic;
    w.world.debugDrawObject(st->object->getWorldTransform(), st->object->getCollisionShape(), ToBt(Vec3(draw.color)));
  }
  for (Rigidbody* rb : w.bodies) {
    BodyState* st = rb->physicsState();
    const btCollisionShape* shape = st->body->getCollisionShape();
    // A body outside the world, or one with an empty shape, has nothing to draw.
    if (!st->inWorld || shape->getShapeType() == EMPTY_SHAPE_PROXYTYPE) continue;
    draw.color = st->kinematic ? kKinematic : kDynamic;
    w.world.debugDrawObject(st->body->getWorldTransform(), shape, ToBt(Vec3(draw.color)));
  }
  draw.color = kJoint;
  for (int i = 0; i < w.world.getNumConstraints(); ++i) w.world.debugDrawConstraint(w.world.getConstraint(i));
  w.world.setDebugDrawer(nullptr);
  return lines;
}

}  // namespace eng
