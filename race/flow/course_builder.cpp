/*
 * Assembles the race scene from the course assets in one pass, each stage using what the earlier
 * ones made. Managers come first, then the racers and their roster, then the level with its zones,
 * win zone and pickups, and last the level manager that ties them together. Objects whose waking
 * depends on their fields are created inactive, filled in and only then activated.
 */
#include "race/flow/course_builder.h"

#include "engine/core/log.h"
#include "race/actors/person_manager.h"
#include "race/actors/stickman_controller.h"
#include "race/actors/win_zone.h"
#include "race/money/money_pickup_distributor.h"
#include "race/actors/win_zone_builder.h"
#include "race/flow/course_parts.h"
#include "race/flow/level.h"
#include "race/flow/level_manager.h"
#include "race/flow/material_manager.h"
#include "race/flow/my_game_manager.h"
#include "race/flow/player_tracker.h"
#include "race/flow/tweakables.h"
#include "race/flow/zone.h"
#include "race/screens/haptic_controller.h"

namespace race {

BuiltCourse BuildCourse(const CourseAssets& assets) {
  BuiltCourse out;
  const CourseLayout& layout = assets.layout;

  // The conductor wakes first: it loads the save record everything below reads.
  auto* managers = eng::GameObject::Create("Managers");
  managers->AddComponent<MyGameManager>();
  managers->AddComponent<HapticController>();
  auto* tweakables = managers->AddComponent<Tweakables>();
  tweakables->Data = assets.tuning;
  managers->AddComponent<MaterialManager>()->PlayerVisualData = assets.colours;

  auto* racersRoot = eng::GameObject::Create("Racers");
  for (size_t i = 0; i < layout.racers.size(); ++i) {
    // Racer i takes colour i, so the assets need at least as many colours as racers.
    PersonManager* pm = course::BuildRacer(layout.racers[i], static_cast<int>(i), assets.colours[i], &racersRoot->transform());
    out.racers.push_back(pm);
    // With several racers marked human the last one is kept; with none this stays null and the win
    // zone's shots fall back to fixed points.
    if (layout.racers[i].human) out.human = pm;
  }
  // The roster wakes with its players in place: it numbers and sets them up.
  auto* trackerObj = eng::GameObject::CreateInactive("PlayerTracker");
  out.tracker = trackerObj->AddComponent<PlayerTracker>();
  for (PersonManager* pm : out.racers) out.tracker->Players.push_back(pm);
  trackerObj->SetActive(true);

  auto* levelObj = eng::GameObject::Create("Level");
  out.level = levelObj->AddComponent<Level>();
  course::BuildSideWalls(layout, &levelObj->transform());
  for (const ZoneLayout& z : layout.zones) {
    Zone* zone = course::BuildZone(assets, z, &levelObj->transform());
    // Level and result receive the zones in the same layout order, so an index means the same zone
    // in both.
    out.level->Zones.push_back(zone);
    out.zones.push_back(zone);
  }
  WinZoneBuildContext win;
  win.course = &layout;
  win.parent = &levelObj->transform();
  win.colours = assets.colours;
  // The racers must already stand at their places here: the win zone's cameras read this body's
  // position and hang a target on it.
  if (out.human && out.human->StickmanController) win.humanBody = &out.human->StickmanController->transform();
  out.level->WinZone = BuildWinZone(win);
  // The last sea runs ashore into the win zone like every other.
  if (!layout.zones.empty())
    course::BuildBeach(layout, layout.winZone.zStart, layout.zones.back().sea.waterY, &levelObj->transform());

  MoneyPickupDistributor* distributor = course::BuildPickups(assets, &levelObj->transform());

  // Last: waking the level manager prices the gates, sets up the zones and deals the pickups.
  auto* lmObj = eng::GameObject::CreateInactive("LevelManager");
  out.levelManager = lmObj->AddComponent<LevelManager>();
  // Both references go in while the object is still inactive, so they are set by the time it
  // wakes.
  out.levelManager->ForcedLevel = out.level;
  out.levelManager->MoneyPickupDistributor = distributor;
  lmObj->SetActive(true);
  eng::Log::Info("Course built: {0} racers, {1} zones, {2} pickups", out.racers.size(), out.zones.size(),
                 layout.numberOfPickups);
  return out;
}

}  // namespace race
