// The game played without touching the screen: keys and controller buttons pushed into SDL's own
// queue reach the game through the real frame loop. The back key pauses play, closes what is on
// top and asks before quitting; F11 and Alt+Enter switch full screen; the focus ring drives the
// panels; the board's tiles are picked and slid by keys; the maze takes its tool, its ability
// and the left stick; controllers come and go while the game runs; the development keys need
// their flag.
#include <SDL.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "board/board_keys.h"
#include "board/game.h"
#include "board/tile.h"
#include "frame/game_events.h"
#include "levels/settings.h"
#include "maze/maze_fixture.h"
#include "maze/tools_controller.h"
#include "platform/core/input.h"
#include "platform/core/window.h"
#include "platform/ui/button.h"
#include "platform/ui/focus_ring.h"
#include "platform/ui/ui_switcher.h"
#include "test_support/game_harness.h"
#include "test_support/sdl_input.h"
#include "ui/panel_manager.h"
#include "ui/pause_menu.h"

namespace hc {
namespace {

class EndToEndKeys : public HeadlessMazeTest {
 public:
  // One press and release, a frame each.
  void Press(SDL_Scancode code, Uint16 mod = KMOD_NONE) {
    PushSdlKey(code, true, mod);
    Step();
    PushSdlKey(code, false, mod);
    Step();
  }
  void PressPad(SDL_GameControllerButton button) {
    PushSdlPadButton(button, true);
    Step();
    PushSdlPadButton(button, false);
    Step();
  }

  // The panel on top, "" when none; after the panels' own fades.
  std::string TopPanel() {
    StepSeconds(0.5f);
    const PanelManager* panels = PanelManager::Instance();
    const ShowHideAnimator* current = panels ? panels->currentPanel() : nullptr;
    return current ? current->gameObject()->name() : "";
  }

  Button* ButtonNamed(const std::string& name) {
    GameObject* go = engine->world().Find(name);
    return go ? go->GetComponent<Button>() : nullptr;
  }

  static int HudView() { return Game::Instance()->hudSwitcher->value; }

  // Boots the corridor and leaves the home view for play, by key.
  Game* BoardInPlay() {
    Game* game = BootToBoard({CorridorLevel()});
    if (!game) return nullptr;
    Press(SDL_SCANCODE_RETURN);
    EXPECT_EQ(HudView(), 0) << "Enter on the home view plays, as a tap on the board does";
    return game;
  }

  // The arrow that points, on the screen, from the corridor's tile to its place in the corridor.
  SDL_Scancode ArrowIntoTheCorridor() {
    const glm::vec2 d = ScreenPointOf({0, 1}) - ScreenPointOf({1, 1});
    if (std::abs(d.x) >= std::abs(d.y)) return d.x < 0 ? SDL_SCANCODE_LEFT : SDL_SCANCODE_RIGHT;
    return d.y < 0 ? SDL_SCANCODE_UP : SDL_SCANCODE_DOWN;
  }
};

// Every back key: in play it pauses and then resumes; on the home view it asks before quitting
// and closes the question again; quitting from it ends the program.
TEST_F(EndToEndKeys, TheBackKeyPausesPlayClosesWhatIsOnTopAndAsksBeforeQuitting) {
  struct Case {
    const char* what;
    std::function<void(EndToEndKeys&)> back;
  };
  const Case cases[] = {
      {"Escape", [](EndToEndKeys& t) { t.Press(SDL_SCANCODE_ESCAPE); }},
      {"a phone's back key", [](EndToEndKeys& t) { t.Press(SDL_SCANCODE_AC_BACK); }},
      {"the controller's Back", [](EndToEndKeys& t) { t.PressPad(SDL_CONTROLLER_BUTTON_BACK); }},
      {"the controller's Start", [](EndToEndKeys& t) { t.PressPad(SDL_CONTROLLER_BUTTON_START); }},
  };
  bool first = true;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (!first) Restart();
    first = false;
    ASSERT_NE(BootToBoard({CorridorLevel()}), nullptr);
    ASSERT_EQ(HudView(), 1);
    c.back(*this);
    EXPECT_EQ(TopPanel(), "Panel-Quit") << "the home view asks first";
    c.back(*this);
    EXPECT_EQ(TopPanel(), "") << "asked again, the question goes";
    EXPECT_FALSE(engine->quitRequested());

    TapScreenCentre();
    ASSERT_EQ(HudView(), 0);
    c.back(*this);
    EXPECT_EQ(TopPanel(), PauseMenu::PANEL);
    EXPECT_TRUE(PauseMenu::IsPaused());
    c.back(*this);
    EXPECT_EQ(TopPanel(), "");
    EXPECT_FALSE(PauseMenu::IsPaused()) << "back over the pause resumes";
  }
  // Home again (a new boot opens there): the question's quit ends the program.
  Restart();
  ASSERT_NE(BootToBoard({CorridorLevel()}), nullptr);
  Press(SDL_SCANCODE_ESCAPE);
  ASSERT_EQ(TopPanel(), "Panel-Quit");
  TapButton(ButtonNamed("ButtonQuit"));
  EXPECT_TRUE(engine->quitRequested());
}

// Back closes an ordinary panel, but leaves a result panel: it is the way on from the level.
TEST_F(EndToEndKeys, TheBackKeyClosesAPanelButNotAResult) {
  developmentKeys = true;
  ASSERT_NE(BootToBoard({CorridorLevel(), CorridorLevel()}), nullptr);
  TapButton(ButtonNamed("ButtonSettings"));
  ASSERT_EQ(TopPanel(), "Panel-Settings");
  Press(SDL_SCANCODE_ESCAPE);
  EXPECT_EQ(TopPanel(), "");
  EXPECT_EQ(HudView(), 1) << "closing the settings leaves the home view as it was";

  TapScreenCentre();
  Press(SDL_SCANCODE_F1);
  ASSERT_TRUE(RunUntil([&] { return TopPanel() == "Panel-Level-Completed"; }, 5.0f));
  Press(SDL_SCANCODE_ESCAPE);
  EXPECT_EQ(TopPanel(), "Panel-Level-Completed");
}

// The pause works the same in the maze.
TEST_F(EndToEndKeys, EscapePausesTheMazeToo) {
  ASSERT_NE(BootToMaze({MazeLevelFromRows({"S...G"}, 60)}), nullptr);
  TapScreenCentre();
  Press(SDL_SCANCODE_ESCAPE);
  EXPECT_EQ(TopPanel(), PauseMenu::PANEL);
  EXPECT_TRUE(PauseMenu::IsPaused());
}

TEST_F(EndToEndKeys, F11AndAltEnterSwitchFullScreen) {
  struct Case {
    const char* what;
    SDL_Scancode key;
    Uint16 mod;
    bool switches;
  };
  const Case cases[] = {
      {"F11", SDL_SCANCODE_F11, KMOD_NONE, true},
      {"Alt+Enter", SDL_SCANCODE_RETURN, KMOD_LALT, true},
      {"Alt+keypad Enter", SDL_SCANCODE_KP_ENTER, KMOD_RALT, true},
      {"Enter alone", SDL_SCANCODE_RETURN, KMOD_NONE, false},
      {"F10", SDL_SCANCODE_F10, KMOD_NONE, false},
  };
  ASSERT_NE(BootToBoard({CorridorLevel()}), nullptr);
  TapScreenCentre();  // play, where Enter means the start button
  Window* window = Window::Current();
  ASSERT_NE(window, nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const bool before = window->fullscreen();
    Press(c.key, c.mod);
    EXPECT_EQ(window->fullscreen(), c.switches ? !before : before);
  }
  Press(SDL_SCANCODE_F11);
  Press(SDL_SCANCODE_F11);
  EXPECT_TRUE(window->fullscreen()) << "an odd count of switches from the three above";
}

// The pause overlay's RETRY by three ways of moving the focus and pressing.
TEST_F(EndToEndKeys, TheFocusRingWalksAPanelsButtonsAndPressesOne) {
  struct Case {
    const char* what;
    std::function<void(EndToEndKeys&)> next, press;
  };
  const Case cases[] = {
      {"arrows and Enter", [](EndToEndKeys& t) { t.Press(SDL_SCANCODE_DOWN); },
       [](EndToEndKeys& t) { t.Press(SDL_SCANCODE_RETURN); }},
      {"Tab and Space", [](EndToEndKeys& t) { t.Press(SDL_SCANCODE_TAB); },
       [](EndToEndKeys& t) { t.Press(SDL_SCANCODE_SPACE); }},
      {"d-pad and A", [](EndToEndKeys& t) { t.PressPad(SDL_CONTROLLER_BUTTON_DPAD_DOWN); },
       [](EndToEndKeys& t) { t.PressPad(SDL_CONTROLLER_BUTTON_A); }},
  };
  bool first = true;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (!first) Restart();
    first = false;
    Game* game = BoardInPlay();
    ASSERT_NE(game, nullptr);
    Press(SDL_SCANCODE_ESCAPE);
    ASSERT_EQ(TopPanel(), PauseMenu::PANEL);
    FocusRing* ring = FocusRing::Current();
    ASSERT_NE(ring, nullptr);
    EXPECT_EQ(ring->focused(), nullptr);
    EXPECT_FALSE(ring->ringShown()) << "no ring before the first key";
    c.next(*this);
    EXPECT_EQ(ring->focused(), ButtonNamed("ButtonResume")) << "the first key focuses the top control";
    EXPECT_TRUE(ring->ringShown());
    c.next(*this);
    EXPECT_EQ(ring->focused(), ButtonNamed("ButtonPauseRetry"));
    int restarted = 0;
    GameEvents::Instance()->onLevelRestarted.AddListener(this, 9, [&](int) { ++restarted; });
    c.press(*this);
    EXPECT_EQ(restarted, 1);
    GameEvents::Instance()->onLevelRestarted.RemoveListener(this, 9);
  }
}

// Enter with nothing focused only shows the ring; Shift+Tab walks backwards round the end; a
// touch takes the ring away.
TEST_F(EndToEndKeys, AFirstPressShowsTheFocusShiftTabWalksBackAndATouchHidesTheRing) {
  ASSERT_NE(BoardInPlay(), nullptr);
  Press(SDL_SCANCODE_ESCAPE);
  ASSERT_EQ(TopPanel(), PauseMenu::PANEL);
  FocusRing* ring = FocusRing::Current();
  Press(SDL_SCANCODE_RETURN);
  EXPECT_EQ(ring->focused(), ButtonNamed("ButtonResume")) << "a press with nothing focused shows the focus first";
  EXPECT_TRUE(PauseMenu::IsPaused()) << "and presses nothing";
  PushSdlKey(SDL_SCANCODE_LSHIFT, true);
  Step();
  Press(SDL_SCANCODE_TAB);
  PushSdlKey(SDL_SCANCODE_LSHIFT, false);
  Step();
  EXPECT_EQ(ring->focused(), ButtonNamed("ButtonPauseSettings")) << "backwards from the first: the last";
  Press(SDL_SCANCODE_UP);
  EXPECT_EQ(ring->focused(), ButtonNamed("ButtonPauseHome"));
  Input::InjectPointerDown({5, 5});
  Step();
  EXPECT_EQ(ring->focused(), nullptr);
  Step();
  EXPECT_FALSE(ring->ringShown());
}

// On the home view the focus reaches "tap to play" too, which plays; a finger on it still plays
// through the board as before.
TEST_F(EndToEndKeys, TheHomeViewsPromptIsReachedByTheFocusAndPlays) {
  for (bool byKey : {true, false}) {
    SCOPED_TRACE(byKey ? "by key" : "by finger");
    if (!byKey) Restart();
    ASSERT_NE(BootToBoard({CorridorLevel()}), nullptr);
    GameObject* promptGo = engine->world().Find("PromptPlay");
    ASSERT_NE(promptGo, nullptr);
    FocusTarget* prompt = promptGo->GetComponent<FocusTarget>();
    ASSERT_NE(prompt, nullptr);
    if (byKey) {
      FocusRing* ring = FocusRing::Current();
      for (int i = 0; i < 12 && ring->focused() != prompt; ++i) Press(SDL_SCANCODE_TAB);
      ASSERT_EQ(ring->focused(), prompt);
      Press(SDL_SCANCODE_RETURN);
    } else {
      const UiRect r = promptGo->GetComponent<RectTransform>()->screenRect();
      Tap({r.x + r.width * 0.5f, r.y + r.height * 0.5f});
    }
    EXPECT_EQ(HudView(), 0);
  }
}

// The corridor won by keys alone, and by the controller alone: pick and take the tile, slide it
// into the corridor, start.
TEST_F(EndToEndKeys, TheBoardIsWonWithKeysOrAController) {
  struct Case {
    const char* what;
    bool pad;
  };
  for (const Case& c : {Case{"keyboard", false}, Case{"controller", true}}) {
    SCOPED_TRACE(c.what);
    if (c.pad) Restart();
    Game* game = BoardInPlay();
    ASSERT_NE(game, nullptr);
    BoardKeys* keys = game->GetComponent<BoardKeys>();
    ASSERT_NE(keys, nullptr);
    const SDL_Scancode arrow = ArrowIntoTheCorridor();
    const SDL_GameControllerButton dpad = arrow == SDL_SCANCODE_LEFT    ? SDL_CONTROLLER_BUTTON_DPAD_LEFT
                                          : arrow == SDL_SCANCODE_RIGHT ? SDL_CONTROLLER_BUTTON_DPAD_RIGHT
                                          : arrow == SDL_SCANCODE_UP    ? SDL_CONTROLLER_BUTTON_DPAD_UP
                                                                        : SDL_CONTROLLER_BUTTON_DPAD_DOWN;
    // Take the tile (the only one of the board), slide it, let go, start.
    if (c.pad)
      PressPad(SDL_CONTROLLER_BUTTON_A);
    else
      Press(SDL_SCANCODE_SPACE);
    ASSERT_NE(keys->picked(), nullptr);
    EXPECT_TRUE(keys->holding());
    EXPECT_TRUE(FocusRing::Current()->ringShown()) << "the taken tile is framed";
    if (c.pad)
      PressPad(dpad);
    else
      Press(arrow);
    StepSeconds(0.5f);
    EXPECT_EQ(keys->picked()->coord, CellCoord(0, 1)) << "slid into the corridor";
    EXPECT_FALSE(game->DidPlayGame());
    if (c.pad)
      PressPad(SDL_CONTROLLER_BUTTON_Y);
    else
      Press(SDL_SCANCODE_RETURN);
    EXPECT_TRUE(game->DidPlayGame()) << "the start button was pressed";
    int completed = 0;
    GameEvents::Instance()->onLevelCompleted.AddListener(this, 9, [&](int) { ++completed; });
    ASSERT_TRUE(RunUntil([&] { return game->DidFinishGame(); }, 30.0f));
    EXPECT_EQ(completed, 1);
    GameEvents::Instance()->onLevelCompleted.RemoveListener(this, 9);
  }
}

// Arrows without a taken tile only move the pick; Enter then starts the run over the path as it
// stands.
TEST_F(EndToEndKeys, ArrowsPickWithoutSlidingUntilATileIsTaken) {
  Game* game = BoardInPlay();
  ASSERT_NE(game, nullptr);
  BoardKeys* keys = game->GetComponent<BoardKeys>();
  Press(ArrowIntoTheCorridor());
  ASSERT_NE(keys->picked(), nullptr);
  EXPECT_FALSE(keys->holding());
  StepSeconds(0.5f);
  EXPECT_EQ(keys->picked()->coord, CellCoord(1, 1)) << "picked, not slid";
  Press(SDL_SCANCODE_RETURN);
  EXPECT_TRUE(game->DidPlayGame());
  EXPECT_EQ(keys->picked()->coord, CellCoord(1, 1));
}

// The maze: the tool by A (or E), the ability by B (or Q), steering by the left stick.
TEST_F(EndToEndKeys, TheMazeTakesItsToolAbilityAndStickFromTheController) {
  struct Case {
    const char* what;
    std::function<void(EndToEndKeys&)> tool;
  };
  const Case cases[] = {
      {"A", [](EndToEndKeys& t) { t.PressPad(SDL_CONTROLLER_BUTTON_A); }},
      {"E", [](EndToEndKeys& t) { t.Press(SDL_SCANCODE_E); }},
  };
  bool first = true;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (!first) Restart();
    first = false;
    Game* game = BootToMaze({MazeLevelFromRows({"G..",  //
                                                "...",  //
                                                "Ste"},
                                               60)});
    ASSERT_NE(game, nullptr);
    LevelSet::CurrentMaze().toolsIcons = {{"Dynamite", Tools::Dynamite, "icon_tool_dynamite", "Tool_Dynamite"}};
    TapScreenCentre();
    std::vector<Tools> used;
    GameEvents::Instance()->onToolUsed.AddListener(this, 9, [&](Tools t) { used.push_back(t); });
    c.tool(*this);
    EXPECT_TRUE(used.empty()) << "nothing held, nothing used";
    FlickRight();
    ToolSlot* slot = engine->world().Find("ToolSlot")->GetComponent<ToolSlot>();
    ASSERT_EQ(slot->tool, Tools::Dynamite);
    c.tool(*this);
    EXPECT_EQ(used, std::vector<Tools>{Tools::Dynamite});
    EXPECT_EQ(slot->tool, Tools::None) << "used up";
    GameEvents::Instance()->onToolUsed.RemoveListener(this, 9);
  }

  Restart();
  auto level = MazeLevelFromRows({"G....",  //
                                  "S.^.e"},
                                 60);
  level->specialAbilities = {Abilities::Ghost};
  Settings::Instance().LastSelectedAbility = Abilities::Ghost;
  ASSERT_NE(BootToMaze({level}), nullptr);
  TapScreenCentre();
  std::vector<Abilities> powers;
  GameEvents::Instance()->onPowerUpUsed.AddListener(this, 9, [&](Abilities a) { powers.push_back(a); });
  PressPad(SDL_CONTROLLER_BUTTON_B);
  EXPECT_EQ(powers, std::vector<Abilities>{Abilities::Ghost});
  Press(SDL_SCANCODE_Q);
  EXPECT_EQ(powers.size(), 1u) << "the cooldown holds for a key as for a tap";
  GameEvents::Instance()->onPowerUpUsed.RemoveListener(this, 9);

  // The stick steers in joystick mode: pushed right, the ball rolls right.
  Settings::Instance().useJoysticks = true;
  Step();
  const CellCoord before = BallCell();
  PushSdlPadAxis(SDL_CONTROLLER_AXIS_LEFTX, 32767);
  StepSeconds(1.0f);
  PushSdlPadAxis(SDL_CONTROLLER_AXIS_LEFTX, 0);
  Step();
  EXPECT_GT(BallCell().x, before.x);
}

// Plugged in while the game runs, a controller's buttons arrive; unplugged, what it held lets go.
TEST_F(EndToEndKeys, AControllerPluggedInWhilePlayingIsHeardAndLetGoWhenRemoved) {
  ASSERT_NE(BootToBoard({CorridorLevel()}), nullptr);
  ASSERT_EQ(Input::controllerCount(), 0);
  const int device = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                               SDL_CONTROLLER_BUTTON_MAX, 0);
  if (device < 0) GTEST_SKIP() << "no virtual controllers here: " << SDL_GetError();
  Step();
  Step();
  EXPECT_EQ(Input::controllerCount(), 1) << "opened as it was plugged in";
  SDL_Joystick* stick = SDL_JoystickOpen(device);
  ASSERT_NE(stick, nullptr);
  SDL_JoystickSetVirtualButton(stick, SDL_CONTROLLER_BUTTON_X, 1);
  Step();
  Step();
  EXPECT_TRUE(Input::GetKey(Key::kPadX));
  SDL_JoystickClose(stick);
  SDL_JoystickDetachVirtual(device);
  Step();
  Step();
  EXPECT_EQ(Input::controllerCount(), 0);
  EXPECT_FALSE(Input::GetKey(Key::kPadX)) << "a button held at the unplugging is let go";
}

// F1 wins, F4 moves on and Left Shift holds the outcome off only with the development flag.
TEST_F(EndToEndKeys, TheDevelopmentKeysActOnlyWithTheirFlag) {
  struct Case {
    const char* what;
    bool flag;
    bool shiftHeld;
    bool wins;
  };
  const Case cases[] = {
      {"no flag", false, false, false},
      {"the flag", true, false, true},
      {"the flag, Left Shift held", true, true, false},
  };
  bool first = true;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (!first) Restart();
    first = false;
    developmentKeys = c.flag;
    Game* game = BootToBoard({CorridorLevel(), CorridorLevel()});
    ASSERT_NE(game, nullptr);
    TapScreenCentre();
    if (c.shiftHeld) PushSdlKey(SDL_SCANCODE_LSHIFT, true);
    Press(SDL_SCANCODE_F1);
    StepSeconds(0.5f);
    EXPECT_EQ(game->DidFinishGame(), c.wins);
    if (c.shiftHeld) PushSdlKey(SDL_SCANCODE_LSHIFT, false);
    Press(SDL_SCANCODE_F4);
    StepSeconds(2.0f);
    EXPECT_EQ(Levels::LevelIndex(), c.flag ? 1 : 0);
  }
}

}  // namespace
}  // namespace hc
