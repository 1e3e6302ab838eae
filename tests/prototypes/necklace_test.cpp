// The necklace scene on real joints and trigger volumes: building the string, beads snapping on
// and off, balancing, the length corrections, the round keys and dragging with the mouse.
#include "prototype_test.h"

#include "engine/render/camera.h"
#include "prototypes/necklace/bead.h"
#include "prototypes/necklace/bead_bowl.h"
#include "prototypes/necklace/bead_dragger.h"
#include "prototypes/necklace/necklace.h"
#include "prototypes/necklace/necklace_builder.h"
#include "race/flow/game_event_manager.h"

#include <stdexcept>

using eng::Vec3;
using proto::Bead;
using proto::LinkablePiece;
using proto::Necklace;
using proto::StringPiece;

// Fixture with a camera, the built necklace and the bowl of loose beads. Chain index 0 is the left
// clasp, so on a fresh string index i holds StringPiece i - 1.
class NecklaceTest : public PrototypeTest {
 protected:
  NecklaceTest() {
    auto* camObj = eng::GameObject::Create("Main Camera");
    // Dragging with the mouse depends on a camera that looks at the string, and the tests use the
    // same camera to turn world positions into pointer positions.
    camObj->SetTag("MainCamera");
    camObj->transform().SetPosition(Vec3(0, 3, -12));
    camObj->transform().LookAt(Vec3(0, 1.9f, 0));
    camera = camObj->AddComponent<eng::Camera>();
    necklace = proto::BuildNecklacePrototype();
    bowl = eng::FindObjectOfType<proto::BeadBowl>();
    // The scene rebuilds the string as it starts; give it time to hang and the bowl to fill.
    engine().RunFor(2.5);
  }
  // Lists the pieces as they are linked now. Beads and balancing change the order, so tests call
  // this again after each change. A looped string has no list and gives an empty vector.
  std::vector<LinkablePiece*> Chain() const { return necklace->LeftClasp->GetFullList().value_or(std::vector<LinkablePiece*>{}); }
  int StringCount() const {
    int n = 0;
    for (auto* p : Chain()) n += dynamic_cast<StringPiece*>(p) != nullptr;
    return n;
  }
  std::vector<std::string> Names() const {
    std::vector<std::string> out;
    for (auto* p : Chain()) out.push_back(p->gameObject().name());
    return out;
  }
  // Carries a picked-up bead kinematically to `to` over a few frames, as a finger would.
  void Carry(Bead* bead, const Vec3& to, int frames = 10) {
    const Vec3 from = bead->transform().position();
    for (int f = 1; f <= frames; ++f) {
      // Once the bead has snapped on, it belongs to the joints, and moving it further would drag
      // the string along.
      if (bead->Attached()) return;
      // The step is a fraction of the whole path from the starting point, so the last frame lands
      // exactly on the target. The cast avoids an integer division, which would give 0 until the
      // last frame.
      bead->GetPhysicsBody()->MovePosition(eng::Lerp(from, to, static_cast<float>(f) / frames));
      engine().RunFrames(1);
    }
  }
  size_t Haptics(const std::string& type) const {
    size_t n = 0;
    for (auto& h : HapticsPlayed()) n += h == type;
    return n;
  }

  eng::Camera* camera = nullptr;
  Necklace* necklace = nullptr;
  proto::BeadBowl* bowl = nullptr;
};

TEST_F(NecklaceTest, TheStringIsElevenHalfUnitPiecesBetweenTheClaspsNamedZeroToTen) {
  std::vector<std::string> expected{"LeftClasp"};
  for (int i = 0; i <= 10; ++i) expected.push_back("StringPiece" + std::to_string(i));
  expected.push_back("RightClasp");
  EXPECT_EQ(Names(), expected);
  // Eleven pieces of half a unit make 5.5; the clasps add nothing to the length.
  EXPECT_FLOAT_EQ(necklace->DesiredLength, 5.5f);
  EXPECT_FLOAT_EQ(necklace->GetLength(), 5.5f);
  // The clasps reached their working places and the string hangs between them on its joints.
  EXPECT_TRUE(Near(necklace->LeftClasp->transform().localPosition(), Vec3(-2.5f, 3, 0)));
  EXPECT_TRUE(Near(necklace->RightClasp->transform().localPosition(), Vec3(2.5f, 3, 0)));
  for (auto* p : Chain()) {
    if (!p->Next()) continue;
    EXPECT_NEAR(eng::Distance(AnchorWorld(p), ConnectedWorld(p)), 0.0f, 0.03f) << p->gameObject().name();
  }
  // Index 6 is the middle of the thirteen entries. The clasps are set at height 3, so lying below
  // 2.5 shows that the string hangs under its own weight.
  EXPECT_LT(Chain()[6]->transform().position().y, 2.5f) << "the middle sags";
}

TEST_F(NecklaceTest, AStringWithoutBeadsIsLeftAsItIsByBalancing) {
  const auto before = Names();
  necklace->BalanceStringPieces(true);
  // With no beads there is nothing to bring together, so balancing ends within the call itself.
  EXPECT_FALSE(necklace->balancing());
  engine().RunFor(1.0);
  EXPECT_EQ(Names(), before);
}

TEST_F(NecklaceTest, ABeadCarriedOntoTheStringSnapsOnAndTheStringKeepsItsLength) {
  Bead* bead = bowl->BeadIn(0);
  ASSERT_TRUE(bead);
  // Taken before the pick-up, because that plays a haptic of the same type as the snap.
  const size_t medium = Haptics("MediumImpact");
  bead->PickUp();
  LinkablePiece* target = Chain()[4];
  Carry(bead, target->transform().position(), 20);
  ASSERT_TRUE(bead->Attached());
  EXPECT_TRUE(dynamic_cast<StringPiece*>(bead->Previous()));
  EXPECT_EQ(Haptics("MediumImpact"), medium + 2) << "one for the pick-up, one for the snap";
  // While carried the bead is kinematic; on the string it must be moved by physics again, so that
  // it hangs from its joints.
  EXPECT_FALSE(bead->GetPhysicsBody()->isKinematic());
  EXPECT_FLOAT_EQ(bead->GetPhysicsBody()->mass(), 10.0f);
  // The bead is half a unit long: the string gives one piece back near it.
  engine().RunFor(0.6);
  // Ten string pieces and the bead still make 10 x 0.5 + 0.5 = 5.5.
  EXPECT_FLOAT_EQ(necklace->GetLength(), 5.5f);
  EXPECT_EQ(StringCount(), 10);

  bead->Drop(Vec3(0.0f), true);  // let go on the string: the string rebalances
  EXPECT_TRUE(necklace->balancing());
  engine().RunFor(2.0);
  EXPECT_TRUE(bead->Attached());
  EXPECT_FLOAT_EQ(necklace->GetLength(), 5.5f);
  EXPECT_EQ(StringCount(), 10);
  EXPECT_NEAR(eng::Distance(AnchorWorld(bead->Previous()), ConnectedWorld(bead->Previous())), 0.0f, 0.05f);
}

TEST_F(NecklaceTest, ABeadTakenOffCannotSnapBackOnWithinAQuarterSecond) {
  Bead* bead = bowl->BeadIn(1);
  bead->PickUp();
  Carry(bead, Chain()[5]->transform().position(), 20);
  ASSERT_TRUE(bead->Attached());
  engine().RunFor(1.0);

  bead->PickUp();  // off the string again, still touching it
  EXPECT_FALSE(bead->Attached());
  EXPECT_TRUE(bead->coolingDown());
  // The piece given up when the bead snapped on is replaced during the pick-up itself, so no time
  // has to pass before this check.
  EXPECT_FLOAT_EQ(necklace->GetLength(), 5.5f) << "the string gets its pieces back";
  const Vec3 onString = bead->transform().position();
  // Moving 1.5 units away and back makes the bead touch the string anew. The six frames take 6 x
  // 0.02 = 0.12 seconds, well inside the quarter second.
  Carry(bead, onString + Vec3(0, 0, -1.5f), 3);
  Carry(bead, onString, 3);
  EXPECT_FALSE(bead->Attached()) << "still cooling down";

  Carry(bead, onString + Vec3(0, 0, -1.5f), 3);
  // Waits away from the string, so that the next contact happens only after the cooldown has
  // ended.
  engine().RunFor(0.3);
  EXPECT_FALSE(bead->coolingDown());
  EXPECT_FALSE(bead->Attached());
  Carry(bead, Chain()[5]->transform().position(), 10);
  EXPECT_TRUE(bead->Attached());
}

TEST_F(NecklaceTest, BalancingClosesTheBeadsUpAndKeepsTheLength) {
  auto chain = Chain();
  // The positions refer to the list taken before either bead went in, so the first bead does not
  // shift the second. Entries 4 to 8 end up between them: five string pieces that balancing has to
  // move.
  for (int at : {3, 8}) {
    Bead* bead = eng::Instantiate(*necklace->BeadTemplate, &necklace->transform());
    bead->gameObject().SetActive(true);
    bead->InsertAfter(chain[at], 0.2f);
  }
  // Measured with both beads in place, since balancing has to keep the length it finds.
  const float length = necklace->GetLength();
  const int strings = StringCount();
  necklace->BalanceStringPieces(false);
  engine().RunFor(1.0);
  auto after = Chain();
  // These starting values make the check below fail if no bead is found; a single bead fails it
  // too, as both indexes are then equal.
  size_t first = after.size(), last = 0;
  for (size_t i = 0; i < after.size(); ++i)
    if (dynamic_cast<Bead*>(after[i])) {
      first = std::min(first, i);
      last = i;
    }
  ASSERT_LT(first, last);
  EXPECT_EQ(last - first, 1u) << "nothing between the beads";
  EXPECT_FLOAT_EQ(necklace->GetLength(), length);
  // The pieces from between the beads are moved elsewhere on the string, not removed.
  EXPECT_EQ(StringCount(), strings);
}

TEST_F(NecklaceTest, RemoveRightNeedsMoreThanOneBead) {
  for (int beads : {0, 1}) {
    // Rebuilds the string before each round, so the bead count starts from zero.
    necklace->ToWork();
    engine().RunFor(1.0);
    for (int i = 0; i < beads; ++i) necklace->AddRight();
    engine().RunFor(1.0);
    const auto before = Names();
    necklace->RemoveRight();
    engine().RunFor(1.0);
    EXPECT_EQ(Names(), before) << beads;
    EXPECT_EQ(necklace->beadCount(), beads);
  }
  // The last round left one bead on the string, so this makes two and the removal is now allowed.
  necklace->AddRight();
  engine().RunFor(1.0);
  const size_t count = Chain().size();
  necklace->RemoveRight();
  engine().RunFor(1.0);
  EXPECT_EQ(necklace->beadCount(), 1);
  EXPECT_EQ(Chain().size(), count - 1);
}

TEST_F(NecklaceTest, OnlyALooseBeadExplodes) {
  Bead* bead = bowl->BeadIn(2);
  bead->PickUp();
  Carry(bead, Chain()[6]->transform().position(), 20);
  ASSERT_TRUE(bead->Attached());
  try {
    bead->Explode(0.2f);
    ADD_FAILURE() << "an attached bead exploded";
  } catch (const std::logic_error& e) {
    EXPECT_STREQ(e.what(), "Can't explode attached bead. Detach first.");
  }
  // The refusal must come before any change, or the bead would be marked for deletion while still
  // linked.
  EXPECT_FALSE(bead->Deleting);

  eng::ObjectRef<Bead> loose = bowl->BeadIn(3);
  loose->Explode(0.2f);
  EXPECT_TRUE(loose->Deleting);
  engine().RunFor(0.3);
  EXPECT_FALSE(loose);
}

TEST_F(NecklaceTest, ALoopedStringHasNoLengthAndBalancingGivesUp) {
  auto chain = Chain();
  // Links a later piece back to an earlier one, so a walk from the left clasp goes round without
  // reaching the right clasp. The length is then reported as -1.
  chain[5]->AttachNext(chain[2], 0.0f);
  EXPECT_FLOAT_EQ(necklace->GetLength(), -1.0f);
  necklace->BalanceStringPieces(true);
  EXPECT_FALSE(necklace->balancing());
}

TEST_F(NecklaceTest, CleanUpAndTheBeadCorrectionsBringTheLengthBack) {
  necklace->AddStringPiece(0.5f, 0, 0.5f);
  necklace->AddStringPiece(0.5f, -1, 0.5f);
  // Two extra pieces of half a unit give 5.5 + 1.0 = 6.5.
  EXPECT_FLOAT_EQ(necklace->GetLength(), 6.5f);
  necklace->CleanUpAfterChange();
  engine().RunFor(1.0);
  EXPECT_FLOAT_EQ(necklace->GetLength(), 5.5f);

  LinkablePiece* piece = Chain()[4];
  // Takes half a unit out of the string without replacing it, which leaves the gap that the
  // correction below has to fill.
  piece->DetachWithoutDeleting(0.0f);
  EXPECT_FLOAT_EQ(necklace->GetLength(), 5.0f);
  // Entry 3 is the piece just before the one taken out, so the correction is told where the gap
  // was.
  necklace->AfterBeadDetach(Chain()[3]);
  EXPECT_FLOAT_EQ(necklace->GetLength(), 5.5f);

  necklace->AdjustClaspPosition();
  EXPECT_TRUE(necklace->adjustingClasps());
  engine().RunFor(2.6);
  EXPECT_FALSE(necklace->adjustingClasps());
  // A length of 5.5 lifts the clasps a little and moves them apart.
  EXPECT_TRUE(Near(necklace->RightClasp->transform().position(), Vec3(2.55f, 3.2f, 0), 1e-2f));
}

TEST_F(NecklaceTest, TheResultKeyWalksTheStringUpToTheNeckAndTheResetKeyRebuildsIt) {
  // Kept for comparison, as a result in the race itself may move the level on.
  const int level = race::SessionInfo::Instance().LevelNumber;
  eng::Input::TapKey(eng::KeyCode::Return);
  engine().RunFrames(3);
  EXPECT_TRUE(necklace->Body->activeSelf());
  EXPECT_TRUE(Chain()[3]->afterSuccess());
  EXPECT_EQ(race::SessionInfo::Instance().LevelNumber, level) << "a prototype round is no race level";
  EXPECT_TRUE(AnalyticsCalls().empty());
  // Long enough for the clasps to travel all the way to their places at the neck.
  engine().RunFor(6.0);
  EXPECT_TRUE(Near(necklace->LeftClasp->transform().position(), necklace->_leftClaspEnd, 1e-2f));
  // The string gains pieces on its way to the neck, so it ends up longer than the eleven it had
  // for work.
  EXPECT_GT(StringCount(), 11);

  eng::Input::TapKey(eng::KeyCode::Backspace);
  engine().RunFor(2.0);
  EXPECT_FALSE(necklace->Body->activeSelf());
  EXPECT_EQ(StringCount(), 11);
  // The chain is read again here, because the reset has put a fresh string between the clasps.
  EXPECT_FALSE(Chain()[3]->afterSuccess());
}

TEST_F(NecklaceTest, ABeadDraggedWithTheMouseOntoTheStringSnapsOnAndTheStringRebalances) {
  Bead* bead = bowl->BeadIn(4);
  auto screen = [&](const Vec3& world) {
    Vec3 s = camera->WorldToScreenPoint(world);
    return eng::Vec2(s.x, s.y);
  };
  // The pointer must rest on the bead one frame before the button goes down, so that the press
  // picks up this bead.
  eng::Input::QueueMouseMove(screen(bead->transform().position()));
  engine().RunFrames(1);
  eng::Input::QueueMouseButton(0, true);
  engine().RunFrames(2);
  auto* dragger = eng::FindObjectOfType<proto::BeadDragger>();
  ASSERT_EQ(dragger->held(), bead);
  const Vec3 target = Chain()[3]->transform().position();
  const Vec3 start = bead->transform().position();
  // Moves the pointer a thirtieth of the way per frame and stops at the snap, so the button is
  // released while the bead is on the string.
  for (int f = 1; f <= 30 && !bead->Attached(); ++f) {
    eng::Input::QueueMouseMove(screen(eng::Lerp(start, target, f / 30.0f)));
    engine().RunFrames(1);
  }
  ASSERT_TRUE(bead->Attached());
  // Releasing the button is what starts the balancing here; the test does not call it itself.
  eng::Input::QueueMouseButton(0, false);
  engine().RunFrames(2);
  EXPECT_EQ(dragger->held(), nullptr);
  EXPECT_TRUE(necklace->balancing());
  engine().RunFor(2.0);
  EXPECT_TRUE(bead->Attached());
  EXPECT_FLOAT_EQ(necklace->GetLength(), 5.5f);
}
