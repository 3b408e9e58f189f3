// The board played through the real input path: pointer events injected at screen points go
// through the input system and the event system to the HUD and the board's touch surface.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "board/board_scene_fixture.h"
#include "platform/render/camera.h"
#include "platform/screen.h"
#include "platform/ui/button.h"
#include "platform/ui/rect_transform.h"
#include "ui/ui_switcher.h"

namespace hc {
namespace {

class EndToEndBoard : public ::testing::Test {
 protected:
  void SetUp() override {
    Templates::Clear();
    Input::Reset();
    Prefs::Open(dir.path());
    engine = std::make_unique<Engine>();
  }
  void TearDown() override {
    engine.reset();
    Templates::Clear();
    LevelSet::SetCurrent(nullptr);
    Levels::UnloadRecords();
    Input::Reset();
    Prefs::Close();
  }

  // Boots like the program does, with these levels, and waits for the game scene's board.
  Game* Boot(std::vector<std::shared_ptr<Level>> levels) {
    BootOptions options;
    options.headless = true;
    BootGame(*engine, options);
    auto set = std::make_shared<LevelSet>();
    set->levels = std::move(levels);
    LevelSet::SetCurrent(set);
    Levels::SetLevelIndex(0);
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

  static glm::vec2 ScreenPointOf(CellCoord cell) {
    return glm::vec2(Camera::main()->WorldToScreenPoint(MapToWorld(cell) + glm::vec3(0, 0.5f, 0)));
  }

  static constexpr float kFrame = 1.0f / 60.0f;
  TempDir dir;
  std::unique_ptr<Engine> engine;
};

TEST_F(EndToEndBoard, SwipingATileOpensTheRouteAndEnablesStart) {
  // An obstacle seals the player's crowd; a tap on the home screen, then the obstacle is dragged
  // right with a finger swipe.
  Game* game = Boot({LevelFromRows({".#.", ".P.", "...", ".E."}, 60)});
  ASSERT_NE(game, nullptr);
  std::vector<Tile*> changed;
  GameEvents::Instance()->onTileChanged.AddListener(this, 0, [&](Tile* t) { changed.push_back(t); });

  Tap({Screen::width() * 0.5f, Screen::height() * 0.5f});
  ASSERT_EQ(game->hudSwitcher->value, 0) << "tap to play shows the gameplay HUD";
  Button* start = Engine::Current().world().Find("ButtonPlay")->GetComponent<Button>();
  EXPECT_FALSE(start->interactable);

  Tile* obstacle = game->FindTileAt({1, 3});
  ASSERT_NE(obstacle, nullptr);
  const glm::vec2 at = ScreenPointOf({1, 3});
  const float cell = glm::length(ScreenPointOf({2, 3}) - at);
  ASSERT_GT(cell, 20.0f) << "a cell is big enough to touch";
  Swipe(at, {cell * 0.8f, 0});
  engine->StepFrames(15, kFrame);

  EXPECT_EQ(obstacle->coord, CellCoord(2, 3));
  EXPECT_EQ(changed, std::vector<Tile*>{obstacle});
  EXPECT_TRUE(start->interactable) << "the route is open";

  // Pressing start puts the start button away and begins the run.
  const UiRect rect = start->GetComponent<RectTransform>()->screenRect();
  Tap({rect.x + rect.width * 0.5f, rect.y + rect.height * 0.5f});
  EXPECT_TRUE(game->DidPlayGame());
  EXPECT_FALSE(start->gameObject()->activeSelf());
}

TEST_F(EndToEndBoard, ASwipeOnEmptyFloorMovesNothing) {
  Game* game = Boot({LevelFromRows({"P..", ".+.", "..E"}, 60)});
  ASSERT_NE(game, nullptr);
  Tap({Screen::width() * 0.5f, Screen::height() * 0.5f});
  const glm::vec2 at = ScreenPointOf({2, 1});
  Swipe(at, {-80, 0});
  engine->StepFrames(15, kFrame);
  EXPECT_EQ(game->tiles()[0]->coord, CellCoord(1, 1));
}

TEST_F(EndToEndBoard, ALevelIsLostWhenTheTimeRunsOut) {
  Game* game = Boot({LevelFromRows({"P.E"}, 2)});
  ASSERT_NE(game, nullptr);
  std::vector<std::string> panels;
  game->onShowPanel.AddListener(this, 0, [&](const std::string& p) { panels.push_back(p); });
  Tap({Screen::width() * 0.5f, Screen::height() * 0.5f});
  engine->StepFrames(60 * 4, kFrame);
  EXPECT_TRUE(game->DidFinishGame());
  EXPECT_EQ(panels, std::vector<std::string>{"Panel-Level-Failed"});
}

}  // namespace
}  // namespace hc
