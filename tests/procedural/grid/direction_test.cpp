/*
 * Pins the direction arithmetic used by the grids: turning, reversing, converting to and from
 * offsets, splitting diagonals into cardinals, finding a border side and stepping an index pair
 * within bounds. North is +y in grid indices and +z in offsets, East is +x in both. Refused input
 * gives a neutral result and one log line, so the tests check the captured log as well as the
 * return value, and an empty log is part of what a valid call promises.
 */
#include "procedural/grid/direction.h"

#include "engine/core/log.h"

#include <glm/vec2.hpp>

#include <gtest/gtest.h>

namespace procedural {
namespace {

using D = EnumDirection;
using R = EnumRotation;

class DirectionTest : public ::testing::Test {
 protected:
  void SetUp() override { eng::Log::SetEcho(false); }
  void TearDown() override { eng::Log::SetEcho(true); }
  // The framework builds a new fixture object for each test, so every test starts with an empty
  // capture.
  eng::LogCapture log;
};

TEST_F(DirectionTest, QuarterTurnsOfCardinalsAndHalfTurnsOfEveryDirection) {
  struct Case {
    D dir;
    R rot;
    D expected;
  };
  // The four clockwise rows form a closed cycle, North, East, South, West and back to North, and
  // the counterclockwise rows run it in reverse. A direction of None passes through a quarter turn
  // unchanged, and the check below the loop shows that this is not logged as an error.
  const Case cases[] = {
      {D::North, R::Rot90Clockwise, D::East},          {D::East, R::Rot90Clockwise, D::South},
      {D::South, R::Rot90Clockwise, D::West},          {D::West, R::Rot90Clockwise, D::North},
      {D::North, R::Rot90Counterclockwise, D::West},   {D::West, R::Rot90Counterclockwise, D::South},
      {D::South, R::Rot90Counterclockwise, D::East},   {D::East, R::Rot90Counterclockwise, D::North},
      {D::NorthEast, R::Rot180, D::SouthWest},         {D::SouthEast, R::Rot180, D::NorthWest},
      {D::North, R::Rot180, D::South},                 {D::NorthWest, R::None, D::NorthWest},
      {D::None, R::Rot90Clockwise, D::None},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Direction::GetDirectionAfterRot(c.dir, c.rot), c.expected) << ToString(c.dir) << " " << ToString(c.rot);
  EXPECT_TRUE(log.lines().empty());
}

TEST_F(DirectionTest, AQuarterTurnOfADiagonalIsRefusedWithItsMessage) {
  EXPECT_EQ(Direction::GetDirectionAfterRot(D::NorthEast, R::Rot90Clockwise), D::None);
  ASSERT_EQ(log.lines().size(), 1u);
  EXPECT_EQ(log.lines()[0].text, "[Direction] GetDirectionAfterRot but Rot90Clockwise / NorthEast not supported");
  log.Clear();
  // 9 matches no enumerator, so the message prints the bare number where a name would stand.
  EXPECT_EQ(Direction::GetDirectionAfterRot(D::North, static_cast<R>(9)), D::None);
  EXPECT_TRUE(log.Contains("GetDirectionAfterRot but 9 / North not supported"));
}

TEST_F(DirectionTest, OppositesOffsetsAndCardinalPartsAgree) {
  // Traced for NorthEast: the offset is (1, 0, 1), its opposite SouthWest gives (-1, 0, -1), and
  // its cardinal parts North (0, 0, 1) and East (1, 0, 0) add up to it again. The same must hold
  // for a cardinal, whose only part is itself.
  for (D d : Direction::AllDir8) {
    EXPECT_EQ(Direction::GetOpposite(Direction::GetOpposite(d)), d);
    glm::ivec3 off = Direction::OffsetFromDir(d);
    EXPECT_EQ(off.y, 0);
    EXPECT_EQ(Direction::GetDirFromOffset(off.x, off.z), d) << ToString(d);
    EXPECT_EQ(Direction::OffsetFromDir(Direction::GetOpposite(d)), -off);
    glm::ivec3 sum(0);
    for (D part : Direction::GetDirCardinalFromDir(d)) sum += Direction::OffsetFromDir(part);
    EXPECT_EQ(sum, off) << ToString(d);
    int x = 5, y = 5;
    // A size of zero or less turns off the bounds check on its axis, so this step from (5, 5)
    // succeeds in every direction.
    EXPECT_TRUE(Direction::SetGridIdxFromOriginAndDir(x, y, d, -1, -1));
    EXPECT_EQ(glm::ivec2(x - 5, y - 5), glm::ivec2(off.x, off.z));
  }
  // The vectors compare in order: the north or south part comes before the east or west part.
  EXPECT_EQ(Direction::GetDirCardinalFromDir(D::NorthEast), (std::vector<D>{D::North, D::East}));
  EXPECT_TRUE(log.lines().empty());
}

TEST_F(DirectionTest, BorderOfARectangle) {
  struct Case {
    int x, y;
    D expected;
  };
  // A rectangle from (0, 0) to (4, 3).
  const Case cases[] = {{0, 0, D::SouthWest}, {4, 0, D::SouthEast}, {0, 3, D::NorthWest}, {4, 3, D::NorthEast},
                        {2, 0, D::South},     {2, 3, D::North},     {0, 1, D::West},      {4, 2, D::East},
                        {2, 1, D::None}};
  // The limits are passed as lowest x, highest x, lowest y, highest y, and all four are inclusive.
  // A corner such as (4, 3) touches two sides and must give the diagonal, not either side alone.
  for (const Case& c : cases) EXPECT_EQ(Direction::GetBorderDirForGrid(c.x, c.y, 0, 4, 0, 3), c.expected);
}

TEST_F(DirectionTest, StepsStayInsideTheGivenSizes) {
  struct Case {
    int x, y;
    D dir;
    int sizeX, sizeY;
    bool inside;
  };
  // One axis out of bounds is enough to refuse a step: from (2, 0) to the SouthEast x becomes 3,
  // which fits a width of 4, but y becomes -1. The rows with a size of 0 or -1 leave that axis
  // unbounded, so even a step to x = -1 is accepted.
  const Case cases[] = {
      {0, 0, D::West, 3, 3, false},      {2, 2, D::NorthEast, 3, 3, false}, {1, 1, D::NorthEast, 3, 3, true},
      {0, 0, D::West, 0, 3, true},       {0, 2, D::North, 3, 3, false},     {0, 2, D::North, 3, -1, true},
      {2, 0, D::SouthEast, 4, 1, false},
  };
  for (const Case& c : cases) {
    // The call takes the indices by reference and moves them, so each case works on its own
    // copies.
    int x = c.x, y = c.y;
    EXPECT_EQ(Direction::SetGridIdxFromOriginAndDir(x, y, c.dir, c.sizeX, c.sizeY), c.inside)
        << c.x << "," << c.y << " " << ToString(c.dir);
  }
  int x = 1, y = 1;
  // None is refused before any step is made, so both indices keep their values.
  EXPECT_FALSE(Direction::SetGridIdxFromOriginAndDir(x, y, D::None, 3, 3));
  EXPECT_EQ(glm::ivec2(x, y), glm::ivec2(1, 1));
  EXPECT_TRUE(log.Contains("[Direction] SetGridIdxFromOriginAndDir but None is not cardinal!"));
}

TEST_F(DirectionTest, AnglesAndRefusedValuesLogTheirMessages) {
  // Clockwise turns are negative degrees and counterclockwise turns positive.
  EXPECT_EQ(Direction::GetAngleFromRotationDegClockwise(R::Rot90Clockwise), -90.0f);
  EXPECT_EQ(Direction::GetAngleFromRotationDegClockwise(R::Rot90Counterclockwise), 90.0f);
  EXPECT_EQ(Direction::GetAngleFromRotationDegClockwise(R::Rot180), 180.0f);
  EXPECT_TRUE(log.lines().empty());

  // From here each call is refused and logs exactly one line. The list of texts below follows the
  // order of these calls, so moving or adding one means changing the list too.
  EXPECT_EQ(Direction::GetAngleFromRotationDegClockwise(R::None), 0.0f);
  EXPECT_EQ(Direction::GetDirFromOffset(2, 0), D::None);
  EXPECT_EQ(Direction::GetOpposite(D::None), D::None);
  EXPECT_EQ(Direction::OffsetFromDir(static_cast<D>(12)), glm::ivec3(0));
  // The answer for None is a list holding None, not an empty list.
  EXPECT_EQ(Direction::GetDirCardinalFromDir(D::None), std::vector<D>{D::None});
  std::vector<std::string> texts;
  for (const auto& l : log.lines()) texts.push_back(l.text);
  EXPECT_EQ(texts, (std::vector<std::string>{"[Direction] GetAngleFromRotationDegClockwise None not supported",
                                             "[Direction] GetDirFromOffset ERROR xOffset_: 2 yOffset_: 0",
                                             "[Direction] GetOpposite ERROR dir_: None",
                                             "[Direction] OffsetFromDir 12 not supported",
                                             "[Direction] GetDirCardinalFromDir ERROR dir_: None"}));
}

}  // namespace
}  // namespace procedural
