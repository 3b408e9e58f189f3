#pragma once
// Small maze levels drawn from rows of characters, and the whole game booted in the maze mode.
//
// Level pictures: the first row is the top of the maze (the highest y), columns run with x.
//   .  floor     S  the ball's start     G  the goal (caged by four laser walls)   g  a goal without a cage
//   e  energy    ^  spikes               o  a trap hole         t  a tool item (dynamite)
//   F  a freeze tool item   P  a teleport tool item   R  a rush tool item
// Every border side is an edge wall; further walls are given as (cell, direction, kind), with the
// level's directions (0 y-1, 1 x+1, 2 y+1, 3 x-1).

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "board/game.h"
#include "levels/level.h"
#include "levels/level_set.h"
#include "levels/levels.h"
#include "levels/settings.h"
#include "maze/roller_ball.h"
#include "platform/core/engine.h"
#include "scenes/boot.h"
#include "test_support/game_harness.h"

namespace hc {

struct MazeWallAt {
  CellCoord cell;
  int direction = 0;
  LevelEntityType type = LevelEntityType::Wall;
};

inline std::shared_ptr<Level> MazeLevelFromRows(const std::vector<std::string>& rows, int time = 0,
                                                const std::vector<MazeWallAt>& walls = {}) {
  auto level = std::make_shared<Level>();
  level->height = static_cast<int>(rows.size());
  level->width = static_cast<int>(rows.front().size());
  level->time = time;
  level->energyNeededTopowerUp = 0;  // every pickup
  for (int r = 0; r < level->height; ++r)
    for (int x = 0; x < level->width; ++x) {
      const CellCoord p{x, level->height - 1 - r};
      const char c = rows[static_cast<size_t>(r)][static_cast<size_t>(x)];
      level->AddEntity(p,
                       c == '^'   ? LevelEntityType::TilePlayer
                       : c == 'o' ? LevelEntityType::TileEnemy
                                  : LevelEntityType::Tile,
                       0);
      if (x == 0) level->SetEntity(p, LevelEntityType::WallEdge, 3);
      if (x == level->width - 1) level->SetEntity(p, LevelEntityType::WallEdge, 1);
      if (p.y == 0) level->SetEntity(p, LevelEntityType::WallEdge, 0);
      if (p.y == level->height - 1) level->SetEntity(p, LevelEntityType::WallEdge, 2);
      if (c == 'S') level->AddEntity(p, LevelEntityType::Trap, 0);
      if (c == 'e') level->AddEntity(p, LevelEntityType::Energy, 0);
      if (c == 't') level->AddEntity(p, LevelEntityType::Item, 0);
      if (c == 'F') level->AddEntity(p, LevelEntityType::Item, 0)->count = static_cast<int32_t>(Tools::FreezeTime);
      if (c == 'P') level->AddEntity(p, LevelEntityType::Item, 0)->count = static_cast<int32_t>(Tools::Teleport);
      if (c == 'R') level->AddEntity(p, LevelEntityType::Item, 0)->count = static_cast<int32_t>(Tools::Rush);
      if (c == 'g') level->AddEntity(p, LevelEntityType::Goal, 0);
      if (c == 'G') {
        level->AddEntity(p, LevelEntityType::Goal, 0);
        for (int d = 0; d < 4; ++d) level->SetEntity(p, LevelEntityType::WallLaser, d);
      }
    }
  for (const MazeWallAt& w : walls) level->SetEntity(w.cell, w.type, w.direction);
  return level;
}

// The game booted in the maze mode with these levels; swipes steer the ball (the joystick off).
class HeadlessMazeTest : public HeadlessGameTest {
 protected:
  void SetUp() override {
    HeadlessGameTest::SetUp();
    Settings::Unload();
    Settings::Instance().useJoysticks = false;
  }
  void TearDown() override {
    HeadlessGameTest::TearDown();
    Settings::Unload();
  }

  // Boots in the maze mode with this level and taps the home view away, as a player starts it;
  // null if the maze never came up.
  Game* Play(std::shared_ptr<Level> level) {
    Game* game = BootToMaze({std::move(level)});
    if (!game) return nullptr;
    TapScreenCentre();
    return game;
  }

  // Boots in the maze mode and waits for the maze; null if it never came up.
  Game* BootToMaze(std::vector<std::shared_ptr<Level>> levels) {
    BootOptions options;
    options.headless = true;
    options.mode = PlayMode::Maze;
    options.developmentKeys = developmentKeys;
    BootGame(*engine, options);
    auto set = std::make_shared<LevelSet>();
    set->levels = std::move(levels);
    LevelSet::SetCurrentMaze(set);
    Levels::SetLevelIndex(0);
    const bool up =
        engine->StepUntil([] { return Game::HasInstance() && Game::Instance()->levelRoot() != nullptr; }, kFrame, 600);
    if (!up) return nullptr;
    engine->StepFrames(60, kFrame);
    return Game::Instance();
  }

  static RollerBall* Ball() {
    GameObject* go = Engine::Current().world().Find("MazeBall");
    return go ? go->GetComponent<RollerBall>() : nullptr;
  }
  // The cell the ball stands in (cell x spans world 4x - 4 to 4x around its centre 4x - 2).
  static CellCoord BallCell() {
    const glm::vec3 p = Ball()->transform()->position();
    return {static_cast<int>(std::floor((p.x + 4.0f) / 4.0f)), static_cast<int>(std::floor((p.z + 4.0f) / 4.0f))};
  }

  // A finger flick from the screen's centre along (dx, dy) pixels (y down), then time for the
  // dash to end.
  void Flick(glm::vec2 travel, float settle = 1.5f) {
    Swipe({Screen::width() * 0.5f, Screen::height() * 0.5f}, travel);
    StepSeconds(settle);
  }
  void FlickRight(float settle = 1.5f) { Flick({160, 0}, settle); }
  void FlickLeft() { Flick({-160, 0}); }
  void FlickUp() { Flick({0, -160}); }
  void FlickDown() { Flick({0, 160}); }
};

}  // namespace hc
