// The eight compass directions and quarter turns on a tile grid (y of a grid points North;
// on the ground plane North is +z).
#pragma once

#include <glm/vec3.hpp>

#include <array>
#include <string>
#include <vector>

namespace procedural {

enum class EnumDirection {
  None = 0,
  North = 1,
  South = 2,
  West = 3,
  East = 4,
  NorthEast = 5,
  SouthEast = 6,
  SouthWest = 7,
  NorthWest = 8
};
enum class EnumRotation { None = 0, Rot90Clockwise = 1, Rot90Counterclockwise = 2, Rot180 = 3 };
enum class EnumDirection3D {
  None = 0,
  Forward_Zplus = 1,
  Back_Zminus = 2,
  Up_Yplus = 3,
  Down_Yminus = 4,
  Right_Xplus = 5,
  Left_Xminus = 6
};

/// The name of a value, or its number when it is none of the named ones.
std::string ToString(EnumDirection dir);
std::string ToString(EnumRotation rot);

namespace Direction {

inline constexpr std::array<EnumDirection, 4> AllDirCardinal = {EnumDirection::North, EnumDirection::South,
                                                                 EnumDirection::West, EnumDirection::East};
inline constexpr std::array<EnumDirection, 8> AllDir8 = {
    EnumDirection::North,     EnumDirection::South,     EnumDirection::West,      EnumDirection::East,
    EnumDirection::NorthEast, EnumDirection::NorthWest, EnumDirection::SouthEast, EnumDirection::SouthWest};

/// The step of `dir` on the ground plane (x East, z North).
glm::ivec3 OffsetFromDir(EnumDirection dir);
/// Moves (x, y) one cell in `dir`; false for a direction that is no step, or when the new cell
/// leaves 0 to size - 1 on an axis whose size is above 0.
bool SetGridIdxFromOriginAndDir(int& x, int& y, EnumDirection dir, int sizeGridX, int sizeGridY);
/// The direction of a step of -1, 0 or 1 on each axis (y North).
EnumDirection GetDirFromOffset(int dx, int dy);
EnumDirection GetOpposite(EnumDirection dir);
/// The side or corner of the rectangle on which cell (x, y) lies; None inside.
EnumDirection GetBorderDirForGrid(int x, int y, int xOrigin, int xEnd, int yOrigin, int yEnd);
/// Degrees of a quarter turn, clockwise negative.
float GetAngleFromRotationDegClockwise(EnumRotation rot);
/// `dir` turned by `rot`; quarter turns apply to cardinal directions only.
EnumDirection GetDirectionAfterRot(EnumDirection dir, EnumRotation rot);
/// The cardinal directions that make up `dir` (North and East for NorthEast).
std::vector<EnumDirection> GetDirCardinalFromDir(EnumDirection dir);

}  // namespace Direction
}  // namespace procedural
