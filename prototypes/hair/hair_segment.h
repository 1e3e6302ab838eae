// HairSegment: one linkable piece of hair, an end sphere and a cylinder, whose shown length
// eases to a new length while its physical Length changes at once.
#pragma once

#include "engine/core/routine.h"
#include "prototypes/linkable/linkable_piece.h"

#include <memory>

namespace eng {
class Material;
class Transform;
}  // namespace eng

namespace proto {

class HairSegment : public LinkablePiece {
  ENGINE_COMPONENT(HairSegment)
 public:
  HairSegment() = default;
  HairSegment(const HairSegment& o) : LinkablePiece(o), EndSphere(o.EndSphere), Cylinder(o.Cylinder) {}

  eng::ObjectRef<eng::Transform> EndSphere;
  /// Mesh along its y axis with height 2, turned to lie along the piece's x axis.
  eng::ObjectRef<eng::Transform> Cylinder;

  /// Length takes `length` at once; the shown length eases to it over `time` (InOutSine).
  void SetLength(float length, float time);
  void SetMaterial(const std::shared_ptr<eng::Material>& material);
  /// The length the parts show now.
  float shownLength() const { return _shown; }

 private:
  void SetLengthInternal(float length);
  eng::Routine BlendLength(float from, float to, float time);
  eng::RoutineHandle _blend;
  float _shown = 0.0f;
};

}  // namespace proto
