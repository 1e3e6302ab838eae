// Hair: a physics string of hair segments hanging from a skull clasp to a floor clasp. Growing
// adds a segment at the skull; once the hanging hair is longer than its limit, the segment at
// the floor end shrinks away and a breadcrumb is left on the trail behind the racer instead.
#pragma once

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/input/input.h"

#include <memory>
#include <string>

namespace eng {
class Material;
}
namespace race {
class PersonManager;
}

namespace proto {

class BreadcrumbTrail;
class Clasp;
class HairPickup;
class HairPickupDistributor;
class HairSegment;
class LinkablePiece;

class Hair : public eng::Behaviour {
  ENGINE_COMPONENT(Hair)
 public:
  Hair() = default;
  Hair(const Hair& o);

  eng::ObjectRef<HairSegment> HairSegmentTemplate;
  eng::ObjectRef<Clasp> SkullClasp;
  eng::ObjectRef<Clasp> FloorClasp;
  /// The length L of one segment.
  float HairSegmentLength = 0.5f;
  eng::ObjectRef<proto::BreadcrumbTrail> BreadcrumbTrail;
  /// The longest the hanging hair may get.
  float LengthOfFreeFlowingHair = 5.0f;
  /// The human's hair: growing plays a haptic.
  bool IsHumanHair = false;
  /// The racer wearing the hair: its pickups make the hair grow.
  eng::ObjectRef<race::PersonManager> Owner;
  eng::KeyCode GrowKey = eng::KeyCode::Plus;  // "=" (SDL reports it as Plus)
  eng::KeyCode ShedKey = eng::KeyCode::Minus;
  eng::KeyCode RebuildKey = eng::KeyCode::R;

  /// Gives the segments their material and ties the hair to the game's resets.
  void Init(std::shared_ptr<eng::Material> material);
  /// One segment per pickup the owner collects.
  void ListenToPickups(HairPickupDistributor& distributor);

  void Start() override;
  void Update() override;

  void CreateHair();
  void DeleteHair();
  void Grow();
  void RemoveHairSegmentFromEnd(float linkTime);
  void RemoveHairSegmentFromSkull(float linkTime);
  void AddHairSegment(float length, LinkablePiece* insertAfterPiece, float linkTime);
  /// Always after the skull clasp (the position is not used).
  void AddHairSegment(float length, int position, float linkTime);
  void OnReset();
  void ToWork();

  /// Sum of Length of every piece from the skull clasp that has a next piece; -1 on a loop.
  float GetLength() const;
  bool resetting() const { return _resetting; }

 private:
  // Rebuilds after `delay`; a rebuild still pending is dropped, so only one new hair is made.
  void RebuildAfter(float delay, bool resetting);
  std::string RebuildId() const;
  void OnPickupCollected(HairPickup* pickup);

  std::shared_ptr<eng::Material> _material;
  bool _resetting = false;
  float _desiredLength = 6.0f;
};

}  // namespace proto
