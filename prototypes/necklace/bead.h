// Bead: a threadable linkable piece. Dropped onto a string piece's connection volume it snaps
// onto the string; picked up it comes off again. A short cool-down after each attach or detach
// keeps a bead that is still touching the string from snapping straight back on.
#pragma once

#include "engine/core/event.h"
#include "engine/core/math.h"
#include "prototypes/linkable/linkable_piece.h"

namespace eng {
class Collider;
class ParticleSystem;
class SphereCollider;
struct Bounds;
}  // namespace eng

namespace proto {

class BeadString;

class Bead : public LinkablePiece {
  ENGINE_COMPONENT(Bead)
 public:
  /// The snap-on volume.
  eng::ObjectRef<eng::SphereCollider> SphereVolume;
  /// The solid shape; off while the bead is carried.
  eng::ObjectRef<eng::Collider> MeshVolume;
  /// The string shown through the bead while attached.
  eng::ObjectRef<BeadString> _underlyingBeadString;
  eng::ObjectRef<eng::ParticleSystem> SparkleParticleSystem;
  /// Centre of mass while loose.
  eng::Vec3 _com{0.0f};
  static constexpr float CoolDownAfterDetachTimer = 0.25f;

  static eng::Event<LinkablePiece*> OnBeadAttached;
  static eng::Event<bool> OnBeadLetGo;
  static eng::Event<LinkablePiece*> OnBeadDetached;

  void OnTriggerEnter(eng::Collider& other) override;
  void DetachWithoutDeleting(float linkTime) override;
  /// Taken by a finger: off the string, carried kinematically.
  void PickUp();
  /// Let go: free again, heading back to the bowl when asked.
  void Drop(const eng::Vec3& dropVelocity, bool returnToBowl);
  /// Shrinks and destroys a loose bead; throws for an attached one.
  void Explode(float linkTime);

  /// How far above the finger the carried bead floats (0 while attached).
  virtual float GetFingerDisplacementFactor() const;
  virtual eng::Vec3 GetHomePosition() const { return _homeBowlPosition; }
  void SetHomeBowlPosition(const eng::Vec3& position) { _homeBowlPosition = position; }
  void SetReallyHeavyHack();
  void SetUnderlyingStringVisibility(bool flag);
  void Sparkle(bool flag);
  void MakeMeJustABeadWithNoFrillsWhatsoever();
  eng::Bounds GetBounds() const;
  void Dispose() {}

  bool coolingDown() const { return _coolDownAfterDetach; }
  bool previouslyAttached() const { return _previouslyAttached; }

 private:
  void Attach(LinkablePiece* piece);
  void SetCoolDownTimer();
  void SetMeshVolume(bool on);
  void SetLinearMotion(int motion);

  bool _previouslyAttached = false;
  bool _coolDownAfterDetach = false;
  float _coolDownSlider = 1.0f;
  eng::Vec3 _homeBowlPosition{0.0f};
  eng::Tween _coolDownTween;
  eng::Tween _coolDownEnd;
};

}  // namespace proto
