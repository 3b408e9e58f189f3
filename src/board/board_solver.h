#pragma once
// BoardSolver: the board worked out on paper. From a level it takes the floor, the crowd cells and
// the movable tiles, traces the crowd paths with the same board queries and path finder the game
// controller uses (BoardState), so the predicted paths are the ones the player will see, and
// forecasts the fight from the counts along each half path. A breadth-first search over slide
// sequences then finds the shortest sequence of slides that wins, or says why there is none.
//
// Used by the level tools (solve, verify, show), by autoplay, and by designers checking that a
// level is solvable, not won before the first slide, and harder than the one before it.
//
// No engine objects here: a model and a search over plain values.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "board/board_state.h"
#include "levels/level.h"
#include "levels/tile_kinds.h"

namespace hc {

// One slide: the tile standing on `tile` moves one cell towards `direction`, an index into
// BoardDirections::DIRSINT (0 north +y, 1 east +x, 2 south -y, 3 west -x).
struct SolverMove {
  CellCoord tile;
  int direction = 0;

  CellCoord target() const { return tile + BoardDirections::DIRSINT[static_cast<size_t>(direction & 3)]; }
  friend bool operator==(const SolverMove&, const SolverMove&) = default;
};

// "north", "east", "south", "west".
const char* DirectionName(int direction);
// "(1, 2) east".
std::string DescribeMove(const SolverMove& move);

// A movable piece as the solver knows it: the entity it came from, and where it stands.
struct SolverTile {
  LevelEntityType type = LevelEntityType::Goal;  // Trap, TrapDiv, Goal, GoalMul or Obstacle
  int32_t value = 0;                             // the entity's count
  CellCoord coord;

  bool obstacle() const {
    const TileKind* kind = FindTileKind(type);
    return kind && kind->blocks();
  }
  // The count a crowd of `members` has after taking this tile once.
  int64_t Apply(int64_t members) const;
  // "+5", "-3", "x2", "/2", "##" (obstacle); a tile that changes nothing shows "0".
  std::string Label() const;
};

// What the run of one arrangement will do.
//
// The crowds step in lockstep and meet on the meeting cell, or, when the enemy's path is a cell
// longer, one cell short of it. Either way the tile on the meeting cell may be taken by both
// crowds in any order. Nor does the fight stay on one cell: members chase each other onto the
// cells around it and take what lies there (a trap beside the meeting cell can empty a crowd
// that had just won). The forecast counts those traps against the player and the bonuses there,
// or beside the enemy's stand, for the enemy; the content check still plays every solution in the
// real game.
struct Forecast {
  bool hasPath = false;
  std::vector<CellCoord> playerPath;  // from the player's cell to the meeting cell
  std::vector<CellCoord> enemyPath;   // from the enemy's cell to the meeting cell
  CellCoord meet;
  // Where the enemy's crowd stands when the fight starts: the meeting cell, or the cell before it.
  CellCoord enemyStand;
  // Crowd sizes: at the start, on reaching the cell before the meeting cell, and after the
  // meeting cell's tile too.
  int64_t playerStart = 0, playerBeforeMeet = 0, playerAtMeet = 0;
  int64_t enemyStart = 0, enemyBeforeMeet = 0, enemyAtMeet = 0;
  // The cells around the meeting cell holding traps the fight may carry the player's members
  // onto, beyond those its path gives it.
  std::vector<CellCoord> spreadCells;
  // The cells around the meeting cell and the enemy's stand holding bonuses the enemy's members
  // may take while they chase, beyond those its path gives it (on the player's half too).
  std::vector<CellCoord> enemySpreadCells;
  // Members left standing at the end, in the worst order of events for the player: the crowd
  // that lost the fight has 0.
  int64_t playerLeft = 0, enemyLeft = 0;
  // The player's crowd is left with members in the worst order of events: fewest player members
  // against most enemy members, the traps around the meeting cell taken by the player at the
  // worst moment and the bonuses there taken by the enemy.
  // One for one, so a tie loses.
  bool win = false;
  // The smaller of the player's lead in the fight and the members it keeps at the end;
  // above 0 exactly when `win`.
  int64_t margin = 0;
  // The meeting cell holds a tile that changes a count, so the order of events matters there.
  bool contestedMeet = false;
};

// A board level: floor, crowd cells, the two crowds and the movable tiles in the game
// controller's tile order (traps, divides, bonuses, multiplies, obstacles; each in entity order).
class BoardModel {
 public:
  // The model of a level, or nothing with `error` filled in when the level is not a board the
  // solver can play: no floor cell, or not exactly one player crowd and one enemy crowd.
  static std::optional<BoardModel> FromLevel(const Level& level, std::string* error = nullptr);

  const std::vector<SolverTile>& tiles() const { return _tiles; }
  const std::vector<CellCoord>& floorCells() const { return _board.floorCells(); }
  const BoardRect& rect() const { return _board.rect(); }
  CellCoord playerCell() const { return _playerCell; }
  CellCoord enemyCell() const { return _enemyCell; }
  int32_t playerCount() const { return _playerCount; }
  int32_t enemyCount() const { return _enemyCount; }
  int32_t timeLimit() const { return _timeLimit; }
  bool IsFloor(CellCoord c) const { return _board.IsFloor(c); }
  bool IsCrowdCell(CellCoord c) const { return _board.IsCrowdCell(c); }

  // Where the tiles stand at the start, in tile order.
  std::vector<CellCoord> StartCells() const;
  // Moves the start of every tile (the game may shuffle the tiles as it builds the board); false,
  // with nothing changed, when the list does not hold one cell per tile.
  bool PlaceTiles(const std::vector<CellCoord>& cells);
  // The first tile at c in tile order, or -1.
  static int TileAt(const std::vector<CellCoord>& cells, CellCoord c);
  // The game's sliding rule: the tile on move.tile may move onto move.target() when that is a
  // floor cell, not a crowd cell, and free of tiles.
  bool CanSlide(const std::vector<CellCoord>& cells, const SolverMove& move) const;
  // Plays a slide on the cells; false (cells unchanged) when the game would refuse it.
  bool Slide(std::vector<CellCoord>& cells, const SolverMove& move) const;

  // The paths and the fight for the tiles standing on `cells` (in tile order).
  Forecast Predict(const std::vector<CellCoord>& cells) const;

 private:
  BoardModel() = default;
  int64_t CrossPath(const std::vector<CellCoord>& path, const std::vector<CellCoord>& cells, int64_t members,
                    bool skipLast, bool* touched) const;

  mutable BoardState _board;
  std::vector<SolverTile> _tiles;
  CellCoord _playerCell, _enemyCell;
  int32_t _playerCount = 0, _enemyCount = 0;
  int32_t _timeLimit = 0;
};

struct SolverOptions {
  int maxSlides = 16;         // deepest slide sequence tried
  int stateLimit = 250000;    // most distinct arrangements looked at before giving up
  bool countWinning = false;  // keep searching after the first win to count every winning arrangement
};

enum class SolveStatus {
  Solved,      // moves win from the start
  AlreadyWon,  // the start arrangement wins without a slide
  NoPath,      // no arrangement looked at gives the crowds a path
  NoWin,       // paths exist, but no arrangement within the limits wins
  NotABoard,   // the level cannot be modelled (see reason)
};

struct SolveResult {
  SolveStatus status = SolveStatus::NotABoard;
  // "solved in N slides", "already won at start", "no path", "no winning arrangement within N
  // slides" (with the state limit named when the search stopped there), or why the level is not a
  // board.
  std::string reason;
  std::vector<SolverMove> moves;  // the shortest winning sequence (Solved only)
  Forecast start;                 // the forecast before any slide
  Forecast end;                   // the forecast after the moves (Solved, AlreadyWon)
  int statesVisited = 0;          // distinct arrangements looked at
  int depthSearched = 0;          // every sequence of up to this many slides was tried
  bool hitStateLimit = false;
  // Every arrangement reachable from the start was looked at (within maxSlides): a level that
  // did not win then cannot win at all in that many slides, whatever the state limit.
  bool exhausted = false;
  // With countWinning: winning arrangements among those looked at, and the fewest slides of any.
  int winningStates = 0;

  bool ok() const { return status == SolveStatus::Solved; }
};

// The shortest winning slide sequence of a level's board.
SolveResult SolveBoard(const Level& level, const SolverOptions& options = {});
SolveResult SolveBoard(const BoardModel& model, const SolverOptions& options = {});

// An ASCII picture of the board with the tiles on `cells`, rows from the top of the screen (+y)
// down; the cells of the forecast's paths are marked when a forecast is given.
std::string DrawBoard(const BoardModel& model, const std::vector<CellCoord>& cells, const Forecast* forecast = nullptr);

}  // namespace hc
