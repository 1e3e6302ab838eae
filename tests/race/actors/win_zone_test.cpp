/*
 * Checks how a race is decided at the win zone: who wins, when the result is reported, who owns
 * the doors and which camera shows it. The fixture builds three racers, six cameras and a zone
 * with three triggers and one door, and records the result and winner events. Tests walk a racer
 * through by calling the triggers in order: 0 ashore, 1 on the winning line, 2 behind the doors.
 * An opponent's win is reported on the line, but the human's waits for its win pose, either at a
 * door it can't pay for or behind the doors.
 */
#include "engine/render/render.h"
#include "race/actors/camera_switcher.h"
#include "race/actors/end_door.h"
#include "race/actors/win_zone.h"
#include "race/actors/win_zone_trigger.h"

#include "../race_scene_fixture.h"

using race::GameEventManager;
using race::PersonManager;
using State = race::StickmanController::State;

class WinZoneTest : public RaceSceneTest {
 protected:
  // Order matters: the zone's triggers, doors, lose spots and effects are filled in before Init,
  // and the recorders subscribe before Play starts the race.
  WinZoneTest() {
    human = MakeRacer(true, eng::Vec3(0, 0, 0), 0);
    opponent = MakeRacer(false, eng::Vec3(3, 0, 0), 1);
    other = MakeRacer(false, eng::Vec3(-3, 0, 0), 2);

    auto* camObj = eng::GameObject::Create("MainCamera");
    camObj->AddComponent<eng::Camera>();
    auto* brain = camObj->AddComponent<eng::CameraBrain>();
    // Inactive until the six cameras and the brain are assigned, so the switcher doesn't start
    // with empty references.
    auto* sw = eng::GameObject::CreateInactive("CameraSwitcher");
    cams = sw->AddComponent<race::CameraSwitcher>();
    // Loops over pointers to the fields, so each gets its own new camera.
    for (auto* slot : {&cams->StartCamera, &cams->PlayingCamera, &cams->EndLevelCamera, &cams->WinCamera,
                       &cams->HalfWinCamera, &cams->LoseCamera})
      *slot = eng::GameObject::Create("Shot", &sw->transform())->AddComponent<eng::VirtualCamera>();
    cams->Brain = brain;
    sw->SetActive(true);

    auto* wz = eng::GameObject::Create("WinZone");
    zone = wz->AddComponent<race::WinZone>();
    for (int i = 0; i < 3; ++i)
      zone->WinZoneTriggers.push_back(
          eng::GameObject::Create("Trigger", &wz->transform())->AddComponent<race::WinZoneTrigger>());
    door = Door();
    zone->EndDoors.push_back(door);
    // One spot for each of the two racers that lose.
    for (int i = 0; i < 2; ++i) {
      auto* spot = eng::GameObject::Create("LoseSpot", &wz->transform());
      spot->transform().SetPosition(eng::Vec3(10.0f + i, 0, 360));
      zone->LosePositions.push_back(spot);
    }
    auto* fxObj = eng::GameObject::CreateInactive("WinFX", &wz->transform());
    auto* fx = fxObj->AddComponent<eng::ParticleSystem>();
    // Turned off before the object is activated, so a playing effect can only mean that the zone
    // started it.
    fx->playOnAwake = false;
    fxObj->SetActive(true);
    zone->WinFX.push_back(fx);
    zone->Init();
    // Kept in order of arrival, so the tests can check both the outcome and that it is reported
    // just once.
    GameEventManager::OnResult.Subscribe(zone, [this](bool won) { results.push_back(won); });
    GameEventManager::OnSomeoneWon.Subscribe(zone, [this](PersonManager* p) { winners.push_back(p); });
    GameEventManager::Play();
  }
  // Builds a door with its own blocker and till; the caller adds it to the zone.
  race::EndDoor* Door() {
    auto* go = eng::GameObject::Create("EndDoor");
    auto* d = go->AddComponent<race::EndDoor>();
    d->FilterCollider = eng::GameObject::Create("Blocker", &go->transform());
    auto* till = eng::GameObject::Create("Till", &go->transform())->AddComponent<race::TollTill>();
    till->TollPriceText = eng::GameObject::Create("Price", &till->transform());
    d->TollTill = till;
    return d;
  }
  // Valid for 0 to 2, the three triggers the constructor adds.
  race::WinZoneTrigger* Trigger(int i) { return zone->WinZoneTriggers[i].get(); }
  State StateOf(PersonManager* p) { return p->StickmanController->PlayerState; }

  PersonManager *human, *opponent, *other;
  race::CameraSwitcher* cams;
  race::WinZone* zone;
  race::EndDoor* door;
  std::vector<bool> results;
  std::vector<PersonManager*> winners;
};

TEST_F(WinZoneTest, TheDoorsArePricedPerDoorForTheHumanAndOpenAtTheEndSpeed) {
  EXPECT_EQ(door->FilterId(), 0);
  // Prices run from 25 to 75 in steps of 5, which leaves 11 possible values.
  EXPECT_EQ(door->RemainingPrice() % 5, 0);
  EXPECT_GE(door->RemainingPrice(), 25);
  EXPECT_LE(door->RemainingPrice(), 75);
  EXPECT_FLOAT_EQ(door->UnlockSpeed(), 50.0f);
  std::set<int> prices;
  // With 11 possible prices, 40 draws giving more than three different ones rule out a fixed price
  // without relying on any single draw.
  for (int i = 0; i < 40; ++i) {
    zone->Reset();
    prices.insert(door->RemainingPrice());
  }
  EXPECT_GT(prices.size(), 3u) << "a fresh draw on every reset";
}

TEST_F(WinZoneTest, AnOpponentsWinIsReportedAtOnceAndItsDoorsChangeHands) {
  // Taken before the crossing, because the doors then pass from the human's id 0 to the opponent's
  // id 1 and a new draw would show as a changed price.
  const int price = door->RemainingPrice();
  Trigger(1)->Enter(opponent);
  EXPECT_EQ(results, std::vector<bool>{false}) << "before the opponent reaches the doors";
  EXPECT_EQ(winners, std::vector<PersonManager*>{opponent});
  EXPECT_EQ(StateOf(opponent), State::FinalDash);
  EXPECT_EQ(StateOf(human), State::Lose);
  EXPECT_EQ(StateOf(other), State::Lose);
  EXPECT_EQ(door->FilterId(), 1);
  EXPECT_EQ(door->RemainingPrice(), price) << "the doors keep their price";
  EXPECT_EQ(zone->acrossTheLine(), 1);
  EXPECT_EQ(cams->currentCamera(), cams->LoseCamera.get());
  EXPECT_FALSE(zone->WinFX[0]->isPlaying());
  // Paid through, the winner reaches the spot behind the doors: the full win shot follows.
  Trigger(2)->Enter(opponent);
  EXPECT_EQ(StateOf(opponent), State::Win);
  EXPECT_EQ(cams->currentCamera(), cams->WinCamera.get());
  // Reaching the spot behind the doors changes the pose and the camera but must not report the
  // result a second time.
  EXPECT_EQ(results.size(), 1u);
}

TEST_F(WinZoneTest, TwoRacersOnTheLineInOneStepTheFirstProcessedWins) {
  Trigger(1)->Enter(other);
  // No frame runs between the two calls, so only their order can decide; the human comes second
  // and loses.
  Trigger(1)->Enter(human);
  EXPECT_EQ(winners, std::vector<PersonManager*>{other});
  EXPECT_EQ(StateOf(human), State::Lose);
  EXPECT_EQ(StateOf(other), State::FinalDash);
  EXPECT_EQ(results, std::vector<bool>{false});
  EXPECT_EQ(zone->acrossTheLine(), 1);
  // A loser's body never takes the win pose behind the doors.
  Trigger(2)->Enter(human);
  EXPECT_EQ(StateOf(human), State::Lose);
  EXPECT_EQ(results.size(), 1u);
}

TEST_F(WinZoneTest, TheHumanWinningWithAnEmptyWalletWinsAtTheDoorWithoutTheFullWinShot) {
  Trigger(0)->Enter(human);  // no boat: nothing to drop
  EXPECT_EQ(StateOf(human), State::Walking);
  Trigger(1)->Enter(human);
  EXPECT_EQ(StateOf(human), State::FinalDash);
  // The human's win isn't settled yet, so the end shot blends in over 1 second while it heads for
  // the doors.
  EXPECT_EQ(cams->currentCamera(), cams->EndLevelCamera.get());
  EXPECT_EQ(cams->lastBlend().time, 1.0f);
  EXPECT_TRUE(results.empty()) << "the human's win is reported when its pose starts";
  EXPECT_TRUE(zone->WinFX[0]->isPlaying());
  human->ReportAtToll(door, true);  // what the door's pay trigger does
  EXPECT_EQ(StateOf(human), State::Win);
  EXPECT_EQ(results, std::vector<bool>{true});
  EXPECT_EQ(cams->currentCamera(), cams->HalfWinCamera.get());
  EXPECT_EQ(cams->lastBlend().style, eng::CameraBlendStyle::EaseInOut);
  EXPECT_EQ(cams->lastBlend().time, 2.0f);
  // Longer than the 5-second blend of the full win shot, so a late switch to that camera would be
  // caught here.
  engine().RunFor(6.0);
  EXPECT_EQ(cams->currentCamera(), cams->HalfWinCamera.get());
  EXPECT_EQ(cams->WinCamera->priority(), 0);
  EXPECT_EQ(results.size(), 1u);
}

TEST_F(WinZoneTest, TheHumanPayingThroughGetsTheFullWinShotOverFiveSecondsAndOneReport) {
  // More than the highest price of 75, so the door opens whatever price was drawn.
  human->PlayerWallet->SetBalance(200);
  Trigger(1)->Enter(human);
  human->ReportAtToll(door, true);
  // Half a second is about 25 steps at 50 per second, while the highest price needs 15 (0.3 s).
  engine().RunFor(0.5);
  EXPECT_TRUE(door->IsOpen()) << "at 50 steps per second even 75 takes 0.3 s";
  EXPECT_EQ(StateOf(human), State::FinalDash);
  EXPECT_TRUE(results.empty());
  // Ends the stop at the toll before the racer goes on to the spot behind the doors.
  human->ReportAtToll(door, false);
  Trigger(2)->Enter(human);
  EXPECT_EQ(StateOf(human), State::Win);
  EXPECT_EQ(cams->currentCamera(), cams->WinCamera.get());
  EXPECT_EQ(cams->lastBlend().time, 5.0f);
  EXPECT_EQ(cams->Brain->defaultBlend.time, 5.0f);
  // A second entry by the same racer must not add a second report.
  Trigger(2)->Enter(human);
  EXPECT_EQ(results, std::vector<bool>{true});
  zone->Reset();
  EXPECT_FALSE(zone->WinFX[0]->isPlaying()) << "the effects stop on reset";
  EXPECT_EQ(zone->acrossTheLine(), 0);
  // The reset gives the doors back to the human, whose id is 0.
  EXPECT_EQ(door->FilterId(), 0);
}

TEST_F(WinZoneTest, ACrossingWithinOneSecondOfAResetDecidesNothing) {
  Trigger(1)->Enter(opponent);
  ASSERT_EQ(winners.size(), 1u);
  // The event, the zone and the racers are each reset, so the earlier win leaves no state behind
  // and only the waiting time can hold back the next crossing.
  GameEventManager::Reset();
  zone->Reset();
  for (PersonManager* p : {human, opponent, other}) p->Reset();
  GameEventManager::Play();
  // At 0.9 s the crossing is ignored and the human keeps walking; another 0.2 s makes 1.1 s, and
  // the same crossing then counts. The other tests cross right after setup, so the wait belongs to
  // a reset, not to the start.
  engine().RunFor(0.9);
  Trigger(1)->Enter(human);
  EXPECT_EQ(winners.size(), 1u);
  EXPECT_EQ(StateOf(human), State::Walking);
  engine().RunFor(0.2);
  Trigger(1)->Enter(human);
  EXPECT_EQ(winners.size(), 2u);
  EXPECT_EQ(winners.back(), human);
  EXPECT_EQ(StateOf(human), State::FinalDash);
}

TEST_F(WinZoneTest, TheCamerasSwitchOnResetPlayAndResultWithTheirBlends) {
  // Already the playing camera, because the constructor ended with Play.
  EXPECT_EQ(cams->currentCamera(), cams->PlayingCamera.get());
  EXPECT_EQ(cams->lastBlend().style, eng::CameraBlendStyle::HardIn);
  GameEventManager::Reset();
  EXPECT_EQ(cams->currentCamera(), cams->StartCamera.get());
  EXPECT_EQ(cams->lastBlend().time, 1.0f);
  // The shown camera has priority 1; counting over all six makes sure that the previous one was
  // lowered again.
  int shown = 0;
  for (auto* c : {cams->StartCamera.get(), cams->PlayingCamera.get(), cams->EndLevelCamera.get(),
                  cams->WinCamera.get(), cams->HalfWinCamera.get(), cams->LoseCamera.get()})
    shown += c->priority() == 1;
  EXPECT_EQ(shown, 1);
  // Results are broadcast directly here, without a crossing: a loss shows the lose camera, a win
  // the half win shot rather than the full one.
  GameEventManager::BroadcastResult(false);
  EXPECT_EQ(cams->currentCamera(), cams->LoseCamera.get());
  GameEventManager::BroadcastResult(true);
  EXPECT_EQ(cams->currentCamera(), cams->HalfWinCamera.get());
  EXPECT_EQ(cams->Brain->defaultBlend.style, eng::CameraBlendStyle::EaseInOut);
  // The switcher's own choice changes at once, but the brain picks its active camera as frames
  // run.
  engine().RunFrames(2);
  EXPECT_EQ(cams->Brain->ActiveVirtualCamera(), cams->HalfWinCamera.get());
}
