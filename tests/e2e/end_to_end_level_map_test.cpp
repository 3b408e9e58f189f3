// The level map played with fingers and the wheel: it scrolls inside its card and nothing outside
// the card takes a tap, a locked level refuses, and choosing an earlier or a later level changes
// the stored progress only as a replay may.
#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "audio/sfx.h"
#include "board/game.h"
#include "levels/levels.h"
#include "maze/maze_fixture.h"
#include "platform/core/prefs.h"
#include "platform/core/screen.h"
#include "platform/ui/button.h"
#include "platform/ui/event_system.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/scroll_rect.h"
#include "test_support/game_harness.h"
#include "ui/level_select_gui.h"
#include "ui/panel_manager.h"
#include "ui/panel_skins.h"
#include "ui/ui_mystery_box_progress.h"

namespace hc {
namespace {

constexpr int kLevels = 200;

std::vector<std::shared_ptr<Level>> Corridors(int count) {
  std::vector<std::shared_ptr<Level>> levels;
  for (int i = 0; i < count; ++i) levels.push_back(CorridorLevel());
  return levels;
}

std::vector<std::shared_ptr<Level>> Mazes(int count) {
  std::vector<std::shared_ptr<Level>> levels;
  for (int i = 0; i < count; ++i) levels.push_back(MazeLevelFromRows({"G..", "...", "S.."}, 60));
  return levels;
}

glm::vec2 Centre(const UiRect& r) { return {r.x + r.width * 0.5f, r.y + r.height * 0.5f}; }

class EndToEndLevelMap : public HeadlessMazeTest {
 protected:
  // Boots with 200 levels in a mode, then stores the progress of a player standing on `current`
  // with every level before it won.
  Game* BootWithProgress(PlayMode mode, int current) {
    Game* game = mode == PlayMode::Maze ? BootToMaze(Mazes(kLevels)) : BootToBoard(Corridors(kLevels));
    if (!game) return nullptr;
    Levels::SetLevelIndex(current);
    for (int i = 0; i < current; ++i) Levels::Records().MarkLevel(i, i, 0);
    return game;
  }

  GameObject* Find(const std::string& name) { return engine->world().Find(name); }

  // Taps the home view's map button and waits until the map shows and takes taps.
  void OpenMap() {
    GameObject* button = Find("ButtonLevelSelect");
    ASSERT_NE(button, nullptr);
    TapAt(Centre(button->GetComponent<RectTransform>()->screenRect()));
    ASSERT_TRUE(RunUntil(
        [&] {
          GameObject* close = Find("ButtonCloseLevels");
          return close && close->GetComponent<Button>()->IsInteractable() && OnTop(close);
        },
        3.0f))
        << "the map never opened";
    StepSeconds(0.6f);  // the panel's entrance ends
  }

  // Whether a tap at the object's centre would reach it (it is the topmost there).
  static bool OnTop(GameObject* go) {
    Graphic* hit = EventSystem::RaycastUi(Centre(go->GetComponent<RectTransform>()->screenRect()));
    for (const Transform* t = hit ? hit->transform() : nullptr; t; t = t->parent())
      if (t == go->transform()) return true;
    return false;
  }

  GameObject* Slot(int level) {
    GameObject* grid = Find("LevelsGrid");
    if (!grid) return nullptr;
    for (Transform* t : grid->transform()->children())
      if (SimpleGridSlot* slot = t->gameObject()->GetComponent<SimpleGridSlot>();
          slot && t->gameObject()->activeSelf() && slot->GetUserData<int>() == level)
        return t->gameObject();
    return nullptr;
  }
  UiRect SlotRect(int level) {
    GameObject* slot = Slot(level);
    if (!slot) {
      ADD_FAILURE() << "no slot for level " << level + 1;
      return {};
    }
    return slot->GetComponent<RectTransform>()->screenRect();
  }
  LevelMapSlot* Look(int level) { return Slot(level)->GetComponent<LevelMapSlot>(); }
  // The rectangle the map is seen through: the card's.
  UiRect CardRect() {
    return Find("Panel-Levels")->transform()->Find("Card")->gameObject()->GetComponent<RectTransform>()->screenRect();
  }
  ScrollRect* View() { return Find("LevelsView")->GetComponent<ScrollRect>(); }

  void TapAt(glm::vec2 at) { Tap(at); }
  void Wheel(glm::vec2 at, float notches) {
    Input::InjectWheel(at, {0, notches});
    Step();
  }

  // Scrolls with the wheel until the level's slot lies wholly inside the card.
  void ScrollToShow(int level) {
    const glm::vec2 at = Centre(CardRect());
    for (int i = 0; i < 100; ++i) {
      const UiRect s = SlotRect(level), c = View()->GetComponent<RectTransform>()->screenRect();
      if (s.y >= c.y && s.y + s.height <= c.y + c.height) return;
      Wheel(at, s.y < c.y ? 1.0f : -1.0f);
    }
    FAIL() << "level " << level + 1 << " never came into view";
  }

  // Taps a level's slot and answers whether a new scene with a board came up.
  bool TapSlotAndLoad(int level, Game* game) {
    Ref<Game> before(game);
    TapAt(Centre(SlotRect(level)));
    return RunUntil([before] { return !before && Game::HasInstance() && Game::Instance()->levelRoot(); }, 10.0f);
  }

  bool RefusedSoundPlays() { return !Sfx::Instance()->findAllActiveObjects(Sfx::SfxID::Error).empty(); }

  struct Stored {
    int index, reached;
    std::string records;
    friend bool operator==(const Stored&, const Stored&) = default;
    friend void PrintTo(const Stored& s, std::ostream* os) {
      *os << "level index " << s.index << ", reached " << s.reached << ", " << s.records.size()
          << " characters of records";
    }
  };
  static Stored StoredProgress() {
    const bool maze = Levels::Mode() == PlayMode::Maze;
    return {Prefs::GetInt(maze ? Levels::MAZE_LEVEL_INDEX_KEY : Levels::LEVEL_INDEX_KEY, -1),
            Prefs::GetInt(maze ? Levels::MAZE_LAST_LEVEL_INDEX_KEY : Levels::LAST_LEVEL_INDEX_KEY, -1),
            Prefs::GetString(maze ? LevelsRecords::MAZE_KEY : LevelsRecords::KEY)};
  }

  // Slides the corridor's tile in, starts, waits for the completed panel and taps CONTINUE.
  void WinAndContinue(Game* game) {
    TapScreenCentre();
    const glm::vec2 at = ScreenPointOf({1, 1});
    Swipe(at, {-glm::length(ScreenPointOf({0, 1}) - at) * 0.8f, 0});
    StepSeconds(0.3f);
    TapAt(Centre(Find("ButtonPlay")->GetComponent<RectTransform>()->screenRect()));
    ASSERT_TRUE(RunUntil([] { return PanelManager::Instance()->HasAnyPanelOpened(); }, 30.0f));
    ASSERT_NE(Find("Panel-Level-Completed"), nullptr) << "the corridor is won";
    ASSERT_TRUE(RunUntil(
        [&] {
          GameObject* go = Find("ButtonContinue");
          return go && go->GetComponent<Button>()->IsInteractable() && OnTop(go);
        },
        6.0f));
    Ref<Game> before(game);
    TapAt(Centre(Find("ButtonContinue")->GetComponent<RectTransform>()->screenRect()));
    ASSERT_TRUE(RunUntil([before] { return !before && Game::HasInstance() && Game::Instance()->levelRoot(); }, 10.0f));
  }
};

// Level 7 of 200 with levels 1 to 6 won: a later level refuses; an earlier one plays as a replay
// that moves nothing stored; a win there leaves every other level as it was and CONTINUE goes
// back to level 7.
TEST_F(EndToEndLevelMap, EarlierLevelsReplayWithoutMovingProgressAndLaterOnesRefuse) {
  Game* game = BootWithProgress(PlayMode::Board, 6);
  ASSERT_NE(game, nullptr);
  const Stored start = StoredProgress();
  OpenMap();
  for (int i = 0; i < 9; ++i) {
    SCOPED_TRACE("level " + std::to_string(i + 1));
    EXPECT_EQ(Look(i)->won(), i < 6);
    EXPECT_EQ(Look(i)->current(), i == 6);
    EXPECT_EQ(Look(i)->locked(), i > 6);
  }

  // A locked level: the slot bumps, the refused sound plays, nothing loads or changes.
  ScrollToShow(19);
  Ref<Game> before(game);
  TapAt(Centre(SlotRect(19)));
  EXPECT_TRUE(Look(19)->bumping());
  EXPECT_TRUE(RefusedSoundPlays());
  StepSeconds(1.0f);
  EXPECT_EQ(StoredProgress(), start);
  ASSERT_TRUE(before) << "no level was loaded";

  // An earlier level plays; the highest level reached and the records stay.
  ScrollToShow(2);
  ASSERT_TRUE(TapSlotAndLoad(2, game));
  EXPECT_EQ(Game::Instance()->levelIndex(), 2);
  EXPECT_EQ(StoredProgress(), (Stored{2, 6, start.records}));
  GameObject* row = Find("MysteryBoxProgress");
  const glm::vec4 behind = row->GetComponent<UIMysteryBoxProgress>()->colorNext;
  for (Transform* t : row->transform()->children()) {
    auto* marker = t->gameObject()->GetComponent<UIMysteryBoxProgressNumber>();
    if (!marker) continue;
    SCOPED_TRACE("marker " + marker->text->text);
    EXPECT_EQ(marker->imageInner->color, behind) << "levels 1 to 5 stay behind the player";
  }

  // A later level, still one reached, plays the same way.
  OpenMap();
  EXPECT_TRUE(Look(2)->current());
  EXPECT_FALSE(Look(6)->locked()) << "level 7 is still reached";
  EXPECT_FALSE(Look(4)->locked());
  ASSERT_TRUE(TapSlotAndLoad(4, Game::Instance())) << Levels::LevelIndex() << " " << SlotRect(4).y;
  EXPECT_EQ(StoredProgress(), (Stored{4, 6, start.records}));

  // Won again: only level 5's record may change; CONTINUE goes back to level 7.
  WinAndContinue(Game::Instance());
  EXPECT_EQ(Game::Instance()->levelIndex(), 6);
  const Stored after = StoredProgress();
  EXPECT_EQ(after.index, 6);
  EXPECT_EQ(after.reached, 6);
  Levels::UnloadRecords();
  for (int i = 0; i < kLevels; ++i) {
    SCOPED_TRACE("level " + std::to_string(i + 1));
    const LevelRecord* record = Levels::Records().Find(i);
    ASSERT_EQ(record != nullptr, i < 6);
    if (i != 4 && record) {
      EXPECT_EQ(record->lastPlayedIndex, i) << "untouched";
    }
  }
  OpenMap();
  EXPECT_TRUE(Look(6)->current());
  EXPECT_TRUE(Look(7)->locked());
}

// The map scrolls by drag, flick and wheel inside its card, and a slot scrolled out of the card
// takes no tap even where it would lie on the screen.
TEST_F(EndToEndLevelMap, ScrollsByDragFlickAndWheelAndSlotsOutsideTheCardTakeNoTap) {
  Game* game = BootWithProgress(PlayMode::Board, 120);
  ASSERT_NE(game, nullptr);
  const Stored start = StoredProgress();
  OpenMap();
  const UiRect card = CardRect();
  const glm::vec2 middle = Centre(card);

  // Opened on level 121, slots lie above the card, over the title and the top buttons, and below
  // it: a tap on the part of a slot that lies outside the card chooses nothing.
  int tried = 0;
  for (int i = 0; i < kLevels; ++i) {
    const UiRect s = SlotRect(i);
    const bool above = s.y + s.height > 0 && s.y < card.y;
    const bool below = s.y < Screen::height() && s.y + s.height > card.y + card.height;
    if (!above && !below) continue;
    const float top = above ? std::max(s.y, 0.0f) : card.y + card.height;
    const float bottom = above ? std::min(s.y + s.height, card.y) : std::min(s.y + s.height, float(Screen::height()));
    if (bottom - top < 4) continue;
    SCOPED_TRACE("level " + std::to_string(i + 1));
    ++tried;
    Ref<Game> before(game);
    TapAt({s.x + s.width * 0.5f, (top + bottom) * 0.5f});
    Step(5);
    EXPECT_EQ(StoredProgress(), start);
    ASSERT_TRUE(before) << "no level was loaded";
  }
  EXPECT_GT(tried, 0) << "some slot lies outside the card on the screen";

  // A slow drag moves the map with the finger and stops with it.
  View()->SetOffset({0, 0});
  Step();
  const float y0 = SlotRect(0).y;
  Input::InjectPointerDown(middle);
  Step();
  for (int i = 1; i <= 20; ++i) {
    Input::InjectPointerMove(middle - glm::vec2(0, 10.0f * float(i)));
    Step();
  }
  EXPECT_NEAR(SlotRect(0).y, y0 - 200.0f, 0.5f) << "follows the finger";
  Step(10);  // held still
  Input::InjectPointerUp(middle - glm::vec2(0, 200));
  Step();
  const float held = SlotRect(0).y;
  Step(20);
  EXPECT_FLOAT_EQ(SlotRect(0).y, held) << "no coast after the finger stopped";

  // A flick coasts on after the release, slows and stops.
  Swipe(middle, {0, -160});
  const float released = SlotRect(0).y;
  Step(10);
  const float coasting = SlotRect(0).y;
  EXPECT_LT(coasting, released - 20.0f) << "the map coasts on";
  Step(5);
  EXPECT_LT(SlotRect(0).y, coasting) << "and on";
  ASSERT_TRUE(RunUntil([&] { return !View()->isCoasting(); }, 5.0f)) << "until it stops";

  // A finger put down on the coasting map stops it there, and chooses nothing.
  View()->SetOffset({0, 0});
  Swipe(middle, {0, -160});
  Step(5);
  ASSERT_TRUE(View()->isCoasting());
  int target = -1;  // a reached level in the middle of the view, where the finger lands
  const UiRect shown = View()->GetComponent<RectTransform>()->screenRect();
  for (int i = 0; i <= 120 && target < 0; ++i)
    if (SlotRect(i).y > shown.y + shown.height * 0.4f) target = i;
  ASSERT_GE(target, 0);
  const glm::vec2 finger = Centre(SlotRect(target));
  Ref<Game> before(game);
  Input::InjectPointerDown(finger);
  Step();
  const float caught = SlotRect(0).y;
  EXPECT_FALSE(View()->isCoasting());
  Input::InjectPointerUp(finger);
  StepSeconds(0.5f);
  EXPECT_EQ(SlotRect(0).y, caught);
  EXPECT_EQ(StoredProgress(), start);
  ASSERT_TRUE(before) << "no level was loaded";

  // The wheel: one notch towards the user moves the map up by a step, away from the user down.
  const float beforeWheel = SlotRect(0).y;
  Wheel(middle, -1.0f);
  const float down = SlotRect(0).y;
  EXPECT_LT(down, beforeWheel);
  Wheel(middle, 1.0f);
  EXPECT_FLOAT_EQ(SlotRect(0).y, beforeWheel);
  for (int i = 0; i < 200; ++i) Wheel(middle, -1.0f);
  const UiRect last = SlotRect(kLevels - 1);
  const UiRect view = View()->GetComponent<RectTransform>()->screenRect();
  EXPECT_LE(last.y + last.height, view.y + view.height + 0.5f) << "the last of 200 levels can be reached";
  EXPECT_GE(last.y, view.y);
}

// Opened on the current level of 200, in both modes; the maze keeps its own progress and
// refuses and replays the same way.
TEST_F(EndToEndLevelMap, OpensOnTheCurrentLevelInBothModes) {
  for (PlayMode mode : {PlayMode::Board, PlayMode::Maze}) {
    SCOPED_TRACE(mode == PlayMode::Maze ? "maze" : "board");
    if (mode == PlayMode::Maze) {
      TearDown();
      SetUp();
    }
    Game* game = BootWithProgress(mode, 150);
    ASSERT_NE(game, nullptr);
    const Stored start = StoredProgress();
    OpenMap();
    const UiRect view = View()->GetComponent<RectTransform>()->screenRect();
    const UiRect current = SlotRect(150);
    EXPECT_GE(current.y, view.y);
    EXPECT_LE(current.y + current.height, view.y + view.height);
    EXPECT_TRUE(Look(150)->current());
    EXPECT_TRUE(Look(151)->locked());
    EXPECT_TRUE(OnTop(Slot(151)));

    Ref<Game> before(game);
    TapAt(Centre(SlotRect(151)));
    EXPECT_TRUE(RefusedSoundPlays());
    StepSeconds(1.0f);
    EXPECT_EQ(StoredProgress(), start);
    ASSERT_TRUE(before) << "no level was loaded";

    ASSERT_TRUE(TapSlotAndLoad(149, game));
    EXPECT_EQ(StoredProgress(), (Stored{149, 150, start.records}));
    EXPECT_TRUE(Levels::IsReplaying());
    EXPECT_EQ(Levels::ProgressLevelIndex(), 150);
  }
}

}  // namespace
}  // namespace hc
