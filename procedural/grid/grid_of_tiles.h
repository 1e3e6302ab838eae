// A rectangular grid of tiles on a scene object: tile coordinates, indices and positions, and
// every tile linked to its eight neighbours, across the edges into the grids that lie beside.
//
// The grid lies in its object's local x-y plane, centred on it, with y pointing North. Tiles
// are stored row by row (index = x + y * nbTilesX).
#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "procedural/grid/direction.h"

#include <array>
#include <concepts>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace procedural {

class GridOfTiles;
class BaseTile;

/// A tile of some grid, by index: reads as empty once that grid is destroyed.
struct TileLink {
  eng::ObjectRef<GridOfTiles> grid;
  int32_t idx = -1;
  BaseTile* get() const;
  explicit operator bool() const { return get() != nullptr; }
};

/// One tile; a game derives its own tile kind from it.
class BaseTile {
 public:
  virtual ~BaseTile() = default;

  /// Stores the placement, computes the world centre through the owner's transform and clears
  /// the neighbour links.
  virtual void Init(GridOfTiles& gridOwner, const eng::Vec3& posLocalCenter, const eng::Vec2& size,
                    int32_t idxInGrid);

  /// The index, "_" and the owner's name.
  std::string InfoShort() const;
  /// "[BaseTile] " and InfoShort.
  std::string ToString() const;
  /// The neighbour in `dir`, or nullptr where there is none.
  BaseTile* Neighbour(EnumDirection dir) const;

  int32_t idxInGrid = 0;
  /// Indexed by EnumDirection; entry 0 stays empty.
  std::array<TileLink, 9> allTilesNeighbours;
  eng::ObjectRef<GridOfTiles> gridOwner;
  eng::Vec3 posLocalCenter{0};
  eng::Vec3 posWorldCenter{0};
  eng::Vec2 size{0};
};

class GridOfTiles final : public eng::Behaviour {
  ENGINE_COMPONENT(GridOfTiles)
 public:
  GridOfTiles() = default;
  /// A copy keeps only its settings: its tiles are made by its own Init.
  GridOfTiles(const GridOfTiles& o) : Behaviour(o), isSelected(o.isSelected) {}

  /// Sets the grid up and creates every tile as a T (the flag is kept for callers; tiles are
  /// always made).
  template <class T>
    requires std::derived_from<T, BaseTile> && std::default_initializable<T>
  void Init(int32_t nbTilesX_, int32_t nbTilesY_, eng::Vec2 sizeTile_, bool createTiles) {
    (void)createTiles;
    InitWith(nbTilesX_, nbTilesY_, sizeTile_, [] { return std::make_unique<T>(); });
  }
  void InitWith(int32_t nbTilesX, int32_t nbTilesY, eng::Vec2 sizeTile,
                const std::function<std::unique_ptr<BaseTile>()>& makeTile);

  /// x + y * nbTilesX; an out-of-range coordinate logs an error and gives 0.
  int32_t GetIdxInGridFromXY(int32_t x, int32_t y) const;
  /// The coordinates of a tile index; false (and 0, 0) with an error line when out of range.
  bool GetXYFromIdxInGrid(int32_t idx, int32_t& x, int32_t& y) const;
  eng::Vec3 GetPosLocalOfTile(int32_t x, int32_t y) const;
  eng::Vec3 GetPosWorldOfTile(int32_t x, int32_t y) const;

  /// Links every tile with its eight neighbours. `allNeighboursGridPerDir` is indexed by
  /// EnumDirection: the grid beyond each side and corner (an empty entry: none on that side).
  /// A side with no entry at all wraps around onto this grid.
  void SetNeighbours(const std::vector<eng::ObjectRef<GridOfTiles>>& allNeighboursGridPerDir);

  /// The tile at an index or coordinates, nullptr outside the grid.
  BaseTile* TileAt(int32_t idx) const;
  BaseTile* TileAt(int32_t x, int32_t y) const;
  template <class T>
  T* GetTile(int32_t x, int32_t y) const {
    return dynamic_cast<T*>(TileAt(x, y));
  }

  /// The editor outline: a red wire rectangle of the grid's size in its own space. Drawn every
  /// frame while selected, or while the editor-debug switch is on; returns the lines drawn.
  int DrawEditorDebug() const;
  void LateUpdate() override;

  std::vector<std::unique_ptr<BaseTile>> allTiles;
  int32_t nbTilesX = 0;
  int32_t nbTilesY = 0;
  int32_t nbTotalTiles = 0;
  eng::Vec2 sizeTile{0};
  eng::Vec3 posBotLeftLocal{0};
  eng::Vec3 posCenterWorld{0};
  std::vector<eng::ObjectRef<GridOfTiles>> allNeighboursGridPerDir;
  /// Stands for the editor's selection (a tool may set it to outline this grid).
  bool isSelected = false;
};

}  // namespace procedural
