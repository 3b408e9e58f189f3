#pragma once
// Fixtures for tests that run the game on a headless engine: an empty preferences store, a level
// set built in code, stepping at a fixed frame rate, and fingers on the screen through the real
// input path (pointer events go through the input system and the event system).

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

#include "board/board_math.h"
#include "board/game.h"
#include "levels/daily_puzzle.h"
#include "levels/level.h"
#include "levels/level_set.h"
#include "levels/levels.h"
#include "platform/core/engine.h"
#include "platform/core/input.h"
#include "platform/core/prefs.h"
#include "platform/core/screen.h"
#include "platform/render/camera.h"
#include "platform/ui/button.h"
#include "platform/ui/rect_transform.h"
#include "scenes/boot.h"
#include "services/ad_manager.h"
#include "test_support/temp_dir.h"

namespace hc {

// A corridor two cells wide and seven long: the user's crowd of 5 at the bottom, the enemy's 8 at
// the top, and beside the corridor's second cell a counted tile to slide in (a +5 wins, 10
// against 8; a -3 loses, 2 against 8). The crowds meet on row 3, far from the tile's row.
inline std::shared_ptr<Level> CorridorLevel(LevelEntityType piece = LevelEntityType::Goal, int count = 5) {
  auto level = std::make_shared<Level>();
  level->width = 2;
  level->height = 7;
  level->time = 120;
  for (int y = 1; y < 6; ++y) level->AddEntity({0, y}, LevelEntityType::Tile, 0);
  level->AddEntity({1, 1}, LevelEntityType::Tile, 0);
  level->AddEntity({0, 0}, LevelEntityType::TilePlayer, 0)->count = 5;
  level->AddEntity({0, 6}, LevelEntityType::TileEnemy, 0)->count = 8;
  level->AddEntity({1, 1}, piece, 0)->count = count;
  return level;
}

// A corridor of seven cells up column 0, the user's crowd (5) at the bottom and the enemy at the
// top, with a side column x = 1 from row 1 to row 3 holding a +5 at `bonusAt`. The user's half of
// the path is rows 0 to 3, row 3 being the meeting cell.
inline std::shared_ptr<Level> SideColumnCorridor(int enemyCount, CellCoord bonusAt) {
  auto level = std::make_shared<Level>();
  level->width = 2;
  level->height = 7;
  level->time = 120;
  for (int y = 1; y < 6; ++y) level->AddEntity({0, y}, LevelEntityType::Tile, 0);
  for (int y = 1; y < 4; ++y) level->AddEntity({1, y}, LevelEntityType::Tile, 0);
  level->AddEntity({0, 0}, LevelEntityType::TilePlayer, 0)->count = 5;
  level->AddEntity({0, 6}, LevelEntityType::TileEnemy, 0)->count = enemyCount;
  level->AddEntity(bonusAt, LevelEntityType::Goal, 0)->count = 5;
  return level;
}

// A fresh engine per test, with nothing left over from the test before: templates, pointer
// state, preferences, the current level set and the level records are all process-wide.
class HeadlessEngineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Templates::Clear();
    Input::Reset();
    Prefs::Open(dir.path());
    engine = std::make_unique<Engine>();
  }

  void TearDown() override {
    engine.reset();
    Game::SetDevelopmentKeys(false);
    Templates::Clear();
    LevelSet::SetCurrent(nullptr);
    LevelSet::SetCurrentMaze(nullptr);
    Levels::SetMode(PlayMode::Board);
    Levels::UnloadRecords();
    DailyPuzzle::Stop();
    DailyDate::SetToday(std::nullopt);
    Input::Reset();
    Prefs::Close();
    Text::SetTextScale(1.0f);  // the player's text size is process-wide
  }

  // Plays these levels, starting at `current`.
  void UseLevels(std::vector<std::shared_ptr<Level>> levels, int current = 0) {
    auto set = std::make_shared<LevelSet>();
    set->levels = std::move(levels);
    LevelSet::SetCurrent(set);
    Levels::SetLevelIndex(current);
  }

  void Step(int frames = 1) { engine->StepFrames(frames, kFrame); }
  void StepSeconds(float seconds) { Step(static_cast<int>(seconds / kFrame + 0.5f)); }

  // Steps until `done` holds, for at most `seconds` of game time; answers whether it came to hold.
  bool RunUntil(const std::function<bool()>& done, float seconds) {
    return engine->StepUntil(done, kFrame, static_cast<int>(seconds / kFrame));
  }

  static constexpr float kFrame = 1.0f / 60.0f;
  // Boots with the development keys (the program's --dev) when set before booting.
  bool developmentKeys = false;
  TempDir dir;
  std::unique_ptr<Engine> engine;
};

// The whole game booted the way the program boots it, played with injected fingers.
class HeadlessGameTest : public HeadlessEngineTest {
 protected:
  // Simulated ads are a process-wide setting: a case that set them leaves none to the next.
  void TearDown() override {
    AdManager::SetSimulatedAdSeconds(0);
    HeadlessEngineTest::TearDown();
  }

  // A fresh engine and an empty store, for the next case of a table.
  void Restart() {
    TearDown();
    for (const auto& entry : std::filesystem::directory_iterator(dir.path())) std::filesystem::remove_all(entry);
    SetUp();
  }

  // Boots like the program does, headless, with these levels and the first of them current;
  // with simulateAds > 0, ads go through the simulated ad screen of that many seconds (a start
  // option, like the program's --simulate-ads: start-up sets it).
  void BootHeadless(std::vector<std::shared_ptr<Level>> levels, float simulateAds = 0) {
    BootOptions options;
    options.headless = true;
    options.simulateAds = simulateAds;
    options.developmentKeys = developmentKeys;
    BootGame(*engine, options);
    UseLevels(std::move(levels));
  }

  // Boots with these levels and waits for the game scene's board; null if it never came up.
  Game* BootToBoard(std::vector<std::shared_ptr<Level>> levels, float simulateAds = 0) {
    BootHeadless(std::move(levels), simulateAds);
    const bool up =
        engine->StepUntil([] { return Game::HasInstance() && Game::Instance()->levelRoot() != nullptr; }, kFrame, 600);
    if (!up) return nullptr;
    // Let the fade finish and the camera settle on the board.
    engine->StepFrames(90, kFrame);
    return Game::Instance();
  }

  void Tap(glm::vec2 at) {
    Input::InjectPointerDown(at);
    engine->Step(kFrame);
    Input::InjectPointerUp(at);
    engine->Step(kFrame);
  }

  // The tap that takes the home screen away.
  void TapScreenCentre() { Tap({Screen::width() * 0.5f, Screen::height() * 0.5f}); }

  void TapButton(Button* button) {
    const UiRect rect = button->GetComponent<RectTransform>()->screenRect();
    Tap({rect.x + rect.width * 0.5f, rect.y + rect.height * 0.5f});
  }

  // A finger put down on `from` and dragged by `travel` over a few frames, then lifted.
  void Swipe(glm::vec2 from, glm::vec2 travel) {
    Input::InjectPointerDown(from);
    engine->Step(kFrame);
    for (int i = 1; i <= 4; ++i) {
      Input::InjectPointerMove(from + travel * (static_cast<float>(i) / 4.0f));
      engine->Step(kFrame);
    }
    Input::InjectPointerUp(from + travel);
    engine->Step(kFrame);
  }

  // Where a cell's tile shows on the screen, through the main camera.
  static glm::vec2 ScreenPointOf(CellCoord cell) {
    return glm::vec2(Camera::main()->WorldToScreenPoint(MapToWorld(cell) + glm::vec3(0, 0.5f, 0)));
  }
};

}  // namespace hc
