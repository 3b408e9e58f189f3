#pragma once
// Maze autoplay: plays the maze levels the way a player would, for the game's --autoplay in the
// maze mode and the level tools' check that a maze plan wins in the real game. Once a maze is
// built it taps the home view away, plans the level (SolveMaze), and flicks a finger across the
// screen for every dash, through the platform's pointer stream, waiting for the ball to come to
// rest between dashes; then it waits for the result and goes on (the next level after a win,
// the same level again after a loss).

#include <string>
#include <vector>

#include "maze/maze_solver.h"
#include "platform/core/object.h"
#include "platform/core/routine.h"

namespace hc {

class Game;
class RollerBall;

class MazeAutoplay : public Component {
 public:
  enum class Outcome { Completed, Failed, GaveUp };

  struct LevelRun {
    int levelIndex = 0;
    Outcome outcome = Outcome::GaveUp;
    std::vector<MazeMove> moves;  // the dashes played
    std::string detail;
  };

  bool continueAfterResult = true;
  float resultPause = 2.0f;     // real seconds the result stays up before going on
  float resultTimeout = 90.0f;  // game seconds a level may take
  MazeSolverOptions solver;
  // Dashes to flick instead of a plan (a dash index each: 0 up the screen, 1 right, 2 down,
  // 3 left, or kUseTool: a tap on the tool slot), for showing a level in a given state; empty
  // plays the solver's plan.
  static constexpr int kUseTool = 4;
  std::vector<int> script;

  const std::vector<LevelRun>& runs() const { return _runs; }

  void Start() override;

 private:
  Routine RunCo();
  Routine PlayLevelCo(Game* game, LevelRun& run);
  Routine FlickCo(int dash);
  Routine TapToolSlotCo();
  Routine DoorDownCo(const MazeMove& move);
  Routine ChooseAbilityCo();
  Routine TapStopCo(const MazeMove& move);
  void OnLevelCompleted(int) { _completed = true; }
  void OnLevelFailed(int) { _failed = true; }

  std::vector<LevelRun> _runs;
  float _dashTimeout = 6.0f;  // seconds a dash of this level may take (see kDashTimeout)
  Ref<Game> _lastGame;
  bool _completed = false;
  bool _failed = false;
};

// Makes maze autoplay's own object, kept across scene loads, and returns its component.
MazeAutoplay* StartMazeAutoplay();

}  // namespace hc
