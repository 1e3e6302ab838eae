// The course builder's pieces (course_*.cpp), one per kind of content.
#pragma once

#include "engine/core/gameobject.h"
#include "race/flow/course_loader.h"

#include <memory>
#include <string>

namespace eng {
class Material;
class Mesh;
class MeshBuilder;
class WorldText;
}  // namespace eng

namespace race {

class PersonManager;
class MoneyPickupDistributor;
class Tolls;
class Zone;

namespace course {

/// The shared look of the course (one material per surface, so renderers draw instanced).
/// `painted` is plain white: meshes that carry their colours in their vertices (striped
/// ground, rails, checkers) all use it.
struct Look {
  std::shared_ptr<eng::Material> ground, groundAlt, wall, post, arm, white, neutralDiamond, bag, crown, cape, sand,
      painted, outerSea;
  static const Look& Get();
};

/// The colours of one stretch of ground: mown bands across the course, the edge lines, the soil.
struct GroundPalette {
  eng::Color bandA, bandB, line, soil;
  /// The palette of zone `zoneIndex` (the zones take turns) or of the finish (-1).
  static GroundPalette For(int zoneIndex);
};

/// Adds the top of a ground slab (its top at y) with bands every `band` units along z and
/// white lines near both long edges, plus its front, back and side faces down to y - depth.
void AddGroundSlab(eng::MeshBuilder& b, const GroundPalette& p, float x0, float x1, float z0, float z1, float y,
                   float depth, float band);
/// Adds a checkered strip across [x0, x1] between z0 and z1 (start and winning lines), at y.
void AddCheckers(eng::MeshBuilder& b, float x0, float x1, float z0, float z1, float y, int rows);
/// Shared copies of the engine's shapes, one per size, so that equal pieces draw instanced.
std::shared_ptr<eng::Mesh> SharedBox(const eng::Vec3& size);
std::shared_ptr<eng::Mesh> SharedCylinder(float radius, float height, int segments);
std::shared_ptr<eng::Mesh> SharedPlane(float width, float depth);
/// The unlit white panel a price board's text is written on (gates and end doors).
std::shared_ptr<eng::Material> PriceBoardPanel();
/// A price text of `size` world units: bold, with a dark rim, so every racer colour reads on
/// the white panel.
void StylePriceText(eng::WorldText& text, float size);
/// A gate's barrier arm of red and white bands along x, centred; one per length (painted).
std::shared_ptr<eng::Mesh> BarrierArmMesh(float length);
/// A mesh of vertex colours in world space, drawn with the shared `painted` material.
eng::GameObject* PaintedObject(const std::string& name, eng::Transform* parent, std::shared_ptr<eng::Mesh> mesh);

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
/// The side rails along the whole course and the open water around it.
void BuildSideWalls(const CourseLayout& layout, eng::Transform* parent);

}  // namespace course
}  // namespace race
