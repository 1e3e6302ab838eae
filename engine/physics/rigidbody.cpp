/*
 * Holds a body's settings and forwards motion calls to a Bullet body that exists only while the
 * component is enabled. OnEnable creates that state and registers it with the current world;
 * OnDisable saves the velocities and drops it. Several setters store a value and mark the state
 * dirty for the world to pick up, whereas velocity and force calls reach the Bullet body directly.
 * Without a state, velocities are kept for later, moves go straight to the transform, and forces
 * are dropped. Angular values are degrees outside and radians inside Bullet.
 */
#include "engine/physics/rigidbody.h"

#include "engine/core/gameobject.h"
#include "engine/core/log.h"
#include "engine/physics/world_internal.h"

namespace eng {

using namespace phys;

Rigidbody::Rigidbody() = default;

// Copies settings but not state_, so a copy never shares the Bullet body and gets its own in
// OnEnable. The velocities copied are the stored initial ones, not the live motion of the source.
Rigidbody::Rigidbody(const Rigidbody& o)
    : Behaviour(o),
      mass_(o.mass_),
      drag_(o.drag_),
      angularDrag_(o.angularDrag_),
      useGravity_(o.useGravity_),
      isKinematic_(o.isKinematic_),
      constraints_(o.constraints_),
      autoCenterOfMass_(o.autoCenterOfMass_),
      centerOfMass_(o.centerOfMass_),
      initialVelocity_(o.initialVelocity_),
      initialAngularVelocity_(o.initialAngularVelocity_) {}

Rigidbody::~Rigidbody() {
  // The world must let go of the body before state_ frees it; after OnDisable there is nothing
  // left to remove.
  if (state_) state_->world->RemoveBody(this);
}

void Rigidbody::OnEnable() {
  if (state_) return;
  state_ = std::make_unique<BodyState>();
  state_->world = &CurrentWorld();
  // Made at once (outside the world until the next sync) so velocity changes work from the start.
  Transform& t = transform();
  // The centre of mass is taken as zero here, so the body frame equals the object's pose.
  state_->motion.target = BodyFrame(t.position(), t.rotation(), Vec3(0.0f));
  auto empty = std::make_unique<btEmptyShape>();
  // Bullet keeps raw pointers to the motion state and the shape, so both are owned by state_ next
  // to the body. The inertia of 1 on each axis lets torques act before real values are set.
  btRigidBody::btRigidBodyConstructionInfo info(mass_, &state_->motion, empty.get(), btVector3(1, 1, 1));
  state_->body = std::make_unique<btRigidBody>(info);
  state_->shape = std::move(empty);
  state_->body->setLinearVelocity(ToBt(initialVelocity_));
  state_->body->setAngularVelocity(ToBt(initialAngularVelocity_ * Mathf::Deg2Rad));
  state_->kinematic = isKinematic_;
  state_->world->AddBody(this);
}

void Rigidbody::OnDisable() {
  if (!state_) return;
  // Read before the state goes, so that enabling again resumes with the same velocities.
  initialVelocity_ = velocity();
  initialAngularVelocity_ = angularVelocity();
  state_->world->RemoveBody(this);
  state_.reset();
}

void Rigidbody::MarkDirty() {
  if (state_) state_->dirty = true;
}

// [SECTION] settings

void Rigidbody::SetMass(float mass) {
  // The negated test also refuses NaN; the old mass stays in force.
  if (!(mass > 0.0f)) {
    Log::Error("[Physics] Rigidbody '{}': mass must be above 0 (got {})", name(), mass);
    return;
  }
  mass_ = mass;
  MarkDirty();
}

// Negative drag, which would speed the body up, becomes 0 without a log message, and so does NaN.
void Rigidbody::SetDrag(float drag) { drag_ = std::max(0.0f, drag); }
void Rigidbody::SetAngularDrag(float drag) { angularDrag_ = std::max(0.0f, drag); }

void Rigidbody::SetUseGravity(bool use) {
  if (use == useGravity_) return;
  useGravity_ = use;
  MarkDirty();
}

void Rigidbody::SetIsKinematic(bool kinematic) {
  if (kinematic == isKinematic_) return;
  isKinematic_ = kinematic;
  if (state_) {
    // Velocity calls between now and the next sync see the new kind already.
    state_->kinematic = kinematic;
    // Drops the old motion in both directions of the switch, so a body made dynamic starts from
    // rest.
    state_->body->setLinearVelocity(btVector3(0, 0, 0));
    state_->body->setAngularVelocity(btVector3(0, 0, 0));
  }
  MarkDirty();
}

void Rigidbody::SetConstraints(int constraints) {
  if (constraints == constraints_) return;
  constraints_ = constraints;
  MarkDirty();
}

// In automatic mode the value comes from the body state; without a state it is the zero that
// automatic mode keeps in centerOfMass_.
Vec3 Rigidbody::centerOfMass() const {
  if (autoCenterOfMass_ && state_) return state_->com;
  return centerOfMass_;
}

void Rigidbody::SetCenterOfMass(const Vec3& localPoint) {
  autoCenterOfMass_ = false;
  centerOfMass_ = localPoint;
  MarkDirty();
}

void Rigidbody::ResetCenterOfMass() {
  autoCenterOfMass_ = true;
  centerOfMass_ = Vec3(0.0f);
  MarkDirty();
}

Vec3 Rigidbody::worldCenterOfMass() const { return position() + rotation() * centerOfMass(); }

// [SECTION] motion

Vec3 Rigidbody::velocity() const {
  if (!state_) return initialVelocity_;
  return FromBt(state_->body->getLinearVelocity());
}

void Rigidbody::SetVelocity(const Vec3& v) {
  if (!state_) {
    initialVelocity_ = v;
    return;
  }
  if (state_->kinematic) return;
  // The linear factor scales each axis, so a factor of (1, 0, 1) turns a velocity of (3, 4, 0)
  // into (3, 0, 0).
  state_->body->setLinearVelocity(ToBt(v) * state_->body->getLinearFactor());
}

Vec3 Rigidbody::angularVelocity() const {
  if (!state_) return initialAngularVelocity_;
  return FromBt(state_->body->getAngularVelocity()) * Mathf::Rad2Deg;
}

void Rigidbody::SetAngularVelocity(const Vec3& w) {
  if (!state_) {
    initialAngularVelocity_ = w;
    return;
  }
  if (state_->kinematic) return;
  state_->body->setAngularVelocity(ToBt(w * Mathf::Deg2Rad) * state_->body->getAngularFactor());
}

// Force and Acceleration add to Bullet's force total for the coming step; the other two change the
// velocity at once. With mass 2, an Impulse of 4 adds 2 units per second and a VelocityChange of 4
// adds 4. Disabled and kinematic bodies ignore the call.
void Rigidbody::AddForce(const Vec3& force, ForceMode mode) {
  if (!state_ || state_->kinematic) return;
  btRigidBody* b = state_->body.get();
  btVector3 f = ToBt(force);
  switch (mode) {
    case ForceMode::Force: b->applyCentralForce(f); break;
    case ForceMode::Acceleration: b->applyCentralForce(f * mass_); break;
    case ForceMode::Impulse: b->setLinearVelocity(b->getLinearVelocity() + f * b->getLinearFactor() / mass_); break;
    case ForceMode::VelocityChange: b->setLinearVelocity(b->getLinearVelocity() + f * b->getLinearFactor()); break;
  }
}

void Rigidbody::AddForceAtPosition(const Vec3& force, const Vec3& worldPoint, ForceMode mode) {
  if (!state_ || state_->kinematic) return;
  btRigidBody* b = state_->body.get();
  // Bullet wants the offset from the centre of mass in world axes, not a world point; the offset
  // is what turns a push into spin.
  btVector3 rel = ToBt(worldPoint) - b->getCenterOfMassPosition();
  btVector3 f = ToBt(force);
  switch (mode) {
    case ForceMode::Force: b->applyForce(f, rel); break;
    case ForceMode::Acceleration: b->applyForce(f * mass_, rel); break;
    case ForceMode::Impulse: b->applyImpulse(f, rel); break;
    case ForceMode::VelocityChange: b->applyImpulse(f * mass_, rel); break;
  }
}

void Rigidbody::AddTorque(const Vec3& torque, ForceMode mode) {
  if (!state_ || state_->kinematic) return;
  btRigidBody* b = state_->body.get();
  btVector3 t = ToBt(torque * Mathf::Deg2Rad);
  switch (mode) {
    case ForceMode::Force: b->applyTorque(t); break;
    // Multiplying by the world inertia cancels Bullet's later division by it, so the angular
    // acceleration equals t whatever the body's shape or mass.
    case ForceMode::Acceleration: b->applyTorque(b->getInvInertiaTensorWorld().inverse() * t); break;
    case ForceMode::Impulse: b->applyTorqueImpulse(t); break;
    case ForceMode::VelocityChange: b->setAngularVelocity(b->getAngularVelocity() + t * b->getAngularFactor()); break;
  }
}

// With a state this only records a request, so position() does not change yet, and a second call
// before it is used replaces the first.
void Rigidbody::MovePosition(const Vec3& p) {
  if (!state_) {
    transform().SetPosition(p);
    return;
  }
  state_->movePosition = p;
}

void Rigidbody::MoveRotation(const Quat& q) {
  if (!state_) {
    transform().SetRotation(q);
    return;
  }
  state_->moveRotation = q;
}

// The body's frame sits at its centre of mass, so ObjectPose converts it back to the object's
// origin. A kinematic body is read from its motion target and a dynamic one from Bullet; outside
// the world the transform is the answer.
Vec3 Rigidbody::position() const {
  if (!state_ || !state_->inWorld) return transform().position();
  Vec3 p;
  Quat q;
  ObjectPose(state_->kinematic ? state_->motion.target : state_->body->getWorldTransform(), state_->com, p, q);
  return p;
}

Quat Rigidbody::rotation() const {
  if (!state_ || !state_->inWorld) return transform().rotation();
  Vec3 p;
  Quat q;
  ObjectPose(state_->kinematic ? state_->motion.target : state_->body->getWorldTransform(), state_->com, p, q);
  return q;
}

// The transform is written first because SyncBodyPose is given only the body, not the new pose.
// Outside the world the transform alone changes.
void Rigidbody::SetPosition(const Vec3& p) {
  transform().SetPosition(p);
  if (state_ && state_->inWorld) state_->world->SyncBodyPose(this);
}

void Rigidbody::SetRotation(const Quat& q) {
  transform().SetRotation(q);
  if (state_ && state_->inWorld) state_->world->SyncBodyPose(this);
}

}  // namespace eng
