#pragma once
// The maze solver: plans the dashes that collect the energy a maze level asks for within its
// time and then roll onto the goal, on the same reading of the level the scene is built from
// (MazeLayout). A plan it finds is safe by construction; where a piece's outcome depends on the
// moment the ball arrives, the solver keeps clear of it instead of guessing:
//
//   - a sliding door slides down and up on a fixed cycle and freezes while the ball is near, so
//     a player who waits for the right moment before a dash meets it shut (the dash stops before
//     it) or down (the dash passes). The solver lets a dash meet at most one door, chosen shut or
//     down, never one beside the cell the ball rests in (that one is frozen in a state the plan
//     cannot know), and counts a whole door cycle of waiting for it in the worst case;
//   - the ball never stops on a trap hole before the energy is full, and never crosses a hole
//     while it may be open: from kHoleOpensAfter to kHoleClosedAfter after the ball first rolled
//     over it, widened by kTimingMargin on both sides and by every wait for a door (times are
//     kept as the earliest and the latest moment a plan can get there);
//   - spikes and the cells flame jets burn are never entered.
// Once the energy is full the holes are shut for good and the cage is down. So the solver can
// call a level unwinnable that a bolder player could win, never the other way round.
//
// Time: a dash takes kMoveOverhead (the swipe and the ball's start) plus its length at
// kBallSpeed; the energy must be full kTimingMargin before the level's time runs out.

#include <cstdint>
#include <string>
#include <vector>

#include "maze/maze_layout.h"

namespace hc {

struct MazeMove {
  int dash = 0;  // the ball's dash index: 0 +z, 1 +x, 2 -z, 3 -x (world), see RollerBall
  CellCoord from, to;
  float start = 0;  // seconds since the ball could first move, at the earliest
  float end = 0;
  // The door the dash meets, if any: the cell and level direction of its side, whether the
  // dash needs it down (else shut), and the ball's travel (world units) until it comes near.
  bool door = false;
  CellCoord doorCell;
  int doorDirection = 0;
  bool doorDown = false;
  float doorTravel = 0;
  // A tap stops the dash once it has rolled this many cells; 0 when it ends by itself against
  // a wall.
  int tapCells = 0;
};

struct MazeSolveResult {
  bool solved = false;
  std::string reason;  // why not, when not solved
  std::vector<MazeMove> moves;
  float timeToFull = 0;  // seconds until the energy was full
  int collected = 0;     // pickups the plan rolls over
  int searched = 0;      // partial plans looked at
};

struct MazeSolverOptions {
  int searchLimit = 20000;  // partial plans looked at before giving up
  int branching = 3;        // pickups tried next from every partial plan, nearest first
};

inline constexpr float kBallSpeed = 20.0f;       // world units per second, the maze ball's speedScale
inline constexpr float kCellSize = 4.0f;         // world units
inline constexpr float kMoveOverhead = 0.3f;     // seconds from a swipe to the ball rolling
inline constexpr float kHoleOpensAfter = 2.25f;  // SlidingFloor: warning and opening
inline constexpr float kHoleClosedAfter = 7.5f;  // ... open and closing again
inline constexpr float kTimingMargin = 0.75f;
inline constexpr float kDoorCycle = 2.0f;  // kSlidingDoorCycle of the traps
// A door's proximity volume reaches this far from the door into either cell, and the ball
// touches it this much sooner (its radius).
inline constexpr float kDoorReach = 2.9f;
inline constexpr float kBallRadius = 0.75f;
// Moments of the door cycle (seconds) at which a door stands safely shut, or lies safely down.
inline constexpr float kDoorShutFrom = 0.1f, kDoorShutTo = 0.65f;
inline constexpr float kDoorDownFrom = 1.1f, kDoorDownTo = 1.65f;

MazeSolveResult SolveMaze(const MazeLayout& layout, int timeLimit, const MazeSolverOptions& options = {});

// The checks a maze level passes before it ships (the level tools' verify, the generator's
// --solvable): it has a start and a goal, the ball does not start on the goal (the level would
// complete at spawn), and the solver wins it. A level without a time limit that cannot be won
// is named as such: nothing would ever end it for the player.
struct MazeLevelCheck {
  bool ok = false;
  std::string reason;  // why not, when not ok
  MazeSolveResult plan;
};
MazeLevelCheck CheckMazeLevel(const MazeLayout& layout, int timeLimit, const MazeSolverOptions& options = {});

// What a plan leaves of a level's time: the limit less the moment the energy is full (the
// countdown stops there), in seconds and as a share of the limit. A level without a limit
// leaves all of it. The curve of the shipped set is read from this: the first levels leave a
// wide margin for a new player, later ones less.
struct MazeSlack {
  float seconds = 0;
  float share = 1;  // 0 to 1
};
MazeSlack SlackOf(int timeLimit, float timeToFull);

// The finger's travel on the screen (pixels, y down) that dashes the ball by `dash`, with the
// maze camera behind the ball looking along +z.
inline constexpr float kDashFingerX[4] = {0, 1, 0, -1};
inline constexpr float kDashFingerY[4] = {-1, 0, 1, 0};

}  // namespace hc
