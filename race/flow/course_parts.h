// The course builder's pieces (course_*.cpp), one per kind of content.
#pragma once

#include "engine/core/gameobject.h"
#include "race/flow/course_loader.h"

#include <memory>
#include <string>

namespace eng {
class Material;
class Mesh;
}  // namespace eng

namespace race {

class PersonManager;
class MoneyPickupDistributor;
class Tolls;
class Zone;

namespace course {

/// The shared look of the course (one material per surface, so renderers draw instanced).
struct Look {
  std::shared_ptr<eng::Material> ground, groundAlt, wall, post, arm, white, neutralDiamond, bag, crown, cape, sand;
  static const Look& Get();
};

/// A child object with a mesh renderer, placed at a world position.
eng::GameObject* MeshObject(const std::string& name, eng::Transform* parent, std::shared_ptr<eng::Mesh> mesh,
                            std::shared_ptr<eng::Material> material, const eng::Vec3& worldPosition);
/// A solid box (collider and, unless `material` is null, a mesh) on the "Solid" layer.
eng::GameObject* SolidBox(const std::string& name, eng::Transform* parent, const eng::Vec3& worldCentre,
                          const eng::Vec3& size, std::shared_ptr<eng::Material> material);
/// A trigger box on the "Triggers" layer.
eng::GameObject* TriggerBox(const std::string& name, eng::Transform* parent, const eng::Vec3& worldCentre,
                            const eng::Vec3& size);

/// One racer (inactive body parts set up, not yet Init'ed by the roster).
PersonManager* BuildRacer(const RacerLayout& racer, int filterId, const std::shared_ptr<PlayerVisualData>& colour,
                          eng::Transform* parent);
/// A zone: its ground, entrance trigger, row of gates and (through the sea builder) its sea.
Zone* BuildZone(const CourseAssets& assets, const ZoneLayout& zone, eng::Transform* parent);
/// The slope from a sea (surface at waterY) up to the ground that starts at groundStartZ.
void BuildBeach(const CourseLayout& layout, float groundStartZ, float waterY, eng::Transform* parent);
/// The row of gates of a zone (owners are given later by Tolls::Init).
Tolls* BuildGateRow(const CourseAssets& assets, const GateRowLayout& row, int zoneIndex, eng::Transform* parent);
/// The distributor with its (inactive) pickup template.
MoneyPickupDistributor* BuildPickups(const CourseAssets& assets, eng::Transform* parent);
/// The side walls along the whole course.
void BuildSideWalls(const CourseLayout& layout, eng::Transform* parent);

}  // namespace course
}  // namespace race
