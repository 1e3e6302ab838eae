/*
 * Tests the racers' reactions to touches, dashes and collisions, and the zones they run through.
 * Input is queued and takes effect in the next frame, so the helpers for pressing, dragging and
 * releasing each run one frame. The zone tests build their zones by hand and call the entrance
 * trigger directly with a racer. Several of them check that a reset clears what the previous race
 * left behind, such as reported entries or the zone in which a racer was last seen.
 */
#include "race/actors/joystick_visual.h"
#include "race/actors/player_collision_trigger.h"
#include "race/flow/player_tracker.h"
#include "race/flow/zone.h"
#include "race/flow/zone_trigger.h"
#include "race/money/money_pickup.h"
#include "race/money/tolls.h"
#include "race/money/zone_toll.h"

#include "../race_scene_fixture.h"

using race::GameEventManager;
using race::PersonManager;
using State = race::StickmanController::State;

class RacerTest : public RaceSceneTest {
 protected:
  RacerTest() {
    eng::Screen::SetSize(1000, 2000);
    joystick = eng::GameObject::Create("Joystick")->AddComponent<race::JoystickVisual>();
  }
  void Press(eng::Vec2 p) {
    eng::Input::QueueMouseMove(p);
    eng::Input::QueueMouseButton(0, true);
    engine().RunFrames(1);
  }
  // The button stays down from an earlier Press, so this moves the same touch and does not start a
  // new one.
  void Drag(eng::Vec2 p) {
    eng::Input::QueueMouseMove(p);
    engine().RunFrames(1);
  }
  void Release() {
    eng::Input::QueueMouseButton(0, false);
    engine().RunFrames(1);
  }
  // Degrees from straight ahead: 0 looks along +z and 90 along +x.
  float Heading(PersonManager* p) {
    eng::Vec3 f = p->StickmanController->transform().forward();
    return std::atan2(f.x, f.z) * eng::Mathf::Rad2Deg;
  }
  race::JoystickVisual* joystick;
};

TEST_F(RacerTest, TheFirstTouchStartsTheRaceAndAStillFingerKeepsTheHeading) {
  PersonManager* human = MakeRacer(true);
  PersonManager* ai = MakeRacer(false, eng::Vec3(3, 0, 0), 1);
  int plays = 0;
  GameEventManager::OnPlay.Subscribe(human, [&] { ++plays; });
  // Starts at 30 degrees, so an unwanted turn to straight ahead would show up in the heading.
  human->StickmanController->transform().SetRotation(eng::AngleAxis(30.0f, eng::Vec3s::up));
  Press({500, 1000});
  EXPECT_EQ(plays, 1);
  EXPECT_EQ(human->StickmanController->PlayerState, State::Walking);
  EXPECT_EQ(ai->StickmanController->PlayerState, State::Walking);
  // The first frame of a touch gives a zero vector: no turn towards an undefined bearing.
  engine().RunFrames(5);
  EXPECT_NEAR(Heading(human), 30.0f, 1e-3f);
  Release();
}

TEST_F(RacerTest, ADragTurnsAtTheCappedRateAndThreeRadiiRightGivesFullRight) {
  PersonManager* human = MakeRacer(true);
  Press({500, 1000});
  // The joystick's radius is 150 on a screen 1080 wide. On this screen of 1000 pixels, three radii
  // come to about 417 pixels.
  Drag({500 + 3 * 150 * 1000.0f / 1080.0f, 1000});
  EXPECT_NEAR(human->StickmanController->DesiredBearing.x, 1.0f, 1e-3f);
  EXPECT_NEAR(human->StickmanController->DesiredBearing.y, 0.0f, 1e-3f);
  // The finger is 450 units to the right and the ring trails it by one radius, so its centre is at
  // 300.
  EXPECT_NEAR(joystick->ringCentre().x, 3 * 150 - 150, 0.5f);
  // 90 degrees at 720 degrees per second: about 0.125 s.
  engine().RunFor(0.06);
  EXPECT_GT(Heading(human), 20.0f);
  EXPECT_LT(Heading(human), 70.0f);
  engine().RunFor(0.2);
  EXPECT_NEAR(Heading(human), 90.0f, 1e-2f);
  Release();
  EXPECT_FALSE(joystick->currentlyShowing()) << "hidden on the first frame without a touch";
}

TEST_F(RacerTest, ReleasingAtATollWithMoneyStopsAndWithoutDashes) {
  PersonManager* human = MakeRacer(true);
  race::Toll* toll = MakeToll(0, 500);
  Press({500, 1000});
  Release();
  EXPECT_TRUE(human->StickmanController->Dashing()) << "empty wallet at no toll: dash";
  // Lets the dash run out, so that the next release is judged afresh.
  engine().RunFor(1.0);
  Press({500, 1000});
  human->PlayerWallet->SetBalance(10);
  // Stopping needs both conditions, money in the wallet and the report of being at a toll.
  human->ReportAtToll(toll, true);
  Release();
  EXPECT_EQ(human->StickmanController->PlayerState, State::Idle);
}

TEST_F(RacerTest, AfterTheResultTouchesNeitherWalkNorDash) {
  for (bool win : {true, false}) {
    PersonManager* human = MakeRacer(true);
    int results = 0;
    GameEventManager::OnResult.Subscribe(human, [&](bool) { ++results; });
    Press({500, 1000});
    Release();
    // The result has to arrive in mid-dash, because the end of that dash must not overwrite the
    // winning or losing pose.
    ASSERT_TRUE(human->StickmanController->Dashing());
    if (win) {
      human->StickmanController->DoEndWin();
      human->StickmanController->DoEndWin();
      EXPECT_EQ(results, 1) << "the win is reported once";
      EXPECT_FALSE(human->PlayerCanvas->shown());
    } else {
      human->StickmanController->DoEndLose();
    }
    const State pose = win ? State::Win : State::Lose;
    engine().RunFor(1.0);  // the running dash ends
    EXPECT_EQ(human->StickmanController->PlayerState, pose);
    Press({500, 1000});
    Release();
    EXPECT_EQ(human->StickmanController->PlayerState, pose);
    EXPECT_FALSE(human->StickmanController->Dashing());
    // Removed at once, so the second pass does not have two humans answering the same touches.
    eng::DestroyImmediate(&human->gameObject());
  }
}

TEST_F(RacerTest, AFollowUpDashLateInADashIsQueuedAndAnEarlyOneIgnored) {
  PersonManager* ai = MakeRacer(false);
  auto* c = ai->StickmanController.get();
  c->Walk();
  c->Dash();
  // 0.3 s is early in the dash. The next request comes 0.62 s after the start, late enough to be
  // queued.
  engine().RunFor(0.3);
  c->Dash();
  EXPECT_GE(c->dashFactor(), 2.0f) << "an early request changes nothing";
  engine().RunFor(0.32);
  float before = c->dashFactor();
  c->Dash();
  EXPECT_FLOAT_EQ(c->dashFactor(), before) << "a late one only queues";
}

TEST_F(RacerTest, DashingIntoARacerRobsItButTwoDashersRobNobody) {
  PersonManager* human = MakeRacer(true);
  PersonManager* ai = MakeRacer(false, eng::Vec3(2, 0, 0), 1);
  // The trigger is wired by hand and Meet is called directly, so the outcome depends only on who
  // is dashing and not on the distance between the two.
  auto* trig = eng::GameObject::Create("Trigger", &human->StickmanController->transform())
                   ->AddComponent<race::PlayerCollisionTrigger>();
  trig->StickmanController = human->StickmanController.get();
  ai->PlayerWallet->SetBalance(20);
  human->StickmanController->Walk();
  ai->StickmanController->Walk();
  ai->StickmanController->Dash();
  human->StickmanController->Dash();
  trig->Meet(ai->StickmanController.get());
  EXPECT_EQ(ai->PlayerWallet->Balance(), 20);
  // Both dashes end within this second. Then only the human dashes, and the other racer loses all
  // 20.
  engine().RunFor(1.0);
  human->StickmanController->Dash();
  trig->Meet(ai->StickmanController.get());
  EXPECT_EQ(ai->PlayerWallet->Balance(), 0);
}

class ZoneTest : public RaceSceneTest {
 protected:
  race::Zone* MakeZone(int index, bool withTolls = true) {
    auto* go = eng::GameObject::Create("Zone");
    auto* z = go->AddComponent<race::Zone>();
    z->ZoneIndex = index;
    z->ZoneTrigger = eng::GameObject::Create("Trigger", &go->transform())->AddComponent<race::ZoneTrigger>();
    if (withTolls) {
      auto* tolls = eng::GameObject::Create("Tolls", &go->transform())->AddComponent<race::Tolls>();
      for (int i = 0; i < 5; ++i)
        tolls->TollList.push_back(eng::GameObject::Create("Gate", &tolls->transform())->AddComponent<race::ZoneToll>());
      z->Tolls = tolls;
    }
    // Init comes last because it works on the index, the trigger and the gates attached above.
    z->Init(35);
    return z;
  }
};

TEST_F(ZoneTest, FirstLevelGatesHaveFixedOwnersAndResetsShuffleThem) {
  race::Zone* z = MakeZone(0);
  std::vector<int> owners;
  for (auto& g : z->Tolls->TollList) owners.push_back(g->FilterId());
  // The first setup assigns the colours in a fixed order along the gates.
  EXPECT_EQ(owners, (std::vector<int>{1, 2, 0, 3, 4}));
  bool changed = false;
  for (int i = 0; i < 10 && !changed; ++i) {
    // A copy of the list, since the reset reorders the original.
    auto before = z->Tolls->TollList;
    z->Reset(35);
    // A shuffle may happen to leave the order as it was, so up to ten resets are tried until one
    // changes it.
    changed = !(before == z->Tolls->TollList);
    // After a reset the ids follow the places, 0 to 4. What has moved is which gate object stands
    // at each place.
    for (size_t k = 0; k < 5; ++k) EXPECT_EQ(z->Tolls->TollList[k]->FilterId(), static_cast<int>(k));
  }
  EXPECT_TRUE(changed);
}

TEST_F(ZoneTest, EntryIsReportedOncePerResetAndTakesTheRacersBoatAway) {
  race::Zone* z = MakeZone(0);
  PersonManager* human = MakeRacer(true);
  int entries = 0;
  race::Zone::OnZoneTrigger.Subscribe(human, [&](race::Zone*, PersonManager*) { ++entries; });
  z->ZoneTrigger->Enter(human);
  z->ZoneTrigger->Enter(human);
  EXPECT_EQ(entries, 1);
  // The entry also gives the human its gate, the one with filter id 0.
  EXPECT_EQ(human->toll(), z->Tolls->GetTollFromFilterId(0));
  // The reset arms the entrance again, so the next entry counts as a new one.
  z->Reset(35);
  z->ZoneTrigger->Enter(human);
  EXPECT_EQ(entries, 2);
}

TEST_F(ZoneTest, SpawnPointsAreHandedOutReleasedAndReusedWhenExhausted) {
  race::Zone* z = MakeZone(0, false);
  EXPECT_EQ(z->availableSpawnPointCount(), 100u);
  std::vector<race::MoneyPickup*> pickups;
  // One pickup more than there are points, so that the last request finds nothing free.
  for (int i = 0; i < 101; ++i) pickups.push_back(eng::GameObject::Create("p")->AddComponent<race::MoneyPickup>());
  for (int i = 0; i < 100; ++i) z->GetRandomSpawnPoint(pickups[i]);
  EXPECT_EQ(z->availableSpawnPointCount(), 0u);
  // The capture has to exist before the call whose error it should count.
  eng::LogCapture log;
  eng::Vec3 reused = z->GetRandomSpawnPoint(pickups[100]);
  EXPECT_EQ(log.Count(eng::LogLevel::Error, "no free spawn point"), 1);
  // Even when all points are taken the call returns a usable place, within 9 units of the centre
  // line.
  EXPECT_LE(std::fabs(reused.x), 9.0f);
  z->ReleaseSpawnPosition(pickups[3]);
  EXPECT_EQ(z->availableSpawnPointCount(), 1u);
  // Releasing the same pickup twice must not put its point on the free list twice, or two pickups
  // could later share it.
  z->ReleaseSpawnPosition(pickups[3]);
  EXPECT_EQ(z->availableSpawnPointCount(), 1u) << "a pickup holding no point changes nothing";
}

TEST_F(ZoneTest, CatchUpNeverComparesWithTheHumansZoneOfTheLastRace) {
  // Created inactive, so that the list of players is complete before the tracker wakes up.
  auto* trackerObj = eng::GameObject::CreateInactive("Tracker");
  auto* tracker = trackerObj->AddComponent<race::PlayerTracker>();
  PersonManager* human = MakeRacer(true);
  PersonManager* ai = MakeRacer(false, eng::Vec3(2, 0, 0));
  tracker->Players = {human, ai};
  trackerObj->SetActive(true);
  // A probability of 1 takes chance out of the catch-up, which makes the number of requests
  // predictable.
  tweakables->Data->ProbabilityOfCheatFollow = 1.0f;
  race::Zone* z0 = MakeZone(0, false);
  race::Zone* z1 = MakeZone(1, false);
  race::Zone* z2 = MakeZone(2, false);
  z0->ZoneTrigger->Enter(ai);
  // The human is now in zone 2 and the opponent in zone 0, a lead that triggers one request.
  z2->ZoneTrigger->Enter(human);
  auto* aiCtrl = dynamic_cast<race::AiController*>(ai->StickmanController.get());
  EXPECT_EQ(aiCtrl->cheatRequests(), 1);
  GameEventManager::Reset();
  EXPECT_TRUE(tracker->PlayerZoneGps().empty());
  z0->Reset(35);
  z1->Reset(35);
  // If the human's zone 2 had survived the reset, the opponent in zone 1 would look behind and the
  // count would rise to 2.
  z1->ZoneTrigger->Enter(ai);
  EXPECT_EQ(aiCtrl->cheatRequests(), 1) << "the human has entered no zone in this race";
}
