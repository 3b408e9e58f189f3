// The board played through the real input path: pointer events injected at screen points go
// through the input system and the event system to the HUD and the board's touch surface.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "board/board_scene_fixture.h"
#include "frame/game_events.h"
#include "platform/ui/button.h"
#include "platform/ui/ui_switcher.h"
#include "test_support/game_harness.h"

namespace hc {
namespace {

class EndToEndBoard : public HeadlessGameTest {
 protected:
  // Boots like the program does, with these levels, and waits for the game scene's board.
  Game* Boot(std::vector<std::shared_ptr<Level>> levels) { return BootToBoard(std::move(levels)); }
};

TEST_F(EndToEndBoard, SwipingATileOpensTheRouteAndEnablesStart) {
  // An obstacle seals the player's crowd; a tap on the home screen, then the obstacle is dragged
  // right with a finger swipe.
  Game* game = Boot({LevelFromRows({".#.", ".P.", "...", ".E."}, 60)});
  ASSERT_NE(game, nullptr);
  std::vector<Tile*> changed;
  GameEvents::Instance()->onTileChanged.AddListener(this, 0, [&](Tile* t) { changed.push_back(t); });

  TapScreenCentre();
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
  TapButton(start);
  EXPECT_TRUE(game->DidPlayGame());
  EXPECT_FALSE(start->gameObject()->activeSelf());
}

TEST_F(EndToEndBoard, ASwipeOnEmptyFloorMovesNothing) {
  Game* game = Boot({LevelFromRows({"P..", ".+.", "..E"}, 60)});
  ASSERT_NE(game, nullptr);
  TapScreenCentre();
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
  TapScreenCentre();
  engine->StepFrames(60 * 4, kFrame);
  EXPECT_TRUE(game->DidFinishGame());
  EXPECT_EQ(panels, std::vector<std::string>{"Panel-Level-Failed"});
}

}  // namespace
}  // namespace hc
