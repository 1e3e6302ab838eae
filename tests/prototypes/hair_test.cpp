// The hair scene on real joints and trigger volumes: building and growing the hair, shedding
// at the floor end onto the breadcrumb trail, resets, the pickups and the racer's walk.
#include "prototype_test.h"

#include "prototypes/hair/breadcrumb_trail.h"
#include "prototypes/hair/hair.h"
#include "prototypes/hair/hair_builder.h"
#include "prototypes/hair/hair_pickup.h"
#include "prototypes/hair/hair_segment.h"
#include "prototypes/necklace/necklace.h"
#include "prototypes/necklace/necklace_builder.h"
#include "race/actors/person_manager.h"
#include "race/flow/game_event_manager.h"

using eng::Vec3;
using proto::Hair;
using proto::HairSegment;

// Fixture holding the built hair scene and raw pointers into it. The pointers own nothing. They
// stay in use across a reset, which rebuilds the segments but keeps the hair and trail objects, so
// a test may hold on to these but must fetch segments again.
class HairTest : public PrototypeTest {
 protected:
  HairTest() {
    hair = proto::BuildHairPrototype();
    trail = hair->BreadcrumbTrail.get();
    distributor = eng::FindObjectOfType<proto::HairPickupDistributor>();
    body = hair->Owner->transform().Find("Body");
    // The hair needs time to be built and to come to rest on its joints before a test measures it.
    engine().RunFor(1.0);
  }
  // Walks the links from the skull clasp, so a segment that exists but is not linked in is not
  // counted. The floor clasp fails the cast, and a segment that is shrinking away is left out
  // through Deleting.
  int Segments() const {
    int n = 0;
    for (auto* p = hair->SkullClasp->Next(); p; p = p->Next()) n += dynamic_cast<HairSegment*>(p) && !p->Deleting;
    return n;
  }
  // Counts over the whole haptics log, so a test takes the count beforehand and compares the
  // difference.
  size_t LightImpacts() const {
    size_t n = 0;
    for (auto& h : HapticsPlayed()) n += h == "LightImpact";
    return n;
  }
  void Walk(eng::KeyCode key, double seconds) {
    eng::Input::QueueKey(key, true);
    engine().RunFor(seconds);
    eng::Input::QueueKey(key, false);
    // Lets the queued release reach the game before the caller measures or presses another key.
    engine().RunFrames(2);
  }

  Hair* hair = nullptr;
  proto::BreadcrumbTrail* trail = nullptr;
  proto::HairPickupDistributor* distributor = nullptr;
  eng::Transform* body = nullptr;
};

TEST_F(HairTest, TheHairStartsAsTwoSegmentsHangingFromTheSkull) {
  EXPECT_EQ(Segments(), 2);
  EXPECT_FLOAT_EQ(hair->GetLength(), 1.0f);
  // Three steps back from the floor clasp reach the skull clasp exactly when two segments lie
  // between them.
  EXPECT_EQ(hair->FloorClasp->Previous()->Previous()->Previous(), hair->SkullClasp.get());
  EXPECT_FALSE(hair->FloorClasp->GetPhysicsBody()->isKinematic());
  // It hangs on its joints, a unit below the skull.
  const Vec3 skull = hair->SkullClasp->transform().position();
  EXPECT_NEAR(hair->FloorClasp->transform().position().y, skull.y - 1.0f, 0.08f);
  EXPECT_EQ(trail->breadcrumbs().size(), 1u);
}

TEST_F(HairTest, GrowthShedsTheEndAndDropsABreadcrumbOnceTheHangingHairPassesFiveUnits) {
  const size_t impacts = LightImpacts();
  // Each growth adds 0.5 to the starting length of 1. The eighth gives exactly 5.0, which is not
  // yet past the limit; the ninth would give 5.5, so half a unit is shed and the length reads 5.0
  // again.
  for (int g = 1; g <= 11; ++g) {
    hair->Grow();
    const bool past = g >= 9;  // 1 + 9 x 0.5 is the first length above 5
    EXPECT_FLOAT_EQ(hair->GetLength(), past ? 5.0f : 1.0f + 0.5f * g) << g;
    // Each shedding adds one breadcrumb to the one from the start: growth 9 gives 2, growth 10
    // gives 3 and growth 11 gives 4.
    EXPECT_EQ(trail->breadcrumbs().size(), past ? static_cast<size_t>(g - 7) : 1u) << g;
    engine().RunFor(0.6);
  }
  EXPECT_EQ(LightImpacts(), impacts + 11) << "the human's hair plays a haptic on each growth";
  // Five units in half-unit segments make ten; those shed at the floor end no longer count.
  EXPECT_EQ(Segments(), 10);
  engine().RunFor(3.0);
  // Five units of hair from a head 1.7 high: the end lies on the floor.
  EXPECT_LT(hair->FloorClasp->transform().position().y, 0.3f);
}

TEST_F(HairTest, TheSegmentShowsItsNewLengthOverTimeWhileItsLengthChangesAtOnce) {
  auto* segment = dynamic_cast<HairSegment*>(hair->SkullClasp->Next());
  ASSERT_TRUE(segment);
  segment->SetLength(1.5f, 0.5f);
  EXPECT_FLOAT_EQ(segment->Length, 1.5f);
  engine().RunFor(0.25);
  // The segment grows from 0.5 to 1.5 in half a second, so halfway it shows 0.5 + 0.5 x 1.0 = 1.0.
  EXPECT_NEAR(segment->shownLength(), 1.0f, 0.1f) << "InOutSine is halfway at half time";
  engine().RunFor(0.3);
  EXPECT_FLOAT_EQ(segment->shownLength(), 1.5f);
  // The segment is centred on its own origin, so its end sits at half the length: 1.5 / 2 = 0.75.
  // The cylinder's y scale is half the length too.
  EXPECT_NEAR(segment->EndSphere->localPosition().x, 0.75f, 1e-4f);
  EXPECT_NEAR(segment->Cylinder->localScale().y, 0.75f, 1e-4f);
}

TEST_F(HairTest, AResetRebuildsTheHairRefusesGrowthMeanwhileAndLeavesOneBreadcrumb) {
  for (int i = 0; i < 4; ++i) trail->AddBreadcrumb();
  ASSERT_EQ(trail->breadcrumbs().size(), 5u);
  // The front of the list is the newest breadcrumb and the one that must survive. The reference is
  // kept to prove that the same object remains, not a fresh one in its place.
  eng::ObjectRef<proto::Breadcrumb> newest = trail->breadcrumbs().front();

  race::GameEventManager::Reset();
  EXPECT_TRUE(hair->resetting());
  // Taken after the reset, so that only a haptic from the refused growth could change it.
  const size_t impacts = LightImpacts();
  hair->Grow();
  EXPECT_EQ(LightImpacts(), impacts);
  engine().RunFor(0.3);
  // Searches the hair's children instead of walking the links, so a segment created but not yet
  // linked would be found as well.
  EXPECT_EQ(hair->GetComponentsInChildren<HairSegment>(true).size(), 0u) << "nothing grew";

  engine().RunFor(0.3);
  EXPECT_FALSE(hair->resetting());
  EXPECT_EQ(Segments(), 2);
  ASSERT_EQ(trail->breadcrumbs().size(), 1u);
  EXPECT_EQ(trail->breadcrumbs().front().get(), newest.get());
  EXPECT_EQ(trail->desiredPositions().size(), 1u);
  // The lists could be short while dropped breadcrumbs still hang under the trail; counting the
  // components shows that those objects are gone too.
  EXPECT_EQ(trail->GetComponentsInChildren<proto::Breadcrumb>(true).size(), 1u);
}

TEST_F(HairTest, TheRebuildKeyPressedTwiceBuildsOneHair) {
  eng::Input::TapKey(eng::KeyCode::R);
  engine().RunFrames(4);
  eng::Input::TapKey(eng::KeyCode::R);
  engine().RunFor(1.0);
  // A second hair left over from the first press would not show in a walk from the skull clasp, so
  // the children are counted as well as the links.
  EXPECT_EQ(hair->GetComponentsInChildren<HairSegment>(true).size(), 2u);
  EXPECT_EQ(Segments(), 2);
}

TEST_F(HairTest, TheGrowAndShedKeysWork) {
  eng::Input::TapKey(eng::KeyCode::Plus);
  engine().RunFrames(3);
  EXPECT_FLOAT_EQ(hair->GetLength(), 1.5f);
  eng::Input::TapKey(eng::KeyCode::Minus);
  engine().RunFrames(3);
  EXPECT_FLOAT_EQ(hair->GetLength(), 1.0f);
  // Shedding stops at the skull clasp; the bare clasps grow again.
  for (int i = 0; i < 3; ++i) hair->RemoveHairSegmentFromEnd(0.5f);
  engine().RunFor(1.0);
  // Two removals of 0.5 use up the length of 1.0, and the third finds no segment to take. The
  // clasps stay linked to each other, which gives the next growth a place to insert its segment.
  EXPECT_EQ(Segments(), 0);
  EXPECT_EQ(hair->SkullClasp->Next(), hair->FloorClasp.get());
  hair->Grow();
  engine().RunFor(1.0);
  EXPECT_EQ(Segments(), 1);
  EXPECT_FLOAT_EQ(hair->GetLength(), 0.5f);
}

TEST_F(HairTest, APickupIgnoresAnythingButAPlayerAndComesBackWithinTenUnits) {
  auto* pickup = distributor->pickups().front().get();
  ASSERT_TRUE(pickup);
  ASSERT_EQ(distributor->pickups().size(), 20u);
  EXPECT_NEAR(pickup->transform().localScale().x, 0.5f, 1e-3f);
  // A kinematic box that is no player runs through it.
  auto* box = eng::GameObject::Create("Box");
  box->transform().SetPosition(pickup->transform().position() + Vec3(0, 0, -3));
  box->AddComponent<eng::BoxCollider>();
  auto* rb = box->AddComponent<eng::Rigidbody>();
  rb->SetIsKinematic(true);
  // The box starts 3 units before the pickup and moves 30 x 0.2 = 6 units, so it passes right
  // through and ends 3 units beyond. Moving it one step per frame lets the trigger see it on the
  // way.
  for (int f = 0; f < 30; ++f) {
    rb->MovePosition(rb->position() + Vec3(0, 0, 0.2f));
    engine().RunFrames(1);
  }
  EXPECT_TRUE(pickup->collectable());
  EXPECT_NEAR(pickup->transform().localScale().x, 0.5f, 1e-3f);

  // The racer walks into it.
  const float length = hair->GetLength();
  const Vec3 was = pickup->transform().localPosition();
  // Puts the racer's body on the pickup directly, which keeps the test independent of walking
  // speed and of where the pickups were scattered.
  body->GetComponent<eng::Rigidbody>()->SetPosition(pickup->transform().position() + Vec3(0, -0.25f, 0));
  engine().RunFrames(3);
  EXPECT_FALSE(pickup->collectable());
  EXPECT_EQ(pickup->Collector(), hair->Owner.get());
  // Within this time the pickup has moved to its new place and can be collected again, though its
  // scale is checked only after another 0.6 seconds.
  engine().RunFor(0.3);
  const Vec3 now = pickup->transform().localPosition();
  EXPECT_NE(now, was);
  EXPECT_FLOAT_EQ(now.y, 0.25f);
  // The distance is measured on the ground plane only, since the height stays fixed at 0.25.
  EXPECT_LE(glm::length(eng::Vec2(now.x, now.z)), 10.0f);
  EXPECT_TRUE(pickup->collectable());
  EXPECT_FLOAT_EQ(hair->GetLength(), length + 0.5f) << "the racer's pickup grew its hair";
  engine().RunFor(0.6);
  EXPECT_NEAR(pickup->transform().localScale().x, 0.5f, 1e-3f);
}

TEST_F(HairTest, TheTrailGlidesBehindTheRacerOrDropsABreadcrumbPerStep) {
  for (int i = 0; i < 3; ++i) trail->AddBreadcrumb();
  const size_t crumbs = trail->breadcrumbs().size();
  Walk(eng::KeyCode::D, 1.0);  // four units along +x
  EXPECT_NEAR(body->position().x, 4.0f, 0.1f);
  // In this mode the existing breadcrumbs are moved along the path, so walking adds none.
  EXPECT_EQ(trail->breadcrumbs().size(), crumbs);
  EXPECT_EQ(trail->desiredPositions().size(), crumbs);
  // The shown breadcrumbs lie on the path behind the racer, each a step further back.
  for (size_t i = 1; i < crumbs; ++i) {
    EXPECT_LT(trail->breadcrumbs()[i]->transform().position().x, body->position().x) << i;
    EXPECT_LT(trail->breadcrumbs()[i]->transform().position().x, trail->breadcrumbs()[i - 1]->transform().position().x + 1e-3f) << i;
  }

  eng::Input::TapKey(eng::KeyCode::T);  // tracking mode
  engine().RunFrames(3);
  EXPECT_FALSE(trail->MoveDontTrack);
  Walk(eng::KeyCode::W, 0.5);  // two units
  // Two units of walking give about four new breadcrumbs, one per half unit. The tolerance of one
  // allows for where the first step begins.
  EXPECT_NEAR(static_cast<float>(trail->breadcrumbs().size() - crumbs), 4.0f, 1.0f);
}

TEST_F(HairTest, TheHairsRebuildDoesNotCancelTheNecklacesInTheSameScene) {
  proto::Necklace* necklace = proto::BuildNecklacePrototype();
  engine().RunFor(2.0);
  // Both rebuilds start with no frame between them, so they run side by side. Each must finish
  // with its own full length.
  necklace->ToWork();
  hair->ToWork();
  engine().RunFor(1.0);
  EXPECT_FLOAT_EQ(necklace->GetLength(), 5.5f);
  EXPECT_EQ(Segments(), 2);
}

TEST_F(HairTest, LongHairStaysInOnePieceWhileTheRacerRuns) {
  // Fourteen growths would give 1 + 14 x 0.5 = 8 units, but shedding holds the hair at five, so it
  // is at its longest when the run starts.
  for (int i = 0; i < 14; ++i) {
    hair->Grow();
    engine().RunFor(0.6);
  }
  // The key stays down to the end of the test, so the joints are measured under the pull of a
  // running racer and not after a stop.
  eng::Input::QueueKey(eng::KeyCode::D, true);
  engine().RunFor(3.0);
  EXPECT_GT(body->position().x, 10.0f);
  int links = 0;
  // Stops at the floor clasp, which has no next piece for ConnectedWorld to read. Ten segments
  // between two clasps make eleven links.
  for (proto::LinkablePiece* p = hair->SkullClasp.get(); p && p->Next(); p = p->Next(), ++links)
    EXPECT_LT(eng::Distance(AnchorWorld(p), ConnectedWorld(p)), 0.03f) << p->gameObject().name() << " " << links;
  EXPECT_EQ(links, 11);
  // The end lies on the ground behind the racer.
  EXPECT_LT(hair->FloorClasp->transform().position().x, body->position().x - 2.0f);
  EXPECT_LT(hair->FloorClasp->transform().position().y, 0.3f);
}
