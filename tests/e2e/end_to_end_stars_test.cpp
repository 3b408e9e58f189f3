// Stars: a win earns the level's proven shortest solution over the slides standing at START, never
// fewer than one; the completed panel lights that many, the record keeps each level's best and
// the home view adds the bests up.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "board/board_scene_fixture.h"
#include "board/board_solver.h"
#include "board/known_solutions.h"
#include "levels/level_set.h"
#include "levels/levels.h"
#include "platform/ui/button.h"
#include "platform/ui/graphic.h"
#include "platform/ui/ui_switcher.h"
#include "test_support/game_harness.h"
#include "ui/panel_level_completed.h"

namespace hc {
namespace {

TEST(Stars, AWinEarnsTheShortestOverTheSlidesMadeAndNeverFewerThanOne) {
  struct Case {
    int shortest, slides, stars;
  };
  // The ratios of the shipped store: below 0.5 none (so one), below 0.75 one, below 0.9 two.
  const Case cases[] = {{3, 3, 3}, {9, 10, 3}, {3, 4, 2}, {4, 5, 2},  {1, 2, 1},
                        {1, 3, 1}, {1, 9, 1},  {0, 5, 3}, {-1, 5, 3}, {4, 0, 3}};
  for (const Case& c : cases)
    EXPECT_EQ(Levels::StarsForWin(c.shortest, c.slides), c.stars) << c.shortest << " over " << c.slides;
}

class EndToEndStars : public HeadlessGameTest {
 protected:
  // Slides the tile on `from` one cell towards `to` with a finger.
  void SlideWithFinger(CellCoord from, CellCoord to) {
    const glm::vec2 at = ScreenPointOf(from);
    Swipe(at, (ScreenPointOf(to) - at) * 0.8f);
    engine->StepFrames(20, kFrame);
  }
  // Plays the board out from START and waits for the completed panel's stars to be lit; answers
  // how many are lit.
  int StartAndCountLitStars() {
    Button* start = Engine::Current().world().Find("ButtonPlay")->GetComponent<Button>();
    EXPECT_TRUE(start->interactable);
    TapButton(start);
    EXPECT_TRUE(RunUntil([] { return Game::Instance()->DidFinishGame(); }, 60)) << "the run ends";
    GameObject* panelObject = nullptr;
    EXPECT_TRUE(RunUntil([&] { return (panelObject = Engine::Current().world().Find("Panel-Level-Completed")); }, 10))
        << "the panel opens";
    if (!panelObject) return -1;
    StepSeconds(2.0f);
    int lit = 0;
    for (const Ref<Image>& star : panelObject->GetComponent<PanelLevelCompleted>()->stars)
      if (star && star->color.b < 0.5f) ++lit;  // the lit gold, against the pale unlit shape
    return lit;
  }
  void Continue() {
    GameObject* button = nullptr;
    ASSERT_TRUE(RunUntil(
        [&] {
          button = Engine::Current().world().Find("ButtonContinue");
          return button && button->GetComponent<Button>()->interactable;
        },
        10));
    TapButton(button->GetComponent<Button>());
  }
};

TEST_F(EndToEndStars, TheShortestWinLightsThreeAnUndoneSlideCostsNothingAndEachLevelKeepsItsBest) {
  // The +5 beside the corridor wins in one slide (onto the crowd's path); sliding it on along the
  // path still wins, in two.
  std::shared_ptr<Level> corridor = CorridorLevel();
  const SolveResult solved = SolveBoard(*corridor);
  ASSERT_TRUE(solved.ok()) << solved.reason;
  ASSERT_EQ(solved.moves.size(), 1u);
  Game* game = BootToBoard({corridor, std::make_shared<Level>(*corridor)});
  ASSERT_NE(game, nullptr);
  auto table = std::make_shared<SolutionTable>();
  StoredSolution stored;
  stored.file = "Corridor.json";
  stored.fingerprint = LevelFingerprint(*corridor);
  stored.slides = {ToStoredSlide(solved.moves[0])};
  table->Put(stored);
  LevelSet::Current().solutions = table;

  // Level 1: two slides, the second taken back with undo: one slide stands at START.
  TapScreenCentre();
  SlideWithFinger({1, 1}, {0, 1});
  SlideWithFinger({0, 1}, {0, 2});
  ASSERT_EQ(game->slidesPlayed(), 2u);
  ASSERT_TRUE(game->UndoLastSlide());
  engine->StepFrames(30, kFrame);
  ASSERT_EQ(game->slidesPlayed(), 1u);
  EXPECT_EQ(StartAndCountLitStars(), 3);
  EXPECT_EQ(Levels::LastWinStars(), 3);
  ASSERT_NE(Levels::Records().Find(0), nullptr);
  EXPECT_EQ(Levels::Records().Find(0)->maxScore, 3);

  // Level 2, the same board won in two slides: half the shortest's pace, one star.
  Continue();
  ASSERT_TRUE(RunUntil(
      [] { return Game::HasInstance() && Game::Instance()->levelIndex() == 1 && Game::Instance()->levelRoot(); }, 20));
  StepSeconds(1.5f);
  game = Game::Instance();
  if (UISwitcher* hud = game->hudSwitcher.Get(); hud && hud->value != 0) TapScreenCentre();
  SlideWithFinger({1, 1}, {0, 1});
  SlideWithFinger({0, 1}, {0, 2});
  ASSERT_EQ(game->slidesPlayed(), 2u);
  EXPECT_EQ(StartAndCountLitStars(), 1);
  ASSERT_NE(Levels::Records().Find(1), nullptr);
  EXPECT_EQ(Levels::Records().Find(1)->maxScore, 1);
  EXPECT_EQ(Levels::Records().Find(0)->maxScore, 3) << "the other level keeps its best";
  EXPECT_EQ(Levels::TotalBestStars(), 4);
}

}  // namespace
}  // namespace hc
