// The shipped course's barriers with real physics: a racer pushed along every side wall, gate
// row and back wall, and into every corner, keeps sliding, and steered out of a corner it leaves
// within a second. A boat pushed against each side of each sea keeps going too.
#include "engine/core/screen.h"
#include "engine/input/input.h"
#include "race/actors/joystick_visual.h"
#include "race/actors/one_way_wall.h"
#include "race/actors/player_boat.h"
#include "race/flow/player_tracker.h"
#include "race/flow/tweakables.h"

#include "../course_fixture.h"

#include <fmt/format.h>

#include <functional>

using State = race::StickmanController::State;

namespace {

/// One stretch of a drive: a bearing held for a while or until the racer is past a mark.
struct Leg {
  eng::Vec2 bearing;
  float seconds;
  /// The leg ends early once this returns true (null: it runs its full time).
  std::function<bool(eng::Vec3)> done = nullptr;
  /// False while the racer is meant to press into a corner and stand.
  bool mustMove = true;
  /// Sliding along a side wall: the speed along it that the bearing gives on open ground
  /// (0: not checked). A racer that sinks into the wall and is thrown out again jerks along
  /// it faster or slower than that.
  float slideSpeed = 0.0f;
};

/// Less than this far in a second counts as standing still (walking covers six).
constexpr float kStep = 1.0f;

eng::Vec2 Dir(float x, float y) { return eng::Normalized(eng::Vec2(x, y)); }

}  // namespace

class BarrierTest : public CourseTest {
 protected:
  BarrierTest() {
    human = course.human;
    // The floating joystick the human steers with, as the race scene has it.
    eng::GameObject::Create("Joystick")->AddComponent<race::JoystickVisual>()->CircleWidth = 300.0f;
    // The opponents wait out of the way, behind the back wall of the start.
    float x = -12.0f;
    for (race::PersonManager* p : course.racers)
      if (p != human) {
        Body(p)->body()->SetPosition(eng::Vec3(x, 0.05f, -20.0f));
        x += 6.0f;
      }
    engine().RunFrames(2);
  }

  /// Drives the human through the legs; returns the longest time it stood still (moved less
  /// than kStep) in a leg where it should move. `where` names the drive in messages.
  float Drive(const std::string& where, eng::Vec3 from, const std::vector<Leg>& legs) {
    WalkFrom(human, from);
    engine().RunFrames(1);
    stuckAt.clear();
    float worst = 0.0f;
    for (size_t i = 0; i < legs.size(); ++i) {
      const Leg& leg = legs[i];
      Body(human)->DesiredBearing = leg.bearing;
      const eng::Vec3 legStart = Pos(human);
      eng::Vec3 anchor = legStart;
      float anchorTime = 0.0f, t = 0.0f;
      while (t < leg.seconds) {
        engine().RunFrames(1);
        t += eng::Time::deltaTime();
        const eng::Vec3 p = Pos(human);
        EXPECT_EQ(Body(human)->PlayerState, State::Walking) << where << ", leg " << i << " at " << p.x << ", " << p.z;
        if (Body(human)->PlayerState != State::Walking) {
          stuckAt = fmt::format("{}, leg {}: no longer walking at ({:.2f}, {:.2f}, {:.2f})", where, i, p.x, p.y, p.z);
          return 99.0f;
        }
        if (glm::length(eng::Vec2(p.x - anchor.x, p.z - anchor.z)) > kStep) {
          anchor = p;
          anchorTime = t;
        } else if (leg.mustMove && t - anchorTime > worst) {
          worst = t - anchorTime;
          stuckAt = fmt::format("{}, leg {}: ({:.2f}, {:.2f}, {:.2f})", where, i, p.x, p.y, p.z);
        }
        if (leg.done && leg.done(p)) break;
      }
      const eng::Vec3 moved = Pos(human) - legStart;
      const float speed = glm::length(eng::Vec2(moved.x, moved.z)) / std::max(t, 1e-3f);
      if (leg.slideSpeed > 0.0f) {
        EXPECT_NEAR(speed, leg.slideSpeed, leg.slideSpeed * 0.15f) << where << ", leg " << i << ": a jerky slide along the wall";
      }
      EXPECT_TRUE(!leg.done || leg.done(Pos(human)))
          << where << ", leg " << i << " did not get there: ended at " << Pos(human).x << ", " << Pos(human).z;
    }
    return worst;
  }

  /// Closes the one-way wall of `zone`'s sea behind the human, as passing it would, and parks
  /// the boat it would have ridden across.
  void CloseBackWallOf(int zone) {
    if (race::ZoneToll* gate = GateOf(zone, human->FilterId))
      if (gate->PlayerBoat)
        if (auto* c = gate->PlayerBoat->GetComponent<eng::Collider>()) c->SetEnabled(false);
    const race::SeaLayout& sea = assets.layout.zones[static_cast<size_t>(zone)].sea;
    for (auto* w : eng::FindObjectsOfType<race::OneWayWall>())
      if (w->transform().position().z > sea.zStart && w->transform().position().z < sea.zEnd)
        if (auto* back = w->WallForLayer(human->PlayerVisualData->BlockerLayer)) back->SetActive(true);
  }

  race::PersonManager* human = nullptr;
  std::string stuckAt;
};

TEST_F(BarrierTest, ARacerSlidesAlongEveryWallOfEachZoneAndOutOfEveryCorner) {
  const float half = assets.layout.width * 0.5f;
  const float edge = half - 0.6f;
  const float slide = race::Tweakables::Current().PlayerBaseSpeed * 0.8f;
  for (const race::ZoneLayout& zone : assets.layout.zones) {
    const float front = zone.gates.z - 0.8f;
    // Zone 0 starts at the back wall behind the line-up; later zones at the previous sea's
    // one-way wall, which stands behind a racer that came this far.
    const float back = zone.zoneIndex == 0 ? -0.5f + 0.6f
                                           : assets.layout.zones[static_cast<size_t>(zone.zoneIndex - 1)].sea.oneWayWallZ - 2.0f + 0.9f;
    if (zone.zoneIndex > 0) CloseBackWallOf(zone.zoneIndex - 1);
    const float startZ = zone.zoneIndex == 0 ? 1.0f : zone.zStart + 2.0f;
    for (float side : {-1.0f, 1.0f}) {
      const std::string where = fmt::format("zone {} {} side", zone.zoneIndex, side < 0 ? "left" : "right");
      const float worst = Drive(
          where, eng::Vec3(side * edge, 0.05f, startZ),
          {
              // Along the side wall up to the gate row and into its corner.
              {Dir(side * 0.6f, 0.8f), 40.0f, [=](eng::Vec3 p) { return p.z > front - 0.3f; }, true, slide},
              {Dir(side, 1.0f), 1.5f, nullptr, false},
              // Out along the gate row, past every closed gate, to the far corner.
              {Dir(-side, 0.3f), 20.0f, [=](eng::Vec3 p) { return -side * p.x > edge - 0.3f; }},
              {Dir(-side, 1.0f), 1.5f, nullptr, false},
              // Back along the row, then down the side wall to the back and into that corner.
              {Dir(side, 0.3f), 20.0f, [=](eng::Vec3 p) { return side * p.x > edge - 0.3f; }},
              {Dir(side * 0.6f, -0.8f), 60.0f, [=](eng::Vec3 p) { return p.z < back + 0.3f; }, true, slide},
              {Dir(side, -1.0f), 1.5f, nullptr, false},
              // Out along the back wall to its far corner, and away from it into the open.
              {Dir(-side, -0.3f), 20.0f, [=](eng::Vec3 p) { return -side * p.x > edge - 0.3f; }},
              {Dir(-side, -1.0f), 1.5f, nullptr, false},
              {Dir(side, 1.0f), 1.0f},
          });
      EXPECT_LE(worst, 1.0f) << "stuck for " << worst << " s at " << stuckAt;
    }
  }
}

TEST_F(BarrierTest, ARacerComingAshoreSlidesAlongTheWinZoneWallsUpToTheLine) {
  const race::WinZoneLayout& w = assets.layout.winZone;
  const float edge = assets.layout.width * 0.5f - 0.6f;
  const float slide = race::Tweakables::Current().PlayerBaseSpeed * 0.8f;
  for (float side : {-1.0f, 1.0f}) {
    const std::string where = fmt::format("win zone {} side", side < 0 ? "left" : "right");
    const float worst = Drive(where, eng::Vec3(side * edge, 0.05f, w.shoreTriggerZ + 1.0f),
                              {
                                  {Dir(side * 0.6f, 0.8f), 10.0f, [&](eng::Vec3 p) { return p.z > w.winningLineZ - 2.0f; }, true, slide},
                                  {Dir(side * 0.6f, -0.8f), 10.0f, [&](eng::Vec3 p) { return p.z < w.zStart - 3.0f; }},
                                  {Dir(side * 0.6f, 0.8f), 10.0f, [&](eng::Vec3 p) { return p.z > w.shoreTriggerZ + 1.0f; }},
                              });
    EXPECT_LE(worst, 1.0f) << "stuck for " << worst << " s at " << stuckAt;
  }
}

TEST_F(BarrierTest, ABoatSteeredIntoEitherSideOfEachSeaRidesAlongItToTheNextShore) {
  const float centreX = static_cast<float>(eng::Screen::width()) * 0.5f;
  const float centreY = static_cast<float>(eng::Screen::height()) * 0.5f;
  for (const race::ZoneLayout& zone : assets.layout.zones) {
    for (float side : {-1.0f, 1.0f}) {
      const std::string where = fmt::format("sea {} {} side", zone.zoneIndex, side < 0 ? "left" : "right");
      race::ZoneToll* gate = GateOf(zone.zoneIndex, human->FilterId);
      ASSERT_NE(gate, nullptr);
      if (!gate->IsOpen()) gate->Pay(gate->RemainingPrice());
      human->ReportAtToll(gate, false);
      WalkFrom(human, gate->transform().position() + eng::Vec3(0, 0.05f, -2.0f));
      for (int i = 0; i < 240 && Body(human)->PlayerState != State::Boat; ++i) engine().RunFrames(1);
      ASSERT_EQ(Body(human)->PlayerState, State::Boat) << where;
      // A finger held down and dragged towards the wall.
      eng::Input::QueueTouch(0, eng::TouchPhase::Began, eng::Vec2(centreX, centreY));
      engine().RunFrames(1);
      eng::Vec3 anchor = Pos(human);
      float anchorTime = 0.0f, t = 0.0f, worst = 0.0f;
      while (t < 20.0f && Body(human)->PlayerState == State::Boat) {
        eng::Input::QueueTouch(0, eng::TouchPhase::Moved, eng::Vec2(centreX + side * 150.0f, centreY));
        engine().RunFrames(1);
        t += eng::Time::deltaTime();
        const eng::Vec3 p = Pos(human);
        if (glm::length(eng::Vec2(p.x - anchor.x, p.z - anchor.z)) > kStep) {
          anchor = p;
          anchorTime = t;
        } else if (t - anchorTime > worst) {
          worst = t - anchorTime;
          stuckAt = fmt::format("{}: ({:.2f}, {:.2f}, {:.2f})", where, p.x, p.y, p.z);
        }
      }
      eng::Input::QueueTouch(0, eng::TouchPhase::Ended, eng::Vec2(centreX + side * 150.0f, centreY));
      engine().RunFrames(1);
      EXPECT_LE(worst, 1.0f) << "stuck for " << worst << " s at " << stuckAt;
      EXPECT_GT(Pos(human).z, zone.sea.zEnd - 8.0f) << where << ": the boat did not reach the shore";
      // Back to the start for the next sea: the reset puts the racer and the boats back.
      race::GameEventManager::Reset();
      engine().RunFrames(70);
    }
  }
}
