#pragma once
// The game scene on a headless engine with an empty preferences store and a level set built in
// code, for the board's scene tests; and a level drawn from rows of characters.
//
// Level pictures: the first row is the top of the board (the highest y), columns run with x.
//   .  floor cell          P  player's crowd (count 5)   E  enemy crowd (count 8)
//   +  plus 3 on floor     -  minus 2 on floor           *  multiply 2 on floor
//   /  divide 3 on floor   #  obstacle on floor          (space) no cell

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "board/game.h"
#include "board/tile.h"
#include "crowds/player.h"
#include "frame/game_events.h"
#include "levels/level_set.h"
#include "levels/levels.h"
#include "platform/core/engine.h"
#include "platform/core/input.h"
#include "platform/core/log.h"
#include "platform/core/prefs.h"
#include "platform/nav/navigation.h"
#include "scenes/boot.h"
#include "scenes/scenes.h"
#include "test_support/game_harness.h"

namespace hc {

inline std::shared_ptr<Level> LevelFromRows(const std::vector<std::string>& rows, int time = 0) {
  auto level = std::make_shared<Level>();
  level->height = static_cast<int>(rows.size());
  level->width = 0;
  level->time = time;
  for (const std::string& row : rows) level->width = std::max(level->width, static_cast<int>(row.size()));
  struct Piece {
    char c;
    LevelEntityType type;
    int count;
  };
  const Piece pieces[] = {{'P', LevelEntityType::TilePlayer, 5}, {'E', LevelEntityType::TileEnemy, 8},
                          {'+', LevelEntityType::Goal, 3},       {'-', LevelEntityType::Trap, 2},
                          {'*', LevelEntityType::GoalMul, 2},    {'/', LevelEntityType::TrapDiv, 3},
                          {'#', LevelEntityType::Obstacle, 0}};
  // Floor first, then the crowds and the pieces, the way the shipped levels are written.
  for (int r = 0; r < level->height; ++r)
    for (int x = 0; x < static_cast<int>(rows[static_cast<size_t>(r)].size()); ++x) {
      const char c = rows[static_cast<size_t>(r)][static_cast<size_t>(x)];
      if (c != ' ' && c != 'P' && c != 'E') level->AddEntity({x, level->height - 1 - r}, LevelEntityType::Tile, 0);
    }
  for (const Piece& piece : pieces)
    for (int r = 0; r < level->height; ++r)
      for (int x = 0; x < static_cast<int>(rows[static_cast<size_t>(r)].size()); ++x)
        if (rows[static_cast<size_t>(r)][static_cast<size_t>(x)] == piece.c)
          level->AddEntity({x, level->height - 1 - r}, piece.type, 0)->count = piece.count;
  return level;
}

class BoardSceneTest : public HeadlessEngineTest {
 protected:
  void SetUp() override {
    HeadlessEngineTest::SetUp();
    InstallPlatform(*engine, true);
    RegisterGameContent();
  }

  // Loads the game scene and runs its first frames: the board is built and the first paths are
  // traced.
  Game* StartGame() {
    engine->LoadSceneNow(GAME_SCENE_INDEX);
    Step(3);
    return Game::Instance();
  }

  // Runs frames until the board's walking surface is up (it is built over the first frames);
  // the frames it took, or -1 when it did not come within a second.
  int StepUntilSurface() {
    for (int frames = 0; frames <= 60; ++frames, Step())
      if (NavMesh::surface()) return frames;
    return -1;
  }

  Tile* TileAt(CellCoord c) { return Game::Instance()->FindTileAt(c); }
};

}  // namespace hc
