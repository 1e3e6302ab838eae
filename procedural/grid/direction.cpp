/*
 * Maps compass directions to grid steps and back, and turns, reverses and splits them. The
 * functions keep no state and work case by case on the enum values. Input a function has no answer
 * for is logged as an error and gives a neutral result (None, a zero step, angle 0 or false), so
 * callers carry on rather than fail. GetBorderDirForGrid and half turns build on the step and
 * opposite tables, so those must stay consistent with each other.
 */
#include "procedural/grid/direction.h"

#include "engine/core/log.h"

namespace procedural {

using D = EnumDirection;
using R = EnumRotation;

// There is no default case, so compilers can warn when a new enum value lacks a name. A number
// cast to the enum from outside its values reaches the last line.
std::string ToString(EnumDirection dir) {
  switch (dir) {
    case D::None: return "None";
    case D::North: return "North";
    case D::South: return "South";
    case D::West: return "West";
    case D::East: return "East";
    case D::NorthEast: return "NorthEast";
    case D::SouthEast: return "SouthEast";
    case D::SouthWest: return "SouthWest";
    case D::NorthWest: return "NorthWest";
  }
  return std::to_string(static_cast<int>(dir));
}

std::string ToString(EnumRotation rot) {
  switch (rot) {
    case R::None: return "None";
    case R::Rot90Clockwise: return "Rot90Clockwise";
    case R::Rot90Counterclockwise: return "Rot90Counterclockwise";
    case R::Rot180: return "Rot180";
  }
  return std::to_string(static_cast<int>(rot));
}

namespace Direction {

glm::ivec3 OffsetFromDir(EnumDirection dir) {
  switch (dir) {
    case D::North: return {0, 0, 1};
    case D::South: return {0, 0, -1};
    case D::East: return {1, 0, 0};
    case D::West: return {-1, 0, 0};
    case D::NorthEast: return {1, 0, 1};
    case D::SouthEast: return {1, 0, -1};
    case D::SouthWest: return {-1, 0, -1};
    case D::NorthWest: return {-1, 0, 1};
    case D::None: return {0, 0, 0};
  }
  eng::Log::Error("[Direction] OffsetFromDir " + ToString(dir) + " not supported");
  return {0, 0, 0};
}

// x and y are moved even when the result is false because the cell lies outside: East from x = 4
// in a grid 5 wide leaves x = 5. Only an unsupported direction leaves them untouched.
bool SetGridIdxFromOriginAndDir(int& x, int& y, EnumDirection dir, int sizeGridX, int sizeGridY) {
  int dx = 0, dy = 0;
  switch (dir) {
    case D::North: dy = 1; break;
    case D::South: dy = -1; break;
    case D::West: dx = -1; break;
    case D::East: dx = 1; break;
    case D::NorthEast: dx = 1, dy = 1; break;
    case D::SouthEast: dx = 1, dy = -1; break;
    case D::SouthWest: dx = -1, dy = -1; break;
    case D::NorthWest: dx = -1, dy = 1; break;
    default:
      eng::Log::Error("[Direction] SetGridIdxFromOriginAndDir but " + ToString(dir) + " is not cardinal!");
      return false;
  }
  x += dx;
  y += dy;
  // A size of 0 or less switches off the check on that axis; GridOfTiles passes -1 to step over
  // its own edge on purpose.
  if (sizeGridX > 0 && (x < 0 || x >= sizeGridX)) return false;
  if (sizeGridY > 0 && (y < 0 || y >= sizeGridY)) return false;
  return true;
}

// A step of (0, 0) gives None without a message; a longer step such as (2, 0) gives None and logs
// an error.
EnumDirection GetDirFromOffset(int dx, int dy) {
  if (dx == 0 && dy == -1) return D::South;
  if (dx == 0 && dy == 0) return D::None;
  if (dx == 0 && dy == 1) return D::North;
  if (dx == -1 && dy == 0) return D::West;
  if (dx == 1 && dy == 0) return D::East;
  if (dx == -1 && dy == -1) return D::SouthWest;
  if (dx == -1 && dy == 1) return D::NorthWest;
  if (dx == 1 && dy == -1) return D::SouthEast;
  if (dx == 1 && dy == 1) return D::NorthEast;
  eng::Log::Error("[Direction] GetDirFromOffset ERROR xOffset_: {} yOffset_: {}", dx, dy);
  return D::None;
}

// None has no opposite here: it is logged as an error, though the result is None as well.
EnumDirection GetOpposite(EnumDirection dir) {
  switch (dir) {
    case D::North: return D::South;
    case D::South: return D::North;
    case D::West: return D::East;
    case D::East: return D::West;
    case D::NorthEast: return D::SouthWest;
    case D::SouthWest: return D::NorthEast;
    case D::SouthEast: return D::NorthWest;
    case D::NorthWest: return D::SouthEast;
    default: break;
  }
  eng::Log::Error("[Direction] GetOpposite ERROR dir_: " + ToString(dir));
  return D::None;
}

// xEnd and yEnd are the last cells, not one past them. With x and y both from 0 to 4, cell (0, 4)
// gives the step (-1, 1), so NorthWest. The origin is tested first, so in a grid one cell wide
// each cell counts as West.
EnumDirection GetBorderDirForGrid(int x, int y, int xOrigin, int xEnd, int yOrigin, int yEnd) {
  int dx = x == xOrigin ? -1 : (x == xEnd ? 1 : 0);
  int dy = y == yOrigin ? -1 : (y == yEnd ? 1 : 0);
  return GetDirFromOffset(dx, dy);
}

// EnumRotation::None is not among the cases: it returns 0 but also logs an error.
float GetAngleFromRotationDegClockwise(EnumRotation rot) {
  switch (rot) {
    case R::Rot90Clockwise: return -90.0f;
    case R::Rot90Counterclockwise: return 90.0f;
    case R::Rot180: return 180.0f;
    default: break;
  }
  eng::Log::Error("[Direction] GetAngleFromRotationDegClockwise " + ToString(rot) + " not supported");
  return 0.0f;
}

// The order of the tests matters: None and no turn return early without a message, and a half turn
// works for diagonals through GetOpposite. Only quarter turns remain after that, and a diagonal
// then ends in the error: NorthEast turned by 180 is SouthWest, turned by 90 it is None.
EnumDirection GetDirectionAfterRot(EnumDirection dir, EnumRotation rot) {
  if (dir == D::None) return D::None;
  if (rot == R::None) return dir;
  if (rot == R::Rot180) return GetOpposite(dir);
  if (rot == R::Rot90Clockwise) {
    switch (dir) {
      case D::North: return D::East;
      case D::South: return D::West;
      case D::West: return D::North;
      case D::East: return D::South;
      default: break;
    }
  } else if (rot == R::Rot90Counterclockwise) {
    switch (dir) {
      case D::North: return D::West;
      case D::South: return D::East;
      case D::West: return D::South;
      case D::East: return D::North;
      default: break;
    }
  }
  eng::Log::Error("[Direction] GetDirectionAfterRot but " + ToString(rot) + " / " + ToString(dir) + " not supported");
  return D::None;
}

// A diagonal lists North or South before East or West. The list is never empty: an unsupported
// direction gives one None entry, which callers have to expect.
std::vector<EnumDirection> GetDirCardinalFromDir(EnumDirection dir) {
  switch (dir) {
    case D::North:
    case D::South:
    case D::West:
    case D::East: return {dir};
    case D::NorthEast: return {D::North, D::East};
    case D::SouthEast: return {D::South, D::East};
    case D::SouthWest: return {D::South, D::West};
    case D::NorthWest: return {D::North, D::West};
    default: break;
  }
  eng::Log::Error("[Direction] GetDirCardinalFromDir ERROR dir_: " + ToString(dir));
  return {D::None};
}

}  // namespace Direction
}  // namespace procedural
