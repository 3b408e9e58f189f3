#pragma once
// A board level drawn as text for the board tests.

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "board/board_solver.h"
#include "levels/level.h"

namespace hc {

// A level drawn as rows of text, top row first (the highest y), one character per cell:
//   .  floor     P  player crowd     E  enemy crowd     (space) no floor
// Counted tiles and obstacles are added on top of floor cells with Put.
struct BoardSketch {
  using T = LevelEntityType;

  Level level;

  BoardSketch(const std::vector<std::string>& rows, int playerCount, int enemyCount) {
    const int height = static_cast<int>(rows.size());
    level.width = 0;
    level.height = height;
    for (int r = 0; r < height; ++r) {
      const std::string& row = rows[static_cast<size_t>(r)];
      level.width = std::max(level.width, static_cast<int32_t>(row.size()));
      for (int x = 0; x < static_cast<int>(row.size()); ++x) {
        const CellCoord c{x, height - 1 - r};
        const char k = row[static_cast<size_t>(x)];
        if (k == '.') level.AddEntity(c, T::Tile, 0);
        if (k == 'P') level.AddEntity(c, T::TilePlayer, 0)->count = playerCount;
        if (k == 'E') level.AddEntity(c, T::TileEnemy, 0)->count = enemyCount;
      }
    }
  }
  BoardSketch& Put(T type, CellCoord at, int count = 0) {
    level.AddEntity(at, type, 0)->count = count;
    return *this;
  }
  BoardModel Model() const {
    std::string error;
    std::optional<BoardModel> model = BoardModel::FromLevel(level, &error);
    EXPECT_TRUE(model.has_value()) << error;
    return *model;
  }
};

}  // namespace hc
