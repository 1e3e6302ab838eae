// LinkablePiece: a rigid body with one configurable joint, linked into a doubly linked chain.
//
// The joint of piece P holds P.Next: its anchor is P's right end (RightLength, 0, 0) in P's
// space, its connected anchor the next piece's left end (-Next.LeftLength, 0, 0). Every change
// of a link eases the anchors over a link time, so the string grows and closes gaps smoothly.
// The last piece's joint holds nothing (it is switched off: a joint without a connected body
// would pin its piece to the world).
#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/tween/tween.h"

#include <optional>
#include <vector>

namespace eng {
class ConfigurableJoint;
class Rigidbody;
}  // namespace eng

namespace proto {

class LinkablePiece : public eng::Behaviour {
  ENGINE_COMPONENT(LinkablePiece)
 public:
  LinkablePiece() = default;
  LinkablePiece(const LinkablePiece& o);

  LinkablePiece* Previous() const { return _previous.get(); }
  LinkablePiece* Next() const { return _next.get(); }
  /// Along the local x axis.
  float Length = 1.0f;
  eng::ObjectRef<eng::ConfigurableJoint> Joint;
  /// Set once the piece has started to delete or shrink itself; it ignores later requests.
  bool Deleting = false;

  bool Attached() const { return _previous || _next; }
  virtual eng::Rigidbody* GetPhysicsBody() const { return PhysicsBody.get(); }
  virtual float LeftLength() const { return Length * 0.5f; }
  virtual float RightLength() const { return Length * 0.5f; }

  /// Links this free piece in right after `previous`; throws when attached or without `previous`.
  void InsertAfter(LinkablePiece* previous, float linkTime);
  /// Links this free piece in right before `next` (after next's previous piece).
  void InsertBefore(LinkablePiece* next, float linkTime);
  /// Makes `next` this piece's next piece; nullptr only clears the joint.
  void AttachNext(LinkablePiece* next, float linkTime);
  /// Takes the piece out of its chain and keeps it (kinematic).
  virtual void DetachWithoutDeleting(float linkTime);
  /// Takes the piece out and destroys it after shrinking its object.
  void Delete(float linkTime);
  /// Shrinks the piece's links to nothing, then takes it out and destroys it.
  void ShrinkToNothing(float linkTime);

  /// Ends of the chain; nullptr when the walk meets a piece twice.
  LinkablePiece* GetFirstPiece() const;
  LinkablePiece* GetLastPiece() const;
  /// All pieces from first to last; nothing when the chain loops.
  std::optional<std::vector<LinkablePiece*>> GetFullList() const;
  /// The piece at (count - 1) / 2 of the full list.
  LinkablePiece* GetMiddleOrLeftOfMiddlePiece() const;
  void SetKinematic(bool flag);

  /// Whether a result of the game has been announced (the string calms down).
  bool afterSuccess() const { return _afterSuccess; }

  void Awake() override;
  void FixedUpdate() override;

 protected:
  /// String pieces flatten their twist after a result.
  virtual bool FlattensTwistAfterResult() const { return false; }
  eng::ObjectRef<eng::Rigidbody> PhysicsBody;
  bool _afterSuccess = false;

 private:
  // The joint holds `body` at `connectedAnchor` (nullptr: switched off, it holds nothing).
  void ConnectJoint(eng::Rigidbody* body, const eng::Vec3& connectedAnchor);
  // One running tween per anchor: a new link eases from where the last one left it.
  void TweenAnchor(const eng::Vec3& to, float time, std::function<void()> done = {});
  void TweenConnectedAnchor(const eng::Vec3& to, float time);
  void CloseGap(float linkTime);

  eng::ObjectRef<LinkablePiece> _previous;
  eng::ObjectRef<LinkablePiece> _next;
  eng::Tween _anchorTween;
  eng::Tween _connectedAnchorTween;
};

}  // namespace proto
