/*
 * Builds a linked chain from the skull clasp through the segments to the floor clasp, then
 * lengthens it at the skull and shortens it at the floor. Pickups and the grow key both lead to
 * Grow, which also sheds and leaves a breadcrumb once the chain is too long. A rebuild deletes the
 * old chain at once but creates the new one from a delayed tween. Init must run before Start,
 * because CreateHair hands the material to each segment it makes.
 */
#include "prototypes/hair/hair.h"

#include "engine/core/gameobject.h"
#include "engine/core/log.h"
#include "engine/tween/tween.h"
#include "prototypes/hair/breadcrumb_trail.h"
#include "prototypes/hair/hair_pickup.h"
#include "prototypes/hair/hair_segment.h"
#include "prototypes/necklace/string_piece.h"
#include "race/flow/game_event_manager.h"
#include "race/screens/haptic_controller.h"

#include <unordered_set>

namespace proto {

// Copies settings and references only; the material stays empty until the copy gets its own Init.
Hair::Hair(const Hair& o)
    : eng::Behaviour(o),
      HairSegmentTemplate(o.HairSegmentTemplate),
      SkullClasp(o.SkullClasp),
      FloorClasp(o.FloorClasp),
      HairSegmentLength(o.HairSegmentLength),
      BreadcrumbTrail(o.BreadcrumbTrail),
      LengthOfFreeFlowingHair(o.LengthOfFreeFlowingHair),
      IsHumanHair(o.IsHumanHair),
      Owner(o.Owner),
      GrowKey(o.GrowKey),
      ShedKey(o.ShedKey),
      RebuildKey(o.RebuildKey) {}

void Hair::Init(std::shared_ptr<eng::Material> material) {
  race::GameEventManager::OnReset.Subscribe(this, [this] { OnReset(); });
  _material = std::move(material);
}

void Hair::ListenToPickups(HairPickupDistributor& distributor) {
  distributor.OnPickupCollected.Subscribe(this, [this](HairPickup* p) { OnPickupCollected(p); });
}

void Hair::OnPickupCollected(HairPickup* pickup) {
  if (!pickup) return;
  // With no Owner set, a pickup taken by anyone grows this hair.
  if (Owner && pickup->Collector() != Owner.get()) return;
  Grow();
}

void Hair::Start() { CreateHair(); }

void Hair::Update() {
  if (eng::Input::GetKeyDown(GrowKey)) Grow();
  if (eng::Input::GetKeyDown(ShedKey)) RemoveHairSegmentFromEnd(0.5f);
  if (eng::Input::GetKeyDown(RebuildKey)) {
    DeleteHair();
    RebuildAfter(0.125f, true);
  }
}

std::string Hair::RebuildId() const {
  // Its own rebuild timer: the necklace's rebuild must not cancel it, nor another hair's.
  return "Hair.ToWork." + std::to_string(GetInstanceID());
}

void Hair::RebuildAfter(float delay, bool resetting) {
  eng::Tweens::Kill(RebuildId());
  // Set before the delay starts, so Grow does nothing while there is no chain to add to.
  if (resetting) _resetting = true;
  eng::Tweens::DelayedCall(delay, [this, resetting] {
    CreateHair();
    if (resetting) _resetting = false;
  })
      .SetId(RebuildId())
      .SetLink(&gameObject());
}

void Hair::CreateHair() {
  if (!SkullClasp || !FloorClasp || !HairSegmentTemplate) {
    eng::Log::Error("Hair: clasps and a hair segment template are needed to grow hair");
    return;
  }
  _desiredLength = 1.0f;
  SkullClasp->gameObject().SetActive(true);
  FloorClasp->gameObject().SetActive(true);
  const float L = HairSegmentLength;
  // A fractional count rounds up through the loop test: L = 0.5 gives 2 segments, L = 0.3 gives
  // 3.33 and so 4. A length of 0 or less gives none, and the clasps are linked directly.
  const float count = L > 0.0f ? _desiredLength / L : 0.0f;
  LinkablePiece* previous = SkullClasp.get();
  for (int i = 0; i < count; ++i) {
    auto* segment = eng::Instantiate(*HairSegmentTemplate, &transform());
    segment->gameObject().SetActive(true);
    segment->SetLength(L, 0.0f);
    segment->gameObject().SetName("HairSegment" + std::to_string(i));
    segment->InsertAfter(previous, 0.5f);
    segment->SetMaterial(_material);
    previous = segment;
  }
  // Linked last, so the floor clasp ends the chain and RemoveHairSegmentFromEnd can walk back from
  // it.
  FloorClasp->InsertAfter(previous, 0.5f);
  FloorClasp->SetKinematic(false);
}

void Hair::DeleteHair() {
  for (auto* s : GetComponentsInChildren<HairSegment>(true)) eng::Destroy(&s->gameObject());
  if (FloorClasp) FloorClasp->DetachWithoutDeleting(0.5f);
  if (SkullClasp) {
    // Its segments go at the end of the frame; a new hair must not link to them.
    SkullClasp->AttachNext(nullptr, 0.0f);
    SkullClasp->gameObject().SetActive(false);
  }
  if (FloorClasp) FloorClasp->gameObject().SetActive(false);
}

void Hair::Grow() {
  if (_resetting) return;
  if (IsHumanHair) race::HapticController::Haptic(eng::HapticType::LightImpact);
  AddHairSegment(HairSegmentLength, SkullClasp.get(), 0.5f);
  // The test is strict: at a limit of 5, a length of exactly 5 sheds nothing. GetLength's -1 for a
  // loop also fails it, so a looped chain is not shed.
  if (GetLength() > LengthOfFreeFlowingHair) {
    RemoveHairSegmentFromEnd(0.5f);
    if (BreadcrumbTrail) BreadcrumbTrail->AddBreadcrumb();
  }
}

namespace {
// Shrinks a segment away while its shown length follows.
void Shed(LinkablePiece* piece, float linkTime) {
  // Clasps are pieces too; the cast leaves them alone.
  auto* segment = dynamic_cast<HairSegment*>(piece);
  if (!segment) return;
  segment->ShrinkToNothing(linkTime);
  segment->SetLength(0.0f, linkTime);
}
}  // namespace

void Hair::RemoveHairSegmentFromEnd(float linkTime) {
  if (!FloorClasp) return;
  // A shrinking segment stays linked for a while. Passing over those marked Deleting lets a second
  // call within linkTime shed the next segment instead of the same one again.
  LinkablePiece* piece = FloorClasp->Previous();
  while (piece && piece->Deleting) piece = piece->Previous();
  if (!piece) return;
  LinkablePiece* first = piece->GetFirstPiece();
  // The head of the chain must stay, or the hair would lose its hold on the skull.
  if (!first || piece == first || !dynamic_cast<HairSegment*>(piece)) return;
  Shed(piece, linkTime);
}

void Hair::RemoveHairSegmentFromSkull(float linkTime) {
  if (!SkullClasp) return;
  LinkablePiece* piece = SkullClasp->Next();
  // The last piece, with nothing after it, is kept.
  if (!piece || !piece->Next()) return;
  Shed(piece, linkTime);
}

void Hair::AddHairSegment(float length, LinkablePiece* insertAfterPiece, float linkTime) {
  if (!insertAfterPiece || !HairSegmentTemplate) return;
  auto* segment = eng::Instantiate(*HairSegmentTemplate, &transform());
  segment->gameObject().SetActive(true);
  segment->SetLength(length, linkTime);
  segment->gameObject().SetName("HairSegment");
  segment->InsertAfter(insertAfterPiece, linkTime);
  segment->SetMaterial(_material);
}

void Hair::AddHairSegment(float length, int, float linkTime) { AddHairSegment(length, SkullClasp.get(), linkTime); }

void Hair::OnReset() {
  DeleteHair();
  RebuildAfter(0.5f, true);
}

void Hair::ToWork() {
  DeleteHair();
  RebuildAfter(0.5f, false);
}

float Hair::GetLength() const {
  float length = 0.0f;
  std::unordered_set<const LinkablePiece*> seen;
  // Stops before the last piece, normally the floor clasp. Skull 0, two segments of 0.5 and the
  // floor clasp give 1.0. The set of visited pieces ends the walk on a looped chain.
  for (const LinkablePiece* p = SkullClasp.get(); p && p->Next(); p = p->Next()) {
    if (!seen.insert(p).second) return -1.0f;
    length += p->Length;
  }
  return length;
}

}  // namespace proto
