#include "board/board_solver.h"

#include <algorithm>
#include <cstdlib>
#include <string_view>
#include <unordered_map>

#include "levels/crowd_count.h"
#include "levels/tile_kinds.h"
#include "platform/core/format.h"

namespace hc {

const char* DirectionName(int direction) {
  static constexpr const char* kNames[] = {"north", "east", "south", "west"};
  return kNames[direction & 3];
}

std::string DescribeMove(const SolverMove& move) {
  return Format("({0}, {1}) {2}", move.tile.x, move.tile.y, DirectionName(move.direction));
}

// --- tiles -----------------------------------------------------------------------------------

int64_t SolverTile::Apply(int64_t members) const {
  // The same saturating arithmetic as the crowd members in the game; a tile acts only in the
  // sense its layer allows (a bonus with a negative count, a trap with a positive one do nothing).
  return CrowdCount::After(type, members, value);
}

std::string SolverTile::Label() const {
  // The label the tile shows in the game: the count on show is the value for bonuses and minus
  // the value for traps.
  const TileKind* kind = FindTileKind(type);
  if (!kind || !kind->symbols) return "##";
  const int64_t shown = kind->sign * static_cast<int64_t>(value);
  if (shown == 0) return "0";
  return (shown > 0 ? kind->symbols->asciiGain : kind->symbols->asciiLoss) + std::to_string(std::llabs(shown));
}

// --- the model -------------------------------------------------------------------------------

std::optional<BoardModel> BoardModel::FromLevel(const Level& level, std::string* error) {
  auto fail = [&](std::string why) -> std::optional<BoardModel> {
    if (error) *error = std::move(why);
    return std::nullopt;
  };

  BoardModel model;
  std::vector<CellCoord> floor, crowds;
  std::vector<const LevelEntity*> players, enemies;
  for (LevelEntityType kind : {LevelEntityType::Tile, LevelEntityType::TilePlayer, LevelEntityType::TileEnemy}) {
    for (const auto& e : level.entities) {
      if (e->type != kind) continue;
      floor.push_back(e->position);
      if (kind == LevelEntityType::Tile) continue;
      crowds.push_back(e->position);
      (kind == LevelEntityType::TilePlayer ? players : enemies).push_back(e.get());
    }
  }
  if (floor.empty()) return fail("no floor cell");
  // With more leaders the game pairs them in turn and a player crowd may be sent against another
  // player crowd; boards are designed with one crowd a side.
  if (players.size() != 1 || enemies.size() != 1)
    return fail(
        Format("needs one player crowd and one enemy crowd, found {0} and {1}", players.size(), enemies.size()));

  model._board.SetFloor(floor, crowds);
  model._playerCell = players[0]->position;
  model._enemyCell = enemies[0]->position;
  model._playerCount = players[0]->count;
  model._enemyCount = enemies[0]->count;
  model._timeLimit = level.time;
  // In the kind table's order, as the game controller finds its tiles (the board builder makes
  // them in that order), each kind in entity order.
  for (const TileKind& kind : kTileKinds)
    for (const auto& e : level.entities)
      if (e->type == kind.type) model._tiles.push_back({kind.type, e->count, e->position});
  model._board.tiles.resize(model._tiles.size());
  return model;
}

std::vector<CellCoord> BoardModel::StartCells() const {
  std::vector<CellCoord> cells;
  cells.reserve(_tiles.size());
  for (const SolverTile& t : _tiles) cells.push_back(t.coord);
  return cells;
}

bool BoardModel::PlaceTiles(const std::vector<CellCoord>& cells) {
  if (cells.size() != _tiles.size()) return false;
  for (size_t i = 0; i < cells.size(); ++i) _tiles[i].coord = cells[i];
  return true;
}

int BoardModel::TileAt(const std::vector<CellCoord>& cells, CellCoord c) {
  for (size_t i = 0; i < cells.size(); ++i)
    if (cells[i] == c) return static_cast<int>(i);
  return -1;
}

bool BoardModel::CanSlide(const std::vector<CellCoord>& cells, const SolverMove& move) const {
  if (TileAt(cells, move.tile) < 0) return false;
  const CellCoord target = move.target();
  return _board.IsFloor(target) && !_board.IsCrowdCell(target) && TileAt(cells, target) < 0;
}

bool BoardModel::Slide(std::vector<CellCoord>& cells, const SolverMove& move) const {
  if (!CanSlide(cells, move)) return false;
  cells[static_cast<size_t>(TileAt(cells, move.tile))] = move.target();
  return true;
}

int64_t BoardModel::CrossPath(const std::vector<CellCoord>& path, const std::vector<CellCoord>& cells, int64_t members,
                              bool skipLast, bool* touched) const {
  const size_t end = skipLast && !path.empty() ? path.size() - 1 : path.size();
  for (size_t i = 0; i < end; ++i) {
    // Every tile on the cell acts: each has its own volume for the members to touch.
    for (size_t t = 0; t < cells.size(); ++t) {
      if (cells[t] != path[i] || _tiles[t].obstacle()) continue;
      const int64_t after = _tiles[t].Apply(members);
      if (touched && after != members) *touched = true;
      members = after;
    }
  }
  return members;
}

Forecast BoardModel::Predict(const std::vector<CellCoord>& cells) const {
  Forecast f;
  f.playerStart = f.playerBeforeMeet = f.playerAtMeet = _playerCount;
  f.enemyStart = f.enemyBeforeMeet = f.enemyAtMeet = _enemyCount;
  for (size_t i = 0; i < _tiles.size(); ++i) _board.tiles[i] = {cells[i], _tiles[i].obstacle() ? 1 : 0};
  f.hasPath = _board.TracePathSplit(_playerCell, _enemyCell, f.playerPath, f.enemyPath);
  if (!f.hasPath || f.enemyPath.empty()) {
    f.hasPath = false;
    f.margin = 0;
    return f;
  }
  f.meet = f.playerPath.back();

  // Each step of the player's crowd moves the enemy's one cell on: after the player's last step
  // the enemy stands on its cell with the same index, or at the end of its path when that is
  // shorter.
  const size_t steps = f.playerPath.size();
  const size_t standIndex = std::min(steps, f.enemyPath.size()) - 1;
  f.enemyStand = f.enemyPath[standIndex];
  // Crowds that stop more than a cell apart never come within reach of each other: nobody wins.
  const CellCoord gap = f.enemyStand - f.meet;
  if (std::abs(gap.x) + std::abs(gap.y) > 1) {
    f.margin = 0;
    return f;
  }

  f.playerBeforeMeet = CrossPath(f.playerPath, cells, _playerCount, true, nullptr);
  f.enemyBeforeMeet = CrossPath(f.enemyPath, cells, _enemyCount, true, nullptr);
  bool touched = false;
  const std::vector<CellCoord> meetOnly{f.meet};
  f.playerAtMeet = CrossPath(meetOnly, cells, f.playerBeforeMeet, false, &touched);
  f.enemyAtMeet = CrossPath(meetOnly, cells, f.enemyBeforeMeet, false, &touched);
  f.contestedMeet = touched;

  // The meeting cell's tile may be taken before, during or after the fight, and by either crowd:
  // even when the enemy stops a cell short, its anchor still steps on and members who are not
  // fighting yet follow it there. Count on the worst case.
  const int64_t worstPlayer = std::min(f.playerBeforeMeet, f.playerAtMeet);
  const int64_t bestEnemy = std::max(f.enemyBeforeMeet, f.enemyAtMeet);

  // Nor does the fight stay on the meeting cell: members chase each other onto the cells around
  // it, whichever half of the path they lie on, and take what lies there at any moment of the
  // fight. Both ways are counted at their worst: every trap there that the player's path has not
  // already given it acts on the player's members, before or after the fight, and every bonus
  // there that the enemy's path has not already given it joins the enemy's crowd before the
  // fight (a bonus the player walks over just before the meeting cell is within reach of the
  // enemy's chasers too, and each crowd takes a tile once). For the enemy's gains the cells next
  // to where it stands are counted too, to be safe when it stops a cell short. (The meeting cell's
  // own tile is counted above.)
  auto onPath = [](const std::vector<CellCoord>& path, CellCoord c) {
    return std::find(path.begin(), path.end(), c) != path.end();
  };
  auto near = [](CellCoord a, CellCoord b) { return std::max(std::abs(a.x - b.x), std::abs(a.y - b.y)) <= 1; };
  auto note = [](std::vector<CellCoord>& list, CellCoord c) {
    if (std::find(list.begin(), list.end(), c) == list.end()) list.push_back(c);
  };
  // Tiles stand on floor cells that are not crowd cells, so a look at each tile's cell is enough.
  std::vector<size_t> playerLosses, enemyAdds, enemyFactors;
  for (size_t t = 0; t < cells.size(); ++t) {
    const SolverTile& tile = _tiles[t];
    const CellCoord c = cells[t];
    if (tile.obstacle() || tile.value <= 0 || c == f.meet) continue;
    const bool besideMeet = near(c, f.meet);
    if (!besideMeet && !near(c, f.enemyStand)) continue;
    const TileKind* kind = FindTileKind(tile.type);
    const bool takes = kind && kind->takes();
    if (takes && besideMeet && !onPath(f.playerPath, c)) {
      playerLosses.push_back(t);
      note(f.spreadCells, c);
    } else if (!takes && !onPath(f.enemyPath, c)) {
      (kind && kind->factor() ? enemyFactors : enemyAdds).push_back(t);
      note(f.enemySpreadCells, c);
    }
  }
  // The most the enemy can have: every bonus in reach, the additions before the factors.
  int64_t enemyMost = bestEnemy;
  for (size_t t : enemyAdds) enemyMost = _tiles[t].Apply(enemyMost);
  for (size_t t : enemyFactors) enemyMost = _tiles[t].Apply(enemyMost);
  auto loseAll = [&](int64_t members) {
    for (size_t t : playerLosses) members = _tiles[t].Apply(members);
    return members;
  };
  const int64_t fight = worstPlayer - enemyMost;
  if (fight > 0) {
    f.playerLeft = std::max<int64_t>(0, std::min(loseAll(fight), loseAll(worstPlayer) - enemyMost));
    f.margin = std::min(fight, f.playerLeft);
  } else {
    f.enemyLeft = -fight;
    f.margin = fight;
  }
  // One for one: a tie leaves both crowds empty, and the player's emptiness decides first.
  f.win = f.margin > 0;
  return f;
}

// --- the search ------------------------------------------------------------------------------

namespace {

// Tiles of the same kind and value are interchangeable: an arrangement is known by the cells
// each such group covers, not by which of them stands where.
class ArrangementKeys {
 public:
  explicit ArrangementKeys(const std::vector<SolverTile>& tiles) {
    for (size_t i = 0; i < tiles.size(); ++i) {
      auto group = std::find_if(_groups.begin(), _groups.end(), [&](const std::vector<size_t>& g) {
        return tiles[g[0]].type == tiles[i].type && tiles[g[0]].value == tiles[i].value;
      });
      if (group == _groups.end())
        _groups.push_back({i});
      else
        group->push_back(i);
    }
  }

  std::string Key(const std::vector<CellCoord>& cells) const {
    std::string key;
    key.reserve(cells.size() * 8);
    std::vector<CellCoord> sorted;
    for (const std::vector<size_t>& group : _groups) {
      sorted.clear();
      for (size_t i : group) sorted.push_back(cells[i]);
      std::sort(sorted.begin(), sorted.end(),
                [](CellCoord a, CellCoord b) { return a.y != b.y ? a.y < b.y : a.x < b.x; });
      for (const CellCoord& c : sorted) {
        key.append(reinterpret_cast<const char*>(&c.x), sizeof c.x);
        key.append(reinterpret_cast<const char*>(&c.y), sizeof c.y);
      }
    }
    return key;
  }

 private:
  std::vector<std::vector<size_t>> _groups;
};

struct SearchNode {
  std::vector<CellCoord> cells;
  int parent = -1;
  SolverMove move;
};

std::vector<SolverMove> MovesTo(const std::vector<SearchNode>& nodes, int index) {
  std::vector<SolverMove> moves;
  for (int i = index; nodes[static_cast<size_t>(i)].parent >= 0; i = nodes[static_cast<size_t>(i)].parent)
    moves.push_back(nodes[static_cast<size_t>(i)].move);
  std::reverse(moves.begin(), moves.end());
  return moves;
}

}  // namespace

SolveResult SolveBoard(const Level& level, const SolverOptions& options) {
  std::string error;
  std::optional<BoardModel> model = BoardModel::FromLevel(level, &error);
  if (!model) {
    SolveResult result;
    result.status = SolveStatus::NotABoard;
    result.reason = error;
    return result;
  }
  return SolveBoard(*model, options);
}

SolveResult SolveBoard(const BoardModel& model, const SolverOptions& options) {
  SolveResult result;
  const ArrangementKeys keys(model.tiles());
  std::vector<SearchNode> nodes;
  std::unordered_map<std::string, int> seen;

  nodes.push_back({model.StartCells(), -1, {}});
  seen.emplace(keys.Key(nodes[0].cells), 0);
  result.start = model.Predict(nodes[0].cells);
  bool anyPath = result.start.hasPath;
  int solution = -1;
  if (result.start.win) {
    solution = 0;
    result.end = result.start;
    ++result.winningStates;
  }

  const int stateLimit = std::max(1, options.stateLimit);
  const bool keepGoing = options.countWinning || solution < 0;
  size_t levelBegin = 0, levelEnd = nodes.size();
  int depth = 0;
  bool stopped = !keepGoing;
  while (!stopped && depth < options.maxSlides && levelBegin < levelEnd) {
    for (size_t n = levelBegin; n < levelEnd && !stopped; ++n) {
      for (size_t t = 0; t < model.tiles().size() && !stopped; ++t) {
        for (int d = 0; d < 4 && !stopped; ++d) {
          const SolverMove move{nodes[n].cells[t], d};
          std::vector<CellCoord> next = nodes[n].cells;
          if (!model.Slide(next, move)) continue;
          std::string key = keys.Key(next);
          if (seen.contains(key)) continue;
          if (static_cast<int>(nodes.size()) >= stateLimit) {
            result.hitStateLimit = true;
            stopped = true;
            break;
          }
          const int index = static_cast<int>(nodes.size());
          seen.emplace(std::move(key), index);
          const Forecast f = model.Predict(next);
          nodes.push_back({std::move(next), static_cast<int>(n), move});
          anyPath = anyPath || f.hasPath;
          if (!f.win) continue;
          ++result.winningStates;
          if (solution < 0) {
            solution = index;
            result.end = f;
            if (!options.countWinning) stopped = true;
          }
        }
      }
    }
    if (stopped) break;
    ++depth;
    levelBegin = levelEnd;
    levelEnd = nodes.size();
  }
  // Every arrangement reachable was looked at: no deeper sequence can do better.
  result.exhausted = levelBegin >= levelEnd && !stopped;
  result.depthSearched = result.exhausted ? options.maxSlides : depth;
  if (solution >= 0 && nodes[static_cast<size_t>(solution)].parent < 0) result.depthSearched = 0;
  result.statesVisited = static_cast<int>(nodes.size());

  if (solution == 0) {
    result.status = SolveStatus::AlreadyWon;
    result.reason = "already won at start";
  } else if (solution > 0) {
    result.status = SolveStatus::Solved;
    result.moves = MovesTo(nodes, solution);
    result.reason = Format("solved in {0} slides", result.moves.size());
  } else if (!anyPath) {
    result.status = SolveStatus::NoPath;
    result.reason = "no path";
  } else {
    result.status = SolveStatus::NoWin;
    result.reason = Format("no winning arrangement within {0} slides", result.depthSearched);
  }
  return result;
}

// --- the picture -----------------------------------------------------------------------------

std::string DrawBoard(const BoardModel& model, const std::vector<CellCoord>& cells, const Forecast* forecast) {
  auto onPath = [&](const std::vector<CellCoord>& path, CellCoord c) {
    return std::find(path.begin(), path.end(), c) != path.end();
  };
  auto pad = [](std::string text, size_t width) {
    if (text.size() < width) text.insert(0, width - text.size(), ' ');
    return text;
  };
  constexpr size_t kCell = 5;
  const BoardRect& r = model.rect();
  std::string out = "    ";
  for (int x = r.x; x <= r.xMax(); ++x) out += pad(std::to_string(x), kCell);
  out += '\n';
  for (int y = r.yMax(); y >= r.y; --y) {
    out += pad(std::to_string(y), 3) + " ";
    for (int x = r.x; x <= r.xMax(); ++x) {
      const CellCoord c{x, y};
      std::string text;
      if (const int t = BoardModel::TileAt(cells, c); t >= 0)
        text = model.tiles()[static_cast<size_t>(t)].Label();
      else if (c == model.playerCell())
        text = "P" + std::to_string(model.playerCount());
      else if (c == model.enemyCell())
        text = "E" + std::to_string(model.enemyCount());
      else if (model.IsFloor(c))
        text = ".";
      if (forecast && forecast->hasPath) {
        if (c == forecast->meet)
          text += "X";
        else if (onPath(forecast->playerPath, c))
          text += "*";
        else if (onPath(forecast->enemyPath, c))
          text += "o";
      }
      out += pad(text, kCell);
    }
    out += '\n';
  }
  out += "P player crowd, E enemy crowd, +N -N xN /N tiles, ## obstacle, . floor";
  if (forecast && forecast->hasPath) out += "; * player path, o enemy path, X meeting cell";
  out += '\n';
  return out;
}

}  // namespace hc
