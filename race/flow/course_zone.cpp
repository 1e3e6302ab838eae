// A zone: its ground (with a beach rising from the sea for every zone after the first), the
// entrance trigger, the gate row and the sea behind it.
#include "engine/physics/physics.h"
#include "engine/render/render.h"
#include "race/actors/sea_builder.h"
#include "race/actors/sea_section.h"
#include "race/flow/course_parts.h"
#include "race/flow/zone.h"
#include "race/flow/zone_trigger.h"
#include "race/money/tolls.h"
#include "race/money/zone_toll.h"

#include <algorithm>
#include <cmath>

namespace race::course {

namespace {

constexpr float kBeachLength = 6.0f;

void BuildGround(const CourseAssets& assets, const ZoneLayout& zone, eng::Transform* parent) {
  const CourseLayout& layout = assets.layout;
  const float half = layout.width * 0.5f;
  const float length = zone.zEnd - zone.zStart;
  SolidBox("Ground", parent, eng::Vec3(0, -0.5f, (zone.zStart + zone.zEnd) * 0.5f), eng::Vec3(layout.width, 1.0f, length),
           nullptr);
  eng::MeshBuilder b;
  AddGroundSlab(b, GroundPalette::For(zone.zoneIndex), -half, half, zone.zStart, zone.zEnd, 0.0f, 2.0f, 4.0f);
  if (zone.zoneIndex == 0 && !layout.racers.empty()) {
    // The start line just in front of the line-up.
    float front = layout.racers.front().start.z;
    for (const RacerLayout& r : layout.racers) front = std::max(front, r.start.z);
    AddCheckers(b, -half, half, front + 2.0f, front + 3.0f, 0.02f, 2);
  }
  PaintedObject("GroundLook", parent, b.Build("Ground" + std::to_string(zone.zoneIndex)));
}

}  // namespace

void BuildBeach(const CourseLayout& layout, float groundStartZ, float waterY, eng::Transform* parent) {
  // A slope from the water up to the ground, flush with both, so boats run ashore instead of
  // hitting a step.
  const float rise = -waterY;
  if (rise <= 0.0f) return;
  const float angle = std::atan2(rise, kBeachLength) * 57.29578f;
  const float slope = std::sqrt(rise * rise + kBeachLength * kBeachLength);
  auto* beach = SolidBox("Beach", parent, eng::Vec3(0, -rise * 0.5f - 0.5f, groundStartZ - kBeachLength * 0.5f),
                         eng::Vec3(layout.width, 1.0f, slope + 0.2f), Look::Get().sand);
  beach->transform().SetLocalEulerAngles(eng::Vec3(-angle, 0, 0));
}

Zone* BuildZone(const CourseAssets& assets, const ZoneLayout& layout, eng::Transform* parent) {
  auto* go = eng::GameObject::Create("Zone" + std::to_string(layout.zoneIndex), parent);
  go->transform().SetPosition(layout.spawnCentre);
  auto* zone = go->AddComponent<Zone>();
  zone->ZoneIndex = layout.zoneIndex;
  zone->NeutralPickups = layout.neutralPickups;
  BuildGround(assets, layout, &go->transform());
  if (layout.zoneIndex > 0) BuildBeach(assets.layout, layout.zStart, layout.sea.waterY, &go->transform());

  // Tall and deep: a boat thrown off the last ramp passes high over the entrance, and a dashing
  // boat covers almost a unit per physics step; a missed entrance keeps its racer in the boat.
  auto* trigger = TriggerBox("ZoneTrigger", &go->transform(), eng::Vec3(0, 5.0f, layout.triggerZ),
                             eng::Vec3(assets.layout.width, 12.0f, 2.0f));
  zone->ZoneTrigger = trigger->AddComponent<ZoneTrigger>();

  Tolls* tolls = BuildGateRow(assets, layout.gates, layout.zoneIndex, &go->transform());
  zone->Tolls = tolls;

  SeaBuildContext sea;
  sea.course = &assets.layout;
  sea.zone = &layout;
  sea.parent = &go->transform();
  for (auto& t : tolls->TollList) sea.tolls.push_back(t.get());
  sea.colours = assets.colours;
  zone->SeaSection = BuildSeaSection(sea);
  return zone;
}

}  // namespace race::course
