/*
 * Pins down how a level behaves in memory and as a JSON file. The first half builds small levels
 * by hand and checks the number tables, the searches and the edits, mostly through case tables
 * whose results are compared in one loop at the end. A level owns its entity records and hands out
 * plain pointers to them, so many checks compare addresses and not just contents. The second half
 * sends levels through ToJson, ToJsonText, SaveFile, LoadFile and FromJson, first for exact text
 * and round trips, then for input that is refused with a path, a field and a reason.
 */
#include "levels/level.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "levels/level_generator.h"
#include "platform/core/json.h"
#include "platform/core/random.h"
#include "test_support/temp_dir.h"

namespace hc {
namespace {

using enum LevelEntityType;

// The exact text expected further down repeats many of these defaults for the fields it leaves
// alone, such as time 30 and spikes 4. A changed default therefore has to be changed in both
// tests.
TEST(Level, NewLevelDefaults) {
  const Level level;
  EXPECT_EQ(level.width, 16);
  EXPECT_EQ(level.height, 16);
  EXPECT_EQ(level.time, 30);
  EXPECT_EQ(level.spikes, 4);
  EXPECT_EQ(level.slidingDoors, 4);
  EXPECT_EQ(level.laserWalls, 4);
  EXPECT_EQ(level.flameThrowerWalls, 0);
  EXPECT_EQ(level.trapHoles, 4);
  EXPECT_EQ(level.collectibles, 4);
  EXPECT_EQ(level.powerUps, 4);
  EXPECT_TRUE(level.entities.empty());
  EXPECT_EQ(level.zone, 0);
  EXPECT_EQ(level.energyNeededTopowerUp, 1);
  EXPECT_FLOAT_EQ(level.cameraOrthoSize, 18.25f);
  EXPECT_TRUE(level.specialAbilities.empty());
}

TEST(Level, EntityNumbersAndTables) {
  // These numbers are what a level file stores as an entity's type, for example 200 for Wall.
  // Renumbering a kind would make existing files load as something else, so new kinds need unused
  // numbers.
  const std::pair<LevelEntityType, int> numbers[] = {{None, 0},
                                                     {Tile, 1},
                                                     {TilePlayer, 2},
                                                     {TileEnemy, 3},
                                                     {Goal, 100},
                                                     {Trap, 101},
                                                     {Obstacle, 102},
                                                     {GoalMul, 103},
                                                     {TrapDiv, 104},
                                                     {Wall, 200},
                                                     {WallSlidingDoor, 201},
                                                     {WallFlameThrower, 202},
                                                     {WallLaser, 203},
                                                     {WallEdge, 204},
                                                     {Item, 205},
                                                     {Energy, 206}};
  for (auto [type, number] : numbers) {
    EXPECT_EQ(static_cast<int>(type), number);
    EXPECT_TRUE(IsKnownEntityType(number));
  }
  // 4 falls in the gap between TileEnemy at 3 and Goal at 100, and 207 is one past Energy.
  // Together they show that a number must be listed to be known, and that lying between the lowest
  // and the highest is not enough.
  EXPECT_FALSE(IsKnownEntityType(4));
  EXPECT_FALSE(IsKnownEntityType(207));
  // Abilities are stored by number too: a level holding just Ghost is written as [1].
  EXPECT_EQ(static_cast<int>(Abilities::Push), 0);
  EXPECT_EQ(static_cast<int>(Abilities::Ghost), 1);

  // These four values serve as indices into DIRSINT and DIR_INV and are stored as an entity's
  // direction, so their order is part of the file format.
  EXPECT_EQ(Level::FRONT, 0);
  EXPECT_EQ(Level::RIGHT, 1);
  EXPECT_EQ(Level::BACK, 2);
  EXPECT_EQ(Level::LEFT, 3);
  EXPECT_EQ(Level::DIR_INV, (std::array<int32_t, 4>{2, 3, 0, 1}));
  // Grid y grows towards the back: a step to the front is (0, -1) and a step to the back is (0,
  // 1).
  EXPECT_EQ(Level::DIRSINT[Level::FRONT], CellCoord(0, -1));
  EXPECT_EQ(Level::DIRSINT[Level::RIGHT], CellCoord(1, 0));
  EXPECT_EQ(Level::DIRSINT[Level::BACK], CellCoord(0, 1));
  EXPECT_EQ(Level::DIRSINT[Level::LEFT], CellCoord(-1, 0));
  // The eight-step table starts at the right and goes on to the diagonal, so its index 0 is (1,
  // 0), while index 0 of DIRSINT is the front step. Level::FRONT and its companions must not be
  // used as indices here.
  EXPECT_EQ(Level::DIRSINTFULL[0], CellCoord(1, 0));
  EXPECT_EQ(Level::DIRSINTFULL[1], CellCoord(1, 1));
  EXPECT_EQ(Level::DIRSINTFULL[7], CellCoord(1, -1));
  EXPECT_EQ(Level::DIRNAMES[2], "Down");
  EXPECT_EQ(Level::ANGLES[3], -180.0f);
  // The back direction is -1 on the world z axis but +1 on grid y, so converting between the two
  // flips the sign.
  EXPECT_EQ(Level::DIRS[2], glm::vec3(0, 0, -1));
  // A step and the step of its inverse direction must cancel out. For d = 1 the inverse is 3, and
  // (1, 0) + (-1, 0) gives (0, 0). An entry changed in just one of the two tables breaks this.
  for (int d = 0; d < 4; ++d) EXPECT_EQ(Level::DIRSINT[d] + Level::DIRSINT[Level::DIR_INV[d]], CellCoord(0, 0));
  // Comparing arrays is sensitive to order, so this fixes the sequence of the wall kinds as well
  // as their membership.
  EXPECT_EQ(Level::WALLS,
            (std::array<LevelEntityType, 5>{Wall, WallEdge, WallFlameThrower, WallLaser, WallSlidingDoor}));
}

TEST(Level, RequiredCountByType) {
  Level level;
  // Seven different numbers are used so that a kind reading its count from the wrong field gives a
  // wrong answer instead of an accidental match.
  level.spikes = 1;
  level.trapHoles = 2;
  level.slidingDoors = 3;
  level.flameThrowerWalls = 4;
  level.laserWalls = 5;
  level.powerUps = 6;
  level.collectibles = 7;
  // Some pairings are not obvious from the names: TilePlayer reads spikes, TileEnemy reads
  // trapHoles, Item reads powerUps and Energy reads collectibles. Kinds without a count of their
  // own, such as Tile or Goal, give 0.
  const std::pair<LevelEntityType, int> cases[] = {{TilePlayer, 1},
                                                   {TileEnemy, 2},
                                                   {WallSlidingDoor, 3},
                                                   {WallFlameThrower, 4},
                                                   {WallLaser, 5},
                                                   {Item, 6},
                                                   {Energy, 7},
                                                   {Tile, 0},
                                                   {Wall, 0},
                                                   {Goal, 0},
                                                   {None, 0}};
  for (auto [type, want] : cases) EXPECT_EQ(level.GetRequiredCountByType(type), want) << static_cast<int>(type);
}

// A small level: a floor cell and two walls at (1, 1), a tile and an item at (2, 1), an energy
// pickup diagonal to (1, 1).
struct Fixture {
  // The level owns the records and the pointers below borrow them, so they hold only while the
  // record stays in this level. In a copied Fixture they would still point into the original,
  // because copying a level makes new records.
  Level level;
  LevelEntity* tile11;
  LevelEntity* wall11right;
  LevelEntity* wall11front;
  LevelEntity* tile21;
  LevelEntity* item21;
  LevelEntity* energy22;
  Fixture() {
    // Width and height differ so that a bounds check which swaps them is noticed: x = 3 is inside
    // this grid while y = 3 is not.
    level.width = 4;
    level.height = 3;
    tile11 = level.AddEntity({1, 1}, Tile, 0);
    // This wall stands between (1, 1) and (2, 1) but is recorded only on the first cell. The wall
    // tests below depend on there being no matching record on the left side of (2, 1).
    wall11right = level.AddEntity({1, 1}, Wall, Level::RIGHT);
    wall11front = level.AddEntity({1, 1}, WallLaser, Level::FRONT);
    tile21 = level.AddEntity({2, 1}, Tile, 0);
    // Direction 2 lets the searches by direction tell a match from a miss on an entity that is not
    // a wall.
    item21 = level.AddEntity({2, 1}, Item, 2);
    energy22 = level.AddEntity({2, 2}, Energy, 0);
  }
  // Collects borrowed pointers in the order the entities were added. The static search functions
  // take such a list instead of a level, and the results expected below rely on that order.
  EntityList All() const {
    EntityList all;
    for (const auto& e : level.entities) all.push_back(e.get());
    return all;
  }
};

TEST(Level, Searches) {
  Fixture f;
  const EntityList all = f.All();
  // Functions that return a single entity have their result wrapped in a one-element list, so one
  // comparison serves both forms. A single search that finds nothing therefore shows as a list
  // holding nullptr, while a list search that finds nothing shows as an empty list.
  struct Case {
    const char* name;
    EntityList got;
    EntityList want;
  };
  // When several entities match, the single searches give the one added first: asking for walls at
  // (1, 1) without a direction gives the right wall, which was added before the laser wall. With a
  // direction, position, side and kind must all fit, so the same question for the back side gives
  // nullptr. An empty list of kinds matches nothing; it does not mean that the kind is ignored.
  const Case cases[] = {
      {"FindEntities(pos)", f.level.FindEntities({1, 1}), {f.tile11, f.wall11right, f.wall11front}},
      {"FindEntities(pos) empty cell", f.level.FindEntities({0, 0}), {}},
      {"FindEntities(pos, types)", f.level.FindEntities({1, 1}, Level::WALLS), {f.wall11right, f.wall11front}},
      {"FindEntities(pos, types) other kinds", f.level.FindEntities({2, 1}, Level::ITEMS), {f.item21}},
      {"static FindEntities(list, pos, types)", Level::FindEntities(all, {1, 1}, Level::TILES), {f.tile11}},
      {"static FindEntities(list, pos, dir, types)",
       Level::FindEntities(all, {1, 1}, Level::FRONT, Level::WALLS),
       {f.wall11front}},
      {"FindEntity(pos, types)", {f.level.FindEntity({1, 1}, Level::WALLS)}, {f.wall11right}},
      {"FindEntity(pos, dir, types)", {f.level.FindEntity({1, 1}, Level::FRONT, Level::WALLS)}, {f.wall11front}},
      {"FindEntity(pos, dir, types) wrong side", {f.level.FindEntity({1, 1}, Level::BACK, Level::WALLS)}, {nullptr}},
      {"FindEntity with no types", {f.level.FindEntity({1, 1}, Level::RIGHT, {})}, {nullptr}},
      {"FindFirstEntity", {f.level.FindFirstEntity({1, 1}, Level::RIGHT, {Wall})}, {f.wall11right}},
      {"static FindEntity(list, pos, types)", {Level::FindEntity(all, {2, 1}, Level::ITEMS)}, {f.item21}},
      {"static FindEntity(list, pos, dir, types)", {Level::FindEntity(all, {2, 1}, 2, Level::ITEMS)}, {f.item21}},
      {"static FindEntity(list, pos, dir, types) wrong dir",
       {Level::FindEntity(all, {2, 1}, 0, Level::ITEMS)},
       {nullptr}},
      {"GetCoordAt", {Level::GetCoordAt({2, 1}, all)}, {f.tile21}},
      {"GetCoordAt none", {Level::GetCoordAt({3, 0}, all)}, {nullptr}},
  };
  // Lists are compared by pointer, so an equal-looking entity from elsewhere would not pass.
  for (const Case& c : cases) EXPECT_EQ(c.got, c.want) << c.name;
}

TEST(Level, NeighbourTests) {
  Fixture f;
  const EntityList all = f.All();
  struct Case {
    const char* name;
    bool got;
    bool want;
  };
  // The energy at (2, 2) is the step (1, 1) away from (1, 1): the four-sided check misses it and
  // the eight-step check finds it. Neither form looks at the starting cell, so the item at (2, 1)
  // does not count as its own neighbour. HasWall reads only the walls recorded on the entity's own
  // cell: the wall between (1, 1) and (2, 1) is seen from the first cell looking right, but not
  // from the second looking left. Code that needs both views has to ask both cells.
  const Case cases[] = {
      {"item to the right of (1,1)", Level::HasEntitiesAround({1, 1}, all, Level::ITEMS), true},
      {"the cell itself is not tested", Level::HasEntitiesAround({2, 1}, all, {Item}), false},
      {"diagonal not seen by HasEntitiesAround", Level::HasEntitiesAround({1, 1}, all, {Energy}), false},
      {"diagonal seen by HasEntitiesAroundFull", Level::HasEntitiesAroundFull({1, 1}, all, {Energy}), true},
      {"Full does not test the cell itself", Level::HasEntitiesAroundFull({2, 2}, all, {Energy}), false},
      {"member form, level's list", f.level.HasEntitiesAroundFull({1, 1}, {Energy}), true},
      {"member form, four sides", f.level.HasEntitiesAround({1, 1}, {Energy}), false},
      {"a wall sees itself on its own side", f.wall11right->HasWall(Level::RIGHT, f.level), true},
      {"tile at (1,1) has a right wall", f.tile11->HasWall(Level::RIGHT, f.level), true},
      {"tile at (1,1) has a laser front wall", f.tile11->HasWall(Level::FRONT, f.level), true},
      {"the mirror at (2,1) does not count", f.tile21->HasWall(Level::LEFT, f.level), false},
      {"ComparePositions", Level::ComparePositions({3, 4}, {3, 4}), true},
      {"ComparePositions differs", Level::ComparePositions({3, 4}, {4, 3}), false},
      {"ContainsType", Level::ContainsType(Level::OBJECTS, Obstacle), true},
      {"ContainsType not", Level::ContainsType(Level::WALLS_WITHOUT_LASER, WallLaser), false},
  };
  for (const Case& c : cases) EXPECT_EQ(c.got, c.want) << c.name;
}

TEST(Level, OutsideTheGridCountsAsOccupied) {
  Fixture f;
  // With an empty list no cell is held, so a true answer in the cases below can only come from the
  // bounds check.
  const EntityList none;
  const EntityList all = f.All();
  std::vector<MazeCoord> coords{{1, 2, {}}};  // row 1, column 2
  // The braces open the std::array, its inner array and the MazeCoord in turn, and the innermost
  // pair leaves the cell at its defaults.
  const std::array<MazeCoord, 1> fixed{{{0, 0, {}}}};
  struct Case {
    const char* name;
    bool got;
    bool want;
  };
  // The grid is 4 by 3, so x = 4, y = 3 and -1 on either axis lie outside and are reported as
  // occupied even if nothing stands there. A search for free cells can then use this one question
  // without a separate bounds check. Points are given as x, y while a MazeCoord stores row,
  // column: the coordinate made from {1, 2} is found at (2, 1) and not at (1, 2).
  const Case cases[] = {
      {"entity list, x = width", f.level.MazeCoordArrContainsPoint(none, f.level.width, 0), true},
      {"entity list, y = -1", f.level.MazeCoordArrContainsPoint(none, 0, -1), true},
      {"entity list, free cell", f.level.MazeCoordArrContainsPoint(none, 0, 0), false},
      {"entity list, held cell", f.level.MazeCoordArrContainsPoint(all, 2, 2), true},
      {"maze coords, x = col and y = row", f.level.MazeCoordArrContainsPoint(coords, 2, 1), true},
      {"maze coords, swapped", f.level.MazeCoordArrContainsPoint(coords, 1, 2), false},
      {"maze coords array", f.level.MazeCoordArrContainsPoint(std::span<const MazeCoord>(fixed), 0, 0), true},
      {"one entity, x = -1", f.level.MazeCoordContainsPoint(*f.tile11, -1, 0), true},
      {"one entity, its cell", f.level.MazeCoordContainsPoint(*f.tile11, 1, 1), true},
      {"one entity, another cell", f.level.MazeCoordContainsPoint(*f.tile11, 0, 1), false},
      {"one maze coord, y = height", f.level.MazeCoordContainsPoint(coords[0], 0, f.level.height), true},
      {"one maze coord, its cell", f.level.MazeCoordContainsPoint(coords[0], 2, 1), true},
  };
  for (const Case& c : cases) EXPECT_EQ(c.got, c.want) << c.name;
}

TEST(Level, MazeCoordReadsTheMazeSides) {
  // Row 3, column 5. Both conversions below swap the order and give (5, 3), since x is the column.
  MazeCoord mc{3, 5, {}};
  mc.cell.WallFront = true;
  // Maze sides are numbered differently from level directions: WallFront answers to 1 here,
  // although Level::FRONT is 0. A direction must not be passed from one numbering to the other
  // unconverted.
  EXPECT_FALSE(mc.HasWallAtDir(0));
  EXPECT_TRUE(mc.HasWallAtDir(1));
  // A direction past the four sides answers false instead of reading beyond them.
  EXPECT_FALSE(mc.HasWallAtDir(4));
  EXPECT_EQ(mc.ToCellCoord(), CellCoord(5, 3));
  EXPECT_EQ(mc.ToVector2(), glm::vec2(5, 3));
}

TEST(Level, SetEntityKeepsOneEntityPerFamilyAndSide) {
  struct Case {
    const char* name;
    std::vector<std::pair<LevelEntityType, int>> before;  // at (2, 3)
    LevelEntityType type;
    int direction;
    int returnsIndex;  // index of the record returned: one of before, before.size() for a new one, -1 for none
    size_t sizeAfter;
  };
  // SetEntity looks for a record of the same family in the cell and changes its kind, or adds a
  // record when there is none. Tiles, objects and the item and energy pair are matched by cell
  // alone; walls also need the same side. With walls on sides 1, 3 and 3, setting an edge on side
  // 3 changes the record at index 1, the first that fits, and the level still has three records.
  // None and unlisted numbers change nothing and return nullptr.
  const Case cases[] = {
      {"a tile becomes a spike", {{Tile, 0}}, TilePlayer, 0, 0, 1},
      {"tiles ignore the direction", {{Tile, 2}}, TileEnemy, 0, 0, 1},
      {"a wall on that side becomes an edge", {{Wall, 3}}, WallEdge, 3, 0, 1},
      {"a wall on another side stays", {{Wall, 1}}, WallEdge, 3, 1, 2},
      {"the first wall on that side", {{Wall, 1}, {WallLaser, 3}, {Wall, 3}}, WallEdge, 3, 1, 3},
      {"energy becomes a tool", {{Energy, 0}}, Item, 0, 0, 1},
      {"objects are one per cell", {{Tile, 0}, {Goal, 0}}, Trap, 2, 1, 2},
      {"a family of its own", {{Tile, 0}}, Goal, 0, 1, 2},
      {"None gives nothing", {{Tile, 0}}, None, 0, -1, 1},
      {"unlisted numbers give nothing", {{Tile, 0}}, static_cast<LevelEntityType>(150), 0, -1, 1},
  };
  for (const Case& c : cases) {
    Level level;
    EntityList before;
    for (auto [type, dir] : c.before) before.push_back(level.AddEntity({2, 3}, type, dir));
    // Marks the first record, so a newly added one can be told apart: it must start with a count
    // of 0 and not take over the 9. This needs at least one entity in the before list of a case.
    before[0]->count = 9;
    LevelEntity* got = level.SetEntity({2, 3}, c.type, c.direction);
    EXPECT_EQ(level.entities.size(), c.sizeAfter) << c.name;
    // Refused kinds are handled first because got is null here and must not be read by the checks
    // that follow.
    if (c.returnsIndex < 0) {
      EXPECT_EQ(got, nullptr) << c.name;
      EXPECT_EQ(level.entities[0]->type, c.before[0].first) << c.name;
      continue;
    }
    ASSERT_NE(got, nullptr) << c.name;
    EXPECT_EQ(got->type, c.type) << c.name;
    // The negative index has been dealt with above, so the cast cannot turn it into a huge number.
    // An index equal to before.size() stands for a new record and takes the other branch.
    if (static_cast<size_t>(c.returnsIndex) < before.size()) {
      EXPECT_EQ(got, before[static_cast<size_t>(c.returnsIndex)]) << c.name;
      // Only the kind changes on a reused record. In the second case the tile has direction 2 and
      // is set with direction 0, yet it stays at 2.
      EXPECT_EQ(got->direction, c.before[static_cast<size_t>(c.returnsIndex)].second) << c.name;  // kept
    } else {
      EXPECT_EQ(got, level.entities.back().get()) << c.name;
      EXPECT_EQ(got->direction, c.direction) << c.name;
      EXPECT_EQ(got->count, 0) << c.name;
    }
  }
}

TEST(Level, SetEntityChangesTheRecordEveryListHolds) {
  Level level;
  LevelEntity* tile = level.AddEntity({0, 0}, Tile, 0);
  tile->count = 4;
  // Stands for a list that other code keeps while the level is edited. Because SetEntity changes
  // the record in place instead of removing it and adding another, such lists see the new kind and
  // their pointers stay valid.
  EntityList working{tile};
  LevelEntity* spike = level.SetEntity({0, 0}, TilePlayer, 0);
  EXPECT_EQ(spike, tile);
  EXPECT_EQ(working[0]->type, TilePlayer);
  EXPECT_EQ(working[0]->count, 4);
}

TEST(Level, AddAndRemove) {
  Level level;
  // Three walls in one cell, two of them alike, so that removal by kind can be told from removal
  // by pointer.
  LevelEntity* a = level.AddEntity({1, 0}, Wall, 2);
  LevelEntity* b = level.AddEntity({1, 0}, Wall, 3);
  LevelEntity* c = level.AddEntity({1, 0}, Wall, 2);  // AddEntity never checks
  EXPECT_EQ(level.entities.size(), 3u);
  EXPECT_EQ(a->count, 0);
  level.RemEntity({1, 0}, WallEdge);  // no such kind: nothing
  EXPECT_EQ(level.entities.size(), 3u);
  level.RemEntity({1, 0}, Wall);  // only the first, whatever its direction
  ASSERT_EQ(level.entities.size(), 2u);
  // The remaining records close up and keep their order, which matters because searches give the
  // first match.
  EXPECT_EQ(level.entities[0].get(), b);
  EXPECT_EQ(level.entities[1].get(), c);
  EXPECT_TRUE(level.RemoveEntity(c));
  // A record that has already left the list is answered with false, and the other wall in the same
  // cell stays.
  EXPECT_FALSE(level.RemoveEntity(c));
  EXPECT_EQ(level.entities.size(), 1u);
}

TEST(Level, CopiesOwnTheirRecords) {
  Fixture f;
  f.tile11->count = 3;
  // Copying must make new records. If the two levels shared them, editing the copy would change
  // the source, which the Obstacle written below would reveal.
  Level copy = f.level;
  ASSERT_EQ(copy.entities.size(), f.level.entities.size());
  EXPECT_NE(copy.entities[0].get(), f.tile11);
  EXPECT_EQ(copy.entities[0]->count, 3);
  copy.entities[0]->type = Obstacle;
  EXPECT_EQ(f.tile11->type, Tile);
}

// ---------------------------------------------------------------------------------------------
// files

void WriteText(const std::filesystem::path& path, const std::string& text) { std::ofstream(path) << text; }

TEST(LevelFiles, FieldsAreWrittenInDeclaredOrder) {
  Level level;
  // AddEntity returns the new record, which lets the count be set in the same statement.
  level.AddEntity({1, 2}, Wall, 3)->count = 7;
  const auto j = level.ToJson();
  std::vector<std::string> keys;
  // The JSON type keeps its keys in the order they were added, so this walk shows the order in
  // which the fields are written.
  for (const auto& [key, value] : j.items()) keys.push_back(key);
  EXPECT_EQ(keys, (std::vector<std::string>{"width", "height", "time", "spikes", "slidingDoors", "laserWalls",
                                            "flameThrowerWalls", "trapHoles", "collectibles", "powerUps", "entities",
                                            "zone", "energyNeededTopowerUp", "cameraOrthoSize", "specialAbilities"}));
  // dump without an indent gives the compact one-line form, the same one that entities have in the
  // level file.
  EXPECT_EQ(j["entities"][0].dump(), R"({"type":200,"position":{"x":1,"y":2},"direction":3,"count":7})");
  EXPECT_EQ(j["cameraOrthoSize"].dump(), "18.25");
}

TEST(LevelFiles, RoundTrip) {
  // A fixed seed makes the generated maze the same on each run, so a failure can be repeated.
  Random::Seed(12);
  Level level;
  level.width = 9;
  level.height = 9;
  level.time = 40;
  level.zone = 2;
  level.energyNeededTopowerUp = 9;
  level.cameraOrthoSize = 21.5f;
  level.specialAbilities = {Abilities::Push, Abilities::Ghost};
  level.laserWalls = 6;
  level.Generate(MazeGenerationAlgorithm::RecursiveTree);
  // A negative count checks that the sign survives the file. The index relies on the 9 by 9 maze
  // having at least four entities.
  level.entities[3]->count = -2;

  TempDir dir;
  const auto path = dir.path() / "Level0.json";
  ASSERT_TRUE(level.SaveFile(path));
  LevelResult loaded = Level::LoadFile(path);
  ASSERT_TRUE(loaded.ok()) << loaded.error.ToString();
  // This refers into loaded, so it is valid only as long as that result lives.
  const Level& back = *loaded.level;
  EXPECT_EQ(back.ToJson(), level.ToJson());
  EXPECT_EQ(back.ToJsonText(), level.ToJsonText());
  EXPECT_EQ(back.specialAbilities, level.specialAbilities);
  EXPECT_FLOAT_EQ(back.cameraOrthoSize, 21.5f);
  ASSERT_EQ(back.entities.size(), level.entities.size());
  // The loaded level has records of its own, so they are compared field by field and in order.
  // Comparing pointers would fail for equal levels.
  for (size_t i = 0; i < back.entities.size(); ++i) {
    EXPECT_EQ(back.entities[i]->type, level.entities[i]->type);
    EXPECT_EQ(back.entities[i]->position, level.entities[i]->position);
    EXPECT_EQ(back.entities[i]->direction, level.entities[i]->direction);
    EXPECT_EQ(back.entities[i]->count, level.entities[i]->count);
  }
  // One entity per line keeps the files readable and their diffs small.
  const std::string text = level.ToJsonText();
  // Apart from the entities there are 18 lines: two outer braces, ten fields before the list, two
  // lines that open and close it, and four fields after it. A level with two entities thus has 20.
  // The last line ends with a newline too, so newlines and lines are equal in number.
  EXPECT_EQ(static_cast<size_t>(std::count(text.begin(), text.end(), '\n')), level.entities.size() + 18);
}

TEST(LevelFiles, ExactText) {
  Level level;
  level.width = 3;
  level.height = 2;
  level.specialAbilities = {Abilities::Ghost};
  level.AddEntity({0, 1}, Tile, 0);
  level.AddEntity({2, 0}, Goal, 0)->count = 5;
  // The raw string includes the newline after the closing brace, so the text must end with exactly
  // one. Spaces and commas count as well, since the comparison is made on the whole text.
  const std::string want = R"({
  "width": 3,
  "height": 2,
  "time": 30,
  "spikes": 4,
  "slidingDoors": 4,
  "laserWalls": 4,
  "flameThrowerWalls": 0,
  "trapHoles": 4,
  "collectibles": 4,
  "powerUps": 4,
  "entities": [
    {"type":1,"position":{"x":0,"y":1},"direction":0,"count":0},
    {"type":100,"position":{"x":2,"y":0},"direction":0,"count":5}
  ],
  "zone": 0,
  "energyNeededTopowerUp": 1,
  "cameraOrthoSize": 18.25,
  "specialAbilities": [1]
}
)";
  EXPECT_EQ(level.ToJsonText(), want);
  // Parsing into the ordered type and writing again must give the same text, so neither direction
  // may drop or reorder a field.
  LevelResult back = Level::FromJson(nlohmann::ordered_json::parse(want), "inline");
  ASSERT_TRUE(back.ok()) << back.error.ToString();
  EXPECT_EQ(back.level->ToJsonText(), want);
  // An empty list stays on its field's line.
  EXPECT_NE(Level().ToJsonText().find("\n  \"entities\": [],\n  \"zone\": 0,\n"), std::string::npos);
}

// A valid level record with one entity, changed by each case below.
nlohmann::ordered_json ValidRecord() {
  Level level;
  // Nine cells are the source of the limit 0 to 9 that the count cases expect. Without any maze
  // piece the record counts as a board, which the case with height 65 depends on.
  level.width = 3;
  level.height = 3;
  level.AddEntity({0, 0}, Tile, 0);
  return level.ToJson();
}

TEST(LevelFiles, BadFilesAreReportedWithPathFieldAndReason) {
  using Json = nlohmann::ordered_json;
  TempDir dir;
  struct Case {
    const char* name;
    std::function<void(Json&)> change;  // null: the text below is written as it stands
    std::string text;
    // The path to the faulty value inside the file, with list positions in brackets. It is empty
    // when the fault concerns the whole text.
    std::string field;
    std::string reasonHas;
  };
  // The returned function captures key and value by copy, because both are parameters that are
  // gone by the time the change is applied.
  auto set = [](std::string key, Json value) { return [=](Json& j) { j[key] = value; }; };
  auto setEntity = [](std::string key, Json value) { return [=](Json& j) { j["entities"][0][key] = value; }; };
  // Several values sit just past a limit. 3000000000 is above 2147483647, the largest 32-bit
  // integer, so zone is out of range. Height 65 passes the general limit of 128 but not the 64
  // allowed for a board. Row 3 is the first outside a grid of three rows. The lowest 32-bit
  // integer is a readable x, so it is refused for lying off the grid and not for its size. When
  // width and height are both too large, width is the one reported.
  const Case cases[] = {
      {"not JSON", nullptr, "{\"width\": 3,", "", "parse error"},
      {"empty file", nullptr, "", "", "parse error"},
      {"not an object", nullptr, "[1, 2]", "", "expected a JSON object"},
      {"missing field", [](Json& j) { j.erase("time"); }, "", "time", "missing"},
      {"missing list", [](Json& j) { j.erase("entities"); }, "", "entities", "missing"},
      {"missing abilities", [](Json& j) { j.erase("specialAbilities"); }, "", "specialAbilities", "missing"},
      {"a string for an int", set("width", "9"), "", "width", "expected an integer"},
      {"a fraction for an int", set("time", 2.5), "", "time", "expected an integer"},
      {"too large", set("zone", 3000000000u), "", "zone", "out of range"},
      {"no cells", set("height", 0), "", "height", "must be 1 to 128"},
      {"negative size", set("width", -4), "", "width", "must be 1 to 128"},
      {"negative count", set("spikes", -1), "", "spikes", "must be 0 to 9"},
      {"entities not a list", set("entities", Json::object()), "", "entities", "expected an array"},
      {"unknown entity type", setEntity("type", 7), "", "entities[0].type", "unknown entity type 7"},
      {"missing position", [](Json& j) { j["entities"][0].erase("position"); }, "", "entities[0].position", "missing"},
      {"missing count", [](Json& j) { j["entities"][0].erase("count"); }, "", "entities[0].count", "missing"},
      {"bad coordinate", setEntity("position", Json{{"x", 0}, {"y", nullptr}}), "", "entities[0].position.y",
       "expected an integer"},
      {"bad direction", setEntity("direction", 4), "", "entities[0].direction", "must be 0 to 3"},
      {"bad ability", set("specialAbilities", Json{0, 2}), "", "specialAbilities[1]", "expected an ability"},
      {"bad camera size", set("cameraOrthoSize", "big"), "", "cameraOrthoSize", "expected a number"},
      {"misspelt field", set("widht", 9), "", "widht", "unknown field"},
      // Limits: sizes, positions on the grid, counts.
      {"huge grid", [](Json& j) { j["width"] = j["height"] = 2147483647; }, "", "width", "must be 1 to 128"},
      {"board beyond its limit", set("height", 65), "", "height",
       "a board level (one without maze pieces) has at most 64"},
      {"entity far outside", setEntity("position", Json{{"x", -2147483648LL}, {"y", 0}}), "", "entities[0].position.x",
       "lies outside the grid: -2147483648 (the grid is 3 by 3)"},
      {"entity past the last row", setEntity("position", Json{{"x", 2}, {"y", 3}}), "", "entities[0].position.y",
       "lies outside the grid"},
      {"huge factor", setEntity("count", 2147483647), "", "entities[0].count", "must be -9999 to 9999"},
      {"huge negative count", setEntity("count", -10000), "", "entities[0].count", "must be -9999 to 9999"},
      {"more spikes than cells", set("spikes", 10), "", "spikes", "must be 0 to 9"},
      {"more pickups than cells", set("collectibles", 2147483647), "", "collectibles", "must be 0 to 9"},
  };
  // Numbers the files so that no case reads what an earlier one left behind.
  int i = 0;
  for (const Case& c : cases) {
    const auto path = dir.path() / ("bad" + std::to_string(i++) + ".json");
    if (c.change) {
      // A fresh record for each case keeps one change from carrying over into the next.
      Json j = ValidRecord();
      c.change(j);
      WriteText(path, j.dump());
    } else {
      WriteText(path, c.text);
    }
    LevelResult r = Level::LoadFile(path);
    ASSERT_FALSE(r.ok()) << c.name;
    EXPECT_EQ(r.error.path, path.string()) << c.name;
    EXPECT_EQ(r.error.field, c.field) << c.name;
    // Only part of the reason is compared, so its wording can gain detail such as the value found.
    EXPECT_NE(r.error.reason.find(c.reasonHas), std::string::npos) << c.name << ": " << r.error.reason;
    EXPECT_NE(r.error.ToString().find(path.string()), std::string::npos) << c.name;
  }
  // The unchanged record reads, so each case above fails for its own change only.
  EXPECT_TRUE(Level::FromJson(ValidRecord()).ok());

  LevelResult missing = Level::LoadFile(dir.path() / "nowhere.json");
  ASSERT_FALSE(missing.ok());
  EXPECT_EQ(missing.error.path, (dir.path() / "nowhere.json").string());
  EXPECT_NE(missing.error.reason.find("cannot open"), std::string::npos);
  // With no field to name, the message is just path and reason, without an empty part between
  // them.
  EXPECT_EQ(missing.error.ToString(), missing.error.path + ": " + missing.error.reason);

  // A path that is not a plain file (an endless device, a folder) is refused, not read.
  for (const std::filesystem::path& odd : {std::filesystem::path("/dev/zero"), dir.path()}) {
    LevelResult r = Level::LoadFile(odd);
    ASSERT_FALSE(r.ok()) << odd;
    EXPECT_NE(r.error.reason.find("not a regular file"), std::string::npos) << r.error.reason;
  }
  // And so is a file far larger than any level.
  WriteText(dir.path() / "huge.json", std::string(MAX_DATA_FILE_BYTES + 1, ' '));
  // The file is one byte over the limit and holds only spaces, which would also fail to parse. The
  // reason checked below shows that the size was the ground for refusal.
  LevelResult huge = Level::LoadFile(dir.path() / "huge.json");
  ASSERT_FALSE(huge.ok());
  EXPECT_NE(huge.error.reason.find("more than the"), std::string::npos) << huge.error.reason;
}

TEST(LevelFiles, TheLargestLevelsWithinTheLimitsRead) {
  struct Case {
    const char* name;
    int size;
    LevelEntityType corner;  // the kind standing on the last cell
    bool ok;
  };
  // The kind in the corner decides which limit applies: a WallEdge makes the level a maze, while a
  // Tile leaves it a board with the smaller limit.
  const Case cases[] = {
      {"board at its limit", LevelLimits::MAX_BOARD_SIZE, Tile, true},
      {"maze at its limit", LevelLimits::MAX_MAZE_SIZE, LevelEntityType::WallEdge, true},
      {"maze beyond its limit", LevelLimits::MAX_MAZE_SIZE + 1, LevelEntityType::WallEdge, false},
  };
  for (const Case& c : cases) {
    Level level;
    level.width = level.height = c.size;
    level.AddEntity({0, 0}, Tile, 0)->count = LevelLimits::MAX_ENTITY_COUNT;
    // Coordinates start at 0, so size - 1 is the last valid one. The two entities also carry the
    // highest and the lowest count allowed, which puts several limits to the test in one level.
    level.AddEntity({c.size - 1, c.size - 1}, c.corner, 1)->count = -LevelLimits::MAX_ENTITY_COUNT;
    LevelResult r = Level::FromJson(level.ToJson(), "big.json");
    EXPECT_EQ(r.ok(), c.ok) << c.name << ": " << r.error.ToString();
  }
}

TEST(LevelFiles, RangeRowsBeyondTheLimitsAreRefused) {
  struct Case {
    const char* text;
    const char* error;
  };
  // The last row names three fields and is refused only for its spikes, so the fields it leaves
  // out are no error. Its limit of 9 comes from its own 3 by 3 size. Messages join the source
  // name, the place of the row and the field, as in data[0].spikes.
  const Case cases[] = {
      {R"({"width": 2147483647})", "levelset.json: data[0].width: must be 1 to 128, not 2147483647"},
      {R"({"length": 100000})", "levelset.json: data[0].length: must be 0 to 1000, not 100000"},
      {R"({"width": 3, "height": 3, "spikes": 10})", "levelset.json: data[0].spikes: must be 0 to 9, not 10"},
  };
  for (const Case& c : cases) {
    LevelRangeData row;
    LevelError error;
    EXPECT_FALSE(
        LevelRangeData::FromJson(nlohmann::ordered_json::parse(c.text), row, error, "levelset.json", "data[0]"));
    EXPECT_EQ(error.ToString(), c.error);
  }
}

TEST(LevelFiles, RangeRowsRoundTrip) {
  for (const LevelRangeData& row : DefaultLevelRanges()) {
    LevelRangeData back;
    LevelError error;
    // The source name and the place of the row can be left out when there is no file to point to.
    ASSERT_TRUE(LevelRangeData::FromJson(row.ToJson(), back, error)) << error.ToString();
    EXPECT_EQ(back.ToJson(), row.ToJson());
  }
  LevelRangeData row;
  LevelError error;
  // Quoted digits are not converted to a number. The index in data[2] is simply the label passed
  // in, so the caller has to give the true position of the row.
  EXPECT_FALSE(LevelRangeData::FromJson(nlohmann::ordered_json::parse(R"({"length": "5"})"), row, error,
                                        "levelset.json", "data[2]"));
  EXPECT_EQ(error.ToString(), "levelset.json: data[2].length: expected an integer, found string \"5\"");
}

}  // namespace
}  // namespace hc
