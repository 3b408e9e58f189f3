// The maze mode's costs: building a generated maze level's scene (floors and walls with their
// views, the cage, pickups, jets and the ball) and one frame of the maze scene headless, on the
// largest range row at 16x16; and planning a level with the maze solver.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <vector>

#include "board/game.h"
#include "levels/level_generator.h"
#include "levels/level_set.h"
#include "levels/levels.h"
#include "levels/settings.h"
#include "maze/maze_layout.h"
#include "maze/maze_solver.h"
#include "maze/maze_statics.h"
#include "maze/roller_ball.h"
#include "maze/traps.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/prefs.h"
#include "platform/core/random.h"
#include "scenes/boot.h"
#include "scenes/maze_scene.h"
#include "scenes/scenes.h"

namespace hc {
namespace {

// A size x size level of the default table's largest row (16x16 unless told).
std::shared_ptr<Level> BenchMaze(int size = 16) {
  LevelRangeData row = DefaultLevelRanges().back();
  auto level = std::make_shared<Level>();
  level->width = level->height = size;
  level->time = row.time;
  level->spikes = row.spikes;
  level->slidingDoors = row.slidingDoors;
  level->laserWalls = row.laserWalls;
  level->flameThrowerWalls = row.flameThrowerWalls;
  level->trapHoles = row.trapHoles;
  level->collectibles = row.collectibles;
  level->powerUps = row.powerUps;
  level->energyNeededTopowerUp = row.energyNeededTopowerUp;
  Random::Seed(7);
  level->Generate(MazeGenerationAlgorithm::RecursiveTree);
  return level;
}

// The maze scene on a headless engine, playing one level, with the gameplay view up.
struct MazeBenchScene {
  explicit MazeBenchScene(std::shared_ptr<Level> level) : level(level) {
    dir = std::filesystem::temp_directory_path() / "headcount-maze-bench";
    Prefs::Open(dir);
    Settings::Instance().useJoysticks = false;
    InstallPlatform(engine, true);
    RegisterGameContent();
    Levels::SetMode(PlayMode::Maze);
    auto set = std::make_shared<LevelSet>();
    set->levels.push_back(level);
    LevelSet::SetCurrentMaze(set);
    Levels::SetLevelIndex(0);
    engine.LoadSceneNow(GAME_SCENE_INDEX);
    engine.StepFrames(3, 1.0f / 60.0f);
    Game::Instance()->ShowMainHud();
    engine.StepFrames(3, 1.0f / 60.0f);
  }
  ~MazeBenchScene() {
    LevelSet::SetCurrentMaze(nullptr);
    Levels::SetMode(PlayMode::Board);
    Prefs::Close();
    std::filesystem::remove_all(dir);
  }
  std::filesystem::path dir;
  Engine engine;
  std::shared_ptr<Level> level;
};

void BM_BuildMazeLevel16x16(benchmark::State& state) {
  MazeBenchScene scene(BenchMaze());
  Game* game = Game::Instance();
  World& world = scene.engine.world();
  size_t objects = 0;
  for (auto _ : state) {
    GameObject* root = BuildMazeLevel(*game, 0, *scene.level);
    state.PauseTiming();
    objects = root->transform()->childCount();
    world.DestroyImmediate(root);
    state.ResumeTiming();
  }
  state.counters["root children"] = static_cast<double>(objects);
}
BENCHMARK(BM_BuildMazeLevel16x16)->Unit(benchmark::kMillisecond);

// The frame a maze level appears in, by size: the level's scene built and its first physics step
// (where its bodies go into the physics), at 16x16 to 128x128 (the largest allowed).
void BM_BuildMazeLevelBySize(benchmark::State& state) {
  const int size = static_cast<int>(state.range(0));
  MazeBenchScene scene(BenchMaze(size));
  Game* game = Game::Instance();
  World& world = scene.engine.world();
  size_t floors = 0;
  for (auto _ : state) {
    GameObject* root = BuildMazeLevel(*game, 0, *scene.level);
    scene.engine.Step(1.0f / 60.0f);
    state.PauseTiming();
    // The plain cells are merged into the maze's chunks; the other cells are pieces of their own.
    std::vector<Floor*> built;
    root->GetComponentsInChildren(built, true);
    const MazeStatics* statics = root->GetComponentInChildren<MazeStatics>(true);
    floors = built.size() + (statics ? static_cast<size_t>(statics->floorCount()) : 0);
    world.DestroyImmediate(root);
    scene.engine.Step(1.0f / 60.0f);
    state.ResumeTiming();
  }
  if (floors != static_cast<size_t>(size * size)) state.SkipWithError("the maze was not built whole");
  state.counters["cells"] = static_cast<double>(size * size);
}
BENCHMARK(BM_BuildMazeLevelBySize)->Arg(16)->Arg(32)->Arg(64)->Arg(128)->Unit(benchmark::kMillisecond)->Iterations(3);

// The level generator by size, with the largest range row's counts.
void BM_GenerateMazeBySize(benchmark::State& state) {
  const int size = static_cast<int>(state.range(0));
  LevelRangeData row = DefaultLevelRanges().back();
  row.width = row.height = size;
  uint32_t seed = 1;
  size_t entities = 0;
  for (auto _ : state) {
    Random::Seed(seed++);
    Level level = LevelFromRow(row);
    level.Generate(MazeGenerationAlgorithm::RecursiveTree);
    entities = level.entities.size();
    benchmark::DoNotOptimize(level.entities.data());
  }
  if (entities < static_cast<size_t>(size * size)) state.SkipWithError("the generator made no whole maze");
  state.counters["cells"] = static_cast<double>(size * size);
}
BENCHMARK(BM_GenerateMazeBySize)->Arg(16)->Arg(32)->Arg(64)->Arg(128)->Unit(benchmark::kMillisecond);

// One frame while the ball dashes to and fro along its row.
void BM_MazeFrame16x16(benchmark::State& state) {
  MazeBenchScene scene(BenchMaze());
  GameObject* ballGo = scene.engine.world().Find("MazeBall");
  RollerBall* ball = ballGo ? ballGo->GetComponent<RollerBall>() : nullptr;
  int frame = 0;
  for (auto _ : state) {
    if (ball && !ball->isDashing()) (++frame % 2 ? ball->OnSwipeRight() : ball->OnSwipeLeft());
    scene.engine.Step(1.0f / 60.0f);
  }
}
BENCHMARK(BM_MazeFrame16x16)->Unit(benchmark::kMicrosecond);

void BM_SolveMaze(benchmark::State& state) {
  auto set = LevelSet::LoadFile(LevelSet::DefaultMazeFile());
  const Level& level = *set->levels.at(static_cast<size_t>(state.range(0)));
  const MazeLayout layout = MazeLayout::FromLevel(level);
  int dashes = 0;
  for (auto _ : state) {
    const MazeSolveResult r = SolveMaze(layout, level.time);
    dashes = static_cast<int>(r.moves.size());
  }
  state.counters["dashes"] = dashes;
}
BENCHMARK(BM_SolveMaze)->Arg(0)->Arg(29)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace hc
