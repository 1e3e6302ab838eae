/*
 * Checks one-way walls, which switch on a back wall for a racer that has passed, along with a
 * bobbing buoy and a trip marker. The wall tests build a wall from a list of layers and call its
 * trigger handler directly with a collider, so no physics step is involved. The layer of the
 * racer's blocker object picks the back wall, and a game reset switches it off again.
 */
#include "engine/physics/physics.h"
#include "race/actors/bob.h"
#include "race/actors/one_way_wall.h"
#include "race/actors/trip_trigger.h"

#include "../race_scene_fixture.h"

class WallTest : public RaceSceneTest {
 protected:
  /// A one-way wall with one back wall per blocker layer in `layers`.
  race::OneWayWall* Wall(const std::vector<int>& layers) {
    // Kept inactive until the list is filled, so the back walls are all in place when the wall is
    // activated.
    auto* go = eng::GameObject::CreateInactive("OneWayWall");
    auto* wall = go->AddComponent<race::OneWayWall>();
    for (int layer : layers) {
      auto* w = eng::GameObject::Create("BackWall", &go->transform());
      w->SetLayer(layer);
      wall->BackWallBlockers.push_back(w);
    }
    go->SetActive(true);
    return wall;
  }
  // Returns the collider already on the stickman's object, or adds a sphere if there is none. The
  // racer must have its StickmanController set.
  eng::Collider& BodyCollider(race::PersonManager* pm) {
    auto* c = pm->StickmanController->gameObject().GetComponent<eng::Collider>();
    return c ? *c : *pm->StickmanController->gameObject().AddComponent<eng::SphereCollider>();
  }
};

TEST_F(WallTest, ARacerPassingTurnsOnOnlyTheWallOnItsOwnBlockerLayerUntilTheReset) {
  race::OneWayWall* wall = Wall({16, 17, 18});
  for (auto& w : wall->BackWallBlockers) EXPECT_FALSE(w->activeSelf());
  race::PersonManager* racer = MakeRacer(false, eng::Vec3(0), 1);
  racer->BlockerCollider = eng::GameObject::Create("Blocker", &racer->StickmanController->transform());
  // Layer 17 belongs to the second back wall, so index 1 should come on while 0 and 2 stay off.
  racer->BlockerCollider->SetLayer(17);
  wall->OnTriggerEnter(BodyCollider(racer));
  EXPECT_FALSE(wall->BackWallBlockers[0]->activeSelf());
  EXPECT_TRUE(wall->BackWallBlockers[1]->activeSelf());
  EXPECT_FALSE(wall->BackWallBlockers[2]->activeSelf());
  // The wall hears of the reset through the event; nothing here calls it directly.
  race::GameEventManager::Reset();
  EXPECT_FALSE(wall->BackWallBlockers[1]->activeSelf());
}

TEST_F(WallTest, TwoWallsOnOneLayerAreReportedAndTheSecondIsLeftOut) {
  // Must exist before the wall is built, since the duplicate layer is reported during setup.
  eng::LogCapture log;
  race::OneWayWall* wall = Wall({16, 17, 17});
  EXPECT_EQ(log.Count(eng::LogLevel::Error, "Trying to add two walls with the same layer ID 17"), 1);
  // The first wall of a layer keeps it: index 1 holds 17, and index 2 stays off even when a racer
  // on 17 passes.
  EXPECT_EQ(wall->WallForLayer(17), wall->BackWallBlockers[1].get());
  race::PersonManager* racer = MakeRacer(false, eng::Vec3(0), 1);
  racer->BlockerCollider = eng::GameObject::Create("Blocker", &racer->StickmanController->transform());
  racer->BlockerCollider->SetLayer(17);
  wall->OnTriggerEnter(BodyCollider(racer));
  EXPECT_TRUE(wall->BackWallBlockers[1]->activeSelf());
  EXPECT_FALSE(wall->BackWallBlockers[2]->activeSelf());
}

TEST_F(WallTest, SomethingWithoutARacerLeavesTheWallsOff) {
  race::OneWayWall* wall = Wall({16});
  auto* stray = eng::GameObject::Create("Stray")->AddComponent<eng::SphereCollider>();
  wall->OnTriggerEnter(*stray);
  EXPECT_FALSE(wall->BackWallBlockers[0]->activeSelf());
}

TEST_F(WallTest, ABuoyBobsWithinAFewCentimetresAndATripMarkerFindsItsRacer) {
  auto* go = eng::GameObject::Create("Buoy");
  go->transform().SetPosition(eng::Vec3(3, -1, 50));
  go->AddComponent<race::Bob>();
  // Starts outside the buoy's possible heights, so the first frame sets both.
  float lo = 10, hi = -10;
  for (int i = 0; i < 240; ++i) {
    engine().RunFrames(1);
    lo = std::min(lo, go->transform().position().y);
    hi = std::max(hi, go->transform().position().y);
  }
  // The buoy rests at y = -1 and may move 0.15 either way, hence -1.15 to -0.85 with a little room
  // for rounding.
  EXPECT_GE(lo, -1.15f - 1e-4f);
  EXPECT_LE(hi, -0.85f + 1e-4f);
  // Without this a buoy that never moved would pass the two range checks.
  EXPECT_GT(hi - lo, 0.05f);
  race::PersonManager* racer = MakeRacer(false, eng::Vec3(0), 1);
  // The marker is a child of the stickman before the component is added, and no frame runs before
  // the check, so it must find its controller up the hierarchy at once.
  auto* marker = eng::GameObject::Create("Trip", &racer->StickmanController->transform())->AddComponent<race::TripTrigger>();
  EXPECT_EQ(marker->StickmanController.get(), racer->StickmanController.get());
}
