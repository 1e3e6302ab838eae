// The physics layers of the course: one solid layer, a filter and a blocker layer per racer
// colour, the trigger layer and the pickups' inert layer. Names and the layer-collision matrix
// come from assets/race/physics_layers.json; the numbers below are those the shipped file and
// the colour assets use, kept here for code that builds content before any file is read.
//
// What the matrix must give (checked by CheckPhysicsLayers):
// - a closed gate (on "Solid") blocks every racer: Solid collides with every filter layer;
// - an open gate (moved to its owner's filter layer) lets only the owner through: a filter
//   layer ignores itself and collides with every other filter layer;
// - a one-way wall on one colour's blocker layer bars only that colour: blocker layers collide
//   with themselves only;
// - a trigger volume sees one collider per racer: "Triggers" collides with the filter layers
//   only (not the blocker layers, not other triggers).
#pragma once

#include <string>

namespace race::Layers {

/// Closed gates, the ground, ramps and walls: everyone collides with it.
inline constexpr int Solid = 8;
/// Colour c's filter layer is FilterBase + c, its blocker layer BlockerBase + c.
inline constexpr int FilterBase = 10;
inline constexpr int BlockerBase = 16;
/// Trigger volumes of zones, gates, pickups, boats and the racers' collision triggers.
inline constexpr int Triggers = 22;
/// The pickups' solid spheres: they take part in no collision.
inline constexpr int Pickups = 23;
inline constexpr int MaxColours = 5;

/// The layer named "Solid" (Solid when the name is unknown, with one error line).
int SolidLayer();

/// Names the layers and sets the collision matrix from the JSON file at `path`; false with an
/// error line when the file is missing or bad (the matrix is then left as it was).
bool LoadPhysicsLayers(const std::string& path);
/// The rules above for `colours` colours; false with one error line per broken rule.
bool CheckPhysicsLayers(int colours);

}  // namespace race::Layers
