/*
 * Builds, edits and tears down a chain of linked pieces hung between two clasps. Edits find their
 * place by walking Next from the left clasp or Previous from the right one, so they need a chain
 * that CreateString has already linked. A rebuild goes through ToWork, which clears the chain,
 * leaves both clasps inactive and calls CreateString half a second later. Bead events are passed
 * on to the length keeping, and ToNeck lengthens the string while its clasps climb.
 */
#include "prototypes/necklace/necklace.h"

#include "engine/core/gameobject.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/physics/physics.h"
#include "prototypes/necklace/bead.h"
#include "prototypes/necklace/string_piece.h"

#include <algorithm>
#include <cmath>
#include <unordered_set>

namespace proto {

using eng::Vec3;

// A copy takes settings and references only. The bead count, the running sequences and the other
// run-time state start at their defaults, so a copy never kills its source's tweens. A new setting
// has to be added to this list by hand.
Necklace::Necklace(const Necklace& o)
    : eng::Behaviour(o),
      StringPieceTemplate(o.StringPieceTemplate),
      Body(o.Body),
      BeadTemplate(o.BeadTemplate),
      BeadTemplates(o.BeadTemplates),
      LeftClasp(o.LeftClasp),
      RightClasp(o.RightClasp),
      _leftClaspWorking(o._leftClaspWorking),
      _rightClaspWorking(o._rightClaspWorking),
      _leftClaspEnd(o._leftClaspEnd),
      _rightClaspEnd(o._rightClaspEnd),
      StringSegments(o.StringSegments),
      StringSegmentLength(o.StringSegmentLength),
      DesiredLength(o.DesiredLength),
      _speed(o._speed),
      ToWorkKey(o.ToWorkKey) {}

// The events belong to Bead as a whole, not to one bead, so each necklace that is awake hears
// about every bead.
void Necklace::Awake() {
  Bead::OnBeadAttached.Subscribe(this, [this](LinkablePiece* b) { OnBeadAttached(b); });
  Bead::OnBeadLetGo.Subscribe(this, [this](bool attached) { OnBeadLetGo(attached); });
  Bead::OnBeadDetached.Subscribe(this, [this](LinkablePiece* from) { OnBeadDetached(from); });
}

void Necklace::Start() { DeleteString(); }

void Necklace::Update() {
  if (eng::Input::GetKeyDown(ToWorkKey)) ToWork();
}

// Bead events. The bead that snapped on makes the string longer by its own length: the string
// gives that back near the bead at once; letting go or taking a bead off rebalances.
void Necklace::OnBeadAttached(LinkablePiece* bead) { AfterBeadAttach(bead); }
void Necklace::OnBeadLetGo(bool attached) {
  if (attached) BalanceStringPieces(false);
}
// The filling pieces go in first, so the balancing works from the refilled chain.
void Necklace::OnBeadDetached(LinkablePiece* detachedFrom) {
  AfterBeadDetach(detachedFrom);
  BalanceStringPieces(false);
}

void Necklace::DeleteString() {
  // This takes every string piece below the necklace, inactive ones too, so the templates have to
  // live elsewhere in the scene tree.
  for (auto* p : GetComponentsInChildren<StringPiece>(true)) eng::Destroy(&p->gameObject());
  for (auto* b : GetComponentsInChildren<Bead>(true)) eng::Destroy(&b->gameObject());
  _beadCount = 0;
  if (RightClasp) RightClasp->DetachWithoutDeleting(0.5f);
  if (LeftClasp) {
    // Its pieces go at the end of the frame; a new string must not link to them.
    LeftClasp->AttachNext(nullptr, 0.0f);
    LeftClasp->gameObject().SetActive(false);
  }
  if (RightClasp) RightClasp->gameObject().SetActive(false);
}

void Necklace::CreateString() {
  // A clasp move still running would pull against the moves started below.
  _adjustClaspPositionSequence.Kill();
  if (!LeftClasp || !RightClasp || !StringPieceTemplate) {
    eng::Log::Error("Necklace: clasps and a string piece template are needed to build a string");
    return;
  }
  LeftClasp->gameObject().SetActive(true);
  RightClasp->gameObject().SetActive(true);
  // Replaces whatever length was set before; the balancing and clean-up later measure against this
  // value.
  DesiredLength = 5.5f;
  LeftClasp->transform().SetLocalPosition(Vec3(0, 3, 0));

  const float L = StringSegmentLength;
  LinkablePiece* previous = LeftClasp.get();
  // The count stays a float, so a part piece rounds up: 5.5 / 0.5 gives 11 pieces, 5.5 / 0.4 =
  // 13.75 gives 14. A segment length of 0 gives none, and the clasps are then linked to each
  // other.
  const float count = L > 0.0f ? DesiredLength / L : 0.0f;
  for (int i = 0; i < count; ++i) {
    auto* piece = eng::Instantiate(*StringPieceTemplate, &transform());
    piece->gameObject().SetActive(true);
    piece->SetLength(L);
    piece->gameObject().SetName("StringPiece" + std::to_string(i));
    piece->InsertAfter(previous, 0.5f);
    previous = piece;
  }
  RightClasp->InsertAfter(previous, 0.5f);

  eng::Tweens::LocalMove(LeftClasp->transform(), _leftClaspWorking, 1.0f);
  eng::Tweens::LocalMove(RightClasp->transform(), _rightClaspWorking, 1.0f);
  LeftClasp->transform().SetLocalEulerAngles(Vec3(0, 0, -90));
  RightClasp->transform().SetLocalEulerAngles(Vec3(0, 0, 90));
}

std::string Necklace::ToWorkId() const {
  // Its own rebuild timer: the hair's rebuild must not cancel it, nor another necklace's.
  return "Necklace.ToWork." + std::to_string(GetInstanceID());
}

void Necklace::ToWork() {
  _alreadyWon = false;
  // A second call within the half second restarts the wait instead of building two strings.
  eng::Tweens::Kill(ToWorkId());
  DeleteString();
  // The pause outlasts the end of the frame, when the old pieces are really gone. The link to the
  // game object keeps the callback from running on a destroyed necklace.
  eng::Tweens::DelayedCall(0.5f, [this] { CreateString(); }).SetId(ToWorkId()).SetLink(&gameObject());
  if (eng::GameObject* body = Body.get()) {
    // The callback holds a reference rather than the raw pointer, since the body may be gone when
    // the turn ends.
    eng::ObjectRef<eng::GameObject> ref = body;
    eng::Tweens::Move(body->transform(), Vec3(0, -15, 12), 0.2f);
    eng::Tweens::LocalRotate(body->transform(), Vec3(180, 0, 0), 0.2f).OnComplete([ref] {
      if (ref) ref->SetActive(false);
    });
  }
}

eng::Sequence Necklace::ToNeck() {
  eng::Sequence s = eng::Tweens::NewSequence();
  s.SetLink(&gameObject());
  if (!LeftClasp || !RightClasp) return s;
  if (Body) Body->SetActive(true);
  const float L = StringSegmentLength;
  // Each step adds two pieces, hence the half. A length of 5.5 with L = 0.5 gives 9.5 / 0.5 * 0.5
  // = 9.5, so 9 steps and 18 new pieces, which makes 14.5. The floor of 4 still gives a long
  // string 4 steps.
  const int steps = static_cast<int>(std::max(15.0f - GetLength(), 4.0f) / L * 0.5f);
  eng::Transform& left = LeftClasp->transform();
  eng::Transform& right = RightClasp->transform();
  for (int i = 0; i < steps; ++i) {
    s.Append(eng::Tweens::LocalMove(left, Vec3(0, L, 0), 0.02f).SetRelative());
    s.Join(eng::Tweens::LocalMove(right, Vec3(0, L, 0), 0.02f).SetRelative());
    s.AppendCallback([this, L] {
      AddStringPiece(L, -1, 0.0f);
      AddStringPiece(L, 1, 0.0f);
    });
  }
  // Every other piece lets the neck through, so the string can close around it.
  s.AppendCallback([this] {
    // The list is read when the callback runs, because the steps before it have added pieces.
    auto list = LeftClasp ? LeftClasp->GetFullList() : std::nullopt;
    if (!list) return;
    const int n = static_cast<int>(list->size());
    auto makeTrigger = [](LinkablePiece* p) {
      if (!dynamic_cast<StringPiece*>(p)) return;
      if (auto* c = p->GetComponent<eng::Collider>()) c->SetIsTrigger(true);
    };
    // Both loops count from their own clasp, so the choice is symmetric: with n = 11 the left
    // takes 2 and 4, the right 8 and 6. Beads keep their colliders as they are.
    for (int i = 1; i <= n / 2; ++i)
      if (i % 2 == 0) makeTrigger((*list)[i]);
    for (int i = n - 2, k = 0; i > n / 2; --i, ++k)
      if (k % 2 == 1) makeTrigger((*list)[i]);
  });
  // The clasps travel one axis at a time: depth first, then height, then sideways. With the
  // default end points both finish at x = 0, so the last move closes the string.
  s.Append(eng::Tweens::MoveZ(left, _leftClaspEnd.z, 1.5f));
  s.Join(eng::Tweens::MoveZ(right, _rightClaspEnd.z, 1.5f));
  if (Body) s.Join(eng::Tweens::Move(Body->transform(), Vec3(0, 2.5f, 2), 1.0f));
  s.Append(eng::Tweens::MoveY(left, _leftClaspEnd.y, 1.0f));
  s.Join(eng::Tweens::MoveY(right, _rightClaspEnd.y, 1.0f));
  s.Append(eng::Tweens::MoveX(left, _leftClaspEnd.x, 1.0f));
  s.Join(eng::Tweens::MoveX(right, _rightClaspEnd.x, 1.0f));
  return s;
}

void Necklace::AddRight() {
  if (!BeadTemplate || !LeftClasp) return;
  LinkablePiece* middle = LeftClasp->GetMiddleOrLeftOfMiddlePiece();
  if (!middle) return;
  auto* bead = eng::Instantiate(*BeadTemplate, &transform());
  bead->gameObject().SetActive(true);
  bead->gameObject().SetName("BeadPiece");
  bead->InsertAfter(middle, 0.5f);
  bead->SetKinematic(false);
  if (bead->transform().childCount() > 0) {
    eng::Transform* first = bead->transform().GetChild(0);
    first->SetLocalScale(Vec3(0.01f));
    eng::Tweens::Scale(*first, 1.0f, 0.5f);
  }
  ++_beadCount;
  // The short delay lets the bead settle into the chain before the pieces between the beads are
  // moved outwards.
  eng::Tweens::DelayedCall(0.1f, [this] { BalanceStringPieces(false); }).SetLink(&gameObject());
}

void Necklace::RemoveRight() {
  // The count covers beads added by AddRight, not those dropped on by hand; at 1 or less nothing
  // is removed.
  if (_beadCount <= 1 || !LeftClasp) return;
  if (LinkablePiece* middle = LeftClasp->GetMiddleOrLeftOfMiddlePiece()) middle->ShrinkToNothing(0.5f);
  --_beadCount;
}

void Necklace::MoveClasps(const Vec3& direction) {
  // With a fixed step of 0.02 and _speed 0.5, a unit direction moves the clasps 0.04 per call, so
  // this belongs in FixedUpdate.
  const Vec3 step = direction * eng::Time::fixedDeltaTime() / _speed;
  for (Clasp* c : {LeftClasp.get(), RightClasp.get()})
    if (c)
      if (eng::Rigidbody* rb = c->GetPhysicsBody()) rb->MovePosition(rb->position() + step);
}

void Necklace::AddStringPiece(float length, LinkablePiece* insertAfterPiece, float linkTime) {
  if (!insertAfterPiece || !StringPieceTemplate) return;
  auto* piece = eng::Instantiate(*StringPieceTemplate, &transform());
  piece->gameObject().SetActive(true);
  piece->SetLength(length);
  piece->gameObject().SetName("StringPiece");
  piece->InsertAfter(insertAfterPiece, linkTime);
}

void Necklace::AddStringPiece(float length, int position, float linkTime) {
  LinkablePiece* after = nullptr;
  if (position < 0)
    after = LeftClasp.get();
  else if (position > 0)
    after = RightClasp ? RightClasp->Previous() : nullptr;
  else if (LeftClasp)
    after = LeftClasp->GetMiddleOrLeftOfMiddlePiece();
  AddStringPiece(length, after, linkTime);
}

void Necklace::DeleteStringPiece(bool left) {
  if (left)
    DeleteStringFromLeft();
  else
    DeleteStringFromRight();
}

void Necklace::DeleteStringFromLeft() {
  if (!LeftClasp) return;
  // The walk stops before the last piece, so the far clasp is never a candidate. Pieces already
  // shrinking are passed over, so quick repeated calls reach different pieces.
  for (LinkablePiece* p = LeftClasp->Next(); p && p->Next(); p = p->Next())
    if (dynamic_cast<StringPiece*>(p) && !p->Deleting) {
      p->ShrinkToNothing(0.5f);
      return;
    }
}

void Necklace::DeleteStringFromRight() {
  if (!RightClasp) return;
  for (LinkablePiece* p = RightClasp->Previous(); p && p->Previous(); p = p->Previous())
    if (dynamic_cast<StringPiece*>(p) && !p->Deleting) {
      p->ShrinkToNothing(0.5f);
      return;
    }
}

void Necklace::SetKinematic(bool flag) {
  for (auto* p : GetComponentsInChildren<StringPiece>(true)) p->SetKinematic(flag);
}

float Necklace::GetLength() const {
  float length = 0.0f;
  std::unordered_set<const LinkablePiece*> seen;
  for (const LinkablePiece* p = LeftClasp.get(); p && p->Next(); p = p->Next()) {
    // Without this check a looped chain would never end the walk. A missing or unlinked left clasp
    // gives 0, so callers test for a negative value to detect a loop.
    if (!seen.insert(p).second) return -1.0f;
    length += p->Length;
  }
  return length;
}

}  // namespace proto
