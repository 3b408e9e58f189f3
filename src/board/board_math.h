#pragma once
// The board's grid: cell size, the map/world conversion, the direction tables and the small
// rounding helpers the board builder uses. A cell (x, y) stands on world (x, z).

#include <array>
#include <cmath>
#include <glm/vec3.hpp>

#include "frame/cell_coord.h"

namespace hc {

// World units per cell.
inline constexpr float TILE_SIZE = 4.0f;
// Seconds a tile takes to slide one cell.
inline constexpr float TILE_MOVE_TIME = 0.125f;

// Board directions, clockwise from north (+y, world +z).
struct BoardDirections {
  static constexpr int FORWARD = 0;
  static constexpr int RIGHT = 1;
  static constexpr int BACK = 2;
  static constexpr int LEFT = 3;
  static constexpr std::array<int, 4> DIR_INV = {2, 3, 0, 1};
  static constexpr std::array<CellCoord, 4> DIRSINT = {CellCoord{0, 1}, CellCoord{1, 0}, CellCoord{0, -1},
                                                       CellCoord{-1, 0}};
  // the eight neighbours, clockwise from north
  static constexpr std::array<CellCoord, 8> DIRSINT8 = {CellCoord{0, 1},  CellCoord{1, 1},  CellCoord{1, 0},
                                                        CellCoord{1, -1}, CellCoord{0, -1}, CellCoord{-1, -1},
                                                        CellCoord{-1, 0}, CellCoord{-1, 1}};
  static const std::array<glm::vec3, 4> DIRS;  // (0,0,1), (1,0,0), (0,0,-1), (-1,0,0)
};

// The centre of a cell on the floor plane: (4x - 2, 0, 4y - 2).
inline glm::vec3 MapToWorld(CellCoord c) { return {TILE_SIZE * c.x - 2.0f, 0.0f, TILE_SIZE * c.y - 2.0f}; }
// The same with a chosen height.
inline glm::vec3 MapToWorld(CellCoord c, float y) { return {TILE_SIZE * c.x - 2.0f, y, TILE_SIZE * c.y - 2.0f}; }

// The cell of a world point, truncating toward zero: not the inverse of MapToWorld, a point maps
// to the cell whose centre lies at or below it.
inline CellCoord WorldToMap(const glm::vec3& p) {
  return {static_cast<int32_t>((p.x + 2.0f) * 0.25f), static_cast<int32_t>((p.z + 2.0f) * 0.25f)};
}

// Rounds to the nearest integer, halves to even.
inline int RoundToInt(float v) { return static_cast<int>(std::nearbyint(v)); }

// quant * floor(v / quant) on each axis.
inline glm::vec3 Quantize(const glm::vec3& v, const glm::vec3& quant) {
  return {quant.x * std::floor(v.x / quant.x), quant.y * std::floor(v.y / quant.y),
          quant.z * std::floor(v.z / quant.z)};
}

// The cell (round(x / divider), round(z / divider)), halves to even.
inline CellCoord quantisizePos(const glm::vec3& pos, float divider) {
  return {RoundToInt(pos.x / divider), RoundToInt(pos.z / divider)};
}

// The board rectangle of the floor cells: width and height count the gaps, not the cells, so a
// board of n columns has width n - 1.
struct BoardRect {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;

  CellCoord position() const { return {x, y}; }
  int xMax() const { return x + width; }
  int yMax() const { return y + height; }
  // Widens the rectangle so that it holds c.
  void Include(CellCoord c);
  friend bool operator==(const BoardRect&, const BoardRect&) = default;
};

}  // namespace hc
