#include "maze/maze_solver.h"

#include <algorithm>
#include <deque>
#include <limits>
#include <optional>

#include "platform/core/format.h"

namespace hc {

namespace {

constexpr float kNever = -std::numeric_limits<float>::infinity();
// Where the ball overlaps a cell's trap-hole volume, measured from its own cell's centre as it
// rolls: it starts to touch 1.75 units before the boundary and lets go 2.25 units past it.
constexpr float kTouchAhead = 1.75f;
constexpr float kTouchBehind = 2.25f;
constexpr int kLevelDirOfDash[4] = {2, 1, 0, 3};

struct State {
  CellCoord at;
  float t = 0;    // the earliest moment the ball rests here
  float tHi = 0;  // the latest (after the longest waits for doors)
  bool full = false;
  int count = 0;
  float fullAt = 0;              // when the energy became full
  std::vector<uint8_t> taken;    // per pickup
  std::vector<float> holeSince;  // per hole: when the ball last set it off (earliest), kNever when never
  std::vector<float> holeSinceHi;
};

class Planner {
 public:
  Planner(const MazeLayout& layout, int timeLimit, const MazeSolverOptions& options)
      : _m(layout), _timeLimit(timeLimit), _options(options) {
    _holeIndex.assign(_m.cells.size(), -1);
    for (int y = 0; y < _m.height; ++y)
      for (int x = 0; x < _m.width; ++x)
        if (_m.Cell({x, y}) == MazeCellKind::Hole) {
          _holeIndex[static_cast<size_t>(y * _m.width + x)] = _holes++;
        }
    _flame.assign(_m.cells.size(), 0);
    for (CellCoord c : _m.flameCells) _flame[Index(c)] = 1;
  }

  MazeSolveResult Solve() {
    MazeSolveResult result;
    if (!_m.hasStart || !_m.hasGoal) {
      result.reason = "the level has no start or no goal";
      return result;
    }
    if (static_cast<int>(_m.energy.size()) < _m.energyNeeded) {
      result.reason = "fewer pickups than the energy asked for";
      return result;
    }
    State s;
    s.at = _m.start;
    s.taken.assign(_m.energy.size(), 0);
    s.holeSince.assign(static_cast<size_t>(_holes), kNever);
    s.holeSinceHi.assign(static_cast<size_t>(_holes), kNever);
    Collect(s, _m.start, 0);
    std::vector<MazeMove> plan;
    if (Search(s, plan)) {
      result.solved = true;
      result.moves = _best;
      result.timeToFull = _bestTimeToFull;
      result.collected = _bestCollected;
    } else {
      result.reason = _searched >= _options.searchLimit
                          ? Format("no plan found within {0} partial plans", _options.searchLimit)
                          : Format("no safe plan collects {0} energy in time and reaches the goal", _m.energyNeeded);
    }
    result.searched = _searched;
    return result;
  }

 private:
  size_t Index(CellCoord c) const { return static_cast<size_t>(c.y * _m.width + c.x); }

  bool Blocks(const State& s, CellCoord c, int d) const {
    const MazeSide side = _m.Side(c, d);
    if (side == MazeSide::Open) return false;
    if (side == MazeSide::Laser && s.full && _m.IsCage(c, d)) return false;
    return true;
  }

  void Collect(State& s, CellCoord c, float t) {
    for (size_t i = 0; i < _m.energy.size(); ++i)
      if (!s.taken[i] && _m.energy[i] == c) {
        s.taken[i] = 1;
        ++s.count;
      }
    if (!s.full && s.count >= _m.energyNeeded) {
      s.full = true;
      s.fullAt = t;
    }
  }

  // Whether the ball may overlap hole h from a to b (a at the earliest, b at the latest), and
  // what it does to the hole.
  bool CrossHole(State& s, int h, float a, float aHi, float bHi) const {
    float& since = s.holeSince[static_cast<size_t>(h)];
    float& sinceHi = s.holeSinceHi[static_cast<size_t>(h)];
    if (since != kNever && a < sinceHi + kHoleClosedAfter + kTimingMargin) {
      // Perhaps not closed again yet: only safe while it cannot be open.
      return bHi < since + kHoleOpensAfter - kTimingMargin;
    }
    since = a;  // sets it off again
    sinceHi = aHi;
    return bHi < a + kHoleOpensAfter - kTimingMargin;
  }

  struct Stop {
    State state;
    MazeMove move;
    bool won = false;
  };

  // One dash from s and every place it can end: against what stops it, or at any cell before
  // where a tap stops it. `doorDown` picks how the door it meets (if any) must stand: down, the
  // dash passes it; otherwise a tap stops it before the door. A dash ends at the first cell that
  // would kill the ball; a plan that reaches the open goal ends there (won).
  void Dash(const State& from, int dash, bool doorDown, std::vector<Stop>& stops) {
    const int d = kLevelDirOfDash[dash];
    const CellCoord step = kLevelSteps[d];
    MazeMove move;
    move.dash = dash;
    move.from = from.at;
    move.start = from.t;
    // The door the dash meets first (past open sides), so that its wait counts from the start.
    {
      CellCoord c = from.at;
      while (_m.Side(c, d) == MazeSide::Open && _m.Inside(c + step)) c = c + step;
      if (_m.Side(c, d) == MazeSide::Door) {
        if (c == from.at) return;  // beside the ball: frozen in a state the plan cannot know
        if (doorDown) {
          move.door = true;
          move.doorCell = c;
          move.doorDirection = d;
          move.doorDown = true;
          const int before = (c.x - from.at.x) * step.x + (c.y - from.at.y) * step.y;
          move.doorTravel = kCellSize * static_cast<float>(before) + kCellSize * 0.5f - kDoorReach - kBallRadius;
        }
      } else if (doorDown) {
        return;  // no door to choose about: the other choice covers this dash
      }
    }
    State s = from;
    if (move.door) s.tHi += kDoorCycle;
    const float t0 = s.t + kMoveOverhead, t0Hi = s.tHi + kMoveOverhead;
    CellCoord cur = s.at;
    int cells = 0;
    bool passedDoor = false;
    for (;;) {
      const MazeSide side = _m.Side(cur, d);
      bool tapHere = false;  // a door the plan does not pass: a tap stops the ball before it
      bool natural = false;  // the dash ends here by itself
      if (side == MazeSide::Door) {
        if (!doorDown || passedDoor)
          tapHere = true;
        else
          passedDoor = true;
      } else if (Blocks(s, cur, d)) {
        natural = true;
      }
      const CellCoord next = cur + step;
      if (tapHere || natural || !_m.Inside(next)) {
        if (!tapHere && !stops.empty() && stops.back().state.at == cur) stops.back().move.tapCells = 0;
        return;
      }
      const size_t i = Index(next);
      if (_m.Cell(next) == MazeCellKind::Spikes || _flame[i]) return;
      ++cells;
      const float ahead = (kCellSize * static_cast<float>(cells - 1) + kTouchAhead) / kBallSpeed;
      const float behind = (kCellSize * static_cast<float>(cells) + kTouchBehind) / kBallSpeed;
      if (const int h = _holeIndex[i]; h >= 0 && !s.full && !CrossHole(s, h, t0 + ahead, t0Hi + ahead, t0Hi + behind))
        return;
      Collect(s, next, t0Hi + ahead);
      cur = next;
      const bool won = s.full && cur == _m.goal;
      const bool onHole = !s.full && _m.Cell(cur) == MazeCellKind::Hole;
      if (!onHole || won) {
        Stop stop{s, move, won};
        stop.state.at = cur;
        stop.state.t = t0 + kCellSize * static_cast<float>(cells) / kBallSpeed;
        stop.state.tHi = t0Hi + kCellSize * static_cast<float>(cells) / kBallSpeed;
        stop.move.to = cur;
        stop.move.end = stop.state.t;
        stop.move.tapCells = cells;  // a tap stops it here, unless the dash ends here by itself
        stops.push_back(std::move(stop));
      }
      if (won) return;
    }
  }

  // The earliest arrival at every cell reachable from s, each with its path; the first plan to
  // roll onto the goal ends the walk.
  struct Node {
    State state;
    std::vector<MazeMove> path;
  };
  std::vector<Node> Reach(const State& s, std::optional<Node>& goal) {
    std::vector<Node> reached;
    std::vector<uint8_t> seen(_m.cells.size(), 0);
    std::deque<Node> open;
    open.push_back({s, {}});
    seen[Index(s.at)] = 1;
    std::vector<Stop> stops;
    while (!open.empty()) {
      Node node = std::move(open.front());
      open.pop_front();
      for (int choice = 0; choice < 8; ++choice) {
        stops.clear();
        Dash(node.state, choice / 2, choice % 2 == 1, stops);
        for (Stop& stop : stops) {
          Node child{std::move(stop.state), node.path};
          child.path.push_back(stop.move);
          if (stop.won) {
            if (!goal || child.state.t < goal->state.t) goal = child;
            continue;
          }
          if (seen[Index(child.state.at)] && child.state.count == node.state.count) continue;
          seen[Index(child.state.at)] = 1;
          // Collecting changes what lies ahead (the cage, the holes); such a plan is a
          // candidate, not a way to walk on.
          if (child.state.count == node.state.count) open.push_back(child);
          reached.push_back(std::move(child));
        }
      }
    }
    return reached;
  }

  bool Search(const State& s, std::vector<MazeMove>& plan) {
    if (++_searched > _options.searchLimit) return false;
    std::optional<Node> goal;
    std::vector<Node> reached = Reach(s, goal);
    if (s.full) {
      if (!goal) return false;
      plan.insert(plan.end(), goal->path.begin(), goal->path.end());
      _best = plan;
      _bestTimeToFull = s.fullAt;
      _bestCollected = goal->state.count;
      return true;
    }
    std::vector<Node*> candidates;
    for (Node& n : reached)
      if (n.state.count > s.count) candidates.push_back(&n);
    std::stable_sort(candidates.begin(), candidates.end(), [](const Node* a, const Node* b) {
      if (a->state.full != b->state.full) return a->state.full;
      return a->state.t < b->state.t;
    });
    int tried = 0;
    const float limit = static_cast<float>(_timeLimit) - kTimingMargin;
    for (Node* n : candidates) {
      if (_timeLimit > 0 && (n->state.full ? n->state.fullAt : n->state.tHi) > limit) continue;
      if (tried++ >= _options.branching) break;
      const size_t size = plan.size();
      plan.insert(plan.end(), n->path.begin(), n->path.end());
      if (Search(n->state, plan)) return true;
      plan.resize(size);
    }
    return false;
  }

  const MazeLayout& _m;
  int _timeLimit;
  MazeSolverOptions _options;
  std::vector<int> _holeIndex;
  std::vector<uint8_t> _flame;
  int _holes = 0;
  int _searched = 0;
  std::vector<MazeMove> _best;
  float _bestTimeToFull = 0;
  int _bestCollected = 0;
};

}  // namespace

MazeSolveResult SolveMaze(const MazeLayout& layout, int timeLimit, const MazeSolverOptions& options) {
  Planner planner(layout, timeLimit, options);
  return planner.Solve();
}

MazeLevelCheck CheckMazeLevel(const MazeLayout& layout, int timeLimit, const MazeSolverOptions& options) {
  MazeLevelCheck check;
  if (!layout.hasStart || !layout.hasGoal) {
    check.reason = !layout.hasStart ? "the level has no start" : "the level has no goal";
    return check;
  }
  if (layout.start == layout.goal) {
    check.reason = "the ball starts on the goal: the level would complete at spawn";
    return check;
  }
  check.plan = SolveMaze(layout, timeLimit, options);
  if (!check.plan.solved) {
    check.reason = timeLimit <= 0 ? "no time limit and no way to win: " + check.plan.reason : check.plan.reason;
    return check;
  }
  check.ok = true;
  return check;
}

MazeSlack SlackOf(int timeLimit, float timeToFull) {
  MazeSlack slack;
  if (timeLimit <= 0) return slack;
  const float limit = static_cast<float>(timeLimit);
  slack.seconds = limit - timeToFull;
  slack.share = slack.seconds / limit;
  return slack;
}

}  // namespace hc
