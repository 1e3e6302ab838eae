/*
 * Moves a bead between three states: loose, carried and threaded on a string. OnTriggerEnter
 * attaches it to the piece it touches, PickUp takes it off and makes it kinematic, and Drop hands
 * it back to physics. Each change resets mass, drag, joint motion and the solid collider to suit
 * the new state. Attaching and detaching both start a cool-down that blocks the next attachment
 * and also drives how high the bead floats above the finger. Static events announce attaching,
 * detaching and letting go.
 */
#include "prototypes/necklace/bead.h"

#include "engine/core/gameobject.h"
#include "engine/physics/physics.h"
#include "engine/platform/haptics.h"
#include "engine/render/particles.h"
#include "engine/render/renderer.h"
#include "prototypes/necklace/string_piece.h"
#include "prototypes/prototype_layers.h"
#include "race/screens/haptic_controller.h"

#include <stdexcept>

namespace proto {

using eng::Vec3;

eng::Event<LinkablePiece*> Bead::OnBeadAttached;
eng::Event<bool> Bead::OnBeadLetGo;
eng::Event<LinkablePiece*> Bead::OnBeadDetached;

namespace {
constexpr const char* kGoingHome = "GOINGHOME";
}

void Bead::OnTriggerEnter(eng::Collider& other) {
  if (Attached() || _coolDownAfterDetach || Deleting) return;
  if (other.gameObject().layer() != Layers::ConnectionTrigger()) return;
  auto* piece = other.gameObject().GetComponentInParent<LinkablePiece>();
  // A piece on its way out is no place to land.
  if (!piece || piece == this || piece->Deleting) return;
  Attach(piece);
}

void Bead::Attach(LinkablePiece* piece) {
  // A drift back to the bowl still running would keep pulling the bead's z away from the string.
  eng::Tweens::Kill(kGoingHome);
  race::HapticController::Haptic(eng::HapticType::MediumImpact);
  InsertAfter(piece, 0.2f);
  // Listeners already find the bead linked into the chain, but still without the threaded mass and
  // drag set below.
  OnBeadAttached.Raise(this);
  SetKinematic(false);
  if (BeadString* s = _underlyingBeadString.get()) {
    s->gameObject().SetActive(true);
    // Starts almost invisible and grows over 0.2 seconds, the same time the link takes to open.
    s->transform().SetLocalScale(Vec3(0.01f));
    eng::Tweens::Scale(s->transform(), 1.0f, 0.2f);
  }
  SetCoolDownTimer();
  SetLinearMotion(static_cast<int>(eng::JointMotion::Limited));
  if (eng::Rigidbody* rb = GetPhysicsBody()) {
    rb->SetDrag(1.5f);
    rb->SetAngularDrag(1.5f);
    rb->SetMass(10.0f);
    // The weight sits below the centre, so the bead tends to hang upright on the string.
    rb->SetCenterOfMass(Vec3(0, -0.1f, 0));
  }
  SetMeshVolume(true);
}

void Bead::DetachWithoutDeleting(float linkTime) {
  if (Deleting) return;
  // Read before the base call, which clears the reference. The event carries this former
  // neighbour, or nullptr when the bead was first in its chain.
  LinkablePiece* from = Previous();
  LinkablePiece::DetachWithoutDeleting(linkTime);
  SetUnderlyingStringVisibility(false);
  SetCoolDownTimer();
  OnBeadDetached.Raise(from);
  _previouslyAttached = true;
}

void Bead::PickUp() {
  race::HapticController::Haptic(eng::HapticType::MediumImpact);
  const bool wasAttached = Attached();
  // Detaching comes first because it also starts the cool-down; the bead could otherwise snap back
  // on while its trigger is still touching the string.
  if (wasAttached) DetachWithoutDeleting(0.1f);
  SetKinematic(true);
  SetMeshVolume(false);
  eng::Tweens::RotateQuaternion(transform(), eng::Quat(1, 0, 0, 0), wasAttached ? 0.125f : 0.25f);
}

void Bead::Drop(const Vec3& dropVelocity, bool returnToBowl) {
  // Raised before the early return, so listeners also hear about a bead that was let go after it
  // had snapped onto the string. Such a bead keeps its threaded settings.
  OnBeadLetGo.Raise(Attached());
  if (Attached() || Deleting) return;
  _previouslyAttached = false;
  SetKinematic(false);
  SetLinearMotion(static_cast<int>(eng::JointMotion::Free));
  if (eng::Rigidbody* rb = GetPhysicsBody()) {
    rb->SetDrag(0.05f);
    rb->SetAngularDrag(0.05f);
    rb->SetMass(1.0f);
    rb->SetConstraints(eng::None);
    rb->SetCenterOfMass(_com);
  }
  SetMeshVolume(true);
  if (!returnToBowl) return;
  // Only z is eased home; x and y are left to physics.
  eng::Tweens::MoveZ(transform(), _homeBowlPosition.z, 0.5f).SetId(kGoingHome);
  // A throw counts only when it goes upwards; a sideways or downward release adds no velocity.
  if (dropVelocity.y > 0.0f)
    if (eng::Rigidbody* rb = GetPhysicsBody()) rb->AddForce(dropVelocity, eng::ForceMode::VelocityChange);
}

void Bead::Explode(float linkTime) {
  if (Attached()) throw std::logic_error("Can't explode attached bead. Detach first.");
  if (Deleting) return;
  Deleting = true;
  eng::GameObject* self = &gameObject();
  eng::Tweens::Scale(transform(), 0.01f, linkTime).OnComplete([self] { eng::Destroy(self); });
}

// Restarts the full cool-down. Both old tweens must be killed: if a bead is detached 0.1 seconds
// after attaching, the first timer would otherwise clear the flag 0.15 seconds later instead of
// 0.25.
void Bead::SetCoolDownTimer() {
  _coolDownTween.Kill();
  _coolDownEnd.Kill();
  _coolDownSlider = 0.0f;
  _coolDownAfterDetach = true;
  _coolDownTween = eng::Tweens::ToFloat([this] { return _coolDownSlider; }, [this](float v) { _coolDownSlider = v; },
                                        1.0f, CoolDownAfterDetachTimer)
                       .SetLink(&gameObject());
  _coolDownEnd = eng::Tweens::DelayedCall(CoolDownAfterDetachTimer, [this] { _coolDownAfterDetach = false; })
                     .SetLink(&gameObject());
}

float Bead::GetFingerDisplacementFactor() const {
  if (Attached()) return 0.0f;
  // Rises from 0 as the cool-down runs, so the bead lifts off the string gradually. At a slider of
  // 0.5, a bead just taken off gives 0.75 and one that was loose gives 1.25.
  return _coolDownSlider * (_previouslyAttached ? 1.5f : 2.5f);
}

void Bead::SetReallyHeavyHack() {
  if (eng::Rigidbody* rb = GetPhysicsBody()) {
    rb->SetMass(100.0f);
    rb->SetCenterOfMass(Vec3(0, -3.0f, 0));
  }
}

void Bead::SetUnderlyingStringVisibility(bool flag) {
  if (BeadString* s = _underlyingBeadString.get()) s->gameObject().SetActive(flag);
}

void Bead::Sparkle(bool flag) {
  eng::ParticleSystem* ps = SparkleParticleSystem.get();
  if (!ps) return;
  if (flag)
    ps->Play();
  else
    ps->Stop();
}

void Bead::MakeMeJustABeadWithNoFrillsWhatsoever() {
  SetUnderlyingStringVisibility(false);
  for (auto* c : GetComponentsInChildren<eng::Collider>(true)) c->SetEnabled(false);
  SetKinematic(true);
}

eng::Bounds Bead::GetBounds() const {
  for (auto* r : GetComponentsInChildren<eng::MeshRenderer>()) {
    // The string running through the bead is left out, as it would distort the bead's own size.
    // With no other mesh, the result is an empty box at the bead's position.
    if (_underlyingBeadString && r->transform().IsChildOf(_underlyingBeadString->transform())) continue;
    return r->bounds();
  }
  return eng::Bounds{transform().position(), Vec3(0.0f)};
}

void Bead::SetMeshVolume(bool on) {
  if (eng::Collider* c = MeshVolume.get()) c->SetEnabled(on);
}

void Bead::SetLinearMotion(int motion) {
  eng::ConfigurableJoint* joint = Joint.get();
  if (!joint) return;
  // Settings are read, changed and written back whole, so the joint's other values survive.
  eng::JointSettings s = joint->settings();
  s.xMotion = s.yMotion = s.zMotion = static_cast<eng::JointMotion>(motion);
  // A little play along the string lets the packed beads settle.
  s.linearLimit = 0.02f;
  joint->SetSettings(s);
}

}  // namespace proto
