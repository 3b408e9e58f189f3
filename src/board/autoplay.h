#pragma once
// Autoplay: plays the board levels the way a player would, for the game's --autoplay and the
// level tools' check that a solution wins in the real game. Once a level's board is built it
// solves the board (BoardSolver, from the tiles where they stand), slides the tiles with
// injected pointer drags at their screen points, taps the start button, waits for the result and
// then goes on: to the next level after a win, the same level again after a loss.
//
// Put it on an object that survives scene loads: every level is a new game scene, and autoplay
// picks up each new game controller as it appears. After a result it goes on through the result
// panel's buttons (found by name), so the panels are exercised too.
//
// Every input goes through the platform's pointer stream, so the gestures, the picking ray, the
// sliding rules and the start button are exercised exactly as under a finger.

#include <glm/vec2.hpp>
#include <string>
#include <vector>

#include "board/board_solver.h"
#include "platform/core/object.h"
#include "platform/core/routine.h"

namespace hc {

class Game;
class Tile;

class Autoplay : public Component {
 public:
  // The result panels' buttons autoplay taps, by object name.
  static constexpr const char* kButtonContinue = "ButtonContinue";
  static constexpr const char* kButtonRetry = "ButtonRetry";
  static constexpr const char* kButtonSkip = "ButtonSkip";

  enum class Outcome { Completed, Failed, GaveUp };

  // One level as autoplay played it.
  struct LevelRun {
    int levelIndex = 0;
    Outcome outcome = Outcome::GaveUp;
    std::vector<SolverMove> moves;  // the slides played
    Forecast forecast;              // what the solver expected of them
    std::string detail;             // why it gave up, or how the fight went
  };

  // --- settings
  // Go on after the result (next level after a win, retry after a loss, skip a level that
  // cannot be solved); off, autoplay plays one level and stops.
  bool continueAfterResult = true;
  // Seconds of real time the result is left on screen before going on.
  float resultPause = 2.0f;
  // Seconds of game time a level may take from the start button to its result, beyond the time
  // the crowds take to walk their paths at the game's step speed.
  float resultTimeout = 90.0f;
  SolverOptions solver;
  // Take the level set's stored solution where it still wins the board as it starts; off, every
  // level is searched (once per process), as the content check does to compare the two.
  bool useStoredSolutions = true;

  // --- what happened, in play order
  const std::vector<LevelRun>& runs() const { return _runs; }
  bool busy() const { return _busy; }

  void Start() override;

  // A screen pixel where a finger can pick the tile for a stroke towards `direction` (screen
  // pixels): the ray through it meets the tile's pick volume first, and neither it nor the press
  // point behind it lies under the HUD. False when the whole tile is hidden.
  static bool FindPickPoint(const Game& game, const Tile& tile, glm::vec2 direction, glm::vec2& point);
  // Screen pixels of a finger motion that slides a tile towards a board direction (0 north +y, 1
  // east +x, 2 south, 3 west): the gestures map screen right to +x and screen up to +y.
  static glm::vec2 ScreenDirection(int direction);

 private:
  Routine RunCo();
  // Plays one level into run; returns early, with run.detail saying why, when it cannot go on.
  Routine PlayLevelCo(Game* game, LevelRun& run);
  Routine CameraSettledCo();
  Routine TapCo(glm::vec2 point);
  // Waits for the named panel button to show and take input, then taps its middle; tapped says
  // whether it came up in time.
  Routine TapPanelButtonCo(const char* name, bool& tapped);
  static GameObject* FindPanelButton(const char* name);
  Routine SlideCo(glm::vec2 from, glm::vec2 direction);
  void Finish(LevelRun run);

  void OnLevelCompleted(int index);
  void OnLevelFailed(int index);

  std::vector<LevelRun> _runs;
  Ref<Game> _lastGame;
  bool _busy = false;
  bool _completed = false;
  bool _failed = false;
};

// Makes autoplay's own object, kept across scene loads, and returns its component: the game's
// --autoplay calls this once after start-up.
Autoplay* StartAutoplay();

}  // namespace hc
