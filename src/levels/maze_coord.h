#pragma once
// MazeCoord: a maze cell as the game controller sees it, with its row, column and the generator's
// cell flags. It belongs to the game controller, but lives here so that the level queries
// (Level::MazeCoordArrContainsPoint) can take it without the levels depending on the board. The
// game controller names it as Game::MazeCoord with a using-declaration.

#include <cstdint>
#include <glm/vec2.hpp>

#include "frame/cell_coord.h"
#include "levels/maze_generator.h"

namespace hc {

struct MazeCoord {
  int32_t row = 0;
  int32_t col = 0;
  MazeCell cell;

  // 0 right, 1 front, 2 left, 3 back (the maze's own sides); any other index false.
  bool HasWallAtDir(int dirIndex) const {
    switch (dirIndex) {
      case 0:
        return cell.WallRight;
      case 1:
        return cell.WallFront;
      case 2:
        return cell.WallLeft;
      case 3:
        return cell.WallBack;
      default:
        return false;
    }
  }
  glm::vec2 ToVector2() const { return {static_cast<float>(col), static_cast<float>(row)}; }
  CellCoord ToCellCoord() const { return {col, row}; }
};

}  // namespace hc
