// Necklace: a physics string between two clasps onto which beads are threaded. It keeps a
// desired length by adding and removing short string pieces at its ends, and after each bead
// event rebalances itself in timed steps so that the beads close up in the middle.
#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/input/input.h"
#include "engine/tween/tween.h"

#include <string>
#include <vector>

namespace eng {
class GameObject;
}

namespace proto {

class Bead;
class Clasp;
class LinkablePiece;
class StringPiece;

class Necklace : public eng::Behaviour {
  ENGINE_COMPONENT(Necklace)
 public:
  Necklace() = default;
  Necklace(const Necklace& o);

  eng::ObjectRef<StringPiece> StringPieceTemplate;
  /// The neck shown for the walk up to it.
  eng::ObjectRef<eng::GameObject> Body;
  eng::ObjectRef<Bead> BeadTemplate;
  /// The beads a designer offers (the scene fills the bowl from them).
  std::vector<eng::ObjectRef<Bead>> BeadTemplates;
  eng::ObjectRef<Clasp> LeftClasp;
  eng::ObjectRef<Clasp> RightClasp;
  eng::Vec3 _leftClaspWorking{-2.5f, 3.0f, 0.0f};
  eng::Vec3 _rightClaspWorking{2.5f, 3.0f, 0.0f};
  eng::Vec3 _leftClaspEnd{0.0f, 4.0f, 4.65f};
  eng::Vec3 _rightClaspEnd{0.0f, 4.0f, 4.65f};
  int StringSegments = 0;
  /// The length L of one string piece.
  float StringSegmentLength = 0.5f;
  float DesiredLength = 6.0f;
  /// Divides the clasps' movement speed.
  float _speed = 0.5f;
  /// The rebuild key (the hair's trail uses the same letter in its own scene).
  eng::KeyCode ToWorkKey = eng::KeyCode::T;

  int beadCount() const { return _beadCount; }
  int piecesRequired() const { return _piecesRequired; }
  bool balancing() const { return _balancingSubsequence.IsActive(); }
  bool cleaningUp() const { return _cleanupSubsequence.IsActive(); }
  bool adjustingClasps() const { return _adjustClaspPositionSequence.IsActive(); }

  void Awake() override;
  void Start() override;
  void Update() override;

  void DeleteString();
  void CreateString();
  /// Rebuilds the string after a short pause and tucks the neck away.
  void ToWork();
  /// The walk of the finished string up to the neck.
  eng::Sequence ToNeck();
  void AddRight();
  void RemoveRight();
  void MoveClasps(const eng::Vec3& direction);
  void AddStringPiece(float length, LinkablePiece* insertAfterPiece, float linkTime);
  /// After the left clasp (< 0), before the right clasp (> 0) or after the middle piece (0).
  void AddStringPiece(float length, int position, float linkTime);
  void DeleteStringPiece(bool left);
  void DeleteStringFromLeft();
  void DeleteStringFromRight();
  void SetKinematic(bool flag);
  void BalanceStringPieces(bool adjustLength);
  void AfterBeadAttach(LinkablePiece* bead);
  void AfterBeadDetach(LinkablePiece* detachedFrom);
  void CleanUpAfterChange();
  void AdjustClaspPosition();
  /// The win rule of the prototype is open: these do nothing.
  void ForceWin(bool) {}
  void CheckForWin() {}

  /// Sum of Length of every piece from the left clasp that has a next piece; -1 on a loop.
  float GetLength() const;

 private:
  void OnBeadAttached(LinkablePiece* bead);
  void OnBeadLetGo(bool attached);
  void OnBeadDetached(LinkablePiece* detachedFrom);
  std::string ToWorkId() const;

  int _beadCount = 0;
  eng::Sequence _cleanupSubsequence;
  eng::Sequence _balancingSubsequence;
  eng::Sequence _adjustClaspPositionSequence;
  int _piecesRequired = 0;
  bool _alreadyWon = false;
};

}  // namespace proto
