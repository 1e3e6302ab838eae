// The short straight pieces of the necklace: StringPiece (a linkable piece of string),
// BeadString (the bit of string shown through an attached bead) and Clasp (the two ends).
#pragma once

#include "prototypes/linkable/linkable_piece.h"

#include <memory>

namespace eng {
class Material;
class Transform;
}  // namespace eng

namespace proto {

/// Start sphere, end sphere and a cylinder (mesh along its y axis, height 2) between them.
struct StringLook {
  eng::ObjectRef<eng::Transform> StartSphere;
  eng::ObjectRef<eng::Transform> EndSphere;
  eng::ObjectRef<eng::Transform> Cylinder;
  /// Places the parts for a piece of `length`.
  void Show(float length) const;
  void SetMaterial(const std::shared_ptr<eng::Material>& material) const;
};

class StringPiece : public LinkablePiece {
  ENGINE_COMPONENT(StringPiece)
 public:
  eng::ObjectRef<eng::Transform> StartSphere;
  eng::ObjectRef<eng::Transform> EndSphere;
  eng::ObjectRef<eng::Transform> Cylinder;

  void SetLength(float length);
  void SetMaterial(const std::shared_ptr<eng::Material>& material);
  /// Kept for the string's designers; the slide effect does nothing yet.
  void DeleteToCreateSlideEffect() {}

 protected:
  bool FlattensTwistAfterResult() const override { return true; }

 private:
  StringLook Look() const { return {StartSphere, EndSphere, Cylinder}; }
};

class BeadString : public eng::Behaviour {
  ENGINE_COMPONENT(BeadString)
 public:
  eng::ObjectRef<eng::Transform> StartSphere;
  eng::ObjectRef<eng::Transform> EndSphere;
  eng::ObjectRef<eng::Transform> Cylinder;

  /// Shows the length; a bead string stores none.
  void SetLength(float length);
  void SetMaterial(const std::shared_ptr<eng::Material>& material);
};

class Clasp : public LinkablePiece {
  ENGINE_COMPONENT(Clasp)
 public:
  /// A clasp never lifts off the finger and has no home.
  virtual float GetFingerDisplacementFactor() const { return 0.0f; }
  virtual eng::Vec3 GetHomePosition() const { return eng::Vec3(0.0f); }
  /// On every renderer of it and its children.
  void SetMaterial(const std::shared_ptr<eng::Material>& material);
};

}  // namespace proto
