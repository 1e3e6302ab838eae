/*
 * Checks how a gate's boat is chosen, boarded, tilted, left and taken back. Each test builds one
 * gate with a boat under it and calls the boat's trigger handler directly with a racer's collider,
 * so no racer has to travel there. Boarding moves the boat from the gate to the racer in the
 * hierarchy, and leaving or resetting moves it back. The tests follow that change of parent
 * together with the slide, the trail and the trigger that guards against a second boarding.
 */
#include "engine/physics/physics.h"
#include "race/actors/player_boat.h"
#include "race/money/zone_toll.h"

#include "../race_scene_fixture.h"

using race::PersonManager;
using race::PlayerBoat;
using State = race::StickmanController::State;

class BoatTest : public RaceSceneTest {
 protected:
  /// A gate of `filterId` with its boat (two colours of models per zone) 3 units behind it.
  race::ZoneToll* Gate(int filterId, int zoneIndex) {
    auto* go = eng::GameObject::Create("Gate");
    go->transform().SetPosition(eng::Vec3(0, 0, 20));
    auto* gate = go->AddComponent<race::ZoneToll>();
    auto* boatObj = eng::GameObject::Create("Boat", &go->transform());
    // With the gate at z = 20 this puts the boat at (0, -1, 23) in the world, which is where the
    // tests place their riders.
    boatObj->transform().SetLocalPosition(eng::Vec3(0, -1, 3));
    boat = boatObj->AddComponent<PlayerBoat>();
    auto* trigger = boatObj->AddComponent<eng::BoxCollider>();
    trigger->SetIsTrigger(true);
    boatTrigger = trigger;
    boat->BobbingTransform = eng::GameObject::Create("Bobbing", &boatObj->transform());
    // Each zone's list gets two models, and the colour is the index into it. Filter ids used for a
    // gate here must therefore lead to one of those two places.
    for (auto* list : {&boat->Zone1Boats, &boat->Zone2Boats, &boat->Zone3Boats})
      for (int c = 0; c < 2; ++c) list->push_back(eng::GameObject::Create("Model", &boat->BobbingTransform->transform()));
    // The boat has to be attached before Init, because Init is what passes the colour and the zone
    // on to it.
    gate->PlayerBoat = boat;
    gate->Init(filterId, materials->GetAtIndex(filterId), 10, zoneIndex);
    return gate;
  }
  /// A racer whose body has a collider to board with, standing at `at`.
  PersonManager* Rider(int filterId, eng::Vec3 at) {
    PersonManager* pm = MakeRacer(false, at, filterId);
    // The boat's handler is given a collider and works out the racer from it, so the body needs
    // one. ColliderOf relies on this and must only be used with racers made here.
    pm->StickmanController->gameObject().AddComponent<eng::SphereCollider>();
    return pm;
  }
  eng::Collider& ColliderOf(PersonManager* pm) {
    return *pm->StickmanController->gameObject().GetComponent<eng::Collider>();
  }
  PlayerBoat* boat = nullptr;
  eng::BoxCollider* boatTrigger = nullptr;
};

TEST_F(BoatTest, OnlyTheModelOfTheOwnersColourAndZoneShows) {
  Gate(1, 1);
  const std::vector<eng::ObjectRef<eng::GameObject>>* lists[] = {&boat->Zone1Boats, &boat->Zone2Boats, &boat->Zone3Boats};
  // Goes through all six models: zone index 1 with colour 1 is the only pair that may be active.
  for (int z = 0; z < 3; ++z)
    for (int c = 0; c < 2; ++c) EXPECT_EQ((*lists[z])[c]->activeSelf(), z == 1 && c == 1) << z << "/" << c;
}

TEST_F(BoatTest, OnlyItsOwnerBoardsAndTheBoatSnapsUnderIt) {
  Gate(1, 0);
  PersonManager* other = Rider(2, eng::Vec3(0, -1, 23));
  PersonManager* owner = Rider(1, eng::Vec3(0, -1, 23));
  // The stranger tries first, while the boat is still free, so a refusal can only come from the
  // colour.
  boat->OnTriggerEnter(ColliderOf(other));
  EXPECT_FALSE(boat->ridden());
  EXPECT_EQ(other->playerBoat(), nullptr);
  boat->OnTriggerEnter(ColliderOf(owner));
  EXPECT_TRUE(boat->ridden());
  EXPECT_EQ(owner->playerBoat(), boat);
  EXPECT_EQ(owner->StickmanController->PlayerState, State::Boat);
  EXPECT_FALSE(boatTrigger->enabled()) << "no second boarding until the reset";
  EXPECT_EQ(boat->transform().parent(), &owner->StickmanController->transform());
  // The boat changes its parent at once but slides to the rider's origin over a short time, so its
  // position is checked only after that.
  engine().RunFor(0.25);
  EXPECT_NEAR(eng::Magnitude(boat->transform().localPosition()), 0.0f, 1e-4f);
  EXPECT_TRUE(boat->trailPlaying()) << "on the water the wake plays";
}

TEST_F(BoatTest, PitchEasesToMinus2OnTheWaterAndMinus10OneUnitAbove) {
  Gate(1, 0);
  PersonManager* owner = Rider(1, eng::Vec3(0, -1, 23));
  boat->OnTriggerEnter(ColliderOf(owner));
  engine().RunFor(1.0);
  EXPECT_NEAR(boat->desiredAngle(), -2.0f, 1e-4f);
  EXPECT_NEAR(boat->currentAngle(), -2.0f, 0.05f);
  // A pitch of -2 may be read back as 358. DeltaAngle gives the shortest turn from 0, so both
  // readings count as -2.
  EXPECT_NEAR(eng::Mathf::DeltaAngle(0, boat->BobbingTransform->transform().localEulerAngles().x), -2.0f, 0.05f);
  // The water is at y = -1 in this scene. Lifting the rider to y = 1 takes the boat, its child,
  // into the air.
  owner->StickmanController->transform().SetPosition(eng::Vec3(0, 1, 30));
  engine().RunFrames(2);
  EXPECT_FALSE(boat->trailPlaying()) << "in the air off a ramp the wake stops";
  EXPECT_LT(boat->currentAngle(), -2.0f);
  EXPECT_GT(boat->currentAngle(), -10.0f) << "smoothed, not snapped";
  engine().RunFor(1.0);
  EXPECT_NEAR(boat->currentAngle(), -10.0f, 0.05f);
  owner->StickmanController->transform().SetPosition(eng::Vec3(0, 5, 30));
  engine().RunFor(0.5);
  EXPECT_NEAR(boat->desiredAngle(), -10.0f, 1e-4f) << "heights above 1 are clamped";
}

TEST_F(BoatTest, ALeftBoatShrinksAwayUnderItsGateAndStaysHiddenUntilTheReset) {
  race::ZoneToll* gate = Gate(1, 0);
  PersonManager* owner = Rider(1, eng::Vec3(0, -1, 23));
  boat->OnTriggerEnter(ColliderOf(owner));
  engine().RunFor(0.3);
  // Far from the gate, so the boat has a long way back and must end at its old local place
  // regardless of where it was left.
  owner->StickmanController->transform().SetPosition(eng::Vec3(0, 0, 60));
  owner->LeaveTransport(false);
  EXPECT_EQ(owner->playerBoat(), nullptr);
  EXPECT_EQ(boat->transform().parent(), &gate->transform());
  EXPECT_FALSE(boat->ridden());
  EXPECT_FALSE(boat->trailPlaying());
  engine().RunFor(0.6);
  EXPECT_EQ(boat->transform().localScale(), eng::Vec3(0.0f));
  EXPECT_NEAR(eng::Distance(boat->transform().localPosition(), eng::Vec3(0, -1, 3)), 0.0f, 1e-4f);
  engine().RunFor(5.0);
  EXPECT_EQ(boat->transform().localScale(), eng::Vec3(0.0f)) << "still hidden";
  // The reset undoes both effects of a ride: the shrunken scale and the disabled trigger.
  gate->Reset(1, materials->GetAtIndex(1), 10, 0);
  EXPECT_EQ(boat->transform().localScale(), eng::Vec3(1.0f));
  EXPECT_TRUE(boatTrigger->enabled());
}

TEST_F(BoatTest, AResetInMidRideTakesTheBoatBackFromItsRider) {
  race::ZoneToll* gate = Gate(1, 0);
  PersonManager* owner = Rider(1, eng::Vec3(0, -1, 23));
  boat->OnTriggerEnter(ColliderOf(owner));
  // 0.1 s is still within the slide that follows boarding, so the reset has to deal with a
  // movement in progress.
  engine().RunFor(0.1);
  gate->Reset(1, materials->GetAtIndex(1), 10, 2);
  EXPECT_EQ(boat->transform().parent(), &gate->transform());
  EXPECT_NEAR(eng::Distance(boat->transform().localPosition(), eng::Vec3(0, -1, 3)), 0.0f, 1e-4f);
  // If the slide were still running, it would go on pulling the boat to its parent's origin, away
  // from (0, -1, 3).
  engine().RunFor(0.3);
  EXPECT_NEAR(eng::Distance(boat->transform().localPosition(), eng::Vec3(0, -1, 3)), 0.0f, 1e-4f)
      << "the snap's slide was stopped";
  // The new zone index 2 selects from the third list, and the model of the old zone has to go
  // dark.
  EXPECT_TRUE(boat->Zone3Boats[1]->activeSelf());
  EXPECT_FALSE(boat->Zone1Boats[1]->activeSelf());
}
