#pragma once
// The level data asset: one rectangular grid world, its settings, the counts the level generator
// works to, and the flat list of entities placed on the grid. The board builder turns the
// entities into board pieces; the level generator (level_generator.cpp) fills them for mazes.
//
// Grid: x is the column (0 to width - 1), y the row (0 to height - 1). Directions 0 to 3 are
// FRONT (y - 1), RIGHT (x + 1), BACK (y + 1), LEFT (x - 1). A wall entity at p with direction d
// is the wall on side d of p; one physical wall may be stored twice, at p facing d and at
// p + DIRSINT[d] facing DIR_INV[d] (its mirror).
//
// Ownership: the level owns its entity records (one heap record each, so a record never moves).
// Working lists (EntityList) hold plain pointers to the same records: a kind changed through
// SetEntity is seen by every list that holds the record, and lists compare records by identity.

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <glm/vec3.hpp>
#include <initializer_list>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "frame/cell_coord.h"
#include "levels/maze_coord.h"
#include "levels/maze_generator.h"

namespace hc {

template <typename T>
class BetterRandom;

enum class LevelEntityType : int32_t {
  None = 0,
  Tile = 1,
  TilePlayer = 2,  // board: the player's crowd leader; maze: spikes
  TileEnemy = 3,   // board: the enemy crowd leader; maze: a trap hole
  Goal = 100,      // board: plus tile; maze: the goal
  Trap = 101,      // board: minus tile; maze: the player's start
  Obstacle = 102,
  GoalMul = 103,
  TrapDiv = 104,
  Wall = 200,
  WallSlidingDoor = 201,
  WallFlameThrower = 202,
  WallLaser = 203,
  WallEdge = 204,  // a wall on the outer border
  Item = 205,      // a tool item
  Energy = 206,    // an energy pickup
};

// True for the numbers listed above.
bool IsKnownEntityType(int32_t value);

enum class Abilities : int32_t { Push = 0, Ghost = 1 };

class Level;

struct LevelEntity {
  LevelEntityType type = LevelEntityType::None;
  CellCoord position;
  int32_t direction = 0;  // side of the cell, 0 to 3; meaningful for walls
  int32_t count = 0;      // the number a board piece carries

  // The level holds a wall (a kind in WALLS) stored at this entity's cell facing dir. The mirror
  // stored at the neighbour does not count.
  bool HasWall(int dir, const Level& level) const;
};

// A working list: non-owning pointers to the level's records, in list order.
using EntityList = std::vector<LevelEntity*>;

// A read-only view of entity kinds, passed to the queries: an array, a vector or a braced list
// ({LevelEntityType::Wall}). It does not own the kinds; keep it to argument lists.
class TypeList {
 public:
  constexpr TypeList() = default;
  constexpr TypeList(std::initializer_list<LevelEntityType> kinds) : _kinds(kinds.begin(), kinds.size()) {}
  constexpr TypeList(std::span<const LevelEntityType> kinds) : _kinds(kinds) {}
  template <size_t N>
  constexpr TypeList(const std::array<LevelEntityType, N>& kinds) : _kinds(kinds) {}
  TypeList(const std::vector<LevelEntityType>& kinds) : _kinds(kinds) {}

  constexpr bool Contains(LevelEntityType type) const {
    for (LevelEntityType t : _kinds)
      if (t == type) return true;
    return false;
  }
  constexpr auto begin() const { return _kinds.begin(); }
  constexpr auto end() const { return _kinds.end(); }
  constexpr size_t size() const { return _kinds.size(); }
  constexpr bool empty() const { return _kinds.empty(); }

 private:
  std::span<const LevelEntityType> _kinds;
};

// Limits a level file keeps to; a file beyond them is refused when read (see the README's level
// format notes). Board levels are small by design, but the limits leave room for much larger
// ones; they exist so that a damaged or hostile file cannot make a pass over the grid or a count
// run away.
struct LevelLimits {
  // Columns and rows of a board level (one without maze pieces).
  static constexpr int32_t MAX_BOARD_SIZE = 64;
  // Columns and rows of a maze level (one holding walls, doors or pickups) and of a range row.
  static constexpr int32_t MAX_MAZE_SIZE = 128;
  // The number an entity carries (a crowd's size or a tile's value), either sign.
  static constexpr int32_t MAX_ENTITY_COUNT = 9999;
  // Entities of one level: a full 128 by 128 maze (a floor cell and four wall sides per cell)
  // stays well inside.
  static constexpr int32_t MAX_ENTITIES = 131072;
  // Levels of one range row.
  static constexpr int32_t MAX_RANGE_LENGTH = 1000;
  // The generator's counts (spikes, doors, pickups, ...) are at most the number of cells.
};

// Why a level file or record could not be read: the file, the field (a JSON path such as
// "entities[3].position.x", empty for the whole document) and the reason.
struct LevelError {
  std::string path;
  std::string field;
  std::string reason;

  // "path: field: reason", leaving out the empty parts
  std::string ToString() const;
};

// A level, or the error that kept it from being read.
struct LevelResult;

class Level {
 public:
  // ---- directions
  static constexpr int FRONT = 0;
  static constexpr int RIGHT = 1;
  static constexpr int BACK = 2;
  static constexpr int LEFT = 3;

  static constexpr std::array<int32_t, 4> DIR = {0, 1, 2, 3};
  static constexpr std::array<int32_t, 4> DIR_INV = {2, 3, 0, 1};
  static constexpr std::array<float, 4> ANGLES = {-90.0f, 0.0f, 90.0f, -180.0f};  // degrees
  static constexpr std::array<std::string_view, 4> DIRNAMES = {"Up", "Right", "Down", "Left"};
  static const std::array<glm::vec3, 4> DIRS;  // (0,0,1), (1,0,0), (0,0,-1), (-1,0,0)
  static constexpr std::array<CellCoord, 4> DIRSINT = {CellCoord{0, -1}, CellCoord{1, 0}, CellCoord{0, 1},
                                                       CellCoord{-1, 0}};
  // the eight neighbours, starting at x + 1 and turning towards y + 1
  static constexpr std::array<CellCoord, 8> DIRSINTFULL = {CellCoord{1, 0},  CellCoord{1, 1},  CellCoord{0, 1},
                                                           CellCoord{-1, 1}, CellCoord{-1, 0}, CellCoord{-1, -1},
                                                           CellCoord{0, -1}, CellCoord{1, -1}};

  // ---- kind families (only membership is used)
  using enum LevelEntityType;
  static constexpr std::array<LevelEntityType, 3> TILES = {Tile, TilePlayer, TileEnemy};
  static constexpr std::array<LevelEntityType, 5> WALLS = {Wall, WallEdge, WallFlameThrower, WallLaser,
                                                           WallSlidingDoor};
  static constexpr std::array<LevelEntityType, 4> WALLS_WITHOUT_LASER = {Wall, WallEdge, WallFlameThrower,
                                                                         WallSlidingDoor};
  static constexpr std::array<LevelEntityType, 5> OBJECTS = {Goal, Trap, Obstacle, GoalMul, TrapDiv};
  static constexpr std::array<LevelEntityType, 2> ITEMS = {Item, Energy};

  // ---- fields, in declared order (the defaults of a new level)
  int32_t width = 16;
  int32_t height = 16;
  int32_t time = 30;  // seconds; the level timer hides itself at 0 or less
  int32_t spikes = 4;
  int32_t slidingDoors = 4;
  int32_t laserWalls = 4;
  int32_t flameThrowerWalls = 0;
  int32_t trapHoles = 4;
  int32_t collectibles = 4;
  int32_t powerUps = 4;
  std::vector<std::unique_ptr<LevelEntity>> entities;  // in insertion order
  int32_t zone = 0;
  int32_t energyNeededTopowerUp = 1;
  float cameraOrthoSize = 18.25f;
  std::vector<Abilities> specialAbilities;

  Level();
  ~Level();
  // A copy has records of its own with the same fields.
  Level(const Level& other);
  Level& operator=(const Level& other);
  Level(Level&&) noexcept;
  Level& operator=(Level&&) noexcept;

  // ---- searches (linear scans in list order; the first match has the lowest index)
  EntityList FindEntities(CellCoord pos) const;
  EntityList FindEntities(CellCoord pos, TypeList types) const;
  static EntityList FindEntities(const EntityList& list, CellCoord pos, TypeList types);
  static EntityList FindEntities(const EntityList& list, CellCoord pos, int dir, TypeList types);
  LevelEntity* FindFirstEntity(CellCoord pos, int direction, TypeList types) const;
  LevelEntity* FindEntity(CellCoord pos, TypeList types) const;
  static LevelEntity* FindEntity(const EntityList& list, CellCoord pos, TypeList types);
  static LevelEntity* FindEntity(const EntityList& list, CellCoord pos, int dir, TypeList types);
  LevelEntity* FindEntity(CellCoord pos, int dir, TypeList types) const;
  static LevelEntity* GetCoordAt(CellCoord p, const EntityList& coords);

  // ---- editing
  // Appends a new entity (count 0) and returns it; never checks for an existing one.
  LevelEntity* AddEntity(CellCoord pos, LevelEntityType type, int direction);
  // Keeps at most one entity of a family per cell (per side, for walls): turns the first one of
  // the family at pos (facing direction, for walls) into type and returns that record, or appends
  // a new one. Null, with nothing changed, for a kind outside TILES, WALLS, OBJECTS and ITEMS.
  LevelEntity* SetEntity(CellCoord pos, LevelEntityType type, int direction);
  // Removes the first entity at pos of exactly that kind, whatever its direction.
  void RemEntity(CellCoord pos, LevelEntityType type);
  // Removes that record (by identity) from the level; false when the level does not hold it.
  bool RemoveEntity(const LevelEntity* entity);

  // ---- counts and tests
  // The level field that counts a kind: spikes, trapHoles, slidingDoors, flameThrowerWalls,
  // laserWalls, powerUps or collectibles; 0 for every other kind.
  int32_t GetRequiredCountByType(LevelEntityType type) const;
  static bool ComparePositions(CellCoord a, CellCoord b) { return a.x == b.x && a.y == b.y; }
  static bool ContainsType(TypeList arr, LevelEntityType type) { return arr.Contains(type); }
  // Some entity of the list with a kind in types stands on one of the four neighbours (or, Full,
  // the eight); the cell itself is not tested.
  static bool HasEntitiesAround(CellCoord coord, const EntityList& list, TypeList types);
  static bool HasEntitiesAroundFull(CellCoord coord, const EntityList& list, TypeList types);
  // The same over the level's own list.
  bool HasEntitiesAround(CellCoord coord, TypeList types) const;
  bool HasEntitiesAroundFull(CellCoord coord, TypeList types) const;
  // Outside the grid always counts as occupied.
  bool IsOutside(int x, int y) const { return x < 0 || y < 0 || x >= width || y >= height; }
  bool MazeCoordArrContainsPoint(std::span<LevelEntity* const> arr, int x, int y) const;
  bool MazeCoordArrContainsPoint(std::span<const MazeCoord> arr, int x, int y) const;
  bool MazeCoordContainsPoint(const LevelEntity& mc, int x, int y) const;
  bool MazeCoordContainsPoint(const MazeCoord& mc, int x, int y) const;

  // ---- generation (level_generator.cpp)
  // Builds a maze with the algorithm and fills the level from it; appends to the entity list.
  void Generate(MazeGenerationAlgorithm algorithm);

  // Fewer than 3 of the cell's four sides hold a wall.
  bool IsAGoodPlaceForASpike(const LevelEntity& cell) const;
  // The hole list holds a hole at (x - 1, y) or (x + 1, y).
  static bool HasTrapHolesAround(CellCoord coord, const EntityList& holes);
  // The cell of the upper half (y at or above the centre of the bag's bounding box) furthest
  // from that centre, or the one nearest to it over all the cells; taken out of the bag.
  static LevelEntity* PopFurthestToCenterMazeCoord(BetterRandom<LevelEntity*>& bag);
  static LevelEntity* PopNearestToCenterMazeCoord(BetterRandom<LevelEntity*>& bag);

  using FoundWall = std::function<void(LevelEntity* mirror)>;
  using WallNotFound = std::function<LevelEntity*(CellCoord neighbour, int mirrorDirection)>;
  // The mirror of a wall: the first wall at wall.position + DIRSINT[d] facing DIR_INV[d]. With a
  // mirror, calls found (when given) and returns it; without, returns notFound(neighbour,
  // mirror direction) when given, else null.
  LevelEntity* FindOtherWall(const LevelEntity& wall, const FoundWall& found = {}, const WallNotFound& notFound = {});
  static LevelEntity* FindOtherWall(const EntityList& list, const LevelEntity& wall, const FoundWall& found = {},
                                    const WallNotFound& notFound = {});
  // Collects into results up to max walls of list that continue wall in a straight line on its
  // first side (x - 1 for walls facing FRONT or BACK, y - 1 for RIGHT or LEFT), stopping at a
  // crossing wall, a missing wall or one that accept rejects. visited holds the cells walked.
  static void FindAtLeastNWalls(const LevelEntity& wall, const EntityList& list, int max,
                                std::vector<CellCoord>& visited, EntityList& results,
                                const std::function<bool(LevelEntity*)>& accept, TypeList types);
  // Flood fill from coord through open sides over the cells of coords; true when it found any.
  bool CollectGroup(const LevelEntity& coord, const EntityList& coords, EntityList& group, EntityList& visited) const;
  // Groups of coords larger than maxInGroup, each cut to a random size in [minInGroup, maxInGroup].
  std::vector<EntityList> CollectListOfGroups(const EntityList& coords, int minInGroup, int maxInGroup) const;
  // Removes random elements until no more than max remain over all the lists.
  static void LimitListsOfLists(std::vector<EntityList>& lists, int max);

  // ---- files: JSON objects holding the fields above in declared order
  nlohmann::ordered_json ToJson() const;
  // The file text: the fields one per line, one entity per line.
  std::string ToJsonText() const;
  // Reads a level record; path only names the source in errors. Never throws.
  static LevelResult FromJson(const nlohmann::ordered_json& json, const std::string& path = "");
  // Reads a level file's text; path only names the source in errors. Never throws.
  static LevelResult FromText(const std::string& text, const std::string& path = "");
  static LevelResult LoadFile(const std::filesystem::path& path);
  // Writes ToJsonText; false with the error filled in when the file cannot be written.
  bool SaveFile(const std::filesystem::path& path, LevelError* error = nullptr) const;

 private:
  friend class LevelGeneration;
  struct CellIndex;

  // While a generation runs, queries over the level's own list read a per-cell index (the same
  // answers as the scans, in the same order), and removed records are kept until it ends so that
  // the working lists never hold a dangling record.
  void BeginIndexing();
  void EndIndexing();
  // The records at pos in list order, or null when no index is built.
  const EntityList* IndexedAt(CellCoord pos) const;

  std::unique_ptr<CellIndex> _index;
  std::vector<std::unique_ptr<LevelEntity>> _retired;
};

struct LevelResult {
  std::optional<Level> level;
  LevelError error;

  bool ok() const { return level.has_value(); }
};

}  // namespace hc
