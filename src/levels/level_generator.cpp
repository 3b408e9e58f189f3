#include "levels/level_generator.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <glm/geometric.hpp>
#include <glm/vec2.hpp>
#include <string>
#include <system_error>
#include <unordered_set>

#include "levels/better_random.h"
#include "levels/json_fields.h"
#include "platform/core/format.h"
#include "platform/core/log.h"
#include "platform/core/random.h"

namespace hc {
namespace {

using enum LevelEntityType;
using EntitySet = std::unordered_set<const LevelEntity*>;

// Every hazard step gives up after this many failed draws.
constexpr int kFailuresAllowed = 1000;
// How far the laser step follows a wall line from its starting wall.
constexpr int kLaserRunLength = 4;

EntityList Without(const EntityList& list, std::initializer_list<const EntitySet*> excluded) {
  EntityList kept;
  kept.reserve(list.size());
  for (LevelEntity* e : list) {
    bool out = false;
    for (const EntitySet* set : excluded) out = out || set->contains(e);
    if (!out) kept.push_back(e);
  }
  return kept;
}

void EraseRecord(EntityList& list, const LevelEntity* e) {
  auto it = std::find(list.begin(), list.end(), e);
  if (it != list.end()) list.erase(it);
}

// The records of a working list by cell, in list order: the same first matches as scanning the
// list, for a list that no longer changes.
class ListIndex {
 public:
  ListIndex(const EntityList& list, int width, int height) : _width(std::max(width, 0)), _height(std::max(height, 0)) {
    _cells.resize(static_cast<size_t>(_width) * _height);
    for (LevelEntity* e : list) (Inside(e->position) ? _cells[Slot(e->position)] : _outside).push_back(e);
  }

  LevelEntity* Find(CellCoord pos, int dir, TypeList types) const {
    for (LevelEntity* e : Inside(pos) ? _cells[Slot(pos)] : _outside)
      if (e->position == pos && types.Contains(e->type) && e->direction == dir) return e;
    return nullptr;
  }

 private:
  bool Inside(CellCoord p) const { return p.x >= 0 && p.y >= 0 && p.x < _width && p.y < _height; }
  size_t Slot(CellCoord p) const { return static_cast<size_t>(p.y) * _width + p.x; }

  int _width;
  int _height;
  std::vector<EntityList> _cells;
  EntityList _outside;
};

// FindAtLeastNWalls over any way of finding the wall of a list at a cell and side.
template <typename Find>
void WalkWallLine(const LevelEntity& wall, const Find& find, int max, std::vector<CellCoord>& visited,
                  EntityList& results, const std::function<bool(LevelEntity*)>& accept) {
  if (max <= 0) return;
  const bool facesRow = wall.direction == Level::FRONT || wall.direction == Level::BACK;
  const std::array<int, 2> sides =
      facesRow ? std::array<int, 2>{Level::LEFT, Level::RIGHT} : std::array<int, 2>{Level::FRONT, Level::BACK};
  for (int e : sides) {
    LevelEntity* crossing = find(wall.position, e);
    // A call marks its own cell before its second side, so the walk only ever follows the first.
    if (std::find(visited.begin(), visited.end(), wall.position) != visited.end()) continue;
    visited.push_back(wall.position);
    if (crossing) return;
    LevelEntity* next = find(wall.position + Level::DIRSINT[static_cast<size_t>(e)], wall.direction);
    if (next) {
      if (accept && !accept(next)) return;
      results.push_back(next);
      --max;
      WalkWallLine(*next, find, max, visited, results, accept);
    }
  }
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// one run of Level::Generate

class LevelGeneration {
 public:
  explicit LevelGeneration(Level& level) : _level(level) {}

  void Run(MazeGenerationAlgorithm algorithm) {
    auto maze = MakeMazeGenerator(algorithm, _level.height, _level.width);
    if (!maze) {
      Log::Error(Format("Level.Generate: no maze generator for algorithm {0}", static_cast<int>(algorithm)));
      return;
    }
    maze->GenerateMaze();

    _level.BeginIndexing();
    BuildFloorAndWalls(*maze);
    BetterRandom<LevelEntity*> cells(_floorCells);
    PlaceStartAndGoal(cells);
    PlaceSpikes(cells);
    PlaceTools(cells);
    PlaceEnergy(cells);
    _mazeWallIndex = std::make_unique<ListIndex>(_mazeWalls, _level.width, _level.height);
    PlaceLasers();
    PlaceFlameThrowers();
    PlaceSlidingDoors();
    PlaceTrapHoles();
    _level.EndIndexing();

    Log::Debug(Format("Spikes: {0} / {1}", _spikes.size(), _level.spikes));
    Log::Debug(Format("Sliding doors: {0} / {1}", _sliding.size() / 2, _level.slidingDoors));
    Log::Debug(Format("Laser walls: {0} / {1}", _lasers.size() / 2, _level.laserWalls));
    Log::Debug(Format("Flame thrower walls: {0} / {1}", _flameCount, _level.flameThrowerWalls));
    Log::Debug(Format("Hole traps: {0} / {1}", _holes.size(), _level.trapHoles));
    Log::Debug(Format("Collectibles: {0} / {1}", _energyCount, _level.collectibles));
    Log::Debug(Format("Tools: {0} / {1}", _toolCount, _level.powerUps));
  }

 private:
  // One Tile per cell, one Wall per maze flag, and the outer border turned into WallEdge.
  void BuildFloorAndWalls(BasicMazeGenerator& maze) {
    for (int y = 0; y < _level.height; ++y) {
      for (int x = 0; x < _level.width; ++x) {
        const CellCoord p{x, y};
        const MazeCell& cell = maze.GetMazeCell(y, x);
        _floorCells.push_back(_level.AddEntity(p, Tile, 0));
        // The maze's back side (row - 1) is the level's FRONT (y - 1), its front the level's BACK.
        if (cell.WallRight) _mazeWalls.push_back(_level.AddEntity(p, Wall, Level::RIGHT));
        if (cell.WallBack) _mazeWalls.push_back(_level.AddEntity(p, Wall, Level::FRONT));
        if (cell.WallLeft) _mazeWalls.push_back(_level.AddEntity(p, Wall, Level::LEFT));
        if (cell.WallFront) _mazeWalls.push_back(_level.AddEntity(p, Wall, Level::BACK));

        // Mend: both sides are tested on their own, so a level one cell wide (or high) gets its
        // far border too, and no later step takes that side for an inner wall.
        if (x == 0) AddEdge(p, Level::LEFT);
        if (x == _level.width - 1) AddEdge(p, Level::RIGHT);
        if (y == 0) AddEdge(p, Level::FRONT);
        if (y == _level.height - 1) AddEdge(p, Level::BACK);
      }
    }
  }

  void AddEdge(CellCoord p, int side) {
    LevelEntity* edge = _level.SetEntity(p, WallEdge, side);
    _edgeWalls.push_back(edge);
    _edgeSet.insert(edge);
  }

  // The start in a far corner of the upper half, the goal at the centre caged by four lasers.
  void PlaceStartAndGoal(BetterRandom<LevelEntity*>& cells) {
    _start = Level::PopFurthestToCenterMazeCoord(cells);
    if (_start) _level.SetEntity(_start->position, Trap, 0);
    _goal = Level::PopNearestToCenterMazeCoord(cells);
    if (!_goal) return;  // a grid of one cell has room for the start only
    _level.SetEntity(_goal->position, Goal, 0);
    for (int d = 0; d < 4; ++d) {
      LevelEntity* laser = _level.SetEntity(_goal->position, WallLaser, d);
      const CellCoord neighbour = _goal->position + Level::DIRSINT[static_cast<size_t>(d)];
      if (LevelEntity* facing = _level.FindEntity(neighbour, Level::DIR_INV[static_cast<size_t>(d)], Level::WALLS)) {
        _level.RemoveEntity(facing);
        EraseRecord(_mazeWalls, facing);
      }
      _targetWalls.push_back(laser);
      _targetSet.insert(laser);
    }
  }

  void PlaceSpikes(BetterRandom<LevelEntity*>& cells) {
    int wanted = _level.spikes;
    if (wanted == 0) return;
    auto goodPlace = [&](LevelEntity* const& cell) { return _level.IsAGoodPlaceForASpike(*cell); };
    for (int tries = 0; tries < kFailuresAllowed && wanted > 0; ++tries) {
      LevelEntity* cell = cells.Next(goodPlace);
      // Nothing passing draws no number and changes nothing, so every later try would fail too.
      if (!cell) break;
      _spikes.push_back(_level.SetEntity(cell->position, TilePlayer, 0));
      cells.Exclude(cell);
      --wanted;
    }
  }

  // Tools keep one free cell all round from every tool and pickup. The cells stay in the bag;
  // once drawn they come after every undrawn cell.
  void PlaceTools(BetterRandom<LevelEntity*>& cells) {
    int failuresAllowed = kFailuresAllowed;
    LevelEntity* cell = cells.Next();
    while (cell && _toolCount < _level.powerUps) {
      // A cell drawn a second time may already carry a tool; counting it again would report
      // tools that are not there.
      const bool holdsTool = _level.FindEntity(cell->position, {Item}) != nullptr;
      if (!holdsTool && !_level.HasEntitiesAroundFull(cell->position, Level::ITEMS)) {
        _tools.push_back(_level.SetEntity(cell->position, Item, 0));
        ++_toolCount;
      } else if (--failuresAllowed < 1) {
        break;  // mend: fewer cells qualify than wanted
      }
      cell = cells.Next();
    }
  }

  // Mend: a cell that already holds a tool or a pickup is a failed draw (a pickup written there
  // would replace the tool, or count a pickup twice), with the tools' budget of failures.
  void PlaceEnergy(BetterRandom<LevelEntity*>& cells) {
    int failuresAllowed = kFailuresAllowed;
    LevelEntity* cell = cells.Next();
    while (cell && _energyCount < _level.collectibles) {
      if (!_level.FindEntity(cell->position, Level::ITEMS)) {
        _energy.push_back(_level.SetEntity(cell->position, Energy, 0));
        ++_energyCount;
      } else if (--failuresAllowed < 1) {
        break;
      }
      cell = cells.Next();
    }
  }

  // Lines of two to four maze walls become lasers, each stored on both of its sides.
  void PlaceLasers() {
    const int wanted = _level.laserWalls;
    if (wanted == 0) return;
    BetterRandom<LevelEntity*> walls(Without(_mazeWalls, {&_edgeSet, &_targetSet}));
    LevelEntity* start = walls.Next();
    if (!start || wanted <= 0) return;

    auto findMazeWall = [&](CellCoord pos, int dir) { return _mazeWallIndex->Find(pos, dir, Level::WALLS); };
    // The goal's cage walls stay out of every run: a run through one would add a laser on the
    // neighbour facing the goal, where the cage step removed the wall on purpose.
    auto notYetLaser = [&](LevelEntity* w) { return !_laserSet.contains(w) && !_targetSet.contains(w); };
    auto addLaser = [&](LevelEntity* laser) {
      _lasers.push_back(laser);
      _laserSet.insert(laser);
    };
    int failuresAllowed = kFailuresAllowed;
    int placed = 0;
    while (true) {
      std::vector<CellCoord> visited;
      EntityList run;
      WalkWallLine(*start, findMazeWall, kLaserRunLength, visited, run, notYetLaser);
      if (run.size() >= 2) {
        for (LevelEntity* w : run) {
          addLaser(_level.SetEntity(w->position, WallLaser, w->direction));
          walls.Exclude(w);
          _level.FindOtherWall(
              *w,
              [&](LevelEntity* mirror) {
                addLaser(_level.SetEntity(mirror->position, WallLaser, mirror->direction));
                walls.Exclude(mirror);
              },
              [&](CellCoord neighbour, int mirrorDirection) {
                LevelEntity* added = _level.SetEntity(neighbour, WallLaser, mirrorDirection);
                addLaser(added);
                return added;
              });
          ++placed;
        }
        start = walls.Next();
        if (!start || placed >= wanted) break;
      } else {
        --failuresAllowed;
        start = walls.Next();
        if (failuresAllowed < 1 || !start) break;
      }
    }
  }

  // A flamethrower needs an open cell behind its own (it fires across p towards q) and no other
  // flamethrower next to either cell.
  void PlaceFlameThrowers() {
    BetterRandom<LevelEntity*> walls(Without(_mazeWalls, {&_edgeSet, &_targetSet, &_laserSet}));
    LevelEntity* w = walls.Next();
    int failuresAllowed = kFailuresAllowed;
    while (w && _flameCount < _level.flameThrowerWalls) {
      const CellCoord p = w->position;
      const int back = Level::DIR_INV[static_cast<size_t>(w->direction)];
      const CellCoord q = p + Level::DIRSINT[static_cast<size_t>(back)];
      const bool rejected = IsExcluded(p) || _level.IsOutside(p.x, p.y) || IsExcluded(q) ||
                            _level.IsOutside(q.x, q.y) || _mazeWallIndex->Find(p, back, Level::WALLS) ||
                            _level.HasEntitiesAround(p, {WallFlameThrower}) ||
                            _level.HasEntitiesAround(q, {WallFlameThrower}) || w->type == WallFlameThrower;
      if (rejected) {
        if (--failuresAllowed < 1) break;
        w = walls.Next();
        continue;
      }
      LevelEntity* flame = _level.SetEntity(p, WallFlameThrower, w->direction);
      _flames.push_back(flame);
      _flameSet.insert(flame);
      walls.Exclude(w);
      ++_flameCount;
      w = walls.Next();
    }
  }

  bool IsExcluded(CellCoord p) const { return _start && p == _start->position; }

  // Doors keep apart from each other; a door stands on both sides of its wall unless the mirror
  // already carries another hazard.
  void PlaceSlidingDoors() {
    BetterRandom<LevelEntity*> walls(Without(_mazeWalls, {&_edgeSet, &_targetSet, &_laserSet, &_flameSet}));
    LevelEntity* w = walls.Next();
    int failuresAllowed = kFailuresAllowed;
    int placed = 0;
    auto addDoor = [&](LevelEntity* wall) {
      LevelEntity* door = _level.SetEntity(wall->position, WallSlidingDoor, wall->direction);
      _sliding.push_back(door);
      _slidingSet.insert(door);
      walls.Exclude(wall);
    };
    while (w && placed < _level.slidingDoors) {
      bool failed = true;
      if (!Level::HasEntitiesAround(w->position, _sliding, {WallSlidingDoor})) {
        LevelEntity* mirror = _level.FindOtherWall(*w);
        if (!mirror) {
          addDoor(w);
          ++placed;
          failed = false;
        } else if (!_edgeSet.contains(mirror) && !_laserSet.contains(mirror) && !_flameSet.contains(mirror) &&
                   !_targetSet.contains(mirror) && !_slidingSet.contains(mirror)) {
          addDoor(w);
          addDoor(mirror);
          ++placed;
          failed = false;
        }
      }
      w = walls.Next();
      if (failed && --failuresAllowed < 1) break;
    }
  }

  // Holes avoid the border, the start, the goal, spikes, and a hole beside them in the row.
  void PlaceTrapHoles() {
    int wanted = _level.trapHoles;
    if (wanted == 0) return;
    EntityList floor;
    for (const auto& e : _level.entities)
      if (e->type == Tile) floor.push_back(e.get());
    BetterRandom<LevelEntity*> cells(floor);

    std::unordered_set<CellCoord> edgeCells, spikeCells;
    for (const LevelEntity* e : _edgeWalls) edgeCells.insert(e->position);
    for (const LevelEntity* e : _spikes) spikeCells.insert(e->position);

    int failuresAllowed = kFailuresAllowed;
    while (wanted > 0) {
      LevelEntity* cell = cells.Next();
      if (!cell) {
        --wanted;  // an empty bag uses up one wanted hole
        continue;
      }
      const CellCoord p = cell->position;
      // A candidate that is already a hole (drawn again once the bag went round) is skipped
      // too, so the list and its log line never count one hole twice.
      const bool skipped = cell->type == TileEnemy || edgeCells.contains(p) || _level.IsOutside(p.x, p.y) ||
                           (_start && p == _start->position) || (_goal && p == _goal->position) ||
                           spikeCells.contains(p) || Level::HasTrapHolesAround(p, _holes);
      if (skipped) {
        if (--failuresAllowed < 1) break;  // mend: fewer cells qualify than wanted
        continue;
      }
      _holes.push_back(_level.SetEntity(p, TileEnemy, 0));
      --wanted;
    }
  }

  Level& _level;
  std::unique_ptr<ListIndex> _mazeWallIndex;  // the maze walls, fixed from the laser step on
  LevelEntity* _start = nullptr;              // the floor records of the start and the goal
  LevelEntity* _goal = nullptr;

  EntityList _floorCells, _mazeWalls, _edgeWalls, _targetWalls;
  EntityList _spikes, _tools, _energy, _lasers, _flames, _sliding, _holes;
  // membership of the lists above, for the rule tests
  EntitySet _edgeSet, _targetSet, _laserSet, _flameSet, _slidingSet;
  int _toolCount = 0;
  int _energyCount = 0;
  int _flameCount = 0;
};

void Level::Generate(MazeGenerationAlgorithm algorithm) { LevelGeneration(*this).Run(algorithm); }

// ---------------------------------------------------------------------------------------------
// helpers of Level

bool Level::IsAGoodPlaceForASpike(const LevelEntity& cell) const {
  int walls = 0;
  for (int dir : {BACK, FRONT, LEFT, RIGHT})
    if (cell.HasWall(dir, *this)) ++walls;
  return walls < 3;
}

bool Level::HasTrapHolesAround(CellCoord coord, const EntityList& holes) {
  return GetCoordAt({coord.x - 1, coord.y}, holes) || GetCoordAt({coord.x + 1, coord.y}, holes);
}

namespace {

glm::vec2 BagCentre(const BetterRandom<LevelEntity*>& bag) {
  CellCoord lo = bag.values.front()->position, hi = lo;
  for (const LevelEntity* e : bag.values) {
    lo = {std::min(lo.x, e->position.x), std::min(lo.y, e->position.y)};
    hi = {std::max(hi.x, e->position.x), std::max(hi.y, e->position.y)};
  }
  return {static_cast<float>(lo.x + hi.x) / 2.0f, static_cast<float>(lo.y + hi.y) / 2.0f};
}

float DistanceTo(const LevelEntity* e, glm::vec2 c) {
  return glm::distance(glm::vec2(static_cast<float>(e->position.x), static_cast<float>(e->position.y)), c);
}

}  // namespace

LevelEntity* Level::PopFurthestToCenterMazeCoord(BetterRandom<LevelEntity*>& bag) {
  if (bag.values.empty()) return nullptr;
  const glm::vec2 c = BagCentre(bag);
  LevelEntity* best = nullptr;
  float bestDistance = 0;
  for (LevelEntity* e : bag.values) {
    if (static_cast<float>(e->position.y) > c.y) continue;
    const float d = DistanceTo(e, c);
    if (!best || d > bestDistance) {
      best = e;
      bestDistance = d;
    }
  }
  if (best) bag.Exclude(best);
  return best;
}

LevelEntity* Level::PopNearestToCenterMazeCoord(BetterRandom<LevelEntity*>& bag) {
  if (bag.values.empty()) return nullptr;
  const glm::vec2 c = BagCentre(bag);
  LevelEntity* best = nullptr;
  float bestDistance = 0;
  for (LevelEntity* e : bag.values) {
    const float d = DistanceTo(e, c);
    if (!best || d < bestDistance) {
      best = e;
      bestDistance = d;
    }
  }
  bag.Exclude(best);
  return best;
}

namespace {

template <typename FindMirror>
LevelEntity* OtherWall(const LevelEntity& wall, const FindMirror& findMirror, const Level::FoundWall& found,
                       const Level::WallNotFound& notFound) {
  if (wall.direction < 0 || wall.direction > 3) return nullptr;  // a side that no cell has
  const CellCoord neighbour = wall.position + Level::DIRSINT[static_cast<size_t>(wall.direction)];
  const int mirrorDirection = Level::DIR_INV[static_cast<size_t>(wall.direction)];
  if (LevelEntity* mirror = findMirror(neighbour, mirrorDirection)) {
    if (found) found(mirror);
    return mirror;
  }
  return notFound ? notFound(neighbour, mirrorDirection) : nullptr;
}

}  // namespace

LevelEntity* Level::FindOtherWall(const LevelEntity& wall, const FoundWall& found, const WallNotFound& notFound) {
  return OtherWall(
      wall, [&](CellCoord pos, int dir) { return FindEntity(pos, dir, WALLS); }, found, notFound);
}

LevelEntity* Level::FindOtherWall(const EntityList& list, const LevelEntity& wall, const FoundWall& found,
                                  const WallNotFound& notFound) {
  return OtherWall(
      wall, [&](CellCoord pos, int dir) { return FindEntity(list, pos, dir, WALLS); }, found, notFound);
}

void Level::FindAtLeastNWalls(const LevelEntity& wall, const EntityList& list, int max, std::vector<CellCoord>& visited,
                              EntityList& results, const std::function<bool(LevelEntity*)>& accept, TypeList types) {
  WalkWallLine(
      wall, [&](CellCoord pos, int dir) { return FindEntity(list, pos, dir, types); }, max, visited, results, accept);
}

bool Level::CollectGroup(const LevelEntity& coord, const EntityList& coords, EntityList& group,
                         EntityList& visited) const {
  // The fill as the recursion it describes, on an explicit stack: each entry is a cell and the
  // next side it will try, so the group comes out in the recursion's order.
  struct Step {
    const LevelEntity* cell;
    int nextDirection;
  };
  std::vector<Step> stack{{&coord, 0}};
  while (!stack.empty()) {
    Step& step = stack.back();
    if (step.nextDirection > 3) {
      stack.pop_back();
      continue;
    }
    const int direction = step.nextDirection++;
    const LevelEntity* cell = step.cell;
    if (cell->HasWall(direction, *this)) continue;
    LevelEntity* next = GetCoordAt(cell->position + DIRSINT[static_cast<size_t>(direction)], coords);
    if (!next || std::find(visited.begin(), visited.end(), next) != visited.end()) continue;
    visited.push_back(next);
    group.push_back(next);
    stack.push_back({next, 0});
  }
  return !group.empty();
}

std::vector<EntityList> Level::CollectListOfGroups(const EntityList& coords, int minInGroup, int maxInGroup) const {
  std::vector<EntityList> groups;
  EntityList visited;
  for (LevelEntity* coord : coords) {
    EntityList group;
    CollectGroup(*coord, coords, group, visited);
    if (static_cast<int>(group.size()) <= maxInGroup) continue;
    const int a = Random::Range(minInGroup, maxInGroup + 1);
    // The tail is released for later cells to collect; the element at a stays visited.
    for (size_t i = static_cast<size_t>(a) + 1; i < group.size(); ++i) {
      auto it = std::find(visited.begin(), visited.end(), group[i]);
      if (it != visited.end()) visited.erase(it);
    }
    group.resize(static_cast<size_t>(a));
    groups.push_back(std::move(group));
  }
  return groups;
}

void Level::LimitListsOfLists(std::vector<EntityList>& lists, int max) {
  auto total = [&] {
    size_t n = 0;
    for (const auto& l : lists) n += l.size();
    return n;
  };
  while (!lists.empty() && static_cast<int64_t>(total()) > max) {
    const size_t li = static_cast<size_t>(Random::Range(0, static_cast<int>(lists.size())));
    EntityList& list = lists[li];
    if (!list.empty()) list.erase(list.begin() + Random::Range(0, static_cast<int>(list.size())));
    if (list.empty()) lists.erase(lists.begin() + static_cast<std::ptrdiff_t>(li));
  }
}

// ---------------------------------------------------------------------------------------------
// the level set

nlohmann::ordered_json LevelRangeData::ToJson() const {
  nlohmann::ordered_json j;
  j["length"] = length;
  j["zone"] = zone;
  j["width"] = width;
  j["height"] = height;
  j["time"] = time;
  j["spikes"] = spikes;
  j["slidingDoors"] = slidingDoors;
  j["laserWalls"] = laserWalls;
  j["flameThrowerWalls"] = flameThrowerWalls;
  j["trapHoles"] = trapHoles;
  j["collectibles"] = collectibles;
  j["powerUps"] = powerUps;
  j["energyNeededTopowerUp"] = energyNeededTopowerUp;
  j["specialAbilities"] = AbilitiesToJson(specialAbilities);
  return j;
}

bool LevelRangeData::FromJson(const nlohmann::ordered_json& json, LevelRangeData& out, LevelError& error,
                              const std::string& path, const std::string& field) {
  JsonFields in(json, path, field);
  LevelRangeData row;
  using L = LevelLimits;
  in.IntIn("length", row.length, 0, L::MAX_RANGE_LENGTH);
  in.Int("zone", row.zone);
  in.IntIn("width", row.width, 1, L::MAX_MAZE_SIZE);
  in.IntIn("height", row.height, 1, L::MAX_MAZE_SIZE);
  // The generator's counts are at most one per cell of the row's levels.
  const int32_t cells = row.width * row.height;
  in.Int("time", row.time);
  in.IntIn("spikes", row.spikes, 0, cells);
  in.IntIn("slidingDoors", row.slidingDoors, 0, cells);
  in.IntIn("laserWalls", row.laserWalls, 0, cells);
  in.IntIn("flameThrowerWalls", row.flameThrowerWalls, 0, cells);
  in.IntIn("trapHoles", row.trapHoles, 0, cells);
  in.IntIn("collectibles", row.collectibles, 0, cells);
  in.IntIn("powerUps", row.powerUps, 0, cells);
  in.Int("energyNeededTopowerUp", row.energyNeededTopowerUp);
  in.Abilities("specialAbilities", row.specialAbilities);
  in.NoOtherFields({"length", "zone", "width", "height", "time", "spikes", "slidingDoors", "laserWalls",
                    "flameThrowerWalls", "trapHoles", "collectibles", "powerUps", "energyNeededTopowerUp",
                    "specialAbilities"});
  if (in.failed()) {
    error = in.error();
    return false;
  }
  out = std::move(row);
  return true;
}

std::vector<LevelRangeData> DefaultLevelRanges() {
  using A = Abilities;
  auto row = [](int zone, int size, int time, std::vector<A> abilities, int spikes, int slidingDoors, int laserWalls,
                int flameThrowerWalls, int trapHoles, int collectibles, int powerUps) {
    LevelRangeData r;
    r.length = 5;
    r.zone = zone;
    r.width = r.height = size;
    r.time = time;
    r.energyNeededTopowerUp = size;
    r.specialAbilities = std::move(abilities);
    r.spikes = spikes;
    r.slidingDoors = slidingDoors;
    r.laserWalls = laserWalls;
    r.flameThrowerWalls = flameThrowerWalls;
    r.trapHoles = trapHoles;
    r.collectibles = collectibles;
    r.powerUps = powerUps;
    return r;
  };
  return {
      row(0, 9, 40, {A::Push}, 0, 15, 0, 0, 0, 10, 10),
      row(0, 11, 45, {A::Push}, 15, 25, 0, 0, 0, 30, 15),
      row(1, 11, 45, {A::Push, A::Ghost}, 0, 30, 0, 0, 15, 30, 15),
      row(1, 13, 50, {A::Push, A::Ghost}, 0, 40, 0, 15, 20, 40, 15),
      row(2, 13, 50, {A::Push, A::Ghost}, 20, 40, 20, 0, 0, 40, 20),
      row(2, 15, 55, {A::Push, A::Ghost}, 25, 50, 20, 20, 10, 50, 25),
  };
}

std::string LevelFileName(int index) { return Format("Level{0}.json", index); }

Level LevelFromRow(const LevelRangeData& row) {
  Level level;
  level.zone = row.zone;
  level.width = row.width;
  level.height = row.height;
  level.time = row.time;
  level.energyNeededTopowerUp = row.energyNeededTopowerUp;
  level.specialAbilities = row.specialAbilities;
  level.spikes = row.spikes;
  level.slidingDoors = row.slidingDoors;
  level.laserWalls = row.laserWalls;
  level.flameThrowerWalls = row.flameThrowerWalls;
  level.trapHoles = row.trapHoles;
  level.collectibles = row.collectibles;
  level.powerUps = row.powerUps;
  return level;
}

namespace {
std::shared_ptr<Level> GenerateFromRow(const LevelRangeData& row) {
  auto level = std::make_shared<Level>(LevelFromRow(row));
  level->Generate(MazeGenerationAlgorithm::RecursiveTree);
  return level;
}
}  // namespace

bool GenerateAllLevels(const std::vector<LevelRangeData>& data, std::vector<std::shared_ptr<Level>>& levels,
                       const std::filesystem::path& outDir, LevelError* error, const LevelFilter& accept,
                       int attempts) {
  std::error_code ec;
  std::filesystem::create_directories(outDir, ec);
  if (ec) {
    LevelError e{outDir.string(), "", "cannot create the folder: " + ec.message()};
    Log::Error(e.ToString());
    if (error) *error = e;
    return false;
  }

  int index = 0;
  std::string refused;  // the numbers of the levels kept though refused, for the closing error
  for (const LevelRangeData& row : data) {
    for (int i = 0; i < row.length; ++i) {
      std::shared_ptr<Level> level;
      for (int attempt = 1;; ++attempt) {
        level = GenerateFromRow(row);
        if (!accept || accept(*level)) break;
        if (attempt >= attempts) {
          Log::Warning(Format("Level {0}: no level of its row was accepted in {1} attempts; keeping the last",
                              index + 1, attempts));
          refused += (refused.empty() ? "" : ", ") + std::to_string(index + 1);
          break;
        }
      }

      const std::filesystem::path path = outDir / LevelFileName(index);
      LevelError e;
      if (!level->SaveFile(path, &e)) {
        Log::Error(e.ToString());
        if (error) *error = e;
        return false;
      }
      if (levels.size() <= static_cast<size_t>(index)) levels.resize(static_cast<size_t>(index) + 1);
      levels[static_cast<size_t>(index)] = std::move(level);
      ++index;
      Log::Info(Format("Created Level {0} At {1}", index, path.string()));
    }
  }
  // The refused levels were written all the same, to be looked at, but the run did not make what
  // was asked for.
  if (!refused.empty()) {
    LevelError e{
        outDir.string(), "",
        Format("no accepted level in {0} attempts for level {1}; the last attempt was kept", attempts, refused)};
    Log::Error(e.ToString());
    if (error) *error = e;
    return false;
  }
  return true;
}

}  // namespace hc
