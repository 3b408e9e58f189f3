// The board's costs: building a level's board (pieces, rim, walls, walking surface, framing) and
// tracing the crowd paths after a slide, on a small 7x9 board and a large 16x16 one.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>

#include "board/game.h"
#include "crowds/player.h"
#include "levels/level_set.h"
#include "levels/levels.h"
#include "platform/core/engine.h"
#include "platform/core/prefs.h"
#include "scenes/boot.h"
#include "scenes/scenes.h"

namespace hc {
namespace {

// A full board with the crowds at opposite ends, a counted tile on every third cell and an
// obstacle on every seventh, none beside the player's crowd.
std::shared_ptr<Level> BenchBoard(int width, int height) {
  auto level = std::make_shared<Level>();
  level->width = width;
  level->height = height;
  const CellCoord player{width / 2, height - 1}, enemy{width / 2, 0};
  int n = 0;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const CellCoord c{x, y};
      if (c == player || c == enemy) continue;
      level->AddEntity(c, LevelEntityType::Tile, 0);
      const bool besidePlayer = std::abs(c.x - player.x) + std::abs(c.y - player.y) <= 1;
      ++n;
      if (n % 7 == 0 && !besidePlayer)
        level->AddEntity(c, LevelEntityType::Obstacle, 0);
      else if (n % 3 == 0)
        level->AddEntity(c, n % 2 ? LevelEntityType::Goal : LevelEntityType::Trap, 0)->count = 2;
    }
  level->AddEntity(player, LevelEntityType::TilePlayer, 0)->count = 10;
  level->AddEntity(enemy, LevelEntityType::TileEnemy, 0)->count = 10;
  return level;
}

// The game scene on a headless engine, playing one bench board.
struct BenchScene {
  explicit BenchScene(std::shared_ptr<Level> level) : level(level) {
    dir = std::filesystem::temp_directory_path() / "headcount-board-bench";
    Prefs::Open(dir);
    InstallPlatform(engine, true);
    RegisterGameContent();
    auto set = std::make_shared<LevelSet>();
    set->levels.push_back(level);
    LevelSet::SetCurrent(set);
    Levels::SetLevelIndex(0);
    engine.LoadSceneNow(GAME_SCENE_INDEX);
    engine.StepFrames(3, 1.0f / 60.0f);
  }
  ~BenchScene() {
    LevelSet::SetCurrent(nullptr);
    Prefs::Close();
    std::filesystem::remove_all(dir);
  }
  std::filesystem::path dir;
  Engine engine;
  std::shared_ptr<Level> level;
};

void BM_TraceInitialPaths(benchmark::State& state) {
  BenchScene scene(BenchBoard(static_cast<int>(state.range(0)), static_cast<int>(state.range(1))));
  Game* game = Game::Instance();
  for (auto _ : state) game->TraceInitialPaths();
  state.counters["path cells"] = static_cast<double>(game->GetPlayers()[0]->GetPath().size());
}
BENCHMARK(BM_TraceInitialPaths)->Args({7, 9})->Args({16, 16})->Unit(benchmark::kMicrosecond);

// The board's first frame: its pieces, rim, walls, path drawer and camera. Its walking surface
// is only begun here; the stages run in the frames after (BM_BuildBoardSurfaceInStages).
void BM_GenerateLevel(benchmark::State& state) {
  BenchScene scene(BenchBoard(static_cast<int>(state.range(0)), static_cast<int>(state.range(1))));
  Game* game = Game::Instance();
  World& world = scene.engine.world();
  for (auto _ : state) {
    GameObject* root = game->GenerateLevel(1, *scene.level);
    state.PauseTiming();
    world.DestroyImmediate(root);
    if (GameObject* center = world.Find("_Center")) world.DestroyImmediate(center);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_GenerateLevel)->Args({7, 9})->Args({16, 16})->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace hc
