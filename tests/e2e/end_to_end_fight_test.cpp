// A level decided by the crowds themselves, played from boot through the real input path: a
// finger slides a tile, a tap on the start button starts the run, and the crowds walk, take
// their tiles and fight until one of them is empty.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "board/custom_camera_controller.h"
#include "board/game.h"
#include "board/tile.h"
#include "crowds/character.h"
#include "crowds/mob.h"
#include "crowds/player.h"
#include "frame/game_events.h"
#include "maze/tools_controller.h"
#include "platform/ui/button.h"
#include "platform/ui/ui_switcher.h"
#include "test_support/game_harness.h"

namespace hc {
namespace {

std::shared_ptr<Level> Corridor(LevelEntityType piece, int count) { return CorridorLevel(piece, count); }

class EndToEndFight : public HeadlessGameTest {
 protected:
  // Boots like the program, plays the corridor, and taps the home screen away.
  Game* Boot(std::shared_ptr<Level> level) {
    Game* game = BootToBoard({std::move(level)});
    if (!game) return nullptr;
    GameEvents* events = GameEvents::Instance();
    events->onLevelCompleted.AddListener(this, 0, [this](int) { ++completed; });
    events->onLevelFailed.AddListener(this, 0, [this](int) { ++failed; });
    game->onShowPanel.AddListener(this, 0, [this](const std::string& p) { panels.push_back(p); });
    TapScreenCentre();
    return game;
  }

  // Slides the tile on `cell` one cell to the left with a finger, and presses start.
  void SlideLeftAndStart(Game* game, CellCoord cell) {
    Tile* tile = game->FindTileAt(cell);
    ASSERT_NE(tile, nullptr);
    const glm::vec2 at = ScreenPointOf(cell);
    const float width = glm::length(ScreenPointOf({cell.x - 1, cell.y}) - at);
    Swipe(at, {-width * 0.8f, 0});
    engine->StepFrames(15, kFrame);
    ASSERT_EQ(tile->coord, CellCoord(cell.x - 1, cell.y)) << "the finger slid the tile";
    Button* start = engine->world().Find("ButtonPlay")->GetComponent<Button>();
    ASSERT_TRUE(start->interactable);
    TapButton(start);
    ASSERT_TRUE(game->DidPlayGame()) << "the tap reached the start button";
  }

  Mob* CrowdOf(Game* game, int team) {
    Player* leader = game->GetPlayerGo(team);
    return leader ? leader->mob.Get() : nullptr;
  }

  // Runs until a result panel shows (or 20 s of game time pass).
  void PlayOut() {
    engine->StepUntil([this] { return !panels.empty(); }, kFrame, 60 * 20);
    engine->StepFrames(30, kFrame);
  }

  int completed = 0, failed = 0;
  std::vector<std::string> panels;
};

TEST_F(EndToEndFight, TheBiggerCrowdEmptiesTheEnemyAndTheLevelIsCompletedOnce) {
  // +5 slid into the corridor: 10 against 8.
  Game* game = Boot(Corridor(LevelEntityType::Goal, 5));
  ASSERT_NE(game, nullptr);
  SlideLeftAndStart(game, {1, 1});
  Mob* players = CrowdOf(game, 0);
  Mob* enemies = CrowdOf(game, 1);
  ASSERT_TRUE(players && enemies);
  // Every death flashes the screen: the flash, listening since the play view came up, is full
  // by the time a later listener hears the hit.
  GameObject* flashGo = engine->world().Find("DamageOverlay");
  ASSERT_NE(flashGo, nullptr);
  UIDamageOverlay* flash = flashGo->GetComponent<UIDamageOverlay>();
  int hits = 0;
  float dimmestAtHit = 1.0f;
  GameEvents::Instance()->onHit.AddListener(this, 1, [&] {
    ++hits;
    dimmestAtHit = std::min(dimmestAtHit, flash->alpha());
  });
  int most = 0;
  for (int frame = 0; frame < 60 * 3; ++frame) {
    engine->Step(kFrame);
    most = std::max(most, players->Count());
  }
  EXPECT_EQ(most, 10) << "the +5 tile joined the user's crowd";
  PlayOut();

  EXPECT_EQ(enemies->Count(), 0);
  EXPECT_EQ(players->Count(), 2) << "one for one: 10 against 8 leaves 2";
  EXPECT_EQ(completed, 1);
  EXPECT_EQ(failed, 0);
  EXPECT_EQ(panels, std::vector<std::string>{"Panel-Level-Completed"});
  EXPECT_EQ(hits, 16) << "8 of each crowd died";
  EXPECT_FLOAT_EQ(dimmestAtHit, 1.0f);
  GameEvents::Instance()->onHit.RemoveListener(this, 1);
  // The closing camera move ran to its end on the winners.
  CustomCameraController* camera = game->cineCamera->GetComponent<CustomCameraController>();
  EXPECT_EQ(camera->LookAt, players->gameObject());
  EXPECT_EQ(camera->FollowOffset, glm::vec3(0, 12, -12));
  EXPECT_EQ(camera->LookAtfactor, 0.0f);
  for (Character* member : players->characters) EXPECT_EQ(member->mode, Character::Mode::Done);
}

TEST_F(EndToEndFight, ATrapOnThePathLeavesTheUserTooFewAndTheLevelFails) {
  // -3 slid into the corridor: 2 against 8.
  Game* game = Boot(Corridor(LevelEntityType::Trap, 3));
  ASSERT_NE(game, nullptr);
  SlideLeftAndStart(game, {1, 1});
  Mob* players = CrowdOf(game, 0);
  Mob* enemies = CrowdOf(game, 1);
  PlayOut();

  EXPECT_EQ(players->Count(), 0);
  EXPECT_EQ(enemies->Count(), 6) << "8 less the 2 the trap left the user";
  EXPECT_EQ(failed, 1);
  EXPECT_EQ(completed, 0);
  EXPECT_EQ(panels, std::vector<std::string>{"Panel-Level-Failed"});
}

}  // namespace
}  // namespace hc
