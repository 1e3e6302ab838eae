/*
 * Turns joint settings, anchors and a pair of bodies into a Bullet six-axis spring constraint and
 * keeps the two in step. The setters never touch Bullet: they store values and raise a flag in the
 * joint's state, which exists only while the joint is enabled. SyncJoint later reads those flags
 * and does the least work that covers them: new frames, new limits and drives, or a full rebuild.
 * It also drops the constraint while a needed body is absent and builds it again once both are
 * there, taking a new rest orientation each time.
 */
#include "engine/physics/joint.h"

#include "engine/core/gameobject.h"
#include "engine/core/log.h"
#include "engine/physics/world_internal.h"

#include <BulletDynamics/ConstraintSolver/btGeneric6DofSpring2Constraint.h>

#include <cmath>

namespace eng {

using namespace phys;

ConfigurableJoint::ConfigurableJoint() = default;

// Copies the definition only. `state_` stays null, so the copy has no constraint until its own
// OnEnable, and it refers to the same connected body as the source.
ConfigurableJoint::ConfigurableJoint(const ConfigurableJoint& o)
    : Behaviour(o),
      settings_(o.settings_),
      anchor_(o.anchor_),
      connectedAnchor_(o.connectedAnchor_),
      connectedBody_(o.connectedBody_),
      wantsBody_(o.wantsBody_) {}

ConfigurableJoint::~ConfigurableJoint() {
  // Runs before the members are destroyed, so the constraint owned by `state_` still exists during
  // removal.
  if (state_) state_->world->RemoveJoint(this);
}

void ConfigurableJoint::OnEnable() {
  // A repeated call must not register the joint twice.
  if (state_) return;
  state_ = std::make_unique<JointState>();
  state_->world = &CurrentWorld();
  state_->world->AddJoint(this);
}

void ConfigurableJoint::OnDisable() {
  if (!state_) return;
  // Must come before the reset: `state_` holds the world pointer and owns the constraint.
  state_->world->RemoveJoint(this);
  state_.reset();
}

bool ConfigurableJoint::isConnected() const { return state_ && state_->constraint; }

// For changes that setFrames can apply to the live constraint; the stored rest orientation is
// kept.
void ConfigurableJoint::MarkFramesDirty() {
  if (state_) state_->framesDirty = true;
}
// For changes that need a new constraint. The next sync takes the rest orientation afresh from the
// bodies' current poses.
void ConfigurableJoint::MarkRebuild() {
  if (state_) state_->rebuild = true;
}

void ConfigurableJoint::SetAnchor(const Vec3& a) {
  anchor_ = a;
  MarkFramesDirty();
}

void ConfigurableJoint::SetConnectedAnchor(const Vec3& a) {
  connectedAnchor_ = a;
  MarkFramesDirty();
}

void ConfigurableJoint::SetConnectedBody(Rigidbody* body) {
  connectedBody_ = body;
  // Remembered separately because a null `connectedBody_` is ambiguous: it can mean "tied to the
  // world" or "the body was destroyed", and only the second must release the joint.
  wantsBody_ = body != nullptr;
  MarkRebuild();
}

void ConfigurableJoint::SetSettings(const JointSettings& s) {
  JointSettings v = s;
  // NaN fails both comparisons and so reaches the correction. Finite values are clamped, for
  // example an angularYLimit of 120 becomes 89, but infinity and NaN become 0, which lies inside
  // each range used below.
  auto fix = [this](float& value, float lo, float hi, const char* what) {
    if (value >= lo && value <= hi) return;
    float c = std::isfinite(value) ? std::clamp(value, lo, hi) : 0.0f;
    Log::Warning("[Physics] ConfigurableJoint '{}': {} {} is outside {}..{}; {} is used", name(), what, value, lo, hi, c);
    value = c;
  };
  fix(v.linearLimit, 0.0f, 1e6f, "linearLimit");
  if (v.solverIterations < 0 || v.solverIterations > 1000) {
    Log::Warning("[Physics] ConfigurableJoint '{}': solverIterations {} is outside 0..1000; 0 is used", name(),
                 v.solverIterations);
    v.solverIterations = 0;
  }
  fix(v.lowAngularXLimit, -180.0f, 0.0f, "lowAngularXLimit");
  fix(v.highAngularXLimit, 0.0f, 180.0f, "highAngularXLimit");
  fix(v.angularYLimit, 0.0f, 89.0f, "angularYLimit");
  fix(v.angularZLimit, 0.0f, 180.0f, "angularZLimit");
  for (JointDrive* d : {&v.xDrive, &v.yDrive, &v.zDrive, &v.angularXDrive, &v.angularYZDrive}) {
    fix(d->positionSpring, 0.0f, 1e9f, "positionSpring");
    fix(d->positionDamper, 0.0f, 1e9f, "positionDamper");
  }
  Vec3 ax = Normalized(v.axis), sec = Normalized(v.secondaryAxis);
  // Parallel directions span no frame: (1,0,0) with (2,0,0) gives a zero cross product. Both axes
  // then keep their previous values, while the rest of the new settings still apply.
  if (ax == Vec3(0.0f) || sec == Vec3(0.0f) || Magnitude(glm::cross(ax, sec)) < 1e-4f) {
    Log::Error("[Physics] ConfigurableJoint '{}': axis and secondaryAxis must be two different directions", name());
    v.axis = settings_.axis;
    v.secondaryAxis = settings_.secondaryAxis;
  }
  bool collisionChanged = v.enableCollision != settings_.enableCollision;
  bool axesChanged = v.axis != settings_.axis || v.secondaryAxis != settings_.secondaryAxis;
  settings_ = v;
  // The collision flag is only passed when the constraint is added, and the axes shape the frames,
  // so these two need a rebuild. Other values can be set on the live constraint.
  if (collisionChanged || axesChanged) MarkRebuild();
  else if (state_) state_->settingsDirty = true;
}

namespace phys {
namespace {

// The joint frame's axes (x = axis, y = secondary made orthogonal, z = their cross product).
btMatrix3x3 JointBasis(const JointSettings& s) {
  btVector3 x = ToBt(Normalized(s.axis));
  btVector3 y = ToBt(s.secondaryAxis);
  // Removes the part of y along x. With axis (1,0,0) and secondary (1,1,0) the dot product is 1,
  // leaving y = (0,1,0) and z = (0,0,1). Parallel inputs would leave a zero vector to normalize,
  // which SetSettings rules out.
  y = (y - x * x.dot(y)).normalized();
  btVector3 z = x.cross(y);
  // The constructor takes its values row by row, so this order puts the axes in the columns.
  return btMatrix3x3(x.x(), y.x(), z.x(), x.y(), y.y(), z.y(), x.z(), y.z(), z.z());
}

// Indices 0 to 2 are linear and 3 to 5 angular, in radians. The drive is set up independently of
// the motion mode.
void ApplyAxis(btGeneric6DofSpring2Constraint& c, int i, JointMotion m, float lo, float hi, const JointDrive& d,
               float target) {
  if (m == JointMotion::Locked) c.setLimit(i, 0, 0);
  else if (m == JointMotion::Limited) c.setLimit(i, lo, hi);
  else c.setLimit(i, 1, -1);  // lower above upper: free
  bool spring = d.positionSpring > 0.0f || d.positionDamper > 0.0f;
  // Also called with false, so that clearing a drive switches off a spring set earlier.
  c.enableSpring(i, spring);
  if (spring) {
    c.setStiffness(i, d.positionSpring);
    c.setDamping(i, d.positionDamper);
    c.setEquilibriumPoint(i, target);
  }
}

void ApplySettings(btGeneric6DofSpring2Constraint& c, const JointSettings& s) {
  float l = s.linearLimit;
  ApplyAxis(c, 0, s.xMotion, -l, l, s.xDrive, s.targetPosition.x);
  ApplyAxis(c, 1, s.yMotion, -l, l, s.yDrive, s.targetPosition.y);
  ApplyAxis(c, 2, s.zMotion, -l, l, s.zDrive, s.targetPosition.z);
  float r = Mathf::Deg2Rad;
  ApplyAxis(c, 3, s.angularXMotion, s.lowAngularXLimit * r, s.highAngularXLimit * r, s.angularXDrive,
            s.targetRotation.x * r);
  ApplyAxis(c, 4, s.angularYMotion, -s.angularYLimit * r, s.angularYLimit * r, s.angularYZDrive, s.targetRotation.y * r);
  ApplyAxis(c, 5, s.angularZMotion, -s.angularZLimit * r, s.angularZLimit * r, s.angularYZDrive, s.targetRotation.z * r);
  // Bullet reads -1 as "use the world's iteration count".
  c.setOverrideNumSolverIterations(s.solverIterations > 0 ? s.solverIterations : -1);
}

btTransform WorldFrameOf(Rigidbody* rb) {
  BodyState* st = rb->physicsState();
  // A kinematic body is taken at its motion target, which can differ from the transform Bullet
  // currently holds.
  return st->kinematic ? st->motion.target : st->body->getWorldTransform();
}

// Anchors are points on the objects (scaled with them); Bullet wants them in the body frames.
void ComputeFrames(ConfigurableJoint& j, Rigidbody* a, Rigidbody* b, const btQuaternion& restRel, btTransform& fa,
                   btTransform& fb) {
  btMatrix3x3 basis = JointBasis(j.settings());
  btTransform wa = WorldFrameOf(a);
  fa.setBasis(basis);
  fa.setOrigin(wa.inverse() * ToBt(j.transform().TransformPoint(j.anchor())));
  // `restRel` is inverse(rb) * ra, so rb * restRel * basis equals ra * basis: both frames line up
  // in the world at the moment of connecting, and all angles start at zero.
  fb.setBasis(btMatrix3x3(restRel) * basis);
  if (b) fb.setOrigin(WorldFrameOf(b).inverse() * ToBt(b->transform().TransformPoint(j.connectedAnchor())));
  else fb.setOrigin(ToBt(j.connectedAnchor()));
}

}  // namespace

void WorldImpl::TearDownJoint(ConfigurableJoint* j) {
  JointState* st = j->physicsState();
  if (!st || !st->constraint) return;
  // Bullet holds a raw pointer, so the constraint leaves the world before it is freed.
  world.removeConstraint(st->constraint.get());
  st->constraint.reset();
  st->a = st->b = nullptr;
}

// Brings one joint's constraint in line with its settings and bodies; it does nothing when no flag
// is set and the bodies are unchanged.
void WorldImpl::SyncJoint(ConfigurableJoint* j) {
  JointState* st = j->physicsState();
  Rigidbody* a = j->GetComponent<Rigidbody>();
  bool aReady = a && a->physicsState() && a->physicsState()->inWorld;
  Rigidbody* b = j->wantsBody() ? j->connectedBody() : nullptr;
  bool bReady = !j->wantsBody() || (b && b->physicsState() && b->physicsState()->inWorld);
  // Logged once per state, and only when the Rigidbody is missing altogether; one that is merely
  // out of the world is waited for silently.
  if (!aReady && !st->warnedNoBody) {
    if (!a) Log::Error("[Physics] ConfigurableJoint '{}' needs a Rigidbody on its object", j->name());
    st->warnedNoBody = !a;
  }
  // A joint from a body to itself is treated like one with a missing body.
  if (!aReady || !bReady || (b == a)) {
    TearDownJoint(j);
    return;
  }
  if (st->constraint && (st->rebuild || st->a != a || st->b != b)) TearDownJoint(j);
  if (!st->constraint) {
    // The rest orientation is the bodies' relative one now.
    btQuaternion ra = WorldFrameOf(a).getRotation();
    btQuaternion rb = b ? WorldFrameOf(b).getRotation() : btQuaternion::getIdentity();
    // For example, with a turned 90 degrees about Y and b 30, the rest rotation is 60 degrees
    // about Y.
    st->restRel = rb.inverse() * ra;
    if (j->settings().autoConfigureConnectedAnchor) {
      Vec3 w = j->transform().TransformPoint(j->anchor());
      // This raises framesDirty, which is cleared below because the frames are computed after it.
      j->SetConnectedAnchor(b ? b->transform().InverseTransformPoint(w) : w);
    }
    btTransform fa, fb;
    ComputeFrames(*j, a, b, st->restRel, fa, fb);
    btRigidBody& bodyB = b ? *b->physicsState()->body : btTypedConstraint::getFixedBody();
    st->constraint = std::make_unique<btGeneric6DofSpring2Constraint>(*a->physicsState()->body, bodyB, fa, fb);
    ApplySettings(*st->constraint, j->settings());
    // Bullet's second argument disables collisions between the linked bodies, hence the negation.
    world.addConstraint(st->constraint.get(), !j->settings().enableCollision);
    st->a = a;
    st->b = b;
    st->rebuild = st->framesDirty = st->settingsDirty = false;
    return;
  }
  if (st->framesDirty) {
    btTransform fa, fb;
    // Reuses the stored rest orientation, so moving an anchor does not redefine the zero angles.
    ComputeFrames(*j, a, b, st->restRel, fa, fb);
    st->constraint->setFrames(fa, fb);
    st->framesDirty = false;
  }
  if (st->settingsDirty) {
    ApplySettings(*st->constraint, j->settings());
    st->settingsDirty = false;
  }
}

}  // namespace phys
}  // namespace eng
