/*
 * Links physics pieces into a chain by keeping two things in step: the neighbour references and
 * the joint with which a piece holds its next one. ConnectJoint sets a link at once, and two
 * anchor tweens ease its ends into place. InsertAfter, AttachNext and CloseGap rewire neighbours,
 * and detaching and deleting build on CloseGap. Awake looks up the joint and body that all of this
 * works on. FixedUpdate damps linked pieces relative to the first one, more strongly after a
 * result.
 */
#include "prototypes/linkable/linkable_piece.h"

#include "engine/core/gameobject.h"
#include "engine/physics/joint.h"
#include "engine/physics/rigidbody.h"
#include "prototypes/prototype_round.h"
#include "race/flow/game_event_manager.h"

#include <stdexcept>
#include <unordered_set>

namespace proto {

using eng::Vec3;

// A copy takes over Length but no neighbours, joint, body or tweens, so it starts unattached and
// finds its own components in Awake.
LinkablePiece::LinkablePiece(const LinkablePiece& o) : eng::Behaviour(o), Length(o.Length) {}

void LinkablePiece::Awake() {
  Joint = GetComponent<eng::ConfigurableJoint>();
  PhysicsBody = GetComponent<eng::Rigidbody>();
  // Tied to this piece: pieces come and go, the hub outlives them all.
  race::GameEventManager::OnResult.Subscribe(this, [this](bool) { _afterSuccess = true; });
  PrototypeRound::OnResult.Subscribe(this, [this](bool) { _afterSuccess = true; });
  // A reset starts a new round: the string swings freely again.
  race::GameEventManager::OnReset.Subscribe(this, [this] { _afterSuccess = false; });
}

void LinkablePiece::ConnectJoint(eng::Rigidbody* body, const Vec3& connectedAnchor) {
  eng::ConfigurableJoint* joint = Joint.get();
  if (!joint) return;
  // A tween left from the previous link would go on writing its old target over the anchor set
  // here.
  _connectedAnchorTween.Kill();
  joint->SetConnectedBody(body);
  joint->SetConnectedAnchor(connectedAnchor);
  joint->SetEnabled(body != nullptr);
}

// With no time or no joint, `done` runs before this returns, so callers must have finished their
// own bookkeeping by then.
void LinkablePiece::TweenAnchor(const Vec3& to, float time, std::function<void()> done) {
  _anchorTween.Kill();
  eng::ConfigurableJoint* joint = Joint.get();
  if (time <= 0.0f || !joint) {
    if (joint) joint->SetAnchor(to);
    if (done) done();
    return;
  }
  eng::ObjectRef<eng::ConfigurableJoint> ref = joint;
  _anchorTween = eng::Tweens::ToVec3([ref] { return ref ? ref->anchor() : Vec3(0.0f); },
                                     [ref](const Vec3& v) { if (ref) ref->SetAnchor(v); }, to, time)
                     .SetLink(&gameObject());
  if (done) _anchorTween.OnComplete(std::move(done));
}

void LinkablePiece::TweenConnectedAnchor(const Vec3& to, float time) {
  _connectedAnchorTween.Kill();
  eng::ConfigurableJoint* joint = Joint.get();
  if (!joint) return;
  if (time <= 0.0f) {
    joint->SetConnectedAnchor(to);
    return;
  }
  eng::ObjectRef<eng::ConfigurableJoint> ref = joint;
  _connectedAnchorTween = eng::Tweens::ToVec3([ref] { return ref ? ref->connectedAnchor() : Vec3(0.0f); },
                                              [ref](const Vec3& v) { if (ref) ref->SetConnectedAnchor(v); }, to, time)
                              .SetLink(&gameObject());
}

// The new piece enters with zero length at the previous piece's right end, and both of its ends
// then grow apart. For a piece of Length 1, the previous joint's connected anchor eases from 0 to
// -0.5 and this joint's anchor from 0 to 0.5, so the chain opens by 1 over linkTime.
void LinkablePiece::InsertAfter(LinkablePiece* previous, float linkTime) {
  if (Attached()) throw std::logic_error("Trying to insert a Linkable Piece that is already attached. Detach it first.");
  if (!previous) throw std::logic_error("Trying to insert a Linkable Piece after a non-existant piece.");

  LinkablePiece* after = previous->Next();
  eng::ConfigurableJoint* prevJoint = previous->Joint.get();
  Vec3 anchor = prevJoint ? prevJoint->anchor() : Vec3(0.0f);
  transform().SetPosition(previous->transform().TransformPoint(anchor));
  const eng::Quat& from = previous->transform().localRotation();
  transform().SetLocalRotation(after ? eng::Slerp(from, after->transform().localRotation(), 0.5f) : from);

  _previous = previous;
  // ConnectJoint has to come before the tween, because it kills whatever connected-anchor tween is
  // running.
  previous->ConnectJoint(GetPhysicsBody(), Vec3(0.0f));
  previous->TweenConnectedAnchor(Vec3(-LeftLength(), 0, 0), linkTime);

  if (after) {
    _next = after;
    after->_previous = this;
    // The following piece is held by its left end at once; only this piece's own anchor moves,
    // which pushes the rest of the chain along smoothly.
    ConnectJoint(after->GetPhysicsBody(), Vec3(-after->LeftLength(), 0, 0));
  } else {
    ConnectJoint(nullptr, Vec3(0.0f));
  }
  if (Joint) Joint->SetAnchor(Vec3(0.0f));
  TweenAnchor(Vec3(RightLength(), 0, 0), linkTime);
  previous->_next = this;
}

// The first piece of a chain has no previous piece, so inserting before it ends in InsertAfter's
// exception, as does a null `next`.
void LinkablePiece::InsertBefore(LinkablePiece* next, float linkTime) {
  if (Attached()) throw std::logic_error("Trying to insert a Linkable Piece that is already attached. Detach it first.");
  InsertAfter(next ? next->Previous() : nullptr, linkTime);
}

void LinkablePiece::AttachNext(LinkablePiece* next, float linkTime) {
  if (!next) {
    // Only this side of the link is cleared; the former next piece still names this one as its
    // previous until its own reference is changed.
    _next.reset();
    ConnectJoint(nullptr, Vec3(0.0f));
    return;
  }
  _next = next;
  const Vec3 end(-next->LeftLength(), 0, 0);
  if (std::abs(linkTime) < 1e-5f) {
    ConnectJoint(next->GetPhysicsBody(), end);
  } else {
    // Start from where this piece's right end is now, so nothing jumps.
    Vec3 rightEnd = transform().position() + transform().right() * RightLength();
    ConnectJoint(next->GetPhysicsBody(), next->transform().InverseTransformPoint(rightEnd));
    TweenConnectedAnchor(end, linkTime);
  }
  next->_previous = this;
}

// Joins the two neighbours past this piece, or frees whichever one exists. This piece's own
// references and joint stay as they are, so callers clear them afterwards, and not before, since
// they are read here.
void LinkablePiece::CloseGap(float linkTime) {
  if (LinkablePiece* prev = Previous())
    prev->AttachNext(Next(), linkTime);
  else if (LinkablePiece* next = Next())
    next->_previous.reset();
}

void LinkablePiece::DetachWithoutDeleting(float linkTime) {
  if (Deleting) return;
  CloseGap(linkTime);
  _previous.reset();
  _next.reset();
  ConnectJoint(nullptr, Vec3(0.0f));
  SetKinematic(true);
}

// The piece leaves the chain immediately, and its object then shrinks on its own for half a
// second; linkTime governs just the closing of the gap.
void LinkablePiece::Delete(float linkTime) {
  if (Deleting) return;
  Deleting = true;
  CloseGap(linkTime);
  _previous.reset();
  _next.reset();
  SetKinematic(true);
  ConnectJoint(nullptr, Vec3(0.0f));
  TweenAnchor(Vec3(0.0f), 0.0f);
  eng::GameObject* self = &gameObject();
  eng::Tweens::Scale(transform(), 0.0f, 0.5f).OnComplete([self] { eng::Destroy(self); });
}

// Unlike Delete, the piece stays linked while it shrinks. Its left and right ends both ease to its
// centre, so the neighbours are drawn together before it is taken out. Deleting is set from the
// start, which makes other removal calls return early meanwhile.
void LinkablePiece::ShrinkToNothing(float linkTime) {
  if (Deleting) return;
  Deleting = true;
  // The first piece of a chain has no previous link to shrink: it shrinks its own link only.
  if (LinkablePiece* prev = Previous()) prev->TweenConnectedAnchor(Vec3(0.0f), linkTime);
  eng::ObjectRef<LinkablePiece> self = this;
  TweenAnchor(Vec3(0.0f), linkTime, [self] {
    LinkablePiece* p = self.get();
    if (!p) return;
    // The link already has no length, so the neighbours can be joined without easing.
    p->CloseGap(0.0f);
    p->_previous.reset();
    p->_next.reset();
    eng::Destroy(&p->gameObject());
  });
}

namespace {
// The end of the chain along `step`, or nullptr when the walk comes round again (a loop).
// Two walkers at different speeds meet only in a loop; nothing is allocated, as this runs for
// every piece on every physics step.
template <class Step>
LinkablePiece* WalkToEnd(const LinkablePiece* start, Step step) {
  // From A in a chain A, B, C, `fast` reaches C in the first round, finds no next step in the
  // second and C is returned. In a loop of two, both walkers stand on A after two rounds and the
  // result is nullptr. A lone piece is its own end.
  const LinkablePiece* slow = start;
  const LinkablePiece* fast = start;
  for (;;) {
    for (int i = 0; i < 2; ++i) {
      const LinkablePiece* next = step(fast);
      if (!next) return const_cast<LinkablePiece*>(fast);
      fast = next;
    }
    slow = step(slow);
    if (slow == fast) return nullptr;
  }
}
}  // namespace

LinkablePiece* LinkablePiece::GetFirstPiece() const {
  return WalkToEnd(this, [](const LinkablePiece* p) { return p->Previous(); });
}

LinkablePiece* LinkablePiece::GetLastPiece() const {
  return WalkToEnd(this, [](const LinkablePiece* p) { return p->Next(); });
}

// The start is found through the previous references but the list follows the next ones, so the
// set is still needed to stop a loop that exists only in the latter.
std::optional<std::vector<LinkablePiece*>> LinkablePiece::GetFullList() const {
  LinkablePiece* first = GetFirstPiece();
  if (!first) return std::nullopt;
  std::vector<LinkablePiece*> list;
  std::unordered_set<const LinkablePiece*> seen;
  for (LinkablePiece* p = first; p; p = p->Next()) {
    if (!seen.insert(p).second) return std::nullopt;
    list.push_back(p);
  }
  return list;
}

LinkablePiece* LinkablePiece::GetMiddleOrLeftOfMiddlePiece() const {
  auto list = GetFullList();
  if (!list || list->empty()) return nullptr;
  // Five pieces give index 2, the exact middle; four give index 1, the left of the two middle
  // ones.
  return (*list)[(list->size() - 1) / 2];
}

void LinkablePiece::SetKinematic(bool flag) {
  if (eng::Rigidbody* rb = GetPhysicsBody()) rb->SetIsKinematic(flag);
}

void LinkablePiece::FixedUpdate() {
  if (!Attached()) return;
  eng::Rigidbody* rb = GetPhysicsBody();
  if (!rb || rb->isKinematic()) return;
  // This factor is applied once per physics step, so how fast the motion dies down depends on the
  // step length.
  const float damping = _afterSuccess ? 0.9f : 0.95f;
  // Damped as seen from what holds the string (its first piece): a string carried along, like
  // hair on a running head, swings less but is not held back (that would pull its joints apart).
  Vec3 carried(0.0f), carriedSpin(0.0f);
  // The first piece itself, or a piece in a loop, is damped against the world, as both carried
  // values stay zero.
  if (LinkablePiece* first = GetFirstPiece(); first && first != this)
    if (eng::Rigidbody* holder = first->GetPhysicsBody()) {
      carried = holder->velocity();
      carriedSpin = holder->angularVelocity();
    }
  // With the holder moving at 4 and this piece at 6, the difference of 2 becomes 1.9, giving 5.9,
  // or 5.8 after a result.
  rb->SetVelocity(carried + (rb->velocity() - carried) * damping);
  rb->SetAngularVelocity(carriedSpin + (rb->angularVelocity() - carriedSpin) * damping);
  if (_afterSuccess && FlattensTwistAfterResult()) {
    Vec3 e = transform().localEulerAngles();
    // Local x runs along the piece, so clearing that angle removes twist and keeps the direction
    // it hangs in. The body is then given the same rotation.
    transform().SetLocalEulerAngles(Vec3(0.0f, e.y, e.z));
    rb->MoveRotation(transform().rotation());
  }
}

}  // namespace proto
