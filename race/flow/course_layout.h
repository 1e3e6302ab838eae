// The course as plain data: where the zones, their gate rows, the sea sections and the win zone
// lie along +z. Read from assets/race/course.json (course_loader.h) and handed to the builders:
// the zone/gate/racer builder (course_builder.h) and the sea and win-zone builders
// (race/actors/sea_builder.h, race/actors/win_zone_builder.h).
//
// Contract with the sea and win-zone builders:
// - Every z here is a WORLD z; x = 0 is the middle of the course, y = 0 the ground's top.
// - The builder makes its objects as children of `parent` (keep the world placement: use
//   Transform::SetPosition after parenting) and returns the component the level links to.
// - BuildSeaSection gives every gate in `tolls` its boat: a PlayerBoat as a child of the gate,
//   stored in ZoneToll::PlayerBoat (the gate's Init/Reset then sets the boat up). The gates are
//   already built when it runs; their owner (filter id) is only known after Tolls::Init.
// - BuildWinZone builds the end doors, the three win-zone triggers, the losing spots and the
//   CameraSwitcher with its six virtual cameras (priorities 0/1; the scene keeps a fallback
//   follow camera at priority -1 so the race is seen before the switcher exists).
// - Shores: the course builder gives every zone after the first, and the win zone, a beach (a
//   tilted solid box, course_zone.cpp) rising from the water at zStart - 6 to the ground at
//   zStart, flush with both; the win zone's ground itself is the win-zone builder's. (A thin
//   slope that meets a ground box below its top edge leaves a ledge a boat's rider sticks on.)
// - The distributor (MoneyPickupDistributor::Instance()), the tuning (Tweakables::Instance())
//   and the colours (MaterialManager::Instance()) exist before any builder runs.
#pragma once

#include "engine/core/math.h"

#include <memory>
#include <string>
#include <vector>

namespace eng {
class Material;
class Transform;
}  // namespace eng

namespace race {

class ZoneToll;
struct PlayerVisualData;

/// A zone's stretch of sea behind its gate row, up to the next zone (or the win zone's shore).
struct SeaLayout {
  /// Water from zStart (just behind the gates) to zEnd (the next shore).
  float zStart = 0.0f;
  float zEnd = 0.0f;
  /// Height of the water surface (below the ground's top, so boats ride low).
  float waterY = -1.0f;
  /// World z of each ramp; each ramp's x is drawn anew on every reset.
  std::vector<float> rampZ;
  /// World z of the one-way wall's trigger (a few units into the water): behind it each racer's
  /// own back wall closes.
  float oneWayWallZ = 0.0f;
};

/// The row of gates across a zone's far end; gate i stands at x = (i - (count - 1) / 2) * spacing.
struct GateRowLayout {
  float z = 0.0f;
  int count = 5;
  float spacing = 6.0f;
  /// Width of each gate's opening (its blocking volume).
  float openingWidth = 4.0f;
};

/// One zone: ground from zStart to the gate row, its entrance trigger, the pickups' spawn centre.
struct ZoneLayout {
  int zoneIndex = 0;
  float zStart = 0.0f;
  float zEnd = 0.0f;
  /// The Zone object's position: the centre of its pickup spawn grid.
  eng::Vec3 spawnCentre{0.0f};
  bool neutralPickups = false;
  /// World z of the entrance trigger (spans the whole width).
  float triggerZ = 0.0f;
  GateRowLayout gates;
  SeaLayout sea;
};

/// The finish: shore, winning line, end doors and the spot behind them.
struct WinZoneLayout {
  float zStart = 0.0f;
  float zEnd = 0.0f;
  /// Trigger 0 (drop the boat), 1 (winning line) and 2 (behind the doors), world z.
  float shoreTriggerZ = 0.0f;
  float winningLineZ = 0.0f;
  float doorRowZ = 0.0f;
  float behindDoorsZ = 0.0f;
  int doorCount = 5;
  float doorSpacing = 6.0f;
  /// Where the losers are put (world positions), one per losing racer at most.
  std::vector<eng::Vec3> losePositions;
};

/// One racer of the roster, in roster order (its index is its filter id).
struct RacerLayout {
  std::string name;
  bool human = false;
  eng::Vec3 start{0.0f};
};

/// The whole course.
struct CourseLayout {
  /// Full width along x of the ground, the sea and the side walls.
  float width = 34.0f;
  float length = 400.0f;
  /// NumberOfPickups of the distributor (dealt in turn among the racers).
  int numberOfPickups = 20;
  std::vector<RacerLayout> racers;
  /// In race order, ZoneIndex 0, 1, 2 ...
  std::vector<ZoneLayout> zones;
  WinZoneLayout winZone;
};

/// What the sea builder gets for one zone.
struct SeaBuildContext {
  const CourseLayout* course = nullptr;
  const ZoneLayout* zone = nullptr;
  /// The zone's object (its SeaSection may live on a child).
  eng::Transform* parent = nullptr;
  /// The zone's gates in TollList order; each gets its boat (see the contract above).
  std::vector<ZoneToll*> tolls;
  /// The colour assets by filter id (boat colours, one-way walls' blocker layers).
  std::vector<std::shared_ptr<PlayerVisualData>> colours;
};

/// What the win-zone builder gets.
struct WinZoneBuildContext {
  const CourseLayout* course = nullptr;
  /// The level's object.
  eng::Transform* parent = nullptr;
  std::vector<std::shared_ptr<PlayerVisualData>> colours;
  /// The human's moving body, for the cameras to follow (may be null in tests).
  eng::Transform* humanBody = nullptr;
};

}  // namespace race
