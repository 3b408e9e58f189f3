// The home view tells the player, once a run, that progress cannot be saved.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <string>

#include "board/board_scene_fixture.h"
#include "board/game.h"
#include "platform/core/prefs.h"
#include "platform/ui/graphic.h"
#include "platform/ui/ui_switcher.h"
#include "test_support/game_harness.h"

namespace hc {
namespace {

class SaveProblemNoticeTest : public HeadlessGameTest {
 protected:
  // The line, shown or not: it sits in the home view.
  GameObject* Line() const {
    Transform* line = Game::Instance()->hudSwitcher->views[1]->transform()->Find("SaveProblemLine");
    return line ? line->gameObject() : nullptr;
  }
  bool LineShows() const { return Line() && Line()->activeInHierarchy(); }
};

TEST_F(SaveProblemNoticeTest, ASecondInstanceIsToldOnTheHomeViewOnceARun) {
  // Another instance holds the data folder when this one starts.
  Prefs::Close();
  const int other = ::open((dir.path() / Prefs::LOCK_FILE_NAME).c_str(), O_RDWR | O_CREAT, 0644);
  ASSERT_EQ(::flock(other, LOCK_EX | LOCK_NB), 0);
  Prefs::Open(dir.path());
  Game* game = BootToBoard({LevelFromRows({"P..", ".+.", "..E"}, 60)});
  ASSERT_NE(game, nullptr);
  ASSERT_EQ(game->hudSwitcher->value, 1) << "the game opens on the home view";
  ASSERT_TRUE(LineShows());
  Text* text = Line()->GetComponentInChildren<Text>(true);
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->text, "Progress can't be saved: the game is already open");

  // Play puts it away, and the home view does not show it again this run.
  TapScreenCentre();
  ASSERT_EQ(game->hudSwitcher->value, 0);
  EXPECT_FALSE(LineShows());
  game->hudSwitcher->SetView(1);
  Step(5);
  EXPECT_FALSE(LineShows());
  ::close(other);
}

TEST_F(SaveProblemNoticeTest, AStoreThatSavesShowsNoNotice) {
  Game* game = BootToBoard({LevelFromRows({"P..", ".+.", "..E"}, 60)});
  ASSERT_NE(game, nullptr);
  ASSERT_EQ(game->hudSwitcher->value, 1);
  ASSERT_NE(Line(), nullptr);
  EXPECT_FALSE(LineShows());
}

}  // namespace
}  // namespace hc
