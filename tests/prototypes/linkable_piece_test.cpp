// Linkable pieces on real Bullet joints: inserting, attaching, detaching, deleting, shrinking,
// the walks along the chain and the hub subscriptions of each piece.
#include "prototype_test.h"

#include "race/flow/game_event_manager.h"

#include <stdexcept>

using eng::Vec3;
using proto::LinkablePiece;
using proto::StringPiece;

// Fixture for small hand-made chains of half-unit pieces, whose anchors lie 0.25 to either side of
// the centre once fully grown. A test that needs a longer chain adds further pieces behind B.
class LinkableTest : public PrototypeTest {
 protected:
  // A kinematic head A holding B, hanging along the pieces' x axis (turned to point down).
  void MakeAB() {
    a = Piece("A", 0.5f, Vec3(0, 5, 0), true);
    // Turning by -90 degrees about z sends the local +x axis to world -y, so A's right end, where
    // B is held, lies 0.25 below its centre. Being kinematic, A carries the chain without falling.
    a->transform().SetEulerAngles(Vec3(0, 0, -90));
    b = Piece("B", 0.5f, Vec3(0, 4.5f, 0));
    b->InsertAfter(a, 0.0f);
  }
  LinkablePiece* a = nullptr;
  LinkablePiece* b = nullptr;
};

TEST_F(LinkableTest, InsertingBetweenTwoPiecesGrowsTheNewAnchorsOverTheLinkTimeAndLinksOnAtOnce) {
  MakeAB();
  engine().RunFor(1.0);
  const float bBefore = b->transform().position().y;
  // Created well away from the chain, so the check that it starts at A's anchor can only pass if
  // inserting moves it there.
  auto* n = Piece("N", 0.5f, Vec3(3, 0, 0));
  n->InsertAfter(a, 0.5f);

  EXPECT_EQ(a->Next(), n);
  EXPECT_EQ(n->Previous(), a);
  EXPECT_EQ(n->Next(), b);
  EXPECT_EQ(b->Previous(), n);
  // The new piece starts as a point at A's anchor; its link to B is set at once.
  EXPECT_TRUE(Near(n->transform().position(), AnchorWorld(a)));
  EXPECT_EQ(a->Joint->connectedBody(), n->GetPhysicsBody());
  // Both anchors of the new piece start at its centre, which gives it no length at first. They
  // then grow to -0.25 and 0.25, half its length each way.
  EXPECT_TRUE(Near(a->Joint->connectedAnchor(), Vec3(0.0f)));
  EXPECT_TRUE(Near(n->Joint->anchor(), Vec3(0.0f)));
  EXPECT_EQ(n->Joint->connectedBody(), b->GetPhysicsBody());
  // B keeps its full left anchor of -0.25 from the first moment; only the new piece's own ends are
  // animated.
  EXPECT_TRUE(Near(n->Joint->connectedAnchor(), Vec3(-0.25f, 0, 0)));

  engine().RunFor(0.25);
  // Half of the link time has passed, so both anchors must have left zero without having reached
  // their full 0.25.
  const float midway = n->Joint->anchor().x;
  EXPECT_GT(midway, 0.02f);
  EXPECT_LT(midway, 0.25f);
  EXPECT_LT(a->Joint->connectedAnchor().x, -0.02f);
  EXPECT_GT(a->Joint->connectedAnchor().x, -0.25f);

  // Longer than the rest of the link time, so that the bodies can also come to rest before
  // distances are measured.
  engine().RunFor(1.5);
  EXPECT_TRUE(Near(n->Joint->anchor(), Vec3(0.25f, 0, 0)));
  EXPECT_TRUE(Near(a->Joint->connectedAnchor(), Vec3(-0.25f, 0, 0)));
  // The real joints hold the three together: B hangs a whole piece lower than before.
  EXPECT_TRUE(a->Joint->isConnected());
  EXPECT_TRUE(n->Joint->isConnected());
  EXPECT_NEAR(eng::Distance(AnchorWorld(a), ConnectedWorld(a)), 0.0f, 0.03f);
  EXPECT_NEAR(eng::Distance(AnchorWorld(n), ConnectedWorld(n)), 0.0f, 0.03f);
  EXPECT_NEAR(b->transform().position().y, bBefore - 0.5f, 0.06f);
}

TEST_F(LinkableTest, InsertingAnAttachedPieceOrAfterNoPieceThrowsAndChangesNothing) {
  MakeAB();
  auto* free = Piece("Free", 0.5f, Vec3(2, 0, 0));
  struct Case {
    const char* what;
    std::function<void()> call;
    const char* message;
  };
  const char* attached = "Trying to insert a Linkable Piece that is already attached. Detach it first.";
  const char* missing = "Trying to insert a Linkable Piece after a non-existant piece.";
  // Two rules are covered: a piece that already has a neighbour is refused, and so is a missing
  // place to insert. Inserting before A counts as the second, because A is first and has no
  // previous piece to insert after.
  Case cases[] = {
      {"attached after", [&] { b->InsertAfter(free, 0.5f); }, attached},
      {"attached before", [&] { b->InsertBefore(free, 0.5f); }, attached},
      {"after none", [&] { free->InsertAfter(nullptr, 0.5f); }, missing},
      {"before the first", [&] { free->InsertBefore(a, 0.5f); }, missing},
      {"before none", [&] { free->InsertBefore(nullptr, 0.5f); }, missing},
  };
  for (auto& c : cases) {
    // Only a logic_error is caught; a call that returns normally is recorded as a failure and the
    // remaining cases still run.
    try {
      c.call();
      ADD_FAILURE() << c.what << ": no error";
    } catch (const std::logic_error& e) {
      EXPECT_STREQ(e.what(), c.message) << c.what;
    }
    // Checked after each case, as the cases share one chain and a half-done insert would spoil
    // those that follow.
    EXPECT_EQ(a->Next(), b) << c.what;
    EXPECT_EQ(b->Previous(), a) << c.what;
    EXPECT_FALSE(free->Attached()) << c.what;
  }
}

TEST_F(LinkableTest, AttachNextNoneOnTheLastPieceOnlyClearsItsJoint) {
  MakeAB();
  auto* c = Piece("C", 0.5f, Vec3(0, 4, 0));
  c->InsertAfter(b, 0.0f);
  // The joint has to be really connected in the physics world first, or its release below would
  // prove nothing.
  engine().RunFrames(2);
  ASSERT_TRUE(b->Joint->isConnected());
  c->AttachNext(nullptr, 0.5f);  // the last piece: nothing to hold
  // Attaching to no piece lets go of C from B's side only, so the two pieces disagree about the
  // link afterwards.
  b->AttachNext(nullptr, 0.0f);
  EXPECT_EQ(b->Next(), nullptr);
  EXPECT_EQ(b->Joint->connectedBody(), nullptr);
  EXPECT_TRUE(Near(b->Joint->connectedAnchor(), Vec3(0.0f)));
  EXPECT_EQ(b->Previous(), a);
  // The former next piece keeps its previous link (only the joint was asked to let go).
  EXPECT_EQ(c->Previous(), b);
  engine().RunFrames(1);
  // A joint without a connected body holds nothing: it does not pin the piece to the world.
  EXPECT_FALSE(b->Joint->isConnected());
}

TEST_F(LinkableTest, DetachingTheFirstPieceLeavesTheSecondFirst) {
  MakeAB();
  auto* c = Piece("C", 0.5f, Vec3(0, 4, 0));
  c->InsertAfter(b, 0.0f);
  a->DetachWithoutDeleting(0.5f);
  EXPECT_FALSE(a->Attached());
  // With no piece before A there is nothing to relink, so B simply loses its previous link and
  // becomes the start of the chain.
  EXPECT_EQ(b->Previous(), nullptr);
  EXPECT_EQ(b->GetFirstPiece(), b);
  EXPECT_TRUE(a->GetPhysicsBody()->isKinematic());
  EXPECT_EQ(a->Joint->connectedBody(), nullptr);
}

TEST_F(LinkableTest, DetachingAMiddlePieceRelinksItsNeighboursOverTheLinkTime) {
  MakeAB();
  auto* c = Piece("C", 0.5f, Vec3(0, 4, 0));
  c->InsertAfter(b, 0.0f);
  engine().RunFor(1.0);
  // Measured before the detach, as the place where the new link from A to C must begin.
  const Vec3 rightEndOfA = a->transform().position() + a->transform().right() * a->RightLength();
  b->DetachWithoutDeleting(0.5f);

  EXPECT_FALSE(b->Attached());
  EXPECT_TRUE(b->GetPhysicsBody()->isKinematic());
  EXPECT_EQ(a->Next(), c);
  EXPECT_EQ(c->Previous(), a);
  EXPECT_EQ(a->Joint->connectedBody(), c->GetPhysicsBody());
  // Nothing jumps: the link starts where A's end is now, then closes over the link time.
  EXPECT_TRUE(Near(c->transform().TransformPoint(a->Joint->connectedAnchor()), rightEndOfA, 2e-3f));
  engine().RunFor(0.6);
  EXPECT_TRUE(Near(a->Joint->connectedAnchor(), Vec3(-0.25f, 0, 0)));
  // The anchor has reached its final value by now; the extra second is for the bodies to be drawn
  // together by the joint.
  engine().RunFor(1.0);
  EXPECT_NEAR(eng::Distance(AnchorWorld(a), ConnectedWorld(a)), 0.0f, 0.03f);
}

TEST_F(LinkableTest, WalksAnswerTheEndsTheListAndTheMiddle) {
  // A piece on its own is a valid chain of one: it forms the whole list and is its own middle.
  auto* one = Piece("One", 0.5f, Vec3(0.0f), true);
  auto list = one->GetFullList();
  ASSERT_TRUE(list);
  EXPECT_EQ(list->size(), 1u);
  EXPECT_EQ(one->GetMiddleOrLeftOfMiddlePiece(), one);

  std::vector<LinkablePiece*> chain{one};
  // The pieces may all sit at the origin, since the walks follow the links and no physics step is
  // run.
  for (int i = 1; i < 5; ++i) {
    chain.push_back(Piece("P" + std::to_string(i), 0.5f, Vec3(0.0f)));
    chain.back()->InsertAfter(chain[i - 1], 0.0f);
    // For n pieces the middle has index (n - 1) / 2, rounded down: four pieces give 1 and five
    // give 2, whichever piece is asked.
    if (i == 3) {
      EXPECT_EQ(chain[2]->GetMiddleOrLeftOfMiddlePiece(), chain[1]) << "four pieces: the second";
    }
  }
  EXPECT_EQ(chain[4]->GetMiddleOrLeftOfMiddlePiece(), chain[2]) << "five pieces: the third";
  EXPECT_EQ(chain[2]->GetFirstPiece(), chain[0]);
  EXPECT_EQ(chain[2]->GetLastPiece(), chain[4]);
  EXPECT_EQ(chain[0]->GetFullList()->size(), 5u);
}

TEST_F(LinkableTest, ALoopGivesNoEndsNoListAndNoMiddle) {
  MakeAB();
  // Links B back to A, so neither direction has an end. The walks must notice this and answer with
  // nothing instead of going round for good.
  b->AttachNext(a, 0.0f);
  EXPECT_EQ(a->GetFirstPiece(), nullptr);
  EXPECT_EQ(a->GetLastPiece(), nullptr);
  EXPECT_FALSE(a->GetFullList());
  EXPECT_EQ(b->GetMiddleOrLeftOfMiddlePiece(), nullptr);
}

TEST_F(LinkableTest, DeleteClosesTheGapAndDestroysThePieceAfterShrinkingIt) {
  MakeAB();
  auto* c = Piece("C", 0.5f, Vec3(0, 4, 0));
  c->InsertAfter(b, 0.0f);
  // This reference turns empty once the object is destroyed, which the plain pointer b cannot
  // show.
  eng::ObjectRef<LinkablePiece> gone = b;
  b->Delete(0.3f);
  EXPECT_TRUE(b->Deleting);
  // The neighbours are linked to each other at once, while the deleted piece lives on outside the
  // chain until it has shrunk.
  EXPECT_EQ(a->Next(), c);
  EXPECT_EQ(c->Previous(), a);
  // A deleting piece ignores later requests.
  b->DetachWithoutDeleting(0.1f);
  b->ShrinkToNothing(0.1f);
  b->Delete(0.1f);
  // Had one of the later requests with 0.1 seconds been accepted, the piece would be gone by now.
  engine().RunFor(0.3);
  ASSERT_TRUE(gone);
  EXPECT_LT(gone->transform().localScale().x, 1.0f);
  engine().RunFor(0.3);
  EXPECT_FALSE(gone);
}

TEST_F(LinkableTest, ShrinkingAMiddlePieceClosesTheGapWhenItsLinksAreGone) {
  MakeAB();
  auto* c = Piece("C", 0.5f, Vec3(0, 4, 0));
  c->InsertAfter(b, 0.0f);
  engine().RunFor(1.0);
  eng::ObjectRef<LinkablePiece> gone = b;
  b->ShrinkToNothing(0.5f);
  // Unlike Delete, this keeps the piece in the chain until it is gone, so its neighbours are drawn
  // together as its anchors move towards its centre.
  EXPECT_EQ(a->Next(), b) << "still linked while it shrinks";
  engine().RunFor(0.25);
  EXPECT_LT(b->Joint->anchor().x, 0.25f);
  EXPECT_GT(a->Joint->connectedAnchor().x, -0.25f);
  engine().RunFor(0.3);
  EXPECT_FALSE(gone);
  EXPECT_EQ(a->Next(), c);
  EXPECT_EQ(c->Previous(), a);
  // A's joint now holds C, so the connected anchor is C's full left end and no longer the shrunken
  // one of the piece that went.
  EXPECT_TRUE(Near(a->Joint->connectedAnchor(), Vec3(-0.25f, 0, 0)));
  engine().RunFor(1.0);
  EXPECT_NEAR(eng::Distance(AnchorWorld(a), ConnectedWorld(a)), 0.0f, 0.03f);
}

TEST_F(LinkableTest, ShrinkingTheFirstPieceLeavesTheNextOneFirst) {
  MakeAB();
  eng::ObjectRef<LinkablePiece> gone = a;
  a->ShrinkToNothing(0.2f);
  engine().RunFor(0.3);
  EXPECT_FALSE(gone);
  EXPECT_EQ(b->Previous(), nullptr);
  EXPECT_EQ(b->GetFirstPiece(), b);
}

TEST_F(LinkableTest, EachPieceHearsResultsAndResetsOnlyWhileItLives) {
  MakeAB();
  // The cast holds because Piece creates a StringPiece unless told otherwise.
  auto* s = static_cast<StringPiece*>(b);
  // The result passed is false, yet the pieces still enter their after-result state: the flag
  // follows the arrival of a result, not its outcome.
  race::GameEventManager::BroadcastResult(false);
  EXPECT_TRUE(a->afterSuccess());
  EXPECT_TRUE(s->afterSuccess());
  // After a result the string's twist is flattened every step.
  s->transform().SetLocalEulerAngles(Vec3(40, 10, -80));
  engine().RunFrames(3);
  // Brings the angle into the range around zero, because a tiny negative twist may be reported
  // near 360. For example, 359.8 becomes 539.8, then 179.8 after the remainder, and finally -0.2.
  EXPECT_NEAR(std::fmod(s->transform().localEulerAngles().x + 180.0f, 360.0f) - 180.0f, 0.0f, 0.5f);
  race::GameEventManager::Reset();
  EXPECT_FALSE(a->afterSuccess());

  const size_t listeners = race::GameEventManager::OnResult.ListenerCount();
  eng::Destroy(&b->gameObject());
  engine().RunFrames(1);
  // Sent after the piece is destroyed, so a subscription left behind would be called on a dead
  // object. The count must drop by exactly the one listener that B had.
  race::GameEventManager::BroadcastResult(true);
  EXPECT_EQ(race::GameEventManager::OnResult.ListenerCount(), listeners - 1);
}
