#include "levels/level_generator.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>

#include "levels/better_random.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "test_support/temp_dir.h"

namespace hc {
namespace {

using enum LevelEntityType;

EntityList OfType(const Level& level, LevelEntityType type) {
  EntityList found;
  for (const auto& e : level.entities)
    if (e->type == type) found.push_back(e.get());
  return found;
}

LevelEntity* Only(const Level& level, LevelEntityType type) {
  EntityList found = OfType(level, type);
  return found.size() == 1 ? found[0] : nullptr;
}

bool OnBorder(const Level& level, CellCoord p) {
  return p.x == 0 || p.y == 0 || p.x == level.width - 1 || p.y == level.height - 1;
}

Level Generated(const LevelRangeData& row, uint32_t seed,
                MazeGenerationAlgorithm algorithm = MazeGenerationAlgorithm::RecursiveTree) {
  Random::Seed(seed);
  Level level = LevelFromRow(row);
  level.Generate(algorithm);
  return level;
}

// The six default rows, and one 16 by 16 row with the largest counts of the table.
std::vector<LevelRangeData> Rows() {
  std::vector<LevelRangeData> rows = DefaultLevelRanges();
  LevelRangeData big = rows.back();
  big.width = big.height = 16;
  rows.push_back(big);
  return rows;
}

TEST(LevelGenerator, DefaultRangeRows) {
  const auto rows = DefaultLevelRanges();
  ASSERT_EQ(rows.size(), 6u);
  int total = 0;
  for (const auto& r : rows) total += r.length;
  EXPECT_EQ(total, 30);
  const LevelRangeData& last = rows[5];
  EXPECT_EQ(last.zone, 2);
  EXPECT_EQ(last.width, 15);
  EXPECT_EQ(last.time, 55);
  EXPECT_EQ(last.energyNeededTopowerUp, 15);
  EXPECT_EQ(last.specialAbilities, (std::vector<Abilities>{Abilities::Push, Abilities::Ghost}));
  EXPECT_EQ(last.spikes, 25);
  EXPECT_EQ(last.slidingDoors, 50);
  EXPECT_EQ(last.laserWalls, 20);
  EXPECT_EQ(last.flameThrowerWalls, 20);
  EXPECT_EQ(last.trapHoles, 10);
  EXPECT_EQ(last.collectibles, 50);
  EXPECT_EQ(last.powerUps, 25);
  EXPECT_EQ(rows[0].specialAbilities, std::vector<Abilities>{Abilities::Push});
  EXPECT_EQ(rows[3].flameThrowerWalls, 15);
  EXPECT_EQ(rows[3].trapHoles, 20);
  const LevelRangeData fresh;
  EXPECT_EQ(fresh.length, 1);
  EXPECT_EQ(fresh.zone, 10);
  EXPECT_EQ(fresh.energyNeededTopowerUp, 0);
}

TEST(LevelGenerator, FloorCellsAndBorder) {
  const Level level = Generated(DefaultLevelRanges()[0], 3);
  const EntityList floor = OfType(level, Tile);
  // Every cell keeps its floor record unless it became a spike or a hole.
  EXPECT_EQ(floor.size() + OfType(level, TilePlayer).size() + OfType(level, TileEnemy).size(), 81u);
  for (int x = 0; x < 9; ++x) {
    EXPECT_NE(level.FindEntity({x, 0}, Level::FRONT, {WallEdge}), nullptr);
    EXPECT_NE(level.FindEntity({x, 8}, Level::BACK, {WallEdge}), nullptr);
  }
  for (int y = 0; y < 9; ++y) {
    EXPECT_NE(level.FindEntity({0, y}, Level::LEFT, {WallEdge}), nullptr);
    EXPECT_NE(level.FindEntity({8, y}, Level::RIGHT, {WallEdge}), nullptr);
  }
  EXPECT_EQ(OfType(level, WallEdge).size(), 36u);
}

TEST(LevelGenerator, StartAndGoal) {
  for (uint32_t seed : {1u, 2u, 3u}) {
    for (auto [size, goal] : {std::pair{9, CellCoord{4, 4}}, std::pair{16, CellCoord{7, 7}}}) {
      LevelRangeData row;
      row.width = row.height = size;
      const Level level = Generated(row, seed);
      LevelEntity* start = Only(level, Trap);
      LevelEntity* g = Only(level, Goal);
      ASSERT_NE(start, nullptr);
      ASSERT_NE(g, nullptr);
      EXPECT_EQ(start->position, CellCoord(0, 0)) << size;
      EXPECT_EQ(g->position, goal) << size;
    }
  }
}

TEST(LevelGenerator, PopHelpersUseTheBagsBoundingBox) {
  Level level;
  EntityList cells;
  for (CellCoord p : {CellCoord{2, 1}, CellCoord{6, 1}, CellCoord{4, 3}, CellCoord{2, 5}, CellCoord{6, 5}})
    cells.push_back(level.AddEntity(p, Tile, 0));
  BetterRandom<LevelEntity*> bag(cells);
  // Centre (4, 3): the upper corners tie and the first wins; the lower ones are never taken.
  EXPECT_EQ(Level::PopFurthestToCenterMazeCoord(bag), cells[0]);
  EXPECT_EQ(Level::PopNearestToCenterMazeCoord(bag), cells[2]);
  EXPECT_EQ(bag.Count(), 3);
  EXPECT_EQ(Level::PopFurthestToCenterMazeCoord(bag), cells[1]);
  BetterRandom<LevelEntity*> empty;
  EXPECT_EQ(Level::PopNearestToCenterMazeCoord(empty), nullptr);
  EXPECT_EQ(Level::PopFurthestToCenterMazeCoord(empty), nullptr);
}

TEST(LevelGenerator, TheGoalIsCagedByFourLasersAndNothingFacesIt) {
  for (const LevelRangeData& row : Rows()) {
    for (uint32_t seed = 1; seed <= 8; ++seed) {
      const Level level = Generated(row, seed);
      LevelEntity* goal = Only(level, Goal);
      ASSERT_NE(goal, nullptr);
      const std::string where = std::to_string(row.width) + " seed " + std::to_string(seed);
      for (int d = 0; d < 4; ++d) {
        EntityList sides = Level::FindEntities(OfType(level, WallLaser), goal->position, d, Level::WALLS);
        EXPECT_EQ(sides.size(), 1u) << where << " side " << d;
        EXPECT_EQ(level.FindEntities(goal->position, Level::WALLS).size(), 4u) << where;
        const CellCoord neighbour = goal->position + Level::DIRSINT[d];
        EXPECT_EQ(level.FindEntity(neighbour, Level::DIR_INV[d], Level::WALLS), nullptr) << where << " side " << d;
      }
    }
  }
}

TEST(LevelGenerator, SpikesGoOnlyWhereFewerThanThreeSidesAreWalled) {
  LevelEntityType a = Wall;
  Level level;
  LevelEntity* cell = level.AddEntity({1, 1}, Tile, 0);
  for (int d : {0, 2}) level.AddEntity({1, 1}, a, d);
  EXPECT_TRUE(level.IsAGoodPlaceForASpike(*cell));  // two walls
  level.AddEntity({2, 1}, Wall, Level::LEFT);       // a mirror at the neighbour does not count
  EXPECT_TRUE(level.IsAGoodPlaceForASpike(*cell));
  level.AddEntity({1, 1}, WallLaser, Level::LEFT);
  EXPECT_FALSE(level.IsAGoodPlaceForASpike(*cell));  // three
  level.AddEntity({1, 1}, WallEdge, Level::RIGHT);
  EXPECT_FALSE(level.IsAGoodPlaceForASpike(*cell));  // four

  // Without lasers no wall is added after the spikes, so the rule still shows in the result.
  for (uint32_t seed = 1; seed <= 10; ++seed) {
    LevelRangeData row = DefaultLevelRanges()[1];
    row.spikes = 60;
    const Level generated = Generated(row, seed, MazeGenerationAlgorithm::PureRecursive);
    const EntityList spikes = OfType(generated, TilePlayer);
    EXPECT_GT(spikes.size(), 0u);
    for (const LevelEntity* s : spikes) EXPECT_TRUE(generated.IsAGoodPlaceForASpike(*s)) << seed;
  }
}

TEST(LevelGenerator, ToolsNeverTouchAndHolesKeepTheirRules) {
  for (const LevelRangeData& row : Rows()) {
    for (uint32_t seed = 1; seed <= 6; ++seed) {
      const Level level = Generated(row, seed);
      const std::string where = std::to_string(row.width) + " seed " + std::to_string(seed);
      const EntityList tools = OfType(level, Item);
      for (const LevelEntity* t : tools)
        for (const LevelEntity* u : tools)
          if (t != u) {
            const int apart =
                std::max(std::abs(t->position.x - u->position.x), std::abs(t->position.y - u->position.y));
            EXPECT_GT(apart, 1) << where;
          }

      const CellCoord start = Only(level, Trap)->position, goal = Only(level, Goal)->position;
      std::set<std::pair<int, int>> spikeCells;
      for (const LevelEntity* s : OfType(level, TilePlayer)) spikeCells.insert({s->position.x, s->position.y});
      const EntityList holes = OfType(level, TileEnemy);
      if (row.trapHoles > 0) {
        EXPECT_GT(holes.size(), 0u) << where;
      }
      for (const LevelEntity* h : holes) {
        EXPECT_FALSE(OnBorder(level, h->position)) << where;
        EXPECT_NE(h->position, start) << where;
        EXPECT_NE(h->position, goal) << where;
        EXPECT_FALSE(spikeCells.contains({h->position.x, h->position.y})) << where;
        EXPECT_FALSE(Level::HasTrapHolesAround(h->position, holes)) << where;
      }
    }
  }
}

TEST(LevelGenerator, HolesMayTouchVerticallyButNotInTheRow) {
  EntityList holes;
  LevelEntity above{TileEnemy, {3, 2}, 0, 0}, beside{TileEnemy, {4, 3}, 0, 0};
  holes.push_back(&above);
  EXPECT_FALSE(Level::HasTrapHolesAround({3, 3}, holes));
  holes.push_back(&beside);
  EXPECT_TRUE(Level::HasTrapHolesAround({3, 3}, holes));
  EXPECT_TRUE(Level::HasTrapHolesAround({5, 3}, holes));
  EXPECT_FALSE(Level::HasTrapHolesAround({4, 3}, holes));
}

TEST(LevelGenerator, LasersStandOnBothSidesOfTheirWalls) {
  for (uint32_t seed = 1; seed <= 6; ++seed) {
    Level level = Generated(DefaultLevelRanges()[5], seed);
    LevelEntity* goal = Only(level, Goal);
    int mirrored = 0;
    for (LevelEntity* laser : OfType(level, WallLaser)) {
      if (laser->position == goal->position) continue;  // the cage is stored on the goal's side only
      LevelEntity* mirror = level.FindOtherWall(*laser);
      ASSERT_NE(mirror, nullptr) << seed;
      EXPECT_EQ(mirror->type, WallLaser) << seed;
      ++mirrored;
    }
    EXPECT_GE(mirrored / 2, 20) << seed;  // the budget is met, and can pass by up to 3
  }
}

TEST(LevelGenerator, LogsWhatWasPlacedAgainstWhatWasWanted) {
  LevelRangeData row = DefaultLevelRanges()[0];  // no spikes, lasers, flames or holes
  row.slidingDoors = 0;
  LogCapture log;
  const Level level = Generated(row, 4);
  std::vector<std::string> lines;
  for (const auto& l : log.Lines()) lines.push_back(l.text);
  const std::vector<std::string> want = {
      "Spikes: 0 / 0",     "Sliding doors: 0 / 0",  "Laser walls: 0 / 0", "Flame thrower walls: 0 / 0",
      "Hole traps: 0 / 0", "Collectibles: 10 / 10", "Tools: 10 / 10"};
  EXPECT_EQ(lines, want);
  EXPECT_EQ(OfType(level, Item).size() + OfType(level, Energy).size(), 20u);

  log.Clear();
  const Level full = Generated(DefaultLevelRanges()[5], 4);
  ASSERT_EQ(log.Lines().size(), 7u);
  EXPECT_EQ(log.Lines()[0].text, "Spikes: " + std::to_string(OfType(full, TilePlayer).size()) + " / 25");
  EXPECT_EQ(log.Lines()[1].text,
            "Sliding doors: " + std::to_string(OfType(full, WallSlidingDoor).size() / 2) + " / 50");
  EXPECT_EQ(log.Lines()[3].text,
            "Flame thrower walls: " + std::to_string(OfType(full, WallFlameThrower).size()) + " / 20");
  EXPECT_EQ(log.Lines()[4].text, "Hole traps: " + std::to_string(OfType(full, TileEnemy).size()) + " / 10");
}

TEST(LevelGenerator, StepsEndWhenTooFewCellsQualify) {
  // On a 3 by 3 level every cell but the goal is on the border, so no hole qualifies; and with
  // the start and goal taken, at most three tools fit without touching (two when the first lands
  // mid-side). Both steps must end, and their log lines must count what stands on the grid.
  LevelRangeData row;
  row.width = row.height = 3;
  row.powerUps = 50;
  row.collectibles = 0;
  row.trapHoles = 10;
  row.spikes = 0;
  for (uint32_t seed = 1; seed <= 8; ++seed) {
    LogCapture log;
    const Level level = Generated(row, seed);
    EXPECT_TRUE(log.Contains("Hole traps: 0 / 10")) << seed;
    EXPECT_EQ(OfType(level, TileEnemy).size(), 0u) << seed;
    const size_t tools = OfType(level, Item).size();
    EXPECT_GE(tools, 2u) << seed;
    EXPECT_LE(tools, 3u) << seed;
    EXPECT_TRUE(log.Contains("Tools: " + std::to_string(tools) + " / 50")) << seed;
  }

  // Holes on a wider grid: more wanted than cells qualify, and each hole counted once.
  LevelRangeData wide;
  wide.width = 5;
  wide.height = 5;
  wide.spikes = 0;
  wide.trapHoles = 40;
  for (uint32_t seed = 1; seed <= 8; ++seed) {
    LogCapture log;
    const Level level = Generated(wide, seed);
    const size_t holes = OfType(level, TileEnemy).size();
    EXPECT_GT(holes, 0u) << seed;
    EXPECT_TRUE(log.Contains("Hole traps: " + std::to_string(holes) + " / 40")) << seed;
  }
}

TEST(LevelGenerator, TinyLevelsDoNotFail) {
  for (auto [w, h] : {std::pair{1, 1}, std::pair{1, 2}, std::pair{2, 1}, std::pair{2, 2}, std::pair{1, 6}}) {
    LevelRangeData row;
    row.width = w;
    row.height = h;
    row.flameThrowerWalls = 5;
    for (uint32_t seed = 1; seed <= 3; ++seed) {
      const Level level = Generated(row, seed);
      EXPECT_NE(Only(level, Trap), nullptr);
      EXPECT_EQ(OfType(level, Goal).size(), w * h > 1 ? 1u : 0u);
    }
  }
}

TEST(LevelGenerator, OneCellWideLevelsAreBorderedOnBothSidesAndKeepInsideTheGrid) {
  // A level one cell wide (or high) has both outer sides of every cell on the border; lasers
  // and doors then find no inner wall on those sides, and nothing is written outside the grid.
  for (auto [w, h] : {std::pair{1, 7}, std::pair{7, 1}}) {
    LevelRangeData row;
    row.width = w;
    row.height = h;
    row.laserWalls = 6;
    row.slidingDoors = 6;
    row.flameThrowerWalls = 3;
    for (uint32_t seed = 1; seed <= 6; ++seed) {
      const Level level = Generated(row, seed);
      for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
          const CellCoord p{x, y};
          // The goal's cage turns its border sides into lasers.
          const bool goal = level.FindEntity(p, {Goal}) != nullptr;
          auto border = [&](int d) {
            return level.FindEntity(p, d, {WallEdge}) != nullptr ||
                   (goal && level.FindEntity(p, d, {WallLaser}) != nullptr);
          };
          const bool left = border(Level::LEFT), right = border(Level::RIGHT);
          const bool front = border(Level::FRONT), back = border(Level::BACK);
          // Every outer side is closed; an inner side is a border only at the goal (its cage).
          EXPECT_TRUE((x > 0 || left) && (x < w - 1 || right) && (y > 0 || front) && (y < h - 1 || back))
              << w << "x" << h << " at " << x << "," << y;
        }
      for (const auto& e : level.entities)
        EXPECT_TRUE(e->position.x >= 0 && e->position.y >= 0 && e->position.x < w && e->position.y < h)
            << "kind " << static_cast<int>(e->type) << " at " << e->position.x << "," << e->position.y;
    }
  }
}

TEST(LevelGenerator, EnergyNeverLandsOnAToolOrAnotherPickup) {
  // Far more tools and pickups wanted than cells: every drawn cell that already holds either is
  // a failed draw, so each cell holds at most one item and the log counts what is on the grid.
  LevelRangeData row;
  row.width = row.height = 5;
  row.spikes = row.trapHoles = row.laserWalls = row.slidingDoors = 0;
  row.powerUps = 20;
  row.collectibles = 60;
  for (uint32_t seed = 1; seed <= 6; ++seed) {
    LogCapture log;
    const Level level = Generated(row, seed);
    std::set<std::pair<int, int>> cells;
    const EntityList tools = OfType(level, Item), energy = OfType(level, Energy);
    for (const EntityList* list : {&tools, &energy})
      for (const LevelEntity* e : *list)
        EXPECT_TRUE(cells.insert({e->position.x, e->position.y}).second) << "two items on one cell, seed " << seed;
    EXPECT_TRUE(log.Contains("Tools: " + std::to_string(tools.size()) + " / 20")) << seed;
    EXPECT_TRUE(log.Contains("Collectibles: " + std::to_string(energy.size()) + " / 60")) << seed;
    EXPECT_LT(energy.size(), 25u);
  }
}

TEST(LevelGenerator, TheSameSeedBuildsTheSameLevel) {
  for (MazeGenerationAlgorithm algorithm :
       {MazeGenerationAlgorithm::PureRecursive, MazeGenerationAlgorithm::RecursiveTree,
        MazeGenerationAlgorithm::RandomTree, MazeGenerationAlgorithm::OldestTree,
        MazeGenerationAlgorithm::RecursiveDivision}) {
    const Level a = Generated(DefaultLevelRanges()[5], 31, algorithm);
    const Level b = Generated(DefaultLevelRanges()[5], 31, algorithm);
    const Level c = Generated(DefaultLevelRanges()[5], 32, algorithm);
    EXPECT_EQ(a.ToJson(), b.ToJson());
    EXPECT_NE(a.ToJson(), c.ToJson());
  }
}

TEST(LevelGenerator, GeneratingTwiceAppendsASecondSet) {
  LevelRangeData row;
  row.width = row.height = 5;
  Level level = Generated(row, 1);
  const size_t once = OfType(level, Tile).size() + OfType(level, TilePlayer).size() + OfType(level, TileEnemy).size();
  EXPECT_EQ(once, 25u);
  const size_t walls = OfType(level, Wall).size();
  level.Generate(MazeGenerationAlgorithm::RecursiveTree);
  // A second floor record per cell and a second set of maze walls; the start and the goal are
  // set through SetEntity, which keeps one object per cell, so they land on the first run's.
  size_t tiles = 0;
  for (const auto& e : level.entities) tiles += Level::ContainsType(Level::TILES, e->type);
  EXPECT_EQ(tiles, 50u);
  EXPECT_GT(OfType(level, Wall).size(), walls);
  EXPECT_EQ(OfType(level, Trap).size(), 1u);
  EXPECT_EQ(OfType(level, Goal).size(), 1u);
}

TEST(LevelGenerator, GenerateAllLevelsWithTheDefaultRows) {
  TempDir temp;
  const auto dir = temp.path() / "levels";
  std::vector<std::shared_ptr<Level>> levels;
  LogCapture log;
  Random::Seed(1);
  ASSERT_TRUE(GenerateAllLevels(DefaultLevelRanges(), levels, dir));
  ASSERT_EQ(levels.size(), 30u);
  EXPECT_EQ(log.Lines().back().text, "Created Level 30 At " + (dir / "Level29.json").string());
  EXPECT_EQ(log.Count("Created Level "), 30);
  EXPECT_TRUE(log.Contains("Created Level 1 At " + (dir / "Level0.json").string()));

  std::set<std::string> files;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) files.insert(entry.path().filename().string());
  EXPECT_EQ(files.size(), 30u);
  EXPECT_TRUE(files.contains("Level0.json") && files.contains("Level29.json"));

  // Each level carries its row's settings and reads back as written.
  const Level& last = *levels[29];
  EXPECT_EQ(last.width, 15);
  EXPECT_EQ(last.zone, 2);
  EXPECT_EQ(last.time, 55);
  EXPECT_EQ(last.energyNeededTopowerUp, 15);
  EXPECT_EQ(last.specialAbilities.size(), 2u);
  EXPECT_EQ(levels[4]->width, 9);
  EXPECT_EQ(levels[5]->width, 11);
  LevelResult back = Level::LoadFile(dir / "Level29.json");
  ASSERT_TRUE(back.ok()) << back.error.ToString();
  EXPECT_EQ(back.level->ToJson(), last.ToJson());

  // Rows of no length make nothing; the list is padded up to each index and entries are replaced.
  std::vector<std::shared_ptr<Level>> existing(1);
  LevelRangeData none;
  none.length = 0;
  LevelRangeData two;
  two.length = 2;
  two.width = two.height = 4;
  ASSERT_TRUE(GenerateAllLevels({none, two}, existing, dir));
  ASSERT_EQ(existing.size(), 2u);
  EXPECT_EQ(existing[0]->width, 4);
}

TEST(LevelGenerator, GenerateAllLevelsReportsAFolderItCannotWrite) {
  TempDir temp;
  const auto file = temp.path() / "not_a_folder";
  std::ofstream(file) << "x";
  std::vector<std::shared_ptr<Level>> levels;
  LevelError error;
  LogCapture log;
  EXPECT_FALSE(GenerateAllLevels(DefaultLevelRanges(), levels, file / "out", &error));
  EXPECT_NE(error.path.find("not_a_folder"), std::string::npos);
  EXPECT_FALSE(error.reason.empty());
  EXPECT_TRUE(levels.empty());
}

TEST(LevelGenerator, GroupsAndListLimits) {
  // A 3 by 1 corridor with no walls is one group; a wall cuts it.
  Level level;
  level.width = 3;
  level.height = 1;
  EntityList cells;
  for (int x = 0; x < 3; ++x) cells.push_back(level.AddEntity({x, 0}, Tile, 0));
  EntityList group, visited;
  EXPECT_TRUE(level.CollectGroup(*cells[0], cells, group, visited));
  // The fill goes depth first: right to (2, 0), then back left to (0, 0), which the first
  // call did not mark.
  EXPECT_EQ(group, (EntityList{cells[1], cells[2], cells[0]}));
  level.AddEntity({1, 0}, Wall, Level::RIGHT);
  group.clear();
  visited.clear();
  EXPECT_TRUE(level.CollectGroup(*cells[0], cells, group, visited));
  EXPECT_EQ(group, (EntityList{cells[1], cells[0]}));

  Random::Seed(3);
  std::vector<EntityList> lists{{cells[0], cells[1]}, {cells[2]}, {cells[0], cells[1], cells[2]}};
  Level::LimitListsOfLists(lists, 2);
  size_t total = 0;
  for (const auto& l : lists) {
    EXPECT_FALSE(l.empty());
    total += l.size();
  }
  EXPECT_EQ(total, 2u);

  // Groups no larger than maxInGroup are dropped; larger ones are cut to a size in the range.
  Level open;
  open.width = 6;
  open.height = 1;
  EntityList row;
  for (int x = 0; x < 6; ++x) row.push_back(open.AddEntity({x, 0}, Tile, 0));
  Random::Seed(1);
  const auto groups = open.CollectListOfGroups(row, 2, 3);
  ASSERT_FALSE(groups.empty());
  for (const auto& g : groups) {
    EXPECT_GE(g.size(), 2u);
    EXPECT_LE(g.size(), 3u);
  }
  EXPECT_TRUE(open.CollectListOfGroups(row, 2, 6).empty());
}

TEST(LevelGenerator, FindAtLeastNWallsFollowsTheFirstSide) {
  Level level;
  level.width = level.height = 8;
  EntityList walls;
  for (int x = 1; x <= 6; ++x) walls.push_back(level.AddEntity({x, 3}, Wall, Level::FRONT));
  EntityList run;
  std::vector<CellCoord> visited;
  Level::FindAtLeastNWalls(*walls[5], walls, 4, visited, run, nullptr, Level::WALLS);
  EXPECT_EQ(run, (EntityList{walls[4], walls[3], walls[2], walls[1]}));  // towards x - 1, at most 4

  // A crossing wall stops the run; a rejected wall stops it too.
  walls.push_back(level.AddEntity({4, 3}, Wall, Level::LEFT));
  run.clear();
  visited.clear();
  Level::FindAtLeastNWalls(*walls[5], walls, 4, visited, run, nullptr, Level::WALLS);
  EXPECT_EQ(run, (EntityList{walls[4], walls[3]}));
  run.clear();
  visited.clear();
  Level::FindAtLeastNWalls(
      *walls[5], walls, 4, visited, run, [&](LevelEntity* w) { return w != walls[3]; }, Level::WALLS);
  EXPECT_EQ(run, (EntityList{walls[4]}));

  // Walls facing RIGHT run towards y - 1.
  EntityList column;
  for (int y = 0; y < 3; ++y) column.push_back(level.AddEntity({6, y}, Wall, Level::RIGHT));
  run.clear();
  visited.clear();
  Level::FindAtLeastNWalls(*column[2], column, 4, visited, run, nullptr, Level::WALLS);
  EXPECT_EQ(run, (EntityList{column[1], column[0]}));
}

TEST(LevelGenerator, FindOtherWall) {
  Level level;
  LevelEntity* wall = level.AddEntity({2, 2}, Wall, Level::RIGHT);
  int found = 0;
  EXPECT_EQ(level.FindOtherWall(*wall, [&](LevelEntity*) { ++found; }), nullptr);
  LevelEntity* made = nullptr;
  LevelEntity* got = level.FindOtherWall(*wall, nullptr, [&](CellCoord n, int d) {
    EXPECT_EQ(n, CellCoord(3, 2));
    EXPECT_EQ(d, Level::LEFT);
    return made = level.AddEntity(n, WallLaser, d);
  });
  EXPECT_EQ(got, made);
  EXPECT_EQ(level.FindOtherWall(*wall,
                                [&](LevelEntity* m) {
                                  EXPECT_EQ(m, made);
                                  ++found;
                                }),
            made);
  EXPECT_EQ(found, 1);
  EXPECT_EQ(Level::FindOtherWall(EntityList{wall}, *wall), nullptr);
}

}  // namespace
}  // namespace hc
