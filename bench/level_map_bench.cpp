// The frame cost of the level map: the game scene on a headless engine with a level set of 200
// levels, a player standing on level 41, and the map open over the home view; beside it the
// same frame with the map closed.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <stdexcept>

#include "board/game.h"
#include "crowds/pool_system.h"
#include "levels/level_set.h"
#include "levels/levels.h"
#include "platform/core/engine.h"
#include "platform/core/prefs.h"
#include "platform/ui/scroll_rect.h"
#include "platform/ui/ui_draw.h"
#include "scenes/boot.h"
#include "scenes/scenes.h"
#include "ui/level_select_gui.h"
#include "ui/panel_manager.h"

namespace hc {
namespace {

constexpr int kLevels = 200;
constexpr int kCurrent = 40;
constexpr float kFrame = 1.0f / 60.0f;

// A corridor of two by seven cells with a tile to slide in: a board as small as a level gets.
std::shared_ptr<Level> Corridor() {
  auto level = std::make_shared<Level>();
  level->width = 2;
  level->height = 7;
  level->time = 120;
  for (int y = 1; y < 6; ++y) level->AddEntity({0, y}, LevelEntityType::Tile, 0);
  level->AddEntity({1, 1}, LevelEntityType::Tile, 0);
  level->AddEntity({0, 0}, LevelEntityType::TilePlayer, 0)->count = 5;
  level->AddEntity({0, 6}, LevelEntityType::TileEnemy, 0)->count = 8;
  level->AddEntity({1, 1}, LevelEntityType::Goal, 0)->count = 5;
  return level;
}

struct MapScene {
  explicit MapScene(bool open) {
    dir = std::filesystem::temp_directory_path() / ("headcount-level-map-bench-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    Prefs::Open(dir);
    InstallPlatform(engine, true);
    RegisterGameContent();
    auto set = std::make_shared<LevelSet>();
    for (int i = 0; i < kLevels; ++i) set->levels.push_back(Corridor());
    LevelSet::SetCurrent(set);
    Levels::SetLevelIndex(kCurrent);
    for (int i = 0; i < kCurrent; ++i) Levels::Records().MarkLevel(i, i, i % 4);
    engine.LoadSceneNow(GAME_SCENE_INDEX);
    engine.StepFrames(60, kFrame);
    if (!Game::HasInstance() || !Game::Instance()->levelRoot()) throw std::runtime_error("the board never came up");
    if (!open) return;
    PanelManager::Instance()->showPanel("Panel-Levels");
    engine.StepFrames(60, kFrame);  // the panel's entrance
    // The work timed is the map's: 200 slots made, the current one shown, the view scrolled to it.
    GameObject* grid = engine.world().Find("LevelsGrid");
    Spawner* slots = grid ? grid->GetComponent<Spawner>() : nullptr;
    if (!slots || slots->Count() != kLevels) throw std::runtime_error("the map holds no 200 slots");
    if (!slots->spawned[kCurrent]->GetComponent<LevelMapSlot>()->current())
      throw std::runtime_error("the current level is not marked");
    if (engine.world().Find("LevelsView")->GetComponent<ScrollRect>()->offset().y <= 0)
      throw std::runtime_error("the map did not open on the current level");
  }
  ~MapScene() {
    LevelSet::SetCurrent(nullptr);
    Levels::UnloadRecords();
    Prefs::Close();
    std::filesystem::remove_all(dir);
  }
  std::filesystem::path dir;
  Engine engine;
};

void LevelMapFrame(benchmark::State& state, bool open) {
  MapScene scene(open);
  for (auto _ : state) scene.engine.Step(kFrame);
  state.counters["ui items"] = double(CurrentUiDrawList().items().size());
}

void BM_LevelMapOpenFrame(benchmark::State& state) { LevelMapFrame(state, true); }
BENCHMARK(BM_LevelMapOpenFrame)->Unit(benchmark::kMicrosecond);

void BM_LevelMapClosedFrame(benchmark::State& state) { LevelMapFrame(state, false); }
BENCHMARK(BM_LevelMapClosedFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace hc
