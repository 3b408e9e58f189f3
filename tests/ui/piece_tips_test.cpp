// The tips that tell a new kind of piece: shown the first time a board has one, once, and
// remembered in the store.

#include "ui/piece_tips.h"

#include <gtest/gtest.h>

#include "board/game.h"
#include "levels/levels.h"
#include "platform/core/prefs.h"
#include "platform/ui/button.h"
#include "platform/ui/graphic.h"
#include "test_support/game_harness.h"

namespace hc {
namespace {

class PieceTipsTest : public HeadlessGameTest {
 protected:
  // The tip card on show, or null.
  GameObject* ShownTip() {
    GameObject* card = engine->world().Find("PieceTip");
    return card && card->activeInHierarchy() ? card : nullptr;
  }
  // Every text on the tip card, joined.
  std::string TipLine() {
    GameObject* card = ShownTip();
    if (!card) return {};
    std::vector<Text*> texts;
    card->GetComponentsInChildren(texts);
    std::string all;
    for (const Text* text : texts) all += text->text + "|";
    return all;
  }
  // Loads the game scene again on level `index` and takes the home view away.
  void PlayLevel(int index) {
    Levels::SetLevelIndex(index);
    Ref<Game> before(Game::Instance());
    Game::Instance()->LoadGameScene();
    ASSERT_TRUE(RunUntil([&] { return !before && Game::HasInstance() && Game::Instance()->levelRoot(); }, 10.0f));
    StepSeconds(1.5f);
    TapScreenCentre();
    StepSeconds(0.5f);
  }
};

std::shared_ptr<Level> WithStone(std::shared_ptr<Level> level) {
  level->AddEntity({0, 4}, LevelEntityType::Obstacle, 0);
  return level;
}

TEST_F(PieceTipsTest, TheFirstBoardWithATimesTileTellsItOnceAndNeverAgain) {
  const std::string times = "\xC3\x97";
  ASSERT_NE(BootToBoard({CorridorLevel(LevelEntityType::Goal, 5), CorridorLevel(LevelEntityType::GoalMul, 2),
                         WithStone(CorridorLevel(LevelEntityType::GoalMul, 2))}),
            nullptr);
  TapScreenCentre();
  StepSeconds(0.5f);
  EXPECT_EQ(ShownTip(), nullptr) << "a plus tile is taught by the first board's hand";

  PlayLevel(1);
  ASSERT_NE(ShownTip(), nullptr) << "the first board with a times tile";
  EXPECT_NE(TipLine().find(times), std::string::npos) << TipLine();
  EXPECT_TRUE(PieceTips::WasTold(PieceTips::Kind::Multiply));
  // A tap puts it away.
  TapButton(ShownTip()->GetComponent<Button>());
  Step(2);
  EXPECT_EQ(ShownTip(), nullptr);

  // The same board again: nothing to tell.
  PlayLevel(1);
  EXPECT_EQ(ShownTip(), nullptr);
  // A board with a times tile and a stone tells only the stone, until a finger goes on the board.
  PlayLevel(2);
  ASSERT_NE(ShownTip(), nullptr);
  EXPECT_EQ(TipLine().find(times), std::string::npos) << TipLine();
  EXPECT_NE(TipLine().find("Stone"), std::string::npos) << TipLine();
  TapScreenCentre();
  Step(2);
  EXPECT_EQ(ShownTip(), nullptr);
  EXPECT_EQ(Prefs::GetInt(PieceTips::SEEN_KEY, 0), 1 << 0 | 1 << 3) << "times and stone told, stored";
}

}  // namespace
}  // namespace hc
