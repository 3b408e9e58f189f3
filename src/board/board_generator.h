#pragma once
// BoardGenerator: board levels made from a seed and a difficulty band, each one proven by the
// board solver before it is kept.
//
// A candidate is drawn the way a designer builds a puzzle backwards: a floor with a few holes, the
// two crowds at opposite ends, the tiles set down in an arrangement that wins by the narrowest
// margin the enemy's size allows, then scrambled by random slides. Every slide can be taken back,
// so the scrambled board is winnable in at most that many slides; the solver then says how many
// it really takes and whether the start itself already wins. A candidate outside the band, won
// at the start, or one the solver cannot prove, is refused with the reason.
//
// The same seed and band always give the same level, on every machine: the draws come from a
// counter-based generator of our own, not from the standard library's distributions.
//
// Used by `headcount-levels generate-board`, by the daily puzzle (board/daily_board.h) and to
// build the shipped set.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "board/board_solver.h"
#include "levels/level.h"

namespace hc {

// What a generated level may hold and how hard it must be.
struct BoardBand {
  int width = 5;   // columns, 2 to 8
  int height = 7;  // rows, 3 to 10
  // The kinds of movable piece drawn from: Goal (+N), Trap (-N), GoalMul (xN), TrapDiv (/N),
  // Obstacle. Never empty.
  std::vector<LevelEntityType> pieces = {LevelEntityType::Goal, LevelEntityType::Trap};
  int minTiles = 2, maxTiles = 3;  // movable pieces on the board
  int maxHoles = 0;                // floor cells left out (never a crowd's cell)
  int time = 60;                   // the level's countdown in seconds
  // The shortest solution's length must lie in [minSlides, maxSlides].
  int minSlides = 2, maxSlides = 5;
  // Most arrangements the proof may look at; a candidate whose proof needs more is refused.
  int stateLimit = 60000;
  // The enemy is drawn this many members short of the most the winning arrangement beats, and
  // the shortest solution must win by at least minMargin members: room for the real fight, whose
  // chases the forecast only bounds, to come out as forecast.
  int slack = 0;
  int minMargin = 1;
  // Kinds of piece every level must hold (a subset of `pieces`).
  std::vector<LevelEntityType> required;
  // The most members the two crowds may count together at their largest (every bonus taken,
  // the additions before the factors): the game lends crowd members from a pool of 96.
  int maxMembers = 96;
  // The fewest random slides a candidate is scrambled by (up to twice maxSlides); 0 starts from
  // minSlides. A longer walk is less often undone by itself, so fewer candidates come out short.
  int shortestScramble = 0;

  // Why the band cannot make levels (sizes out of range, empty piece list, a range upside down);
  // empty when it can.
  std::string Problem() const;
};

enum class BoardVerdict {
  Proven,       // winnable, not won at the start, shortest solution inside the band
  NotABoard,    // the solver cannot model it
  AlreadyWon,   // the start arrangement already wins
  Unwinnable,   // no reachable arrangement wins
  OutsideBand,  // its shortest solution is shorter or longer than the band allows, or wins too narrowly
  Unproven,     // the search stopped at the state limit before it could tell
};

struct BoardProof {
  BoardVerdict verdict = BoardVerdict::NotABoard;
  // "proven: shortest solution 4 slides, 2310 arrangements", or why the level is refused.
  std::string reason;
  SolveResult solve;  // the solver's answer the verdict was drawn from

  bool proven() const { return verdict == BoardVerdict::Proven; }
};

// The most members a crowd of the level can count: its start with every bonus of the board taken,
// the additions before the factors.
int LargestCrowd(const Level& level, LevelEntityType leader);

// Holds a level to a band: the solver searches it up to the band's longest solution. Where nothing
// wins that soon, `explain` searches on (within the state limit) to tell a longer puzzle from an
// unwinnable one; without it such a level is refused as outside the band, at no further cost.
BoardProof ProveBoard(const Level& level, const BoardBand& band, bool explain = true);

// One candidate level drawn from the seed, not yet proven.
Level DrawBoardCandidate(const BoardBand& band, uint64_t seed);

struct GeneratedBoard {
  std::optional<Level> level;         // the proven level; empty when every attempt was refused
  BoardProof proof;                   // the proof of the level kept (or of the last refused candidate)
  uint64_t seed = 0;                  // the seed the level was drawn from
  int attempts = 0;                   // candidates drawn
  std::vector<std::string> refusals;  // why each refused candidate was refused, in order
};

// Draws candidates from seeds derived from `seed` (the first is `seed` itself) until one is
// proven, at most `maxAttempts` of them.
GeneratedBoard GenerateBoard(const BoardBand& band, uint64_t seed, int maxAttempts = 200);

// The seed of attempt n after `seed`: every attempt of every seed draws a different board.
uint64_t DeriveSeed(uint64_t seed, int attempt);

// A text that is the same for two levels exactly when they are the same board, or one is the
// other mirrored left to right: floor, crowds and their counts, pieces and their values.
std::string BoardShapeKey(const Level& level);

}  // namespace hc
