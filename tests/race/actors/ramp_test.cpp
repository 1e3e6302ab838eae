/*
 * Checks how a ramp in a sea section moves sideways on reset and when it gets its extra money
 * pickups. The fixture builds a distributor with a pickup template and one section holding three
 * ramps. The tests set the ramp probability to 0 or 1 so that chance has no say in the stocking,
 * then reset ramps and read back positions and live pickups. The count of ramps since the last
 * stocked one is static, so the order of resets matters.
 */
#include "engine/physics/physics.h"
#include "race/actors/ramp.h"
#include "race/actors/sea_section.h"
#include "race/money/money_pickup.h"
#include "race/money/money_pickup_distributor.h"

#include "../race_scene_fixture.h"

class RampTest : public RaceSceneTest {
 protected:
  RampTest() {
    // The count outlives a test because it is static; starting from zero keeps an earlier test
    // from bringing the forced stocking forward.
    race::Ramp::countSinceLastDiamondRamp = 0;
    auto* go = eng::GameObject::Create("Distributor");
    distributor = go->AddComponent<race::MoneyPickupDistributor>();
    auto* tmpl = eng::GameObject::CreateInactive("Template", &go->transform());
    auto* pickup = tmpl->AddComponent<race::MoneyPickup>();
    auto* trigger = tmpl->AddComponent<eng::SphereCollider>();
    trigger->SetIsTrigger(true);
    pickup->SphereTrigger = trigger;
    distributor->PickupTemplate = pickup;
    auto* sea = eng::GameObject::Create("Sea");
    sea->transform().SetPosition(eng::Vec3(0, -1, 100));
    section = sea->AddComponent<race::SeaSection>();
    for (int i = 0; i < 3; ++i) {
      auto* r = eng::GameObject::Create("Ramp", &sea->transform());
      // The ramps stand at local z 0, 10 and 20, so a change of z in a reset would show.
      r->transform().SetLocalPosition(eng::Vec3(0, 0, 10.0f * i));
      section->Ramps.push_back(r->AddComponent<race::Ramp>());
    }
  }
  // Matches by name and life, so the template, named "Template", and collected pickups don't
  // count.
  std::vector<race::MoneyPickup*> Extras() const {
    std::vector<race::MoneyPickup*> out;
    for (auto* p : eng::FindObjectsOfType<race::MoneyPickup>())
      if (p->gameObject().name() == "MoneyPickupExtra" && p->IsAlive()) out.push_back(p);
    return out;
  }
  race::MoneyPickupDistributor* distributor;
  race::SeaSection* section;
};

TEST_F(RampTest, AfterTwoRampsWithoutPickupsTheThirdGetsThemAnyway) {
  // With probability 0 only the running count can stock a ramp.
  tweakables->Data->ProbabilityOfRampDiamonds = 0.0f;
  section->Ramps[0]->Reset();
  section->Ramps[1]->Reset();
  EXPECT_TRUE(Extras().empty());
  section->Ramps[2]->Reset();
  EXPECT_EQ(Extras().size(), 5u);
  EXPECT_EQ(race::Ramp::countSinceLastDiamondRamp, 0);
  // The count is back at 0, so this reset is the first empty ramp of a new run and adds nothing to
  // the five.
  section->Ramps[0]->Reset();
  EXPECT_EQ(Extras().size(), 5u) << "the count starts again";
}

TEST_F(RampTest, EveryResetMovesTheRampSidewaysWithinNineUnits) {
  tweakables->Data->ProbabilityOfRampDiamonds = 0.0f;
  // Both start outside the allowed range, so the first ramp read replaces them.
  float minX = 100, maxX = -100;
  for (int i = 0; i < 60; ++i) {
    section->Reset();
    for (auto& r : section->Ramps) {
      const eng::Vec3 p = r->transform().localPosition();
      minX = std::min(minX, p.x);
      maxX = std::max(maxX, p.x);
      EXPECT_EQ(p.y, 0.0f);
    }
  }
  EXPECT_GE(minX, -9.0f);
  EXPECT_LE(maxX, 9.0f);
  // The 60 resets of 3 ramps give 180 draws; reaching past 6 on both sides shows that the range is
  // really used, not just kept.
  EXPECT_LT(minX, -6.0f);
  EXPECT_GT(maxX, 6.0f);
  EXPECT_FLOAT_EQ(section->Ramps[2]->transform().localPosition().z, 20.0f);
}

TEST_F(RampTest, AStockedRampGetsFivePickupsOnAnArcTwoUnitsHighInTheMiddle) {
  tweakables->Data->ProbabilityOfRampDiamonds = 1.0f;
  race::Ramp* ramp = section->Ramps[1].get();
  ramp->Reset();
  // Read after the reset, which has just moved the ramp sideways; the arc is measured from this
  // point.
  const eng::Vec3 start = ramp->transform().position() + eng::Vec3(0, 3, 3);
  engine().RunFor(1.0);  // the pickups land
  auto extras = Extras();
  ASSERT_EQ(extras.size(), 5u);
  std::vector<eng::Vec3> at;
  for (auto* p : extras) at.push_back(p->transform().position() - start);
  // The search promises no order, so sort along the ramp to match pickup i with its place on the
  // arc.
  std::sort(at.begin(), at.end(), [](auto& a, auto& b) { return a.z < b.z; });
  for (int i = 0; i < 5; ++i) {
    // For i = 0, c is 1/6 and d is -3.33, giving z 1.67 and y 2 - 2 * 11.11 / 25 = 1.11; for i =
    // 2, d is 0 and y is the full 2.
    const float c = (i + 1) / 6.0f;
    const float d = 10.0f * c - 5.0f;
    EXPECT_NEAR(at[i].x, 0.0f, 1e-3f);
    EXPECT_NEAR(at[i].z, 10.0f * c, 1e-3f);
    EXPECT_NEAR(at[i].y, 2.0f - 2.0f * d * d / 25.0f, 1e-3f);
  }
  EXPECT_NEAR(at[2].y, 2.0f, 1e-3f) << "the middle one is 2 units up";
  for (auto* p : extras) {
    EXPECT_TRUE(p->collectable());
    EXPECT_FLOAT_EQ(p->SphereTrigger->radius(), 4.0f);
  }
}
