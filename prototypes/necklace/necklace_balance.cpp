// The necklace's length keeping: balancing after bead events, clean-up, the corrections after
// a bead attach or detach, and the clasps following the length.
#include "engine/core/gameobject.h"
#include "engine/core/log.h"
#include "engine/core/math.h"
#include "prototypes/necklace/bead.h"
#include "prototypes/necklace/necklace.h"
#include "prototypes/necklace/string_piece.h"

#include <algorithm>
#include <deque>

namespace proto {

using eng::Vec3;

namespace {
bool IsString(const LinkablePiece* p) { return dynamic_cast<const StringPiece*>(p) != nullptr; }
// Whatever is neither string nor clasp counts as a bead.
bool IsBead(const LinkablePiece* p) { return !IsString(p) && !dynamic_cast<const Clasp*>(p); }

// The nearest string piece from `from` (itself included) that is not on its way out.
LinkablePiece* NearestString(LinkablePiece* from, bool towardsPrevious) {
  for (LinkablePiece* p = from; p; p = towardsPrevious ? p->Previous() : p->Next())
    if (IsString(p) && !p->Deleting) return p;
  return nullptr;
}
}  // namespace

// Closes the beads up by shrinking the string pieces between them and adding as many new ones
// outside the outermost beads, so the length stays the same. Without a bead there is nothing to
// do. With adjustLength the sequence then also adds or removes pieces at the ends to reach
// DesiredLength.
void Necklace::BalanceStringPieces(bool adjustLength) {
  if (!LeftClasp) return;
  auto list = LeftClasp->GetFullList();
  if (!list) return;
  const auto& pieces = *list;
  const int count = static_cast<int>(pieces.size());
  // Pieces already shrinking away are left out: they are not string any more.
  int s = 0;
  for (auto* p : pieces) s += IsString(p) && !p->Deleting;
  auto firstBeadIt = std::find_if(pieces.begin(), pieces.end(), IsBead);
  if (firstBeadIt == pieces.end()) return;
  // The callbacks run later, when a bead or piece may be gone, so they hold references and test
  // them.
  eng::ObjectRef<LinkablePiece> firstBead = *firstBeadIt;
  eng::ObjectRef<LinkablePiece> lastBead = *std::find_if(pieces.rbegin(), pieces.rend(), IsBead);

  // String pieces of each half lying inside the outermost beads, nearest the middle first.
  std::deque<eng::ObjectRef<LinkablePiece>> leftList, rightList;
  bool seenBead = false;
  for (int i = 1, counted = 0; i <= count - 2; ++i) {
    LinkablePiece* p = pieces[i];
    if (!IsString(p)) {
      seenBead = true;
      continue;
    }
    if (p->Deleting) continue;
    // The left half takes the odd piece: of 5, three are left and two right. Pieces outside the
    // first bead use up the quota but are not queued. For S S B S B S S the middle S is the left's
    // third, so it is swapped for one before the first bead.
    if (counted >= (s + 1) / 2) break;
    ++counted;
    if (seenBead) leftList.push_front(p);
  }
  seenBead = false;
  for (int i = count - 2, counted = 0; i >= 1; --i) {
    LinkablePiece* p = pieces[i];
    if (!IsString(p)) {
      seenBead = true;
      continue;
    }
    if (p->Deleting) continue;
    if (counted >= s / 2) break;
    ++counted;
    if (seenBead) rightList.push_back(p);
  }

  if (_balancingSubsequence.IsActive()) {
    eng::Log::Info("Cancelling balancing.");
    _balancingSubsequence.Kill();
  }
  const float t = 0.02f;
  const float L = StringSegmentLength;
  // Positive means pieces are missing, negative that there are too many. The cast drops a part
  // piece: 0.7 short with L = 0.5 asks for one.
  _piecesRequired = static_cast<int>((DesiredLength - GetLength()) / L);
  eng::Sequence seq = eng::Tweens::NewSequence();
  seq.SetLink(&gameObject());
  for (size_t k = 0; k < leftList.size(); ++k)
    seq.InsertCallback(k * t, [this, piece = leftList[k], firstBead, t, L] {
      if (piece) piece->ShrinkToNothing(5 * t);
      if (firstBead) AddStringPiece(L, firstBead->Previous(), 5 * t);
    });
  for (size_t k = 0; k < rightList.size(); ++k)
    seq.InsertCallback(k * t, [this, piece = rightList[k], lastBead, t, L] {
      if (piece) piece->ShrinkToNothing(5 * t);
      if (lastBead) AddStringPiece(L, lastBead.get(), 5 * t);
    });
  seq.AppendCallback([this] { CheckForWin(); });
  if (adjustLength) {
    // The parity of r alternates the ends: -3, -2, -1 removes right, left, right.
    for (int r = _piecesRequired; r < 0; ++r) {
      seq.AppendInterval(0.05f);
      seq.AppendCallback([this, r] {
        DeleteStringPiece(r % 2 == 0);
        ++_piecesRequired;
      });
    }
    for (int r = _piecesRequired; r > 0; --r) {
      seq.AppendInterval(0.05f);
      seq.AppendCallback([this, r, L] {
        AddStringPiece(L, r % 2 == 1 ? 1 : -1, 0.5f);
        --_piecesRequired;
      });
    }
  }
  _balancingSubsequence = seq;
}

void Necklace::CleanUpAfterChange() {
  if (_cleanupSubsequence.IsActive()) {
    eng::Log::Info("Cancelling cleanup.");
    _cleanupSubsequence.Kill();
  }
  const float length = GetLength();
  if (length < 0.0f) eng::Log::Error("Something went wrong in the GetLength methdo");
  const float margin = length - DesiredLength;
  eng::Log::Info("Cleanup. Margin: {}", margin);
  const float L = StringSegmentLength;
  eng::Sequence seq = eng::Tweens::NewSequence();
  seq.SetLink(&gameObject());
  if (margin > 0.0f) {
    // A surplus of 1.5 with L = 0.5 removes three pieces: left, right, left. Less than one piece
    // of difference is left alone. Each callback picks its piece when it runs, so it sees the
    // removals before it.
    for (int i = 0; i < static_cast<int>(margin / L); ++i) {
      seq.AppendInterval(0.025f);
      seq.AppendCallback([this, i] { DeleteStringPiece(i % 2 == 0); });
    }
  } else {
    for (int i = 0; i < static_cast<int>(-margin / L); ++i) {
      seq.AppendInterval(0.025f);
      seq.AppendCallback([this, i, L] { AddStringPiece(L, i % 2 == 0 ? -1 : 1, 0.5f); });
    }
  }
  _cleanupSubsequence = seq;
}

void Necklace::AfterBeadAttach(LinkablePiece* bead) {
  const float length = GetLength();
  if (length < 0.0f) eng::Log::Error("Something went wrong in the GetLength method");
  const float x = length - DesiredLength;
  if (x < 0.0f) eng::Log::Error("Something went wrong in the AfterAttachMethod, expecting positive margin");
  // A bead of length 0.5 on a string at its desired length gives x = 0.5, so one piece of 0.5
  // goes. Further ones alternate sides, and each search skips those already shrinking and so
  // reaches further out; a side with none left hands over to the other.
  for (int i = 0; i < static_cast<int>(x / StringSegmentLength); ++i) {
    const bool towardsPrevious = i % 2 == 0;
    LinkablePiece* piece = NearestString(bead, towardsPrevious);
    if (!piece) piece = NearestString(bead, !towardsPrevious);
    if (piece) piece->ShrinkToNothing(0.5f);
  }
}

void Necklace::AfterBeadDetach(LinkablePiece* detachedFrom) {
  const float length = GetLength();
  if (length < 0.0f) eng::Log::Error("Something went wrong in the GetLength method");
  const float margin = DesiredLength - length;
  if (margin < 0.0f) eng::Log::Error("Something went wrong in the AfterDetachMethod, expecting positive margin");
  // Each piece is inserted directly behind the same neighbour, pushing the earlier ones along. A
  // null neighbour adds nothing.
  for (int i = 0; i < static_cast<int>(margin / StringSegmentLength); ++i)
    AddStringPiece(StringSegmentLength, detachedFrom, 0.5f);
}

void Necklace::AdjustClaspPosition() {
  if (!LeftClasp || !RightClasp) return;
  // Lengths 5 to 15 map to 0 to 1, and lengths beyond that are held at the ends. A length of 10
  // gives f = 0.5, so the clasps go to y = 5 and x = -3 and 3.
  const float f = (eng::Mathf::Clamp(GetLength(), 5.0f, 15.0f) - 5.0f) / 10.0f;
  const float y = 3.0f + 4.0f * f;
  _adjustClaspPositionSequence.Kill();
  // Both callbacks outlive this call, so they share the flag; it keeps the kill message for moves
  // that were cut short.
  auto finished = std::make_shared<bool>(false);
  eng::Sequence seq = eng::Tweens::NewSequence();
  seq.SetId(97853).SetLink(&gameObject());
  seq.Append(eng::Tweens::Move(LeftClasp->transform(), Vec3(-2.5f - f, y, 0), 2.5f));
  seq.Join(eng::Tweens::Move(RightClasp->transform(), Vec3(2.5f + f, y, 0), 2.5f));
  seq.OnComplete([finished] {
    *finished = true;
    eng::Log::Info("AdjustClasPositionFinished");
  });
  seq.OnKill([finished] {
    if (!*finished) eng::Log::Info("AdjustClasPositionKilled");
  });
  _adjustClaspPositionSequence = seq;
}

}  // namespace proto
