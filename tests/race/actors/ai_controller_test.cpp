/*
 * Puts one or two computer-driven racers into a hand-built zone and checks what they decide to do.
 * The tests lay gates into the zone first and then raise the zone event for the racer, because
 * that event is what gives it its gate and draws its banking strategy. After that a test sets a
 * wallet, places pickups or moves a transform, and lets either SetTarget or the running engine
 * make the choice. The outcome is read back as a target type, a target transform or a bearing. The
 * pure price rounding is tested without a scene.
 */
#include "engine/physics/physics.h"
#include "race/flow/zone.h"
#include "race/flow/zone_trigger.h"
#include "race/money/money_pickup.h"
#include "race/money/tolls.h"
#include "race/money/zone_toll.h"
#include "race/physics_layers.h"

#include "../race_scene_fixture.h"

#include <cmath>
#include <random>
#include <vector>

using race::AiController;
using race::PersonManager;
using Target = race::AiController::TargetType;
using State = race::StickmanController::State;

class AiTest : public RaceSceneTest {
 protected:
  // Zone and Tolls sit on one object, and the zone has no ZoneTrigger here. The test about the
  // entrance adds one itself, so in the other tests no entrance limits the search.
  AiTest() {
    auto* go = eng::GameObject::Create("Zone");
    zone = go->AddComponent<race::Zone>();
    zone->Tolls = go->AddComponent<race::Tolls>();
  }
  /// A gate of `filterId` at `position` with its pay spot 2 in front and far side 3 behind.
  race::ZoneToll* AddGate(int filterId, int cost, eng::Vec3 position) {
    auto* go = eng::GameObject::Create("Gate");
    go->transform().SetPosition(position);
    auto* gate = go->AddComponent<race::ZoneToll>();
    auto* ai = eng::GameObject::Create("AiTarget", &go->transform());
    // Both markers are children of the gate but are placed in world space. A gate at z = 30
    // therefore gets its pay spot at z = 28 and its far side at z = 33.
    ai->transform().SetPosition(position + eng::Vec3(0, 0, -2));
    auto* far = eng::GameObject::Create("OtherSide", &go->transform());
    far->transform().SetPosition(position + eng::Vec3(0, 0, 3));
    gate->AiTarget = ai;
    gate->OtherSide = far;
    // The filter id doubles as the material index, so a gate needs an id for which the fixture has
    // a material.
    gate->Init(filterId, materials->GetAtIndex(filterId), cost, 0);
    // Without this entry the gate would exist in the scene but not among the zone's tolls, so a
    // zone entry could not hand it to its racer. That is why AddGate has to run before Opponent.
    zone->Tolls->TollList.push_back(gate);
    return gate;
  }
  /// An opponent that has entered the zone (its gate known, its banking strategy drawn).
  AiController* Opponent(PersonManager*& pm, int filterId, eng::Vec3 at = eng::Vec3(0)) {
    // The racer comes back through the reference parameter, because tests need its wallet as well
    // as the controller that is returned.
    pm = MakeRacer(false, at, filterId);
    engine().RunFrames(1);  // Start: the zone listener
    race::Zone::OnZoneTrigger.Raise(zone, pm);
    return dynamic_cast<AiController*>(pm->StickmanController.get());
  }
  race::MoneyPickup* Pickup(int filterId, eng::Vec3 at) {
    auto* go = eng::GameObject::Create("Pickup");
    go->SetLayer(race::Layers::Triggers);  // where the course puts its pickups' triggers
    go->transform().SetPosition(at);
    auto* p = go->AddComponent<race::MoneyPickup>();
    auto* s = go->AddComponent<eng::SphereCollider>();
    s->SetIsTrigger(true);
    // The collider is handed over explicitly, as nothing else here links it to the pickup. An id
    // of -1 makes the pickup neutral, which means open to every colour.
    p->SphereTrigger = s;
    p->SetFilterId(filterId);
    return p;
  }
  race::Zone* zone;
};

// The draw picks the share: below 0.2 a quarter, below 0.66 half, below 0.9 the whole price, and
// from there a tenth more. For 37 these are 9.25, 18.5, 37 and 40.7, which become 9, 18, 37 and
// 41.
TEST(AiBanking, APriceOf37GivesAQuarterHalfAllOrATenthMoreRoundedHalfToEven) {
  struct Case {
    int price;
    float draw;
    int expected;
  };
  // The smaller prices pin down the ties. A quarter of 10 is 2.5 and gives 2, a quarter of 14 is
  // 3.5 and gives 4, and halves of 5 and 7 behave the same way. A free gate stays at 0 even with
  // the highest share.
  const Case cases[] = {{37, 0.0f, 9},   {37, 0.19f, 9},  {37, 0.2f, 18},  {37, 0.65f, 18}, {37, 0.66f, 37},
                        {37, 0.89f, 37}, {37, 0.9f, 41},  {37, 0.999f, 41}, {10, 0.1f, 2},  {14, 0.1f, 4},
                        {5, 0.5f, 2},    {7, 0.5f, 4},    {0, 0.95f, 0}};
  for (const Case& c : cases)
    EXPECT_EQ(AiController::BankingStrategyFor(c.price, c.draw), c.expected) << c.price << " at " << c.draw;
}

TEST_F(AiTest, EnteringAZoneTakesTheOwnGateAndDrawsOneOfTheFourStrategies) {
  // The other colour's gate goes in first, so a lookup that simply took the first entry of the
  // list would fail.
  AddGate(2, 37, eng::Vec3(6, 0, 30));
  race::ZoneToll* mine = AddGate(1, 37, eng::Vec3(0, 0, 30));
  PersonManager* pm;
  AiController* ai = Opponent(pm, 1);
  EXPECT_EQ(ai->toll(), mine);
  std::set<int> seen;
  // Each raise draws again. The rarest strategy covers a tenth of the draw range, so with even
  // draws 200 tries miss it with a chance of about 0.9 to the power 200, which is less than one in
  // a billion.
  for (int i = 0; i < 200; ++i) {
    race::Zone::OnZoneTrigger.Raise(zone, pm);
    seen.insert(ai->bankingStrategy());
  }
  EXPECT_EQ(seen, (std::set<int>{9, 18, 37, 41}));
}

TEST_F(AiTest, AWalletHoldingExactlyThePriceGoesToPayWhateverTheStrategy) {
  race::ZoneToll* gate = AddGate(1, 37, eng::Vec3(0, 0, 30));
  PersonManager* pm;
  AiController* ai = Opponent(pm, 1);
  // Enters the zone again until the highest strategy comes up. Only 41 lies above the price, so
  // only there can a wallet cover the gate and still be short of the banking goal.
  for (int i = 0; i < 200 && ai->bankingStrategy() != 41; ++i) race::Zone::OnZoneTrigger.Raise(zone, pm);
  ASSERT_EQ(ai->bankingStrategy(), 41);
  // 36 is one short of the price and must not lead to the gate. 37 pays it exactly, although the
  // strategy would hold out for 41.
  pm->PlayerWallet->SetBalance(36);
  ai->SetTarget();
  EXPECT_NE(ai->currentTargetType(), Target::Toll);
  pm->PlayerWallet->SetBalance(37);
  ai->SetTarget();
  EXPECT_EQ(ai->currentTargetType(), Target::Toll);
  EXPECT_EQ(ai->target(), &gate->AiTarget->transform());
}

TEST_F(AiTest, OnlyOwnAndNeutralPickupsInsideTheRadiusAreChosenNearestFirst) {
  // The price is far beyond this racer's wallet, so the gate never competes with the pickups. At z
  // = 60 it also leaves all of them on the racer's side.
  AddGate(1, 500, eng::Vec3(0, 0, 60));
  PersonManager* pm;
  AiController* ai = Opponent(pm, 1);
  Pickup(2, eng::Vec3(0, 0, 2));   // another colour, nearest
  Pickup(1, eng::Vec3(0, 0, 25));  // own, outside the radius of 20
  // The neutral pickup is 6 away and the own one 9, so being neutral must not count against it.
  // Distance alone decides among the permitted ones.
  auto* neutral = Pickup(-1, eng::Vec3(6, 0, 0));
  auto* own = Pickup(1, eng::Vec3(0, 0, 9));
  EXPECT_EQ(ai->NearestPickup(), neutral);
  ai->SetTarget();
  EXPECT_EQ(ai->currentTargetType(), Target::Money);
  EXPECT_EQ(ai->target(), &neutral->transform());
  eng::Destroy(&neutral->gameObject());
  // The frame lets the destruction take effect before the next search.
  engine().RunFrames(1);
  EXPECT_EQ(ai->NearestPickup(), own);
  eng::Destroy(&own->gameObject());
  engine().RunFrames(1);
  EXPECT_EQ(ai->NearestPickup(), nullptr) << "the other colour's pickup is never taken";
  ai->SetTarget();
  EXPECT_EQ(ai->currentTargetType(), Target::None);
}

// The search measures sphere against sphere instead of asking the physics world: it must pick
// what the world's sphere query of the pickup layers would have listed, down to the edge of the
// radius, scaled and half-grown pickups, switched-off colliders and ties.
TEST_F(AiTest, TheSearchFindsWhatASphereQueryOfThePickupLayersFinds) {
  AddGate(1, 500, eng::Vec3(0, 0, 60));
  PersonManager* pm;
  AiController* ai = Opponent(pm, 1);
  const eng::Vec3 here = ai->transform().position();
  // The reference answer: ask the physics world for everything the search sphere touches, then
  // apply the same filter and keep the nearest pickup.
  auto byQuery = [&]() -> race::MoneyPickup* {
    race::MoneyPickup* best = nullptr;
    float bestD = 0;
    constexpr int kLayers = (1 << race::Layers::Triggers) | (1 << race::Layers::Pickups);
    for (eng::Collider* c : eng::Physics::OverlapSphere(here, ai->_searchRadius, kLayers)) {
      // The solid sphere sits on a child object, so the pickup has to be looked up through the
      // parents. A pickup listed through both of its colliders is merely compared twice, with the
      // same distance.
      auto* p = c->GetComponentInParent<race::MoneyPickup>();
      if (!p || (p->FilterId() != 1 && p->FilterId() != -1)) continue;
      const eng::Vec3 at = p->transform().position();
      if (at.y - here.y > AiController::kReachAbove) continue;
      const float d = eng::SqrMagnitude(at - here);
      // The distance runs to the pickup's centre, not to its surface. The strict comparison keeps
      // the first one listed when two are equally far, so the search has to settle ties the same
      // way.
      if (!best || d < bestD) best = p, bestD = d;
    }
    return best;
  };
  // A fixed seed gives the same 40 layouts on each run, so a failing round can be repeated.
  std::mt19937 rng(5);
  std::uniform_real_distribution<float> unit(0.0f, 1.0f);
  for (int round = 0; round < 40; ++round) {
    std::vector<race::MoneyPickup*> made;
    for (int i = 0; i < 12; ++i) {
      // Around the edge of the radius (20 plus the trigger's own 0.5), some at the same spot.
      const float dist = i % 5 == 4 ? 20.5f : 18.0f + 4.0f * unit(rng);
      const float a = 6.2831853f * unit(rng);
      // Pickups 5 and 11 copy the position of the one made just before them, which produces exact
      // ties.
      const eng::Vec3 at = i % 6 == 5 && !made.empty() ? made.back()->transform().position()
                                                      : here + eng::Vec3(std::cos(a) * dist, 0.0f, std::sin(a) * dist);
      race::MoneyPickup* p = Pickup(i % 4 == 3 ? -1 : 1, at);
      p->SphereTrigger->SetRadius(0.5f + unit(rng));
      // About three in ten get a scale of zero, and the rest something between 0.25 and 1.25. The
      // scale also shrinks or widens the reach of the colliders, which the search has to take into
      // account.
      p->transform().SetLocalScale(eng::Vec3(unit(rng) < 0.3f ? 0.0f : 0.25f + unit(rng)));
      auto* solid = eng::GameObject::Create("Solid", &p->transform());
      solid->SetLayer(race::Layers::Pickups);
      p->SolidSphere = solid->AddComponent<eng::SphereCollider>();
      // At 2.0 the solid sphere is larger than the trigger, whose radius stays below 1.5. A pickup
      // can thus be in range through its solid sphere alone.
      p->SolidSphere->SetRadius(2.0f);
      // Pickups 2 and 9 lose their trigger but keep the solid sphere, and pickup 4 is deactivated
      // as a whole.
      if (i % 7 == 2) p->SphereTrigger->SetEnabled(false);
      if (i % 9 == 4) p->Activate(false);
      made.push_back(p);
    }
    // In rounds 4, 9, 14 and so on the world ignores triggers, so only solid spheres may bring a
    // pickup into the list. The search has to follow this global setting too.
    eng::Physics::SetQueriesHitTriggers(round % 5 != 4);
    const race::MoneyPickup* expected = byQuery();
    EXPECT_EQ(ai->NearestPickup(), expected) << "round " << round;
    // Removal is immediate because no frame runs between rounds, and leftovers would join the next
    // layout.
    for (race::MoneyPickup* p : made) eng::DestroyImmediate(&p->gameObject());
  }
  // The last round, number 39, leaves the setting off. It is global, so it is switched back on
  // here.
  eng::Physics::SetQueriesHitTriggers(true);
}

TEST_F(AiTest, OnlyMoneyOnItsOwnSideOfItsClosedGateIsWithinReach) {
  // The gate at z = 10 divides two pickups that both lie within the radius of 20 from either place
  // the racer stands. Only the side of the gate can rule one out.
  AddGate(1, 500, eng::Vec3(0, 0, 10));
  PersonManager* pm;
  AiController* ai = Opponent(pm, 1, eng::Vec3(0, 0, 5));
  auto* near = Pickup(1, eng::Vec3(0, 0, 1));
  auto* far = Pickup(1, eng::Vec3(0, 0, 14));
  EXPECT_EQ(ai->NearestPickup(), near);
  // Past its gate (a catch-up puts it there) only the money of that side counts.
  ai->transform().SetPosition(eng::Vec3(0, 0, 16));
  EXPECT_EQ(ai->NearestPickup(), far);
  eng::Destroy(&far->gameObject());
  engine().RunFrames(1);
  // From z = 16 the remaining pickup at z = 1 is 15 away, so the radius alone would still allow
  // it.
  EXPECT_EQ(ai->NearestPickup(), nullptr) << "the money behind the gate is out of reach";
}

TEST_F(AiTest, MoneyBehindTheEntranceOfItsZoneIsOutOfReach) {
  auto* entrance = eng::GameObject::Create("ZoneTrigger");
  entrance->transform().SetPosition(eng::Vec3(0, 0, 20));
  zone->ZoneTrigger = entrance->AddComponent<race::ZoneTrigger>();
  AddGate(1, 500, eng::Vec3(0, 0, 60));
  PersonManager* pm;
  AiController* ai = Opponent(pm, 1, eng::Vec3(0, 0, 24));
  Pickup(-1, eng::Vec3(0, 0, 12));  // over the sea behind the zone, nearest
  auto* beach = Pickup(-1, eng::Vec3(0, 0, 17));
  // With the beach pickup gone, the one at z = 12 is 12 away and this one 14. It can only win if
  // the pickup behind the entrance is left out.
  auto* ahead = Pickup(1, eng::Vec3(0, 0, 38));
  EXPECT_EQ(ai->NearestPickup(), beach) << "the beach just before the entrance still counts";
  eng::Destroy(&beach->gameObject());
  engine().RunFrames(1);
  EXPECT_EQ(ai->NearestPickup(), ahead);
}

TEST_F(AiTest, ATargetUnderHalfAUnitAwayCountsAsReached) {
  for (float off : {0.49f, 0.51f}) {
    race::ZoneToll* gate = AddGate(1, 0, eng::Vec3(0, 0, 10));  // price 0: open
    PersonManager* pm;
    AiController* ai = Opponent(pm, 1);
    // The pay spot is moved next to the racer instead of the racer to the gate, which sets the
    // distance to exactly 0.49 or 0.51.
    gate->AiTarget->transform().SetPosition(ai->transform().position() + eng::Vec3(off, 0, 0));
    ai->SetTarget();
    ASSERT_EQ(ai->currentTargetType(), Target::Toll);
    engine().RunFrames(1);
    if (off < 0.5f) {
      EXPECT_EQ(ai->currentTargetType(), Target::Bridge) << "reached an open gate: across it";
      EXPECT_EQ(ai->target(), &gate->OtherSide->transform());
    } else {
      EXPECT_EQ(ai->currentTargetType(), Target::Toll);
    }
    eng::Destroy(&pm->gameObject());
    eng::Destroy(&gate->gameObject());
    // Both passes share the zone. A stale entry with the same filter id would be found by the next
    // zone entry although its gate has been destroyed.
    zone->Tolls->TollList.clear();
    engine().RunFrames(1);
  }
}

TEST_F(AiTest, ATargetStillUnreachedAfterOneSecondCostsASwerveOfATenthToFourTenths) {
  AddGate(1, 500, eng::Vec3(0, 0, 40));
  PersonManager* pm;
  AiController* ai = Opponent(pm, 1);
  // 1000 covers the price of 500, so the gate is the target. Its pay spot is 38 units ahead, and
  // the test relies on it not being reached within the second.
  pm->PlayerWallet->SetBalance(1000);
  ai->SetTarget();
  const float chosen = eng::Time::time();
  engine().RunFor(0.95);
  EXPECT_EQ(ai->currentTargetType(), Target::Toll);
  // -1 stands for "not seen yet". The loop notes the first frame with an Avoid target and the
  // first one after it, then stops.
  float swerveStart = -1, swerveEnd = -1;
  for (int i = 0; i < 60 && swerveEnd < 0; ++i) {
    engine().RunFrames(1);
    if (ai->currentTargetType() == Target::Avoid && swerveStart < 0) swerveStart = eng::Time::time();
    if (swerveStart >= 0 && ai->currentTargetType() != Target::Avoid) swerveEnd = eng::Time::time();
  }
  ASSERT_GE(swerveStart, 0.0f);
  ASSERT_GE(swerveEnd, 0.0f);
  EXPECT_NEAR(swerveStart - chosen, 1.0f, 0.05f);
  // The times are read once per frame, so the bounds of 0.1 and 0.4 are widened by a little more
  // than a frame's length.
  EXPECT_GE(swerveEnd - swerveStart, 0.1f - 0.02f);
  EXPECT_LE(swerveEnd - swerveStart, 0.4f + 0.04f);
  EXPECT_EQ(ai->currentTargetType(), Target::Toll) << "a fresh choice after the swerve";
}

TEST_F(AiTest, ABumpSwervesAndThenKeepsTheSameTarget) {
  AddGate(1, 500, eng::Vec3(0, 0, 40));
  PersonManager* pm;
  AiController* ai = Opponent(pm, 1);
  pm->PlayerWallet->SetBalance(1000);
  ai->SetTarget();
  eng::Transform* target = ai->target();
  ai->OnPlayerCollide();
  ai->OnPlayerCollide();  // a second bump mid-swerve must not leave it swerving for ever
  EXPECT_EQ(ai->currentTargetType(), Target::Avoid);
  // 0.45 s outlasts the longest swerve of 0.4 s but stays well under the one second after which a
  // target is given up. The target seen next is therefore the one kept through the bump.
  engine().RunFor(0.45);
  EXPECT_EQ(ai->currentTargetType(), Target::Toll);
  EXPECT_EQ(ai->target(), target);
}

TEST_F(AiTest, CatchUpIsIgnoredInABoatOrIdle) {
  AddGate(1, 50, eng::Vec3(0, 0, 40));
  PersonManager* pm;
  AiController* ai = Opponent(pm, 1, eng::Vec3(3, 0, 0));
  const eng::Vec3 before = ai->transform().position();
  ai->DriveBoat();
  ai->CheatToBoat(0);
  ai->Idle();
  ai->CheatToBoat(0);
  // Gives a delayed move time to show itself before the position is compared. The requests are
  // counted even when they are ignored, hence 2 below.
  engine().RunFor(0.2);
  EXPECT_EQ(ai->transform().position(), before);
  EXPECT_EQ(ai->cheatRequests(), 2);
}

TEST_F(AiTest, KeyOneSendsWalkingOpponentsPastTheirGates25UnitsApart) {
  race::ZoneToll* g1 = AddGate(1, 50, eng::Vec3(-6, 0, 40));
  race::ZoneToll* g2 = AddGate(2, 50, eng::Vec3(6, 0, 40));
  PersonManager *p1, *p2;
  AiController* a1 = Opponent(p1, 1);
  AiController* a2 = Opponent(p2, 2, eng::Vec3(4, 0, 0));
  // Both must be walking, since a catch-up is ignored while idle or in a boat.
  a1->Walk();
  a2->Walk();
  eng::Input::QueueKey(eng::KeyCode::Alpha1, true);
  engine().RunFrames(1);
  eng::Input::QueueKey(eng::KeyCode::Alpha1, false);
  EXPECT_EQ(a1->transform().position(), g1->OtherSide->transform().position());
  EXPECT_EQ(a2->transform().position(), g2->OtherSide->transform().position());
  // The far sides are at z = 43. The extra distance is the index times 25 and follows a moment
  // after the jump: 43 + 0 for the first opponent and 43 + 25 = 68 for the second.
  engine().RunFor(0.15);
  EXPECT_NEAR(a1->transform().position().z, 43.0f, 1e-4f) << "index 0 stays at its gate's far side";
  EXPECT_NEAR(a2->transform().position().z, 68.0f, 1e-4f) << "index 1 lands 25 units further";
  EXPECT_FLOAT_EQ(a2->transform().position().x, 6.0f);
}

TEST_F(AiTest, PlayStartsBothRoutinesAndResetStopsThemAndForgetsTheGate) {
  AddGate(1, 50, eng::Vec3(0, 0, 40));
  PersonManager* pm;
  AiController* ai = Opponent(pm, 1);
  pm->PlayerWallet->SetBalance(1000);
  race::GameEventManager::Play();
  EXPECT_EQ(ai->PlayerState, State::Walking);
  EXPECT_TRUE(ai->routinesRunning());
  engine().RunFor(0.3);
  EXPECT_EQ(ai->currentTargetType(), Target::Toll) << "the direction check chose the gate";
  // Reset also drops the gate, so the racer needs a new zone entry before it can head for a toll
  // again.
  ai->Reset();
  EXPECT_FALSE(ai->routinesRunning());
  EXPECT_EQ(ai->currentTargetType(), Target::None);
  EXPECT_EQ(ai->target(), nullptr);
  EXPECT_EQ(ai->toll(), nullptr);
  EXPECT_EQ(ai->PlayerState, State::Waiting);
}

TEST_F(AiTest, InABoatTheRandomLegsStayWithinEighteenDegreesOfStraightAhead) {
  PersonManager* pm;
  AiController* ai = Opponent(pm, 1, eng::Vec3(5, 0, 0));
  ai->DriveBoat();
  for (int i = 0; i < 100; ++i) {
    ai->SetTarget();
    EXPECT_EQ(ai->currentTargetType(), Target::Transport);
    // In the bearing x is sideways and y is ahead, so this is the angle away from straight ahead.
    // The absolute value treats left and right alike, and the limit below leaves half a degree of
    // slack.
    const float deg = std::atan2(std::fabs(ai->DesiredBearing.x), ai->DesiredBearing.y) * eng::Mathf::Rad2Deg;
    EXPECT_LE(deg, 18.5f);
  }
  ai->DoFinalDash();
  for (int i = 0; i < 100; ++i) {
    ai->SetTarget();
    // Zero is allowed, so a leg may run straight ahead but never further out from the centre.
    EXPECT_LE(ai->DesiredBearing.x, 0.0f) << "at x = 5 the final dash drifts towards the centre line";
    EXPECT_GT(ai->DesiredBearing.y, 0.7f);
  }
}
