// The hints in the booted game: the hint button's slide leads to a win from the board as it
// stands (followed tap after tap, it wins), a board that cannot win says so, the button goes
// away with the run, and the first level's hand teaches the first slide once.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "board/autoplay.h"
#include "board/board_hint.h"
#include "board/game.h"
#include "board/tile.h"
#include "frame/game_events.h"
#include "levels/settings.h"
#include "platform/ui/graphic.h"
#include "platform/ui/ui_system.h"
#include "services/ad_manager.h"
#include "test_support/game_harness.h"
#include "ui/hint_button.h"

namespace hc {
namespace {

class HintTest : public HeadlessGameTest {
 protected:
  void SetUp() override {
    HeadlessGameTest::SetUp();
    Settings::Unload();
  }
  void TearDown() override {
    AdManager::SetSimulatedAdSeconds(0.0f);
    HeadlessGameTest::TearDown();
    Settings::Unload();
  }

  // Boots to the board of these levels (the first current) and leaves the home screen.
  Game* Play(std::vector<std::shared_ptr<Level>> levels) {
    Game* game = BootToBoard(std::move(levels));
    if (game) TapScreenCentre();
    return game;
  }

  static HintHand* Hand(const std::string& name) {
    std::vector<HintHand*> hands;
    Engine::Current().world().FindObjectsOfType(hands, true);
    for (HintHand* h : hands)
      if (h->gameObject()->name() == name) return h;
    return nullptr;
  }
  static HintButton* Hint() {
    std::vector<HintButton*> buttons;
    Engine::Current().world().FindObjectsOfType(buttons, true);
    return buttons.empty() ? nullptr : buttons.front();
  }

  // Plays a slide the way a finger does.
  void Slide(Game& game, const SolverMove& move) {
    Tile* tile = game.FindTileAt(move.tile);
    ASSERT_NE(tile, nullptr);
    glm::vec2 point;
    ASSERT_TRUE(Autoplay::FindPickPoint(game, *tile, Autoplay::ScreenDirection(move.direction), point));
    const float cell = glm::length(ScreenPointOf(move.target()) - ScreenPointOf(move.tile));
    Swipe(point, Autoplay::ScreenDirection(move.direction) * cell * 0.8f);
    engine->StepFrames(20, kFrame);
    ASSERT_EQ(tile->coord, move.target()) << "the game refused " << DescribeMove(move);
  }
};

TEST_F(HintTest, EachHintIsTheNextSlideOfAWinFromTheBoardAsItStandsAndFollowingThemWins) {
  Game* game = Play({SideColumnCorridor(8, {1, 3})});
  ASSERT_NE(game, nullptr);
  HintButton* hint = Hint();
  ASSERT_NE(hint, nullptr);
  HintHand* hand = Hand("HintHand");
  ASSERT_NE(hand, nullptr);
  Button* button = hint->GetComponent<Button>();
  ASSERT_NE(button, nullptr);

  // Two slides down the side column first, away from the level's own solution: the hint must
  // start from where the tile stands now.
  Slide(*game, {{1, 3}, 2});
  Slide(*game, {{1, 2}, 2});

  for (int tap = 0; tap < 8 && !game->DidPlayGame(); ++tap) {
    SCOPED_TRACE(tap);
    std::optional<BoardModel> model = ModelOfBoard(*game);
    ASSERT_TRUE(model.has_value());
    const SolveResult before = SolveBoard(*model);

    TapButton(button);
    EXPECT_EQ(AdManager::Instance()->eventRewardedId(), "RV_hint_001");
    EXPECT_EQ(hint->hintsShown(), tap + 1) << "one hint per tap";
    const HintAdvice& advice = hint->lastAdvice();
    if (before.status == SolveStatus::AlreadyWon) {
      EXPECT_EQ(advice.kind, HintAdvice::Kind::AlreadyWinning);
      break;
    }
    ASSERT_EQ(advice.kind, HintAdvice::Kind::Slide);
    // The slide is the first of a winning sequence from here: after it, a win is one slide
    // nearer (or already there).
    std::vector<CellCoord> cells = model->StartCells();
    ASSERT_TRUE(model->Slide(cells, advice.move)) << DescribeMove(advice.move);
    ASSERT_TRUE(model->PlaceTiles(cells));
    const SolveResult after = SolveBoard(*model);
    if (before.moves.size() == 1) {
      EXPECT_EQ(after.status, SolveStatus::AlreadyWon);
    } else {
      ASSERT_TRUE(after.ok()) << after.reason;
      EXPECT_EQ(after.moves.size() + 1, before.moves.size());
    }
    // The hand moves over that tile towards that cell.
    ASSERT_TRUE(hand->showing());
    EXPECT_LT(glm::length(hand->from() - ScreenPointOf(advice.move.tile)), 40.0f);
    const glm::vec2 drag = hand->to() - hand->from();
    EXPECT_GT(glm::dot(glm::normalize(drag), Autoplay::ScreenDirection(advice.move.direction)), 0.9f);

    Slide(*game, advice.move);
    EXPECT_FALSE(hand->showing()) << "the hint is spent once a tile slides";
  }
  ASSERT_EQ(hint->lastAdvice().kind, HintAdvice::Kind::AlreadyWinning);
  const Text* message = hint->message.Get();
  ASSERT_NE(message, nullptr);
  EXPECT_EQ(message->text, HintButton::READY_TEXT);

  // Start: the hint goes away with the run, and the run wins.
  GameObject* startGo = game->buttonPlayGo.Get();
  ASSERT_NE(startGo, nullptr);
  TapButton(startGo->GetComponent<Button>());
  engine->StepFrames(2, kFrame);
  EXPECT_FALSE(hint->gameObject()->activeSelf());
  bool won = false;
  GameEvents::Instance()->onLevelCompleted.AddListener(this, 0, [&](int) { won = true; });
  EXPECT_TRUE(RunUntil([&] { return won; }, 60.0f));
}

TEST_F(HintTest, ABoardThatCannotWinSaysSoAndPointsAtUndo) {
  // No arrangement of the +5 lets 5 + 5 members beat 50.
  Game* game = Play({SideColumnCorridor(50, {1, 3})});
  ASSERT_NE(game, nullptr);
  HintButton* hint = Hint();
  ASSERT_NE(hint, nullptr);
  HintHand* hand = Hand("HintHand");
  ASSERT_NE(hand, nullptr);
  // Without an undo button the message stands alone.
  hint->undoButton = nullptr;
  TapButton(hint->GetComponent<Button>());
  EXPECT_EQ(hint->lastAdvice().kind, HintAdvice::Kind::Hopeless);
  EXPECT_FALSE(hand->showing()) << "no slide to show";
  ASSERT_NE(hint->message.Get(), nullptr);
  EXPECT_EQ(hint->message->text, HintButton::NO_WIN_TEXT);
  EXPECT_TRUE(hint->messageBox->activeSelf());
  // The message is short-lived.
  StepSeconds(HintButton::kMessageSeconds + 0.2f);
  EXPECT_FALSE(hint->messageBox->activeSelf());

  // With one, the hand taps on it.
  GameObject* undo = CreateUiObject("Undo", hint->transform()->parent());
  undo->GetComponent<RectTransform>()->Place({0.0f, 0.0f}, {40, 40}, {140, 140});
  hint->undoButton = undo;
  TapButton(hint->GetComponent<Button>());
  EXPECT_EQ(hint->hintsShown(), 2);
  ASSERT_TRUE(hand->showing());
  const UiRect r = undo->GetComponent<RectTransform>()->screenRect();
  const glm::vec2 centre(r.x + r.width * 0.5f, r.y + r.height * 0.5f);
  EXPECT_LT(glm::length(hand->from() - centre), 1.0f);
  EXPECT_LT(glm::length(hand->to() - centre), 1.0f);
}

TEST_F(HintTest, ThroughASimulatedVideoTheHintComesOnceTheVideoIsWatched) {
  Game* game = Play({SideColumnCorridor(8, {1, 3})});
  ASSERT_NE(game, nullptr);
  HintButton* hint = Hint();
  ASSERT_NE(hint, nullptr);
  AdManager::SetSimulatedAdSeconds(1.0f);
  TapButton(hint->GetComponent<Button>());
  EXPECT_EQ(AdManager::Instance()->eventRewardedId(), "RV_hint_001");
  Step(10);
  EXPECT_EQ(hint->hintsShown(), 0) << "not before the video has played";
  EXPECT_TRUE(RunUntil([&] { return hint->hintsShown() == 1; }, 3.0f));
  EXPECT_EQ(hint->lastAdvice().kind, HintAdvice::Kind::Slide);
  EXPECT_TRUE(Hand("HintHand")->showing());
}

TEST_F(HintTest, TheFirstLevelShowsTheFirstSlideUntilThePlayerSlidesOnce) {
  struct Case {
    int level;
    bool tutorialPending;
    bool shown;
  };
  for (const Case c : {Case{0, true, true}, Case{0, false, false}, Case{1, true, false}}) {
    SCOPED_TRACE(testing::Message() << "level " << c.level << ", tutorial " << c.tutorialPending);
    TearDown();
    SetUp();
    Settings::Instance().showTutorial = c.tutorialPending;
    Settings::Instance().Save();
    BootHeadless({SideColumnCorridor(8, {1, 3}), SideColumnCorridor(8, {1, 3})});
    Levels::SetLevelIndex(c.level);
    ASSERT_TRUE(
        engine->StepUntil([] { return Game::HasInstance() && Game::Instance()->levelRoot() != nullptr; }, kFrame, 600));
    engine->StepFrames(90, kFrame);
    Game* game = Game::Instance();
    TapScreenCentre();
    engine->StepFrames(10, kFrame);
    HintHand* hand = Hand("FirstSlideHand");
    ASSERT_NE(hand, nullptr);
    EXPECT_EQ(hand->showing() && hand->gameObject()->activeInHierarchy(), c.shown);
    if (!c.shown) continue;
    // It shows the first slide of the solution, over the tile.
    EXPECT_LT(glm::length(hand->from() - ScreenPointOf({1, 3})), 40.0f);

    Slide(*game, {{1, 3}, 2});
    EXPECT_FALSE(hand->showing());
    EXPECT_FALSE(Settings::Instance().showTutorial);
    // Stored: a new run of the game reads it back.
    Settings::Unload();
    EXPECT_FALSE(Settings::Instance().showTutorial);
  }
}

}  // namespace
}  // namespace hc
