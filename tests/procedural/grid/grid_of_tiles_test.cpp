/*
 * Builds grids of tiles on engine objects and checks index conversion, tile placement, neighbour
 * links and the debug outline. The fixture starts a fresh engine, and MakeGrid creates an object,
 * places it and fills the grid with FloorTile. Neighbour links exist only after SetNeighbours: an
 * empty list wraps the grid onto itself, while a list of nine references, indexed by direction
 * value, names the grid on each side or leaves that side open. Linking writes both ends, so
 * ExpectSymmetric can walk any grid and ask each neighbour for the way back. Tests that depend on
 * per-frame work, such as destruction and line drawing, run a frame before they look.
 */
#include "procedural/grid/grid_of_tiles.h"

#include "engine/core/core.h"
#include "engine/render/render_internal.h"
#include "procedural/editor_debug.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace procedural {
namespace {

using D = EnumDirection;
using eng::Vec2;
using eng::Vec3;

// A game's own tile kind.
struct FloorTile : BaseTile {
  // Counts calls of Init, so a test can show that each tile was initialised exactly once through
  // the override.
  int inits = 0;
  void Init(GridOfTiles& owner, const Vec3& pos, const Vec2& size_, int32_t idx) override {
    BaseTile::Init(owner, pos, size_, idx);
    ++inits;
  }
};

class GridOfTilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    eng::Log::SetEcho(false);
    eng::EngineConfig cfg;
    cfg.persistentDataPath = (std::filesystem::temp_directory_path() / "procedural_grid_tests").string();
    engine = std::make_unique<eng::Engine>(cfg);
  }
  void TearDown() override {
    // The provider set by the outline test captures a local variable by reference. That variable
    // is gone by now, so the provider is dropped before the engine is torn down.
    EditorDebug::SetProvider({});
    engine.reset();
    eng::Log::SetEcho(true);
  }
  // The grid belongs to its game object, so the returned pointer is good only while that object
  // and the engine live.
  GridOfTiles* MakeGrid(const char* name, int x, int y, Vec2 size = {1, 1}, Vec3 at = Vec3(0)) {
    eng::GameObject* go = eng::GameObject::Create(name);
    go->transform().SetPosition(at);
    auto* grid = go->AddComponent<GridOfTiles>();
    grid->Init<FloorTile>(x, y, size, true);
    return grid;
  }
  // Directions without a neighbour are skipped, so this proves that links agree, not that they
  // exist. Tests check separately which links must be there.
  static void ExpectSymmetric(const GridOfTiles& grid) {
    for (const auto& tile : grid.allTiles)
      for (D d : Direction::AllDir8) {
        if (BaseTile* n = tile->Neighbour(d)) {
          EXPECT_EQ(n->Neighbour(Direction::GetOpposite(d)), tile.get()) << tile->ToString() << " " << ToString(d);
        }
      }
  }

  std::unique_ptr<eng::Engine> engine;
};

TEST_F(GridOfTilesTest, IndicesRunRowByRowAndConvertBack) {
  GridOfTiles* grid = MakeGrid("Board", 3, 2);
  EXPECT_EQ(grid->nbTotalTiles, 6);
  ASSERT_EQ(grid->allTiles.size(), 6u);
  // Rows are stored one after another: 1 * 3 + 2 = 5, and back again 5 % 3 = 2 for x and 5 / 3 = 1
  // for y.
  EXPECT_EQ(grid->GetIdxInGridFromXY(2, 1), 5);
  int32_t x = -1, y = -1;
  EXPECT_TRUE(grid->GetXYFromIdxInGrid(5, x, y));
  EXPECT_EQ(glm::ivec2(x, y), glm::ivec2(2, 1));
  for (int32_t i = 0; i < 6; ++i) {
    auto* tile = dynamic_cast<FloorTile*>(grid->allTiles[i].get());
    ASSERT_NE(tile, nullptr);
    EXPECT_EQ(tile->idxInGrid, i);
    EXPECT_EQ(tile->inits, 1);
    ASSERT_TRUE(grid->GetXYFromIdxInGrid(i, x, y));
    EXPECT_EQ(grid->GetIdxInGridFromXY(x, y), i);
  }
  EXPECT_EQ(grid->allTiles[5]->ToString(), "[BaseTile] 5_Board");
  EXPECT_EQ(grid->GetTile<FloorTile>(2, 1), grid->allTiles[5].get());
}

TEST_F(GridOfTilesTest, OutOfRangeCoordinatesAndIndicesLogAndAnswerZero) {
  GridOfTiles* grid = MakeGrid("Board", 3, 2);
  eng::LogCapture log;
  struct XY {
    int32_t x, y;
    const char* message;
  };
  // Index 0 is also the valid answer for (0, 0), so the logged error is the only sign that a
  // coordinate was refused. Messages for the upper bound also give the size, those for the lower
  // bound do not.
  const XY xys[] = {{3, 0, "[GridOfTiles] GetIdxInGridFromXY OOR x_: 3 but _nbTilesX: 3"},
                    {-1, 0, "[GridOfTiles] GetIdxInGridFromXY OOR x_: -1"},
                    {0, -2, "[GridOfTiles] GetIdxInGridFromXY OOR y_: -2"},
                    {1, 2, "[GridOfTiles] GetIdxInGridFromXY OOR y_: 2 but _nbTilesY: 2"}};
  for (const XY& c : xys) {
    log.Clear();
    EXPECT_EQ(grid->GetIdxInGridFromXY(c.x, c.y), 0);
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.lines()[0].text, c.message);
    EXPECT_EQ(log.lines()[0].level, eng::LogLevel::Error);
  }
  struct Idx {
    int32_t idx;
    const char* message;
  };
  // Integer division rounds toward zero, which decides the message. 6 / 3 gives y = 2, one past
  // the last row. -4 / 3 gives y = -1. -1 / 3 gives y = 0, so only the remainder x = -1 is wrong.
  // For -4 the remainder is -1 as well, yet y alone is reported, so y has to be tested first.
  const Idx idxs[] = {{6, "[GridOfTiles] GetXYFromIdxInGrid OOR idxInGrid_: 6 y >= _nbTilesY!"},
                      {-4, "[GridOfTiles] GetXYFromIdxInGrid OOR idxInGrid_: -4 y < 0!"},
                      {-1, "[GridOfTiles] GetXYFromIdxInGrid OOR idxInGrid_: -1 x < 0!"}};
  for (const Idx& c : idxs) {
    log.Clear();
    // Starting from 7 shows that a refused index overwrites both outputs with 0.
    int32_t x = 7, y = 7;
    EXPECT_FALSE(grid->GetXYFromIdxInGrid(c.idx, x, y));
    EXPECT_EQ(glm::ivec2(x, y), glm::ivec2(0, 0));
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.lines()[0].text, c.message);
  }
  // Counts no grid can hold leave it empty.
  for (auto [nx, ny] : {std::pair{-2, 3}, std::pair{100000, 100000}}) {
    log.Clear();
    auto* bad = eng::GameObject::Create("Bad")->AddComponent<GridOfTiles>();
    // 100000 * 100000 is 10,000,000,000, more than a 32-bit count can hold, so the product must be
    // checked before it is used as a size.
    bad->Init<FloorTile>(nx, ny, {1, 1}, true);
    EXPECT_EQ(bad->nbTotalTiles, 0);
    EXPECT_TRUE(bad->allTiles.empty());
    EXPECT_EQ(log.Count(eng::LogLevel::Error, "[GridOfTiles] Init with"), 1);
  }
  // Before Init there is nothing to divide by.
  auto* empty = eng::GameObject::Create("Empty")->AddComponent<GridOfTiles>();
  int32_t x = 1, y = 1;
  EXPECT_FALSE(empty->GetXYFromIdxInGrid(0, x, y));
}

TEST_F(GridOfTilesTest, TilesSitCentredOnTheObjectInItsLocalPlane) {
  // Four by two tiles of 2 by 1.5 cover 8 by 3, so the bottom left corner is half of that away, at
  // (-4, -1.5). A tile's position is its centre: tile (3, 1) is at -4 + 3.5 * 2 = 3 and -1.5 + 1.5
  // * 1.5 = 0.75. The world position then adds the object's (10, 0, 5).
  GridOfTiles* grid = MakeGrid("Board", 4, 2, {2, 1.5f}, {10, 0, 5});
  EXPECT_EQ(grid->posBotLeftLocal, Vec3(-4, -1.5f, 0));
  EXPECT_EQ(grid->posCenterWorld, Vec3(10, 0, 5));
  EXPECT_EQ(grid->GetPosLocalOfTile(0, 0), Vec3(-3, -0.75f, 0));
  EXPECT_EQ(grid->GetPosLocalOfTile(3, 1), Vec3(3, 0.75f, 0));
  EXPECT_EQ(grid->GetPosWorldOfTile(3, 1), Vec3(13, 0.75f, 5));
  // Laid flat on the ground: local y (North) becomes world +z.
  grid->transform().SetEulerAngles({90, 0, 0});
  // The object was turned after Init, so the world position has to come from the current transform
  // and not from a value stored at Init.
  Vec3 w = grid->GetPosWorldOfTile(3, 1);
  EXPECT_NEAR(w.x, 13, 1e-5f);
  EXPECT_NEAR(std::fabs(w.z - 5), 0.75f, 1e-5f);
  EXPECT_EQ(grid->allTiles[0]->size, Vec2(2, 1.5f));
}

TEST_F(GridOfTilesTest, AGridWithNoNeighbourListWrapsOntoItself) {
  GridOfTiles* grid = MakeGrid("Board", 4, 3);
  // An empty list means wrapping on both axes. From (0, 0) a SouthWest step gives (-1, -1), which
  // wraps to (3, 2).
  grid->SetNeighbours({});
  for (int y = 0; y < 3; ++y) EXPECT_EQ(grid->TileAt(0, y)->Neighbour(D::West), grid->TileAt(3, y));
  EXPECT_EQ(grid->TileAt(0, 0)->Neighbour(D::SouthWest), grid->TileAt(3, 2));
  EXPECT_EQ(grid->TileAt(3, 2)->Neighbour(D::NorthEast), grid->TileAt(0, 0));
  EXPECT_EQ(grid->TileAt(1, 1)->Neighbour(D::North), grid->TileAt(1, 2));
  EXPECT_EQ(grid->TileAt(1, 1)->Neighbour(D::None), nullptr);
  for (const auto& tile : grid->allTiles)
    for (D d : Direction::AllDir8) EXPECT_NE(tile->Neighbour(d), nullptr);
  ExpectSymmetric(*grid);
}

TEST_F(GridOfTilesTest, EmptySideEntriesLeaveTheEdgesWithoutNeighbours) {
  GridOfTiles* grid = MakeGrid("Board", 4, 3);
  // Nine empty references are not the same as an empty list: each side is now stated to have no
  // grid, so steps over the edge find nothing.
  grid->SetNeighbours(std::vector<eng::ObjectRef<GridOfTiles>>(9));
  for (int y = 0; y < 3; ++y) {
    for (D d : {D::West, D::NorthWest, D::SouthWest}) EXPECT_EQ(grid->TileAt(0, y)->Neighbour(d), nullptr);
    for (D d : {D::East, D::NorthEast, D::SouthEast}) EXPECT_EQ(grid->TileAt(3, y)->Neighbour(d), nullptr);
    EXPECT_EQ(grid->TileAt(0, y)->Neighbour(D::East), grid->TileAt(1, y));
  }
  for (int x = 0; x < 4; ++x) {
    EXPECT_EQ(grid->TileAt(x, 0)->Neighbour(D::South), nullptr);
    EXPECT_EQ(grid->TileAt(x, 2)->Neighbour(D::North), nullptr);
  }
  for (D d : Direction::AllDir8) EXPECT_NE(grid->TileAt(1, 1)->Neighbour(d), nullptr);
  ExpectSymmetric(*grid);

  // One side wrapping onto the grid itself links both edges, from that side.
  std::vector<eng::ObjectRef<GridOfTiles>> eastWraps(9);
  // Only the East entry is set, yet the West link of column 0 must appear too, since linking a
  // tile also sets the way back on its neighbour.
  eastWraps[static_cast<int>(D::East)] = grid;
  // SetNeighbours may be called again on a linked grid; the new sides take effect without another
  // Init.
  grid->SetNeighbours(eastWraps);
  EXPECT_EQ(grid->TileAt(3, 1)->Neighbour(D::East), grid->TileAt(0, 1));
  EXPECT_EQ(grid->TileAt(0, 1)->Neighbour(D::West), grid->TileAt(3, 1));
}

TEST_F(GridOfTilesTest, GridsSideBySideLinkAcrossTheirEdgeUntilOneIsGone) {
  GridOfTiles* west = MakeGrid("West", 3, 2);
  GridOfTiles* east = MakeGrid("East", 3, 2, {1, 1}, {3, 0, 0});
  std::vector<eng::ObjectRef<GridOfTiles>> westSides(9), eastSides(9);
  westSides[static_cast<int>(D::East)] = east;
  eastSides[static_cast<int>(D::West)] = west;
  west->SetNeighbours(westSides);
  east->SetNeighbours(eastSides);
  for (int y = 0; y < 2; ++y) {
    EXPECT_EQ(west->TileAt(2, y)->Neighbour(D::East), east->TileAt(0, y));
    EXPECT_EQ(east->TileAt(0, y)->Neighbour(D::West), west->TileAt(2, y));
  }
  // From (2, 0) the step gives x = 3, past the width, and y = 1, still inside, so it uses the East
  // grid and lands in its column 0, row 1.
  EXPECT_EQ(west->TileAt(2, 0)->Neighbour(D::NorthEast), east->TileAt(0, 1));  // the step crosses the east side
  EXPECT_EQ(west->TileAt(0, 0)->Neighbour(D::West), nullptr);
  ExpectSymmetric(*west);
  ExpectSymmetric(*east);

  // The west tiles were linked to tiles that are now destroyed. Asking for such a neighbour must
  // give null and not a stale pointer, while links inside the west grid stay intact.
  eng::Destroy(&east->gameObject());
  engine->RunFrames(1);
  EXPECT_EQ(west->TileAt(2, 0)->Neighbour(D::East), nullptr);
  EXPECT_EQ(west->TileAt(2, 0)->Neighbour(D::West), west->TileAt(1, 0));
}

TEST_F(GridOfTilesTest, ANeighbourGridOfAnotherSizeLinksOnlyTheTilesItHas) {
  GridOfTiles* tall = MakeGrid("Tall", 2, 4);
  GridOfTiles* small = MakeGrid("Small", 2, 2);
  std::vector<eng::ObjectRef<GridOfTiles>> sides(9);
  sides[static_cast<int>(D::East)] = small;
  // Reading an index outside a grid logs an error, so the quiet log at the end shows that rows 2
  // and 3, which the small grid lacks, are skipped without such a lookup.
  eng::LogCapture log;
  tall->SetNeighbours(sides);
  EXPECT_EQ(tall->TileAt(1, 1)->Neighbour(D::East), small->TileAt(0, 1));
  EXPECT_EQ(tall->TileAt(1, 3)->Neighbour(D::East), nullptr);
  // The small grid never had SetNeighbours called; this link was written from the tall grid's
  // side.
  EXPECT_EQ(small->TileAt(0, 0)->Neighbour(D::West), tall->TileAt(1, 0));
  EXPECT_TRUE(log.lines().empty());
}

TEST_F(GridOfTilesTest, TheOutlineIsDrawnWhenSelectedOrWhileTheEditorDebugSwitchIsOn) {
  GridOfTiles* grid = MakeGrid("Board", 4, 2, {1, 1}, {0, 0, 10});
  std::vector<eng::RenderService::Line> seen;
  // The lines are copied while the frame is still running, and each frame replaces the copy, so
  // seen holds the last frame only. The hook captures a local by reference, so no frame may run
  // after this test returns.
  engine->AddHook(eng::Engine::Phase::AfterLateUpdate, [&] { seen = eng::RenderService::Get().lines; });

  engine->RunFrames(1);
  EXPECT_TRUE(seen.empty());  // off by default

  bool debugOn = true;
  // The provider is asked again as frames run, so changing debugOn is enough to switch the outline
  // without registering anew.
  EditorDebug::SetProvider([&] { return debugOn; });
  engine->RunFrames(1);
  ASSERT_EQ(seen.size(), 4u);
  for (const auto& line : seen) {
    EXPECT_EQ(line.color, eng::Color(1, 0, 0, 0.8f));
    EXPECT_EQ(line.a.z, 10.0f);
  }
  // Four by two unit tiles centred on (0, 0, 10) reach from (-2, -1) to (2, 1). The lines start at
  // the bottom left and go round counterclockwise, each from the next corner.
  EXPECT_EQ(seen[0].a, Vec3(-2, -1, 10));
  EXPECT_EQ(seen[1].a, Vec3(2, -1, 10));
  EXPECT_EQ(seen[2].a, Vec3(2, 1, 10));
  EXPECT_EQ(seen[3].a, Vec3(-2, 1, 10));

  debugOn = false;
  engine->RunFrames(1);
  EXPECT_TRUE(seen.empty());
  // The debug switch is off at this point, so selection alone must bring the four lines back.
  grid->isSelected = true;
  engine->RunFrames(1);
  EXPECT_EQ(seen.size(), 4u);
}

}  // namespace
}  // namespace procedural
