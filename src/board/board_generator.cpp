#include "board/board_generator.h"

#include <algorithm>
#include <set>
#include <utility>

#include "platform/core/format.h"

namespace hc {

namespace {

using enum LevelEntityType;

// Arrangements set down before a candidate is left with a weak enemy (its proof may still pass).
constexpr int kArrangementTries = 12;
// How deep a proof looks past the band to tell a longer puzzle from an unwinnable one.
constexpr int kDeepestProof = 64;

// SplitMix64: a counter-based generator whose output is fixed by its definition, so a seed
// draws the same board with every compiler and library.
class Draws {
 public:
  explicit Draws(uint64_t seed) : _state(seed) {}

  uint64_t Next() {
    uint64_t z = (_state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  // A whole number from lo to hi, both included (lo when hi < lo).
  int Range(int lo, int hi) {
    if (hi <= lo) return lo;
    return lo + static_cast<int>(Next() % static_cast<uint64_t>(hi - lo + 1));
  }

 private:
  uint64_t _state;
};

// The solver's tile order (traps, divides, bonuses, multiplies, obstacles): pieces written in it
// are the model's tiles one for one.
int TileRank(LevelEntityType type) {
  switch (type) {
    case Trap:
      return 0;
    case TrapDiv:
      return 1;
    case Goal:
      return 2;
    case GoalMul:
      return 3;
    default:
      return 4;
  }
}

struct Piece {
  LevelEntityType type = Goal;
  int32_t value = 0;
  CellCoord cell;
};

struct Draft {
  int width = 0, height = 0, time = 0;
  std::vector<CellCoord> holes;
  CellCoord player, enemy;
  int32_t playerCount = 0, enemyCount = 0;
  std::vector<Piece> pieces;  // in tile order
};

bool Contains(const std::vector<CellCoord>& cells, CellCoord c) {
  return std::find(cells.begin(), cells.end(), c) != cells.end();
}

// The value a piece of this kind carries: small enough that a crowd stays readable.
int32_t DrawValue(LevelEntityType type, Draws& draws) {
  switch (type) {
    case Goal:
      return draws.Range(1, 8);
    case Trap:
      return draws.Range(1, 6);
    case GoalMul:
      return draws.Range(0, 3) == 0 ? 3 : 2;
    case TrapDiv:
      return 2;
    default:
      return 0;
  }
}

Level ToLevel(const Draft& d) {
  Level level;
  level.width = d.width;
  level.height = d.height;
  level.time = d.time;
  level.spikes = level.slidingDoors = level.laserWalls = level.flameThrowerWalls = level.trapHoles = 0;
  level.collectibles = level.powerUps = 0;
  // The camera shows a wider board from further away, as the hand-made levels do.
  level.cameraOrthoSize = 18.25f + 2.25f * static_cast<float>(std::max(0, d.width - 4));
  for (int y = 0; y < d.height; ++y)
    for (int x = 0; x < d.width; ++x) {
      const CellCoord c{x, y};
      if (c == d.player || c == d.enemy || Contains(d.holes, c)) continue;
      level.AddEntity(c, Tile, 0);
    }
  level.AddEntity(d.player, TilePlayer, 0)->count = d.playerCount;
  level.AddEntity(d.enemy, TileEnemy, 0)->count = d.enemyCount;
  for (const Piece& p : d.pieces) level.AddEntity(p.cell, p.type, 0)->count = p.value;
  return level;
}

bool WinsWith(Draft d, const std::vector<CellCoord>& cells, int32_t enemyCount) {
  d.enemyCount = enemyCount;
  std::optional<BoardModel> model = BoardModel::FromLevel(ToLevel(d));
  return model && model->Predict(cells).win;
}

// The most enemy members the arrangement still beats (0 when it beats none): the narrowest win.
int32_t NarrowestEnemy(const Draft& d, const std::vector<CellCoord>& cells) {
  int32_t lo = 0, hi = 1;
  while (hi < 4096 && WinsWith(d, cells, hi)) {
    lo = hi;
    hi *= 2;
  }
  while (hi - lo > 1) {
    const int32_t mid = lo + (hi - lo) / 2;
    (WinsWith(d, cells, mid) ? lo : hi) = mid;
  }
  return lo;
}

const char* PieceName(LevelEntityType type) {
  switch (type) {
    case Goal:
      return "plus";
    case Trap:
      return "minus";
    case GoalMul:
      return "times";
    case TrapDiv:
      return "divide";
    case Obstacle:
      return "obstacle";
    default:
      return "?";
  }
}

}  // namespace

std::string BoardBand::Problem() const {
  if (width < 2 || width > 8) return Format("width {0}: must be 2 to 8", width);
  if (height < 3 || height > 10) return Format("height {0}: must be 3 to 10", height);
  if (pieces.empty()) return "no kind of piece allowed";
  for (LevelEntityType t : pieces)
    if (std::string_view(PieceName(t)) == "?") return Format("entity type {0} is not a movable piece", int(t));
  if (minTiles < 1 || maxTiles < minTiles) return Format("tiles {0} to {1}: need 1 <= min <= max", minTiles, maxTiles);
  if (maxTiles + maxHoles > width * height - 4)
    return Format("{0} tiles and {1} holes do not fit a {2} x {3} board", maxTiles, maxHoles, width, height);
  if (maxHoles < 0) return "holes: must be 0 or more";
  if (minSlides < 1 || maxSlides < minSlides)
    return Format("slides {0} to {1}: need 1 <= min <= max", minSlides, maxSlides);
  if (time < 1) return Format("time {0}: must be 1 s or more", time);
  if (stateLimit < 1) return "state limit: must be 1 or more";
  for (LevelEntityType t : required)
    if (std::find(pieces.begin(), pieces.end(), t) == pieces.end())
      return Format("a required piece ({0}) is not among those allowed", PieceName(t));
  if (maxMembers < 2) return Format("members {0}: must be 2 or more", maxMembers);
  if (slack < 0 || minMargin < 1)
    return Format("slack {0}, margin {1}: need slack >= 0, margin >= 1", slack, minMargin);
  return "";
}

int LargestCrowd(const Level& level, LevelEntityType leader) {
  int64_t start = 0, plus = 0, factor = 1;
  for (const auto& e : level.entities) {
    if (e->type == leader) start = std::max<int64_t>(start, e->count);
    if (e->type == Goal) plus += std::max(0, e->count);
    if (e->type == GoalMul) factor = std::min<int64_t>(factor * std::max(1, e->count), 1 << 20);
  }
  return static_cast<int>(std::min<int64_t>((start + plus) * factor, 1 << 30));
}

BoardProof ProveBoard(const Level& level, const BoardBand& band, bool explain) {
  BoardProof proof;
  // What the band asks of the pieces is checked before the search, which costs far more.
  for (LevelEntityType kind : band.required) {
    const bool held =
        std::any_of(level.entities.begin(), level.entities.end(), [kind](const auto& e) { return e->type == kind; });
    if (!held) {
      proof.verdict = BoardVerdict::OutsideBand;
      proof.reason = Format("outside the band: no {0} piece", PieceName(kind));
      return proof;
    }
  }
  if (const int members = LargestCrowd(level, TilePlayer) + LargestCrowd(level, TileEnemy); members > band.maxMembers) {
    proof.verdict = BoardVerdict::OutsideBand;
    proof.reason =
        Format("outside the band: the crowds may grow to {0} members together ({1} at most)", members, band.maxMembers);
    return proof;
  }
  SolverOptions options;
  options.maxSlides = band.maxSlides;
  options.stateLimit = band.stateLimit;
  proof.solve = SolveBoard(level, options);
  const SolveResult& s = proof.solve;
  auto verdict = [&](BoardVerdict v, std::string reason) {
    proof.verdict = v;
    proof.reason = std::move(reason);
    return proof;
  };
  switch (s.status) {
    case SolveStatus::NotABoard:
      return verdict(BoardVerdict::NotABoard, "not a board: " + s.reason);
    case SolveStatus::AlreadyWon:
      return verdict(BoardVerdict::AlreadyWon, "already won at start");
    case SolveStatus::NoPath:
      if (s.exhausted) return verdict(BoardVerdict::Unwinnable, "unwinnable: no arrangement gives the crowds a path");
      break;
    case SolveStatus::NoWin:
      if (s.exhausted)
        return verdict(BoardVerdict::Unwinnable,
                       Format("unwinnable: none of the {0} reachable arrangements wins", s.statesVisited));
      break;
    case SolveStatus::Solved:
      break;
  }
  if (explain && s.status != SolveStatus::Solved && !s.hitStateLimit) {
    // Nothing wins within the band, and the search did not run out of arrangements there: look
    // further, within the same state limit, to tell a longer puzzle from one that cannot be won.
    SolverOptions deeper = options;
    deeper.maxSlides = kDeepestProof;
    const SolveResult further = SolveBoard(level, deeper);
    if (further.ok())
      return verdict(BoardVerdict::OutsideBand,
                     Format("outside the band: shortest solution {0} slides (band {1} to {2})", further.moves.size(),
                            band.minSlides, band.maxSlides));
    if (further.exhausted)
      return verdict(BoardVerdict::Unwinnable,
                     further.status == SolveStatus::NoPath
                         ? std::string("unwinnable: no arrangement gives the crowds a path")
                         : Format("unwinnable: none of the {0} reachable arrangements wins", further.statesVisited));
  }
  if (s.status != SolveStatus::Solved) {
    if (s.hitStateLimit)
      return verdict(BoardVerdict::Unproven,
                     Format("unproven: the search stopped at {0} arrangements", s.statesVisited));
    return verdict(BoardVerdict::OutsideBand, Format("outside the band: no win within {0} slides (band {1} to {2})",
                                                     band.maxSlides, band.minSlides, band.maxSlides));
  }
  const int shortest = static_cast<int>(s.moves.size());
  if (shortest < band.minSlides)
    return verdict(BoardVerdict::OutsideBand, Format("outside the band: shortest solution {0} slides (band {1} to {2})",
                                                     shortest, band.minSlides, band.maxSlides));
  if (s.end.margin < band.minMargin)
    return verdict(BoardVerdict::OutsideBand,
                   Format("outside the band: the shortest solution wins by {0} members (band {1} or more)",
                          s.end.margin, band.minMargin));
  return verdict(BoardVerdict::Proven,
                 Format("proven: shortest solution {0} slides, {1} arrangements", shortest, s.statesVisited));
}

Level DrawBoardCandidate(const BoardBand& band, uint64_t seed) {
  Draws draws(seed);
  Draft d;
  d.width = band.width;
  d.height = band.height;
  d.time = band.time;
  d.player = {draws.Range(0, band.width - 1), 0};
  d.enemy = {draws.Range(0, band.width - 1), band.height - 1};
  d.playerCount = draws.Range(2, 9);

  std::vector<CellCoord> free;
  for (int y = 0; y < band.height; ++y)
    for (int x = 0; x < band.width; ++x)
      if (CellCoord c{x, y}; c != d.player && c != d.enemy) free.push_back(c);
  auto take = [&]() {
    const int i = draws.Range(0, static_cast<int>(free.size()) - 1);
    const CellCoord c = free[static_cast<size_t>(i)];
    free.erase(free.begin() + i);
    return c;
  };
  const int holes = draws.Range(0, band.maxHoles);
  for (int i = 0; i < holes; ++i) d.holes.push_back(take());
  const int tiles = draws.Range(band.minTiles, band.maxTiles);
  for (int i = 0; i < tiles; ++i) {
    Piece p;
    p.type = band.pieces[static_cast<size_t>(draws.Range(0, static_cast<int>(band.pieces.size()) - 1))];
    p.value = DrawValue(p.type, draws);
    d.pieces.push_back(p);
  }
  std::stable_sort(d.pieces.begin(), d.pieces.end(),
                   [](const Piece& a, const Piece& b) { return TileRank(a.type) < TileRank(b.type); });

  // The pieces as set down are the winning arrangement; the enemy is made as large as it can be
  // and still lose to it, so the answer is tight. An arrangement that beats no more members than
  // the player starts with is set down again: the enemy should outnumber the player, who needs
  // the tiles to win.
  std::vector<CellCoord> cells;
  const std::vector<CellCoord> open = free;
  for (int tries = 0; tries < kArrangementTries; ++tries) {
    free = open;
    cells.clear();
    for (Piece& p : d.pieces) cells.push_back(p.cell = take());
    d.enemyCount = std::max(1, NarrowestEnemy(d, cells) - band.slack);
    if (d.enemyCount > d.playerCount) break;
  }

  // Scramble by legal slides, never taking back the one just made: each can be undone, so the
  // arrangement above stays within that many slides of the start. Many slides cancel or move a
  // piece that does not matter, so the walk runs up to twice the longest solution allowed; one
  // that ends too far away is refused by its proof.
  std::optional<BoardModel> model = BoardModel::FromLevel(ToLevel(d));
  if (model) {
    const int fewest = band.shortestScramble > 0 ? band.shortestScramble : band.minSlides;
    const int scramble = draws.Range(std::min(fewest, 2 * band.maxSlides), 2 * band.maxSlides);
    std::optional<SolverMove> last;
    for (int made = 0, tries = 0; made < scramble && tries < 200; ++tries) {
      SolverMove move{cells[static_cast<size_t>(draws.Range(0, static_cast<int>(cells.size()) - 1))],
                      draws.Range(0, 3)};
      if (last && move.tile == last->target() && move.target() == last->tile) continue;
      if (!model->Slide(cells, move)) continue;
      last = move;
      ++made;
    }
    // A walk that ended where the start still wins walks on a little: such a board would only
    // be refused. (Every other candidate is left exactly as drawn.)
    for (int extra = 0, tries = 0; extra < 2 * band.maxSlides && tries < 400 && model->Predict(cells).win; ++tries) {
      SolverMove move{cells[static_cast<size_t>(draws.Range(0, static_cast<int>(cells.size()) - 1))],
                      draws.Range(0, 3)};
      if (last && move.tile == last->target() && move.target() == last->tile) continue;
      if (!model->Slide(cells, move)) continue;
      last = move;
      ++extra;
    }
  }
  for (size_t i = 0; i < d.pieces.size(); ++i) d.pieces[i].cell = cells[i];
  return ToLevel(d);
}

uint64_t DeriveSeed(uint64_t seed, int attempt) {
  if (attempt == 0) return seed;
  Draws draws(seed ^ (0xD1B54A32D192ED03ull * static_cast<uint64_t>(attempt)));
  return draws.Next();
}

GeneratedBoard GenerateBoard(const BoardBand& band, uint64_t seed, int maxAttempts) {
  GeneratedBoard out;
  if (const std::string problem = band.Problem(); !problem.empty()) {
    out.proof.reason = "the band cannot make levels: " + problem;
    return out;
  }
  for (int attempt = 0; attempt < maxAttempts; ++attempt) {
    const uint64_t s = DeriveSeed(seed, attempt);
    Level candidate = DrawBoardCandidate(band, s);
    // Most candidates are refused; why exactly matters less than drawing the next one soon.
    out.proof = ProveBoard(candidate, band, false);
    ++out.attempts;
    if (out.proof.proven()) {
      out.seed = s;
      out.level = std::move(candidate);
      return out;
    }
    out.refusals.push_back(out.proof.reason);
  }
  return out;
}

std::string BoardShapeKey(const Level& level) {
  auto describe = [&](bool mirrored) {
    std::vector<std::string> parts;
    for (const auto& e : level.entities) {
      const int x = mirrored ? level.width - 1 - e->position.x : e->position.x;
      parts.push_back(Format("{0}:{1},{2}:{3}", static_cast<int>(e->type), x, e->position.y, e->count));
    }
    std::sort(parts.begin(), parts.end());
    std::string key = Format("{0}x{1}", level.width, level.height);
    for (const std::string& p : parts) key += " " + p;
    return key;
  };
  return std::min(describe(false), describe(true));
}

}  // namespace hc
