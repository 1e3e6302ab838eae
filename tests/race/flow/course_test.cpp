// The shipped course with real physics: its assets, the layer matrix, the speeds of a racer,
// the gates, the pickups' cycle and a robbery.
#include "engine/input/input.h"

#include <fstream>

#include "engine/physics/layers.h"
#include "race/flow/level_manager.h"
#include "race/flow/tweakables.h"
#include "race/money/money_pickup.h"
#include "race/money/toll_till.h"
#include "engine/render/animator.h"
#include "race/actors/player_arrow.h"
#include "engine/render/text.h"
#include "race/money/toll_trigger.h"
#include "race/flow/zone_trigger.h"
#include "engine/core/resources.h"
#include "race/physics_layers.h"

#include "../course_fixture.h"

#include <nlohmann/json.hpp>

#include <set>

using race::PersonManager;
using State = race::StickmanController::State;

namespace {

// Leaves out the object named MoneyPickupTemplate, so the sizes compared below count only the
// other pickups of that filter id.
std::vector<race::MoneyPickup*> PickupsOf(int filterId) {
  std::vector<race::MoneyPickup*> out;
  for (auto* p : eng::FindObjectsOfType<race::MoneyPickup>())
    if (p->rawFilterId() == filterId && p->gameObject().name() != "MoneyPickupTemplate") out.push_back(p);
  return out;
}

// Tells extras apart by object name alone; callers take the difference of two counts, since some
// extras may already be present.
int ExtraPickups() {
  int n = 0;
  for (auto* p : eng::FindObjectsOfType<race::MoneyPickup>()) n += p->gameObject().name() == "MoneyPickupExtra" ? 1 : 0;
  return n;
}

}  // namespace

TEST(CourseAssets, TheShippedCourseHasItsZonesRacersColoursAndDefaultTuning) {
  eng::Engine engine{eng::EngineConfig{}};
  // The root must be set before LoadCourse, whose path is relative to the assets directory.
  eng::Resources::SetRoot(std::string(RACE_SOURCE_DIR) + "/assets");
  // The capture has to exist before the load, otherwise errors logged while loading would be
  // missed by the count below.
  eng::LogCapture log;
  auto assets = race::LoadCourse("race/course.json");
  ASSERT_TRUE(assets);
  EXPECT_EQ(log.Count(eng::LogLevel::Error), 0);
  const auto& c = assets->layout;
  ASSERT_EQ(c.zones.size(), 3u);
  for (int i = 0; i < 3; ++i) {
    // The index stored in a zone must equal its place in the list, because tests here pick zones
    // by list position.
    EXPECT_EQ(c.zones[i].zoneIndex, i);
    EXPECT_EQ(c.zones[i].gates.count, 5);
    EXPECT_GT(c.zones[i].sea.zEnd, c.zones[i].sea.zStart);
  }
  EXPECT_NEAR(c.winZone.zEnd, 400.0f, 20.0f);
  ASSERT_EQ(c.racers.size(), 5u);
  EXPECT_EQ(std::count_if(c.racers.begin(), c.racers.end(), [](auto& r) { return r.human; }), 1);
  // Whatever the racers do, the pickups resting in one zone fit its 100 points.
  EXPECT_LE(c.numberOfPickups, 100);
  ASSERT_EQ(assets->colours.size(), 5u);
  for (size_t i = 0; i < 5; ++i)
    for (size_t j = i + 1; j < 5; ++j) {
      // Adds up the channel differences of each unordered pair, ten pairs for five colours.
      // Colours of (1, 0, 0) and (0.7, 0, 0) differ by 0.3 and would fail as too alike.
      eng::Color d = assets->colours[i]->UiColor - assets->colours[j]->UiColor;
      EXPECT_GT(std::abs(d.r) + std::abs(d.g) + std::abs(d.b), 0.4f) << "colours " << i << " and " << j;
    }
  race::TweakablesData defaults;
  // The shipped tuning is held against a default-constructed TweakablesData, so changing one of
  // these values in the JSON or in the struct alone fails here.
  EXPECT_EQ(assets->tuning->PlayerBaseSpeed, defaults.PlayerBaseSpeed);
  EXPECT_EQ(assets->tuning->ValueOfGemPickup, defaults.ValueOfGemPickup);
  EXPECT_EQ(assets->tuning->GemsToOpenFirstDoorRange.second, defaults.GemsToOpenFirstDoorRange.second);
  EXPECT_EQ(assets->tuning->ProbabilityOfCheatFollow, defaults.ProbabilityOfCheatFollow);
  EXPECT_TRUE(race::Layers::CheckPhysicsLayers(5));
}

TEST(CourseAssets, BadCoursesAndABrokenLayerMatrixAreReported) {
  eng::Engine engine{eng::EngineConfig{}};
  eng::LogCapture log;
  // Empty lists are as unusable as the missing zones of the next case; each refusal logs its own
  // error, hence the count of two.
  EXPECT_FALSE(race::CourseLayoutFromJson(nlohmann::json::parse(R"({"racers": [], "zones": []})")));
  EXPECT_FALSE(race::CourseLayoutFromJson(nlohmann::json::parse(R"({"racers": [{"start": [0, 0]}]})")));
  EXPECT_EQ(log.Count(eng::LogLevel::Error, "Course layout is unusable"), 2);
  EXPECT_FALSE(race::Layers::LoadPhysicsLayers("/nonexistent/layers.json"));
  // A good matrix is loaded first, so the single pair altered next is the only fault the check can
  // find.
  ASSERT_TRUE(race::Layers::LoadPhysicsLayers(std::string(RACE_SOURCE_DIR) + "/assets/race/physics_layers.json"));
  // Passing false makes the pair collide again: a racer of colour 2 would then be stopped by its
  // own gate even when that gate is open.
  eng::Physics::IgnoreLayerCollision(race::Layers::FilterBase + 2, race::Layers::FilterBase + 2, false);
  // Drops the errors of the refused files above, so the count below sees only what the check
  // reports.
  log.Clear();
  EXPECT_FALSE(race::Layers::CheckPhysicsLayers(5));
  EXPECT_EQ(log.Count(eng::LogLevel::Error, "an open gate blocks its owner (colour 2)"), 1);
}

TEST(CourseAssets, NumbersOutOfRangeRefuseTheFileWithAClearError) {
  eng::Engine engine{eng::EngineConfig{}};
  std::ifstream in(std::string(RACE_SOURCE_DIR) + "/assets/race/course.json");
  const nlohmann::json shipped = nlohmann::json::parse(in);
  // Proves that the unchanged course is accepted; each refusal below is then due to the one value
  // that was replaced.
  ASSERT_TRUE(race::CourseLayoutFromJson(shipped));
  // Each pointer is a JSON pointer into the course. The values break different limits: 1e20 and
  // 3e9 do not fit a 32-bit int, 2.5 is not whole, 1e39 is above the largest float (about 3.4e38),
  // and "far" is not a number at all.
  struct Case {
    const char* pointer;
    nlohmann::json value;
  } cases[] = {
      {"/numberOfPickups", 1e20},          {"/numberOfPickups", 2.5},         {"/zones/0/gates/count", 1e20},
      {"/zones/0/gates/count", -1e20},     {"/zones/0/zoneIndex", 3e9},       {"/width", 1e300},
      {"/zones/0/spawnCentre/1", -1e300},  {"/zones/0/sea/rampZ/0", 1e39},    {"/winZone/doorCount", 1e20},
      {"/racers/0/start/0", "far"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.pointer) + " = " + c.value.dump());
    nlohmann::json j = shipped;
    j[nlohmann::json::json_pointer(c.pointer)] = c.value;
    // A new capture for each case keeps the expected count at one instead of growing with the
    // loop.
    eng::LogCapture log;
    EXPECT_FALSE(race::CourseLayoutFromJson(j));
    EXPECT_EQ(log.Count(eng::LogLevel::Error, "Course layout is unusable"), 1);
  }
  // A whole number written as a float is still a whole number.
  nlohmann::json j = shipped;
  j["/zones/0/gates/count"_json_pointer] = 5.0;
  EXPECT_TRUE(race::CourseLayoutFromJson(j));

  eng::LogCapture log;
  // Unlike a course, a colour with a bad field is not refused: the field keeps its default, the
  // error names it, and the caller still gets an object.
  auto colour = race::ColourFromJson(nlohmann::json::parse(R"({"name": "odd", "FilterLayer": 1e20, "HairColor": [1, 0, 0]})"), "odd.json");
  EXPECT_EQ(colour->FilterLayer, race::PlayerVisualData{}.FilterLayer);
  EXPECT_NE(colour->HairColor, nullptr);
  EXPECT_EQ(log.Count(eng::LogLevel::Error, "Colour asset odd.json is bad, defaults used: FilterLayer"), 1);
  auto huge = race::ColourFromJson(nlohmann::json::parse(R"({"HairColor": [1e300, 0, 0]})"), "huge.json");
  EXPECT_NE(huge->DiamondMaterial, nullptr);
  EXPECT_EQ(log.Count(eng::LogLevel::Error, "Colour asset huge.json is bad"), 1);
}

TEST_F(CourseTest, ASpeedIsSetByPhysicsStepsWalkDashBoatAndFinalDash) {
  PersonManager* human = course.human;
  ASSERT_NE(human, nullptr);
  WalkFrom(human, eng::Vec3(0, 0.05f, 140));
  // Gives the walk time to settle, so that the distance measured next is covered at a constant
  // speed.
  engine().RunFor(0.5);
  EXPECT_NEAR(Speed(human), 6.0f, 1e-3f);
  const float z0 = Pos(human).z;
  engine().RunFor(1.0);
  // One second at 6 units per second is 6 units; the tolerance is a little more than one physics
  // step of walking, 6 x 0.02 = 0.12.
  EXPECT_NEAR(Pos(human).z - z0, 6.0f, 0.15f);

  // A held touch keeps the human walking once the dash is over.
  eng::Input::QueueMouseMove({100, 100});
  // The press is only queued here; the frame that follows takes it in before the dash begins.
  eng::Input::QueueMouseButton(0, true);
  engine().RunFrames(1);
  Body(human)->Dash();
  // Two physics steps of 0.02 s are enough to reach dash speed and early enough to catch it before
  // it ends.
  engine().RunFor(0.04);
  EXPECT_GT(Speed(human), 17.0f);
  EXPECT_LE(Speed(human), 18.0f + 1e-3f);
  engine().RunFor(0.8);
  EXPECT_NEAR(Speed(human), 6.0f, 1e-3f);

  Body(human)->Stun();
  engine().RunFor(0.04);
  EXPECT_LT(Speed(human), 1.0f) << "a robbed walker nearly stops";
  // By now the stun has lasted 1.84 s in all and must have worn off completely, back to the
  // walking speed of 6.
  engine().RunFor(1.8);
  EXPECT_NEAR(Speed(human), 6.0f, 1e-3f);

  // Boat and final dash each begin from a new walk, so neither speed is affected by the state
  // tested before it.
  WalkFrom(human, eng::Vec3(0, 0.05f, 140));
  Body(human)->DriveBoat();
  engine().RunFor(0.2);
  EXPECT_NEAR(Speed(human), 15.0f, 1e-3f);
  WalkFrom(human, eng::Vec3(0, 0.05f, 140));
  Body(human)->DoFinalDash();
  engine().RunFor(0.2);
  EXPECT_NEAR(Speed(human), 9.0f, 1e-3f);
  // The stun comes during the final dash, where it must leave the 9 units per second alone, in
  // contrast to the walker above.
  Body(human)->Stun();
  engine().RunFor(0.1);
  EXPECT_NEAR(Speed(human), 9.0f, 1e-3f) << "the stun slows walkers only";
}

TEST_F(CourseTest, ADashHopsTheBodyForOneStepAndThenGlides) {
  PersonManager* human = course.human;
  ASSERT_NE(human, nullptr);
  WalkFrom(human, eng::Vec3(0, 0.05f, 140));
  engine().RunFor(0.5);
  // Measured after the body has settled from its start height of 0.05, so the rise below is that
  // of the hop alone.
  const float ground = Pos(human).y;
  Body(human)->Dash();
  // 10 units per second upwards for one physics step of 0.02 s: about 0.2 up, then no more rise.
  float top = ground;
  for (int f = 0; f < 12; ++f) {
    engine().RunFrames(1);
    // The peak is tracked frame by frame because the last height alone could not tell a hop from a
    // steady climb.
    top = std::max(top, Pos(human).y);
  }
  // The bounds enclose 10 x 0.02 = 0.2: a hop lasting two steps would rise about 0.4 and break the
  // upper one.
  EXPECT_GT(top - ground, 0.15f);
  EXPECT_LT(top - ground, 0.25f);
  // Gliding: every step cancels the fall that gravity began.
  EXPECT_LT(top - Pos(human).y, 0.06f);
  EXPECT_GT(Body(human)->body()->velocity().y, -0.25f);
}

TEST_F(CourseTest, AClosedGateBlocksItsOwnerAndAnOpenOneOnlyLetsItsOwnerThrough) {
  PersonManager* human = course.human;
  race::ZoneToll* own = GateOf(0, human->FilterId);
  // Colour 1 stands for another racer, which holds only while the human's filter id is not 1.
  race::ZoneToll* other = GateOf(0, 1);
  ASSERT_TRUE(own && other);
  const eng::Vec3 ownAt = own->transform().position();
  const eng::Vec3 otherAt = other->transform().position();

  // Two seconds at 6 units per second would carry a free walker 12 units, well past a gate 5 units
  // ahead, so stopping short means it was blocked.
  WalkFrom(human, eng::Vec3(ownAt.x, 0.05f, ownAt.z - 5));
  engine().RunFor(2.0);
  EXPECT_LT(Pos(human).z, ownAt.z) << "closed: blocked";
  EXPECT_GT(Pos(human).z, ownAt.z - 1.5f) << "it walked up to the gate";

  // Someone else's gate, opened by its owner, still bars the human.
  other->Pay(other->RemainingPrice());
  ASSERT_TRUE(other->IsOpen());
  EXPECT_EQ(other->FilterCollider->layer(), assets.colours[1]->FilterLayer);
  WalkFrom(human, eng::Vec3(otherAt.x, 0.05f, otherAt.z - 5));
  engine().RunFor(2.0);
  EXPECT_LT(Pos(human).z, otherAt.z);

  // The human's own gate is paid only after both blocked walks, and the same start and duration as
  // the first walk now end beyond it.
  own->Pay(own->RemainingPrice());
  WalkFrom(human, eng::Vec3(ownAt.x, 0.05f, ownAt.z - 5));
  engine().RunFor(2.0);
  EXPECT_GT(Pos(human).z, ownAt.z + 2) << "open: the owner walks through";
}

TEST_F(CourseTest, AZoneScattersItsFifteenExtrasFromDrawsTakenXThenZ) {
  race::Zone* zone = course.zones[1];
  const eng::Vec3 at = zone->ZoneTrigger->transform().position();
  // Remembers the pickups that exist before the zone is entered, so that only the new ones are
  // examined.
  const auto old = eng::FindObjectsOfType<race::MoneyPickup>();
  // Seeded directly before the entry, so every draw taken by the scatter lies in the sequence
  // replayed below.
  eng::Random::InitState(4242);
  zone->ZoneTrigger->Enter(course.human);
  // Each extra's x comes from the draw just before its z's: the same seed gives the same course
  // whatever the compiler.
  eng::Random::InitState(4242);
  // Other draws may fall between those of the extras, so a long stretch of the sequence is kept
  // and searched instead of being matched by position.
  std::vector<float> draws(4000);
  for (float& d : draws) d = eng::Random::value();
  int extras = 0;
  for (auto* p : eng::FindObjectsOfType<race::MoneyPickup>()) {
    if (std::find(old.begin(), old.end(), p) != old.end()) continue;
    ++extras;
    const eng::Vec3 o = p->transform().position() - at;
    // Inverts the scatter back to draws between 0 and 1: x spans -12 to 12 and z spans 25 to 100
    // from the trigger. An offset of (0, 62.5) gives 0.5 for both.
    const float dx = (o.x + 12.0f) / 24.0f, dz = (o.z - 25.0f) / 75.0f;
    bool found = false;
    // Only neighbouring draws count, x first and z right after it; drawing them in the other order
    // would find no pair except by chance.
    for (size_t i = 0; i + 1 < draws.size() && !found; ++i)
      found = std::fabs(draws[i] - dx) < 1e-4f && std::fabs(draws[i + 1] - dz) < 1e-4f;
    EXPECT_TRUE(found) << o.x << ", " << o.z;
  }
  EXPECT_EQ(extras, 15);
}

TEST_F(CourseTest, ARacerFlyingHighOverAZoneEntranceStillEntersTheZone) {
  PersonManager* human = course.human;
  race::Zone* zone = course.zones[1];
  int entries = 0;
  race::Zone::OnZoneTrigger.Subscribe(zone, [&](race::Zone*, PersonManager* p) { entries += p == human ? 1 : 0; });
  // As off the last ramp of a sea: five units up, a step before the entrance.
  WalkFrom(human, eng::Vec3(0, 5.0f, zone->ZoneTrigger->transform().position().z - 1.5f));
  engine().RunFor(0.5);
  EXPECT_EQ(entries, 1);
}

TEST_F(CourseTest, EachTriggerSeesOneColliderPerRacer) {
  PersonManager* human = course.human;
  race::Zone* zone = course.zones[1];
  // The counter sits on the trigger's own object, so it gets the same trigger messages as the
  // zone's component does.
  auto* zoneCount = zone->ZoneTrigger->gameObject().AddComponent<EntryCounter>();
  zoneCount->racer = human;
  race::ZoneToll* gate = GateOf(1, human->FilterId);
  EntryCounter* payCount = nullptr;
  // The pay trigger is looked up through the gate it points to; the assertion below catches a gate
  // without one.
  for (auto* t : eng::FindObjectsOfType<race::TollTrigger>())
    if (t->Toll.get() == gate) {
      payCount = t->gameObject().AddComponent<EntryCounter>();
      payCount->racer = human;
    }
  ASSERT_NE(payCount, nullptr);
  int entries = 0;
  // Counts the zone's event beside the raw trigger entries: a second collider on the racer could
  // show in one count and not in the other.
  race::Zone::OnZoneTrigger.Subscribe(zone, [&](race::Zone*, PersonManager* p) { entries += p == human ? 1 : 0; });

  const eng::Vec3 at = gate->transform().position();
  WalkFrom(human, eng::Vec3(at.x, 0.05f, zone->ZoneTrigger->transform().position().z - 3));
  // Runs for the distance to the gate at 6 units per second plus 0.3 s; 30 units would take 5.3 s.
  engine().RunFor(0.3 + (at.z - Pos(human).z) / 6.0);
  EXPECT_EQ(zoneCount->entries, 1);
  EXPECT_EQ(payCount->entries, 1);
  EXPECT_EQ(entries, 1);
}

TEST_F(CourseTest, APriceOf35IsPaidStepByStepAndTheOwnerWalksThrough) {
  PersonManager* human = course.human;
  race::ZoneToll* gate = GateOf(0, human->FilterId);
  gate->Reset(human->FilterId, human->PlayerVisualData, 35);
  // With 40 in the wallet and a price of 35, exactly 5 must be left over.
  human->PlayerWallet->SetBalance(40);
  const eng::Vec3 at = gate->transform().position();
  WalkFrom(human, eng::Vec3(at.x, 0.05f, at.z - 4));
  std::vector<std::string> shown;
  // The limit of 180 frames makes a gate that never opens fail at the assertion below instead of
  // hanging the test.
  for (int f = 0; f < 180 && !gate->IsOpen(); ++f) {
    engine().RunFrames(1);
    const std::string& text = gate->TollTill->priceText();
    // Keeps a text only when it changes, since one price may stay up for several frames. Seven
    // payments of 5 leave seven texts, and the last one opens the gate without a $0 being
    // recorded.
    if (shown.empty() || shown.back() != text) shown.push_back(text);
  }
  ASSERT_TRUE(gate->IsOpen());
  EXPECT_EQ(shown, (std::vector<std::string>{"$35", "$30", "$25", "$20", "$15", "$10", "$5"}));
  EXPECT_EQ(human->PlayerWallet->Balance(), 5);
  EXPECT_EQ(gate->FilterCollider->layer(), human->PlayerVisualData->FilterLayer);
  engine().RunFor(0.6);
  EXPECT_NEAR(gate->TollTill->transform().localScale().x, 0.0f, 1e-3f) << "the board shrank away";
  for (size_t i = 0; i < gate->Pivots.size(); ++i) {
    eng::Vec3 e = gate->Pivots[i]->transform().localEulerAngles();
    // Comparing by cosine treats 359.9 and -0.1 degrees as the same angle; the tolerance allows
    // about 2.5 degrees.
    EXPECT_NEAR(std::cos((e.y - gate->_openStates[i].y) * eng::Mathf::Deg2Rad), 1.0f, 1e-3f) << "arm " << i << " open";
  }
  engine().RunFor(1.5);
  EXPECT_GT(Pos(human).z, at.z + 2);
}

TEST_F(CourseTest, PickupsFollowTheirOwnerAreCollectedAndComeBackWithinFiveToFifteenSeconds) {
  PersonManager* human = course.human;
  race::Zone* zone = course.zones[0];
  auto mine = PickupsOf(human->FilterId);
  // The pickups are shared out evenly among the five colours.
  ASSERT_EQ(mine.size(), static_cast<size_t>(assets.layout.numberOfPickups / 5));
  auto theirs = PickupsOf(1);
  // Walking over the start line puts the human into the first zone; only its own pickups come.
  WalkFrom(human, Pos(human) + eng::Vec3(0, 0.05f, 0));
  engine().RunFor(1.5);
  Body(human)->Idle();
  // Parks the idle human away from the pickups, so that it collects none while their places are
  // checked.
  human->StickmanController->body()->SetPosition(eng::Vec3(0, 0, 55));
  const eng::Vec3 centre = zone->transform().position();
  for (auto* p : mine) {
    EXPECT_EQ(p->currentZone(), zone);
    EXPECT_TRUE(p->collectable());
    EXPECT_LE(std::abs(p->transform().position().x - centre.x), 9.0f);
    EXPECT_LE(std::abs(p->transform().position().z - centre.z), 9.0f);
  }
  for (auto* p : theirs) EXPECT_TRUE(p->currentZone() == zone) << "every racer starts in the first zone";

  race::MoneyPickup* p = mine.front();
  const eng::Vec3 spot = p->transform().position();
  // Starts half a unit before the pickup and walks over it for a few frames; the human is then
  // parked again so it cannot take the pickup on its return.
  WalkFrom(human, eng::Vec3(spot.x, 0.05f, spot.z - 0.5f));
  engine().RunFrames(6);
  Body(human)->Idle();
  human->StickmanController->body()->SetPosition(eng::Vec3(0, 0, 55));
  EXPECT_FALSE(p->collectable());
  // At least 5 and not exactly 5, because the short walk may also touch a neighbouring pickup.
  EXPECT_GE(human->PlayerWallet->Balance(), 5);
  double waited = 0;
  // The cap lies above the longest wait allowed below, so a pickup that never returns ends the
  // loop and fails the check.
  while (!p->collectable() && waited < 16.0) {
    engine().RunFor(0.1);
    waited += 0.1;
  }
  EXPECT_TRUE(p->collectable());
  EXPECT_GE(waited, 5.2);
  EXPECT_LE(waited, 15.5);
}

TEST_F(CourseTest, ADashIntoAStandingRacerScattersItsMoneyAndStunsIt) {
  PersonManager* human = course.human;
  PersonManager* victim = course.racers[1];
  // The victim stands 4 units ahead, which a dash at 18 units per second covers in under a quarter
  // of a second.
  victim->StickmanController->body()->SetPosition(eng::Vec3(0, 0, 150));
  victim->PlayerWallet->SetBalance(22);
  human->PlayerWallet->SetBalance(10);
  const int before = ExtraPickups();
  WalkFrom(human, eng::Vec3(0, 0.05f, 146));
  Body(human)->Dash();
  // Stops on the frame the victim's money is gone, before the human has time to gather the
  // scattered pickups and change its own balance.
  for (int f = 0; f < 60 && victim->PlayerWallet->Balance() > 0; ++f) engine().RunFrames(1);
  EXPECT_EQ(victim->PlayerWallet->Balance(), 0);
  // Integer division: 22 / 5 gives 4 pickups, and the remaining 2 are lost because the wallet
  // still drops to zero.
  EXPECT_EQ(ExtraPickups() - before, 4) << "22 / 5 neutral pickups";
  EXPECT_LT(victim->StickmanController->stunFactor(), 0.5f);
  EXPECT_EQ(human->PlayerWallet->Balance(), 10);
}

TEST_F(CourseTest, TheFirstPressStartsEveryRacerAndTheGatesShowTheirPricesInTheirColours) {
  for (PersonManager* p : course.racers) EXPECT_EQ(Body(p)->PlayerState, State::Waiting);
  for (race::Zone* z : course.zones)
    for (auto& t : z->Tolls->TollList) {
      auto* text = t->TollTill->TollPriceText->GetComponent<eng::WorldText>();
      ASSERT_NE(text, nullptr);
      EXPECT_EQ(text->text, "$" + std::to_string(t->RemainingPrice()));
      // The filter id doubles as the index into the colour list, so the order of that list
      // matters.
      EXPECT_EQ(text->color, assets.colours[static_cast<size_t>(t->FilterId())]->UiColor);
    }
  eng::Input::QueueMouseMove({100, 100});
  eng::Input::QueueMouseButton(0, true);
  // Gives the queued press time to be read and the racers time to change state.
  engine().RunFrames(2);
  for (PersonManager* p : course.racers) EXPECT_NE(Body(p)->PlayerState, State::Waiting) << p->Name;
  EXPECT_EQ(Body(course.human)->PlayerState, State::Walking);
}

TEST_F(CourseTest, TheArrowShowsOnThePickupThatPaysForTheGateWhileWalking) {
  PersonManager* human = course.human;
  WalkFrom(human, Pos(human) + eng::Vec3(0, 0.05f, 0));
  engine().RunFor(1.0);
  race::Toll* toll = human->toll();
  ASSERT_NE(toll, nullptr) << "entering the first zone gives the human its gate";
  const int price = toll->RemainingPrice();
  // Leaves the human 10 short, which is two pickups of 5: the first report must keep the arrow
  // hidden and the second must show it.
  human->PlayerWallet->SetBalance(price - 10);
  human->ReportPickup();
  EXPECT_FALSE(human->PlayerArrow->showing());
  human->ReportPickup();
  EXPECT_TRUE(human->PlayerArrow->showing());
}

TEST_F(CourseTest, ATripIsCarriedByTheAnimationAndAResetPutsTheModelBack) {
  PersonManager* human = course.human;
  WalkFrom(human, eng::Vec3(0, 0.05f, 140));
  engine().RunFor(0.2);
  eng::Animator* animator = human->Animator.get();
  ASSERT_NE(animator, nullptr);
  const eng::Vec3 before = animator->transform().position();
  Body(human)->Trip();
  EXPECT_EQ(Body(human)->PlayerState, State::Stumbling);
  // A kinematic body is not moved by forces, so while stumbling the forward motion has to come
  // from the animation's root motion.
  EXPECT_TRUE(Body(human)->body()->isKinematic());
  EXPECT_TRUE(animator->applyRootMotion);
  engine().RunFor(0.4);
  EXPECT_GT(animator->transform().position().z - before.z, 0.3f) << "the clip's own motion";
  Body(human)->Reset();
  // Root motion has moved the model away from its parent, so the reset must bring its local
  // position back to zero, or the offset would carry over into the next run.
  EXPECT_EQ(animator->transform().localPosition(), eng::Vec3(0));
  EXPECT_FALSE(animator->applyRootMotion);
  EXPECT_EQ(Body(human)->PlayerState, State::Waiting);
}
