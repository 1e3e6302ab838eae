/*
 * Builds a rectangular grid of tiles centred on its object, converts between cell, index and
 * position, and links each tile to its eight neighbours, across to adjoining grids as well.
 * InitWith must run first, on the adjoining grids too, because SetNeighbours links only tiles that
 * already exist. Links hold a grid and an index rather than a tile pointer, and the tile is looked
 * up on each use. The grid owns its tiles; what TileAt returns is borrowed.
 */
#include "procedural/grid/grid_of_tiles.h"

#include "engine/core/gameobject.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/render/debug_lines.h"
#include "procedural/editor_debug.h"

namespace procedural {

// Null when the grid is gone or the index lies outside it. After the grid is filled again, the
// link gives the new tile at that index.
BaseTile* TileLink::get() const {
  GridOfTiles* g = grid.get();
  return g ? g->TileAt(idx) : nullptr;
}

void BaseTile::Init(GridOfTiles& owner, const eng::Vec3& posLocal, const eng::Vec2& size_, int32_t idx) {
  gridOwner = &owner;
  posLocalCenter = posLocal;
  size = size_;
  idxInGrid = idx;
  // Worked out once here, so it does not follow the owner if that moves later. Links to neighbours
  // are cleared too and need SetNeighbours again.
  posWorldCenter = owner.transform().TransformPoint(posLocal);
  allTilesNeighbours = {};
}

std::string BaseTile::InfoShort() const {
  GridOfTiles* owner = gridOwner.get();
  return std::to_string(idxInGrid) + "_" + (owner ? owner->name() : std::string("null"));
}

std::string BaseTile::ToString() const { return "[BaseTile] " + InfoShort(); }

// The enum value is the slot number, 1 to 8; None and other values give null.
BaseTile* BaseTile::Neighbour(EnumDirection dir) const {
  int d = static_cast<int>(dir);
  return d > 0 && d < 9 ? allTilesNeighbours[d].get() : nullptr;
}

void GridOfTiles::InitWith(int32_t x, int32_t y, eng::Vec2 tile,
                           const std::function<std::unique_ptr<BaseTile>()>& makeTile) {
  if (x < 0 || y < 0) {
    eng::Log::Error("[GridOfTiles] Init with {} x {} tiles: the counts cannot be negative", x, y);
    x = std::max(x, 0);
    y = std::max(y, 0);
  }
  constexpr int64_t kMostTiles = int64_t(1) << 24;
  // The product is taken in 64 bits, as two large 32-bit counts would overflow. Below the limit,
  // the total and each index fit in int32_t.
  if (int64_t(x) * y > kMostTiles) {
    eng::Log::Error("[GridOfTiles] Init with {} x {} tiles: more than {} tiles, the grid stays empty", x, y, kMostTiles);
    x = y = 0;
  }
  nbTilesX = x;
  nbTilesY = y;
  sizeTile = tile;
  nbTotalTiles = x * y;
  posCenterWorld = transform().position();
  // Half the extent to the left and down puts the centre on the object's origin: 4 x 2 tiles of
  // size 1 start at (-2, -1).
  posBotLeftLocal = {-nbTilesX * sizeTile.x * 0.5f, -nbTilesY * sizeTile.y * 0.5f, 0.0f};

  // Destroys the old tiles, so raw pointers to them are no longer valid after this call.
  allTiles.clear();
  allTiles.resize(static_cast<size_t>(nbTotalTiles));
  for (int32_t ix = 0; ix < nbTilesX; ++ix)
    for (int32_t iy = 0; iy < nbTilesY; ++iy) {
      int32_t idx = GetIdxInGridFromXY(ix, iy);
      std::unique_ptr<BaseTile> t = makeTile();
      // The factory must not return null, since the tile is used at once. The counts have to be
      // set before this loop because the index and position depend on them.
      t->Init(*this, GetPosLocalOfTile(ix, iy), sizeTile, idx);
      allTiles[static_cast<size_t>(idx)] = std::move(t);
    }
}

// Out of range logs an error and returns 0, which is also the index of the first tile, so the
// result alone does not show the failure. TileAt(x, y) gives null instead.
int32_t GridOfTiles::GetIdxInGridFromXY(int32_t x, int32_t y) const {
  constexpr const char* kPrefix = "[GridOfTiles] GetIdxInGridFromXY OOR ";
  if (x < 0) {
    eng::Log::Error("{}x_: {}", kPrefix, x);
    return 0;
  }
  if (x >= nbTilesX) {
    eng::Log::Error("{}x_: {} but _nbTilesX: {}", kPrefix, x, nbTilesX);
    return 0;
  }
  if (y < 0) {
    eng::Log::Error("{}y_: {}", kPrefix, y);
    return 0;
  }
  if (y >= nbTilesY) {
    eng::Log::Error("{}y_: {} but _nbTilesY: {}", kPrefix, y, nbTilesY);
    return 0;
  }
  // Stored row by row: x = 2, y = 1 in a grid 4 wide is 2 + 1 * 4 = 6.
  return x + y * nbTilesX;
}

bool GridOfTiles::GetXYFromIdxInGrid(int32_t idx, int32_t& x, int32_t& y) const {
  const char* fault = nullptr;
  if (nbTilesX <= 0) {
    fault = " the grid has no columns!";  // nothing to divide by before Init
    x = y = 0;
  } else {
    // Index 6 in a grid 4 wide gives y = 1, x = 2. Division rounds towards zero, so -1 gives y = 0
    // and x = -1, which is why x needs its own check below.
    y = idx / nbTilesX;
    x = idx - y * nbTilesX;
    if (y < 0)
      fault = " y < 0!";
    else if (y >= nbTilesY)
      fault = " y >= _nbTilesY!";
    else if (x < 0)
      fault = " x < 0!";
    else if (x >= nbTilesX)
      fault = " x >= _nbTilesX!";
  }
  if (!fault) return true;
  eng::Log::Error("[GridOfTiles] GetXYFromIdxInGrid OOR idxInGrid_: {}{}", idx, fault);
  x = y = 0;
  return false;
}

eng::Vec3 GridOfTiles::GetPosLocalOfTile(int32_t x, int32_t y) const {
  // The half tile moves from the corner to the centre: cell (0, 0) of 4 x 2 unit tiles lies at
  // (-1.5, -0.5).
  return posBotLeftLocal + eng::Vec3((x + 0.5f) * sizeTile.x, (y + 0.5f) * sizeTile.y, 0.0f);
}

eng::Vec3 GridOfTiles::GetPosWorldOfTile(int32_t x, int32_t y) const {
  return transform().TransformPoint(GetPosLocalOfTile(x, y));
}

BaseTile* GridOfTiles::TileAt(int32_t idx) const {
  return idx >= 0 && idx < static_cast<int32_t>(allTiles.size()) ? allTiles[static_cast<size_t>(idx)].get() : nullptr;
}

BaseTile* GridOfTiles::TileAt(int32_t x, int32_t y) const {
  // Both axes are checked before the index is formed, otherwise x = 4 in a grid 4 wide would
  // silently land on the first tile of the next row.
  if (x < 0 || x >= nbTilesX || y < 0 || y >= nbTilesY) return nullptr;
  return TileAt(x + y * nbTilesX);
}

// perDir is indexed by EnumDirection value, so slot 0 goes unused and all eight sides take 9
// entries. A null entry leaves that side unlinked, while a slot beyond the end of the list makes
// the grid wrap round to its own opposite edge.
void GridOfTiles::SetNeighbours(const std::vector<eng::ObjectRef<GridOfTiles>>& perDir) {
  using D = EnumDirection;
  allNeighboursGridPerDir = perDir;
  for (int32_t x = 0; x < nbTilesX; ++x)
    for (int32_t y = 0; y < nbTilesY; ++y) {
      BaseTile* tile = TileAt(x, y);
      if (!tile) continue;
      for (EnumDirection d : Direction::AllDir8) {
        int nx = x, ny = y;
        Direction::SetGridIdxFromOriginAndDir(nx, ny, d, -1, -1);

        // Which side the step left by. In a 4 x 2 grid, NorthEast from (3, 1) reaches (4, 2), so
        // it crosses NorthEast and wraps below to (0, 0) of that grid.
        D crossed = D::None;
        if (nx < 0)
          crossed = ny < 0 ? D::SouthWest : (ny >= nbTilesY ? D::NorthWest : D::West);
        else if (nx >= nbTilesX)
          crossed = ny < 0 ? D::SouthEast : (ny >= nbTilesY ? D::NorthEast : D::East);
        else if (ny < 0)
          crossed = D::South;
        else if (ny >= nbTilesY)
          crossed = D::North;

        // Wraps by this grid's own counts, so the edges match only if the adjoining grid has the
        // same ones.
        if (nx < 0) nx = nbTilesX - 1;
        if (nx >= nbTilesX) nx = 0;
        if (ny < 0) ny = nbTilesY - 1;
        if (ny >= nbTilesY) ny = 0;

        GridOfTiles* holder = this;
        if (crossed != D::None) {
          size_t side = static_cast<size_t>(crossed);
          if (side < allNeighboursGridPerDir.size()) holder = allNeighboursGridPerDir[side].get();
        }
        // A grid beside of another size, or not set up, may have no tile there: no link then.
        BaseTile* other = holder ? holder->TileAt(nx, ny) : nullptr;
        if (!other) continue;
        tile->allTilesNeighbours[static_cast<size_t>(d)] = {holder, other->idxInGrid};
        // The way back is written as well, so the adjoining grid's tiles get their links to this
        // one without a call of their own.
        other->allTilesNeighbours[static_cast<size_t>(Direction::GetOpposite(d))] = {this, tile->idxInGrid};
      }
    }
}

// Returns the number of lines drawn. Each corner is transformed by itself, so the outline follows
// the object's rotation and scale.
int GridOfTiles::DrawEditorDebug() const {
  if (nbTotalTiles == 0) return 0;
  const eng::Color kOutline{1.0f, 0.0f, 0.0f, 0.8f};
  eng::Vec3 size(nbTilesX * sizeTile.x, nbTilesY * sizeTile.y, 0.0f);
  const eng::Transform& t = transform();
  eng::Vec3 a = t.TransformPoint(posBotLeftLocal);
  eng::Vec3 b = t.TransformPoint(posBotLeftLocal + eng::Vec3(size.x, 0, 0));
  eng::Vec3 c = t.TransformPoint(posBotLeftLocal + size);
  eng::Vec3 d = t.TransformPoint(posBotLeftLocal + eng::Vec3(0, size.y, 0));
  eng::Debug::DrawLine(a, b, kOutline);
  eng::Debug::DrawLine(b, c, kOutline);
  eng::Debug::DrawLine(c, d, kOutline);
  eng::Debug::DrawLine(d, a, kOutline);
  return 4;
}

void GridOfTiles::LateUpdate() {
  // A selected grid draws whatever the global switch says.
  if (isSelected || EditorDebug::IsOn()) DrawEditorDebug();
}

}  // namespace procedural
