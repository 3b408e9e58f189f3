// The game waits while the player is away: losing the focus stops game time, pauses the music
// and flushes the store; getting it back lets time and the music go on, and a level that was
// being played waits on the pause overlay.

#include "board/focus_pause.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>

#include "audio/bgm.h"
#include "board/game.h"
#include "board/time_controller.h"
#include "platform/audio/audio_source.h"
#include "platform/core/app_focus.h"
#include "platform/core/prefs.h"
#include "test_support/game_harness.h"
#include "ui/pause_menu.h"

namespace hc {
namespace {

// The store's file once the flushes so far have landed.
std::string StoreOnDisk() {
  Prefs::WaitForWrites();
  std::ifstream in(Prefs::FilePath());
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

class FocusPauseTest : public HeadlessGameTest {
 protected:
  void TearDown() override {
    AppFocus::Report(true);
    HeadlessGameTest::TearDown();
  }
};

// A corridor of three cells with a minute on the clock.
std::shared_ptr<Level> Corridor() {
  auto level = std::make_shared<Level>();
  level->width = 3;
  level->height = 1;
  level->time = 60;
  level->AddEntity({1, 0}, LevelEntityType::Tile, 0);
  level->AddEntity({0, 0}, LevelEntityType::TilePlayer, 0)->count = 3;
  level->AddEntity({2, 0}, LevelEntityType::TileEnemy, 0)->count = 1;
  level->AddEntity({1, 0}, LevelEntityType::Goal, 0)->count = 1;
  return level;
}

TEST_F(FocusPauseTest, FocusLostStopsTimeAndMusicAndFlushesFocusBackGoesOn) {
  Game* game = BootToBoard({Corridor()});
  ASSERT_NE(game, nullptr);
  FocusPause* pause = FindObjectOfType<FocusPause>();
  ASSERT_NE(pause, nullptr);

  // The home view plays the music.
  AudioSource* music = Bgm::Instance()->audioSource.Get();
  ASSERT_NE(music, nullptr);
  ASSERT_TRUE(music->isPlaying());
  Prefs::SetInt("_focusProbe", 7);
  ASSERT_EQ(StoreOnDisk().find("_focusProbe"), std::string::npos) << "not flushed yet";
  AppFocus::Report(false);
  EXPECT_TRUE(pause->paused());
  EXPECT_EQ(Time::timeScale(), 0.0f);
  EXPECT_FALSE(music->isPlaying());
  EXPECT_NE(StoreOnDisk().find("_focusProbe"), std::string::npos) << "flushed on the way out";
  StepSeconds(1.0f);
  EXPECT_FALSE(music->isPlaying());
  AppFocus::Report(true);
  EXPECT_FALSE(pause->paused());
  EXPECT_EQ(Time::timeScale(), 1.0f);
  EXPECT_TRUE(music->isPlaying());

  // On the gameplay view the countdown runs, and stops with the game's time.
  game->ShowMainHud();
  Step();
  TimeController* timer = game->timeController.Get();
  ASSERT_NE(timer, nullptr);
  const float before = timer->timeLeft;
  StepSeconds(0.5f);
  ASSERT_LT(timer->timeLeft, before) << "running";
  AppFocus::Report(false);
  const float frozen = timer->timeLeft;
  const float gameTime = Time::time();
  StepSeconds(2.0f);
  EXPECT_EQ(timer->timeLeft, frozen);
  EXPECT_EQ(Time::time(), gameTime);
  // A second report of the same state changes nothing.
  AppFocus::Report(false);
  EXPECT_EQ(Time::timeScale(), 0.0f);
  AppFocus::Report(true);
  EXPECT_EQ(Time::timeScale(), 1.0f);
  // The player comes back to the pause overlay: the level waits for them, game time runs on.
  StepSeconds(0.5f);
  EXPECT_TRUE(PauseMenu::IsPaused());
  EXPECT_EQ(timer->timeLeft, frozen);
  EXPECT_GT(Time::time(), gameTime);
  FindObjectOfType<PauseMenu>()->Resume();
  StepSeconds(0.5f);
  EXPECT_LT(timer->timeLeft, frozen) << "running again";
}

TEST_F(FocusPauseTest, ATimeScaleSetByAnotherWhileAwayIsLeftAlone) {
  Game* game = BootToBoard({Corridor()});
  ASSERT_NE(game, nullptr);
  Time::SetTimeScale(0.5f);
  AppFocus::Report(false);
  EXPECT_EQ(Time::timeScale(), 0.0f);
  AppFocus::Report(true);
  EXPECT_EQ(Time::timeScale(), 0.5f) << "the scale from before the pause comes back";
  AppFocus::Report(false);
  Time::SetTimeScale(0.25f);  // another part changed it while the player was away
  AppFocus::Report(true);
  EXPECT_EQ(Time::timeScale(), 0.25f);
  Time::SetTimeScale(1.0f);
}

}  // namespace
}  // namespace hc
