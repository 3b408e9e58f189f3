// The solver's fight forecast against the real game: a column of three cells wide, the crowds at
// the two ends of the middle column, and one tile. The cases are the ones where the fight leaves
// the meeting cell: members chase each other onto the cells next to it. The forecast counts the
// worst that can happen there, so the game must give the same outcome and never less to the
// player.

#include <gtest/gtest.h>

#include <memory>

#include "board/board_solver.h"
#include "board/game.h"
#include "board/tile.h"
#include "crowds/mob.h"
#include "crowds/player.h"
#include "test_support/game_harness.h"

namespace hc {
namespace {

std::shared_ptr<Level> Column(int height, int playerCount, int enemyCount, LevelEntityType type, int value,
                              CellCoord at) {
  auto level = std::make_shared<Level>();
  level->width = 3;
  level->height = height;
  level->time = 120;
  const CellCoord player{1, 0}, enemy{1, height - 1};
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < 3; ++x)
      if (CellCoord c{x, y}; c != player && c != enemy) level->AddEntity(c, LevelEntityType::Tile, 0);
  level->AddEntity(player, LevelEntityType::TilePlayer, 0)->count = playerCount;
  level->AddEntity(enemy, LevelEntityType::TileEnemy, 0)->count = enemyCount;
  level->AddEntity(at, type, 0)->count = value;
  return level;
}

class ForecastInGame : public HeadlessGameTest {};

TEST_F(ForecastInGame, TheFightReachesTheTilesBesideTheMeetingCell) {
  using T = LevelEntityType;
  struct Case {
    const char* what;
    int height, playerCount, enemyCount;
    T type;
    int value;
    CellCoord at;
    bool won;
    int playerLeft, enemyLeft;
  };
  const Case cases[] = {
      // Seven cells: both crowds step onto (1, 3). The player wins 8 against 5, and its three
      // survivors run onto the -5 the enemy crossed.
      {"a trap on the enemy's last cell", 7, 8, 10, T::Trap, 5, {1, 4}, false, 0, 0},
      // The forecast does not count on the +5 the player's survivors may take as well.
      {"a bonus on the enemy's last cell", 7, 30, 10, T::Goal, 5, {1, 4}, true, 15, 0},
      // The enemy wins and takes the bonus the player crossed before the meeting cell as well.
      {"a bonus on the player's last cell", 7, 8, 30, T::Goal, 5, {1, 2}, false, 0, 22},
      // 15 would beat 12, but the enemy's members chase the player's tail back onto the +5 and
      // take it as well: 15 against 17.
      {"a bonus the player takes just before the fight", 7, 10, 12, T::Goal, 5, {1, 2}, false, 0, 2},
      // Beside the meeting cell off both paths the enemy may take the +5 or not; the forecast
      // counts it for the enemy and the player keeps at least the 3 it promises.
      {"a bonus beside the meeting cell off both paths", 7, 20, 12, T::Goal, 5, {0, 3}, true, 3, 0},
      // Six cells: the fight starts with the player on the meeting cell (1, 2) and the enemy one
      // cell short of it. The forecast counts the -3 there for either crowd; the player wins
      // however it falls.
      {"a trap on the meeting cell of an even path", 6, 13, 8, T::Trap, 3, {1, 2}, true, 2, 0},
      {"a trap on the enemy's stand", 6, 8, 10, T::Trap, 5, {1, 3}, false, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::shared_ptr<Level> level = Column(c.height, c.playerCount, c.enemyCount, c.type, c.value, c.at);
    const std::optional<BoardModel> model = BoardModel::FromLevel(*level);
    ASSERT_TRUE(model.has_value());
    const Forecast f = model->Predict(model->StartCells());
    ASSERT_TRUE(f.hasPath);
    EXPECT_EQ(f.win, c.won);
    EXPECT_EQ(f.playerLeft, c.playerLeft);
    EXPECT_EQ(f.enemyLeft, c.enemyLeft);

    TearDown();
    SetUp();
    Game* game = BootToBoard({level});
    ASSERT_NE(game, nullptr);
    game->Play();
    ASSERT_TRUE(RunUntil([&] { return game->DidFinishGame(); }, 60.0f));
    int left[2] = {-1, -1};
    for (Player* p : game->GetPlayers())
      if (p->mob) left[p->team] = p->mob->Count();
    EXPECT_GE(left[0], c.playerLeft);
    EXPECT_GE(left[1], c.enemyLeft);
    EXPECT_EQ(left[0] > 0 && left[1] == 0, c.won);
  }
}

}  // namespace
}  // namespace hc
