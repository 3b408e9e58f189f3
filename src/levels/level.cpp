/*
 * Stores a grid level as heap records in one ordered list and searches, edits, saves and loads
 * them. The searches over the level's own list go through ScanAt, which walks that list or,
 * between BeginIndexing and EndIndexing, the bucket of one cell. AddEntity and RemoveEntity update
 * list and index together, and SetEntity and RemEntity build on them. Loading runs from LoadFile
 * through FromText to FromJson, which yields either a whole level or the first error. ToJson and
 * FromJson must agree on the field names, since the reader refuses both missing and unknown ones.
 */
#include "levels/level.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <limits>
#include <sstream>

#include "levels/json_fields.h"
#include "levels/tile_kinds.h"
#include "platform/core/json.h"

namespace hc {

// Indexed by direction like DIRSINT, with the row axis flipped: FRONT is y - 1 on the grid but +z
// here, and BACK is y + 1 but -z.
const std::array<glm::vec3, 4> Level::DIRS = {glm::vec3(0, 0, 1), glm::vec3(1, 0, 0), glm::vec3(0, 0, -1),
                                              glm::vec3(-1, 0, 0)};

// The enum has a fixed int32_t base, so casting an unlisted number is well defined; it falls to
// the default case, where a null row from the kind table means unknown.
bool IsKnownEntityType(int32_t value) {
  switch (static_cast<LevelEntityType>(value)) {
    case LevelEntityType::None:
    case LevelEntityType::Tile:
    case LevelEntityType::TilePlayer:
    case LevelEntityType::TileEnemy:
    case LevelEntityType::Wall:
    case LevelEntityType::WallSlidingDoor:
    case LevelEntityType::WallFlameThrower:
    case LevelEntityType::WallLaser:
    case LevelEntityType::WallEdge:
    case LevelEntityType::Item:
    case LevelEntityType::Energy:
      return true;
    default:
      // The board's sliding pieces are known by their rows of the kind table.
      return FindTileKind(static_cast<LevelEntityType>(value)) != nullptr;
  }
}

// Takes just the cell from this record; its own type and direction play no part in the answer.
bool LevelEntity::HasWall(int dir, const Level& level) const {
  return level.FindEntity(position, dir, Level::WALLS) != nullptr;
}

// The separator goes in only when text already holds something, so an empty path with field
// "width" and reason "missing" gives "width: missing", without a leading colon.
std::string LevelError::ToString() const {
  std::string text = path;
  for (const std::string* part : {&field, &reason}) {
    if (part->empty()) continue;
    if (!text.empty()) text += ": ";
    text += *part;
  }
  return text;
}

// ---------------------------------------------------------------------------------------------
// the per-cell index of a generation run

// Buckets of the records at each grid cell, in list order, and one bucket for every record
// outside the grid (filtered by position on lookup).
struct Level::CellIndex {
  // Grid size as it was when the index was built; a later change to the level's width or height is
  // not followed.
  int32_t width = 0;
  int32_t height = 0;
  // Row by row: the cell at (x, y) is bucket y * width + x, so on a grid 16 wide (3, 2) is bucket
  // 35.
  std::vector<EntityList> cells;
  EntityList outside;
  // Holds the answer of the latest lookup outside the grid; mutable because At is const.
  mutable EntityList scratch;

  bool Inside(CellCoord p) const { return p.x >= 0 && p.y >= 0 && p.x < width && p.y < height; }
  EntityList& BucketOf(CellCoord p) { return Inside(p) ? cells[static_cast<size_t>(p.y) * width + p.x] : outside; }
  void Add(LevelEntity* e) { BucketOf(e->position).push_back(e); }
  // Finds the bucket from the record's current position, so a record must not be moved while
  // indexed: it would stay in its old bucket and Remove would miss it. Erasing from the middle
  // keeps the others in list order.
  void Remove(const LevelEntity* e) {
    EntityList& bucket = BucketOf(e->position);
    auto it = std::find(bucket.begin(), bucket.end(), e);
    if (it != bucket.end()) bucket.erase(it);
  }
  // The reference is short-lived: inside the grid it is the live bucket, which Add and Remove
  // change, and outside it is scratch, which the next outside lookup overwrites.
  const EntityList& At(CellCoord p) const {
    if (Inside(p)) return cells[static_cast<size_t>(p.y) * width + p.x];
    scratch.clear();
    for (LevelEntity* e : outside)
      if (e->position == p) scratch.push_back(e);
    return scratch;
  }
};

// These are defaulted here rather than in the header because destroying the unique_ptr to
// CellIndex needs the complete type. Moving keeps record addresses, so an index moved along with
// the list still points at the right records.
Level::Level() = default;
Level::~Level() = default;
Level::Level(Level&&) noexcept = default;
Level& Level::operator=(Level&&) noexcept = default;

// The index and the retired records are left out on purpose of the list: the index points at the
// source's records, so a copy starts unindexed. A field added to the class must be added here too,
// or copies silently get its default.
Level::Level(const Level& other)
    : width(other.width),
      height(other.height),
      time(other.time),
      spikes(other.spikes),
      slidingDoors(other.slidingDoors),
      laserWalls(other.laserWalls),
      flameThrowerWalls(other.flameThrowerWalls),
      trapHoles(other.trapHoles),
      collectibles(other.collectibles),
      powerUps(other.powerUps),
      zone(other.zone),
      energyNeededTopowerUp(other.energyNeededTopowerUp),
      cameraOrthoSize(other.cameraOrthoSize),
      specialAbilities(other.specialAbilities) {
  // Clones in list order, so first-match searches answer alike in both levels. Pointers into the
  // source's records do not refer to the copy's.
  entities.reserve(other.entities.size());
  for (const auto& e : other.entities) entities.push_back(std::make_unique<LevelEntity>(*e));
}

Level& Level::operator=(const Level& other) {
  // The full copy is made before anything here is replaced, so an exception while copying leaves
  // this level as it was. The move then frees the old records, and pointers to them are dead.
  if (this != &other) *this = Level(other);
  return *this;
}

void Level::BeginIndexing() {
  _index = std::make_unique<CellIndex>();
  // A negative size counts as zero, which gives no cells and sends every record to the outside
  // bucket.
  _index->width = std::max(width, 0);
  _index->height = std::max(height, 0);
  _index->cells.resize(static_cast<size_t>(_index->width) * _index->height);
  // Adding in entity order is what makes each bucket match the order of a full scan.
  for (const auto& e : entities) _index->Add(e.get());
}

void Level::EndIndexing() {
  // From here searches scan the list again, and records removed during the run are freed, so
  // working lists must not be read for them any more.
  _index.reset();
  _retired.clear();
}

// Null means no index, which ScanAt answers with a full scan; an indexed cell without records
// gives a pointer to an empty list instead.
const EntityList* Level::IndexedAt(CellCoord pos) const { return _index ? &_index->At(pos) : nullptr; }

// ---------------------------------------------------------------------------------------------
// searches

namespace {

// Calls visit(entity) for every record of the level at pos, in list order, until it returns true.
template <typename Visit>
LevelEntity* ScanAt(const std::vector<std::unique_ptr<LevelEntity>>& all, const EntityList* indexed, CellCoord pos,
                    Visit&& visit) {
  // A bucket already holds just the records of pos, so no position test is needed. The visitor
  // must not add or remove entities, since the loop runs over the live container.
  if (indexed) {
    for (LevelEntity* e : *indexed)
      if (visit(*e)) return e;
    return nullptr;
  }
  // The records are reached through pointers, so even the const searches hand out records the
  // caller can modify.
  for (const auto& e : all)
    if (Level::ComparePositions(e->position, pos) && visit(*e)) return e.get();
  return nullptr;
}

}  // namespace

EntityList Level::FindEntities(CellCoord pos) const {
  EntityList found;
  // Returning false keeps the scan going to the end, so all matches are collected and ScanAt's own
  // result is unused.
  ScanAt(entities, IndexedAt(pos), pos, [&](LevelEntity& e) {
    found.push_back(&e);
    return false;
  });
  return found;
}

EntityList Level::FindEntities(CellCoord pos, TypeList types) const {
  EntityList found;
  ScanAt(entities, IndexedAt(pos), pos, [&](LevelEntity& e) {
    if (types.Contains(e.type)) found.push_back(&e);
    return false;
  });
  return found;
}

// The static searches walk the given list and never consult the index or the level. They read
// every pointer up to the match, so the list must hold live, non-null records.
EntityList Level::FindEntities(const EntityList& list, CellCoord pos, TypeList types) {
  EntityList found;
  for (LevelEntity* e : list)
    if (ComparePositions(e->position, pos) && types.Contains(e->type)) found.push_back(e);
  return found;
}

EntityList Level::FindEntities(const EntityList& list, CellCoord pos, int dir, TypeList types) {
  EntityList found;
  for (LevelEntity* e : list)
    if (ComparePositions(e->position, pos) && types.Contains(e->type) && e->direction == dir) found.push_back(e);
  return found;
}

// Same search as FindEntity with a direction, under a second name.
LevelEntity* Level::FindFirstEntity(CellCoord pos, int direction, TypeList types) const {
  return FindEntity(pos, direction, types);
}

LevelEntity* Level::FindEntity(CellCoord pos, TypeList types) const {
  return ScanAt(entities, IndexedAt(pos), pos, [&](LevelEntity& e) { return types.Contains(e.type); });
}

LevelEntity* Level::FindEntity(const EntityList& list, CellCoord pos, TypeList types) {
  for (LevelEntity* e : list)
    if (ComparePositions(e->position, pos) && types.Contains(e->type)) return e;
  return nullptr;
}

LevelEntity* Level::FindEntity(const EntityList& list, CellCoord pos, int dir, TypeList types) {
  for (LevelEntity* e : list)
    if (ComparePositions(e->position, pos) && types.Contains(e->type) && e->direction == dir) return e;
  return nullptr;
}

LevelEntity* Level::FindEntity(CellCoord pos, int dir, TypeList types) const {
  return ScanAt(entities, IndexedAt(pos), pos,
                [&](LevelEntity& e) { return e.direction == dir && types.Contains(e.type); });
}

// Ignores kind and direction: the first record of the list at p wins.
LevelEntity* Level::GetCoordAt(CellCoord p, const EntityList& coords) {
  for (LevelEntity* e : coords)
    if (ComparePositions(e->position, p)) return e;
  return nullptr;
}

// ---------------------------------------------------------------------------------------------
// editing

LevelEntity* Level::AddEntity(CellCoord pos, LevelEntityType type, int direction) {
  auto entity = std::make_unique<LevelEntity>();
  entity->type = type;
  entity->position = pos;
  entity->direction = direction;
  // Taken before the move, which leaves entity empty; the heap record itself stays put, so this
  // pointer remains valid as the list grows.
  LevelEntity* added = entity.get();
  entities.push_back(std::move(entity));
  // The record goes to the end of both list and bucket, so their orders stay equal.
  if (_index) _index->Add(added);
  return added;
}

LevelEntity* Level::SetEntity(CellCoord pos, LevelEntityType type, int direction) {
  // A view onto one of the class's constant arrays, so it stays valid after the branches. The
  // families share no kind, so the order of the tests does not affect the result.
  TypeList family;
  if (ContainsType(TILES, type))
    family = TILES;
  else if (ContainsType(WALLS, type))
    family = WALLS;
  else if (ContainsType(OBJECTS, type))
    family = OBJECTS;
  else if (ContainsType(ITEMS, type))
    family = ITEMS;
  else
    return nullptr;

  // Walls are one per side; the other families one per cell, whatever their direction.
  const bool perSide = ContainsType(WALLS, type);
  // For example, setting Energy where an Item stands turns that Item into Energy, while setting a
  // Wall facing 1 leaves a Wall facing 0 in the same cell alone and appends a record.
  LevelEntity* existing = perSide ? FindEntity(pos, direction, family) : FindEntity(pos, family);
  if (existing) {
    // Only the kind changes: direction and count stay as they were, so a Goal with count 5 turned
    // into a Trap still carries 5, and the direction argument is ignored outside the walls.
    existing->type = type;
    return existing;
  }
  return AddEntity(pos, type, direction);
}

void Level::RemEntity(CellCoord pos, LevelEntityType type) {
  // Takes the first match only, so duplicates need one call each; no match changes nothing.
  LevelEntity* found = ScanAt(entities, IndexedAt(pos), pos, [&](LevelEntity& e) { return e.type == type; });
  if (found) RemoveEntity(found);
}

bool Level::RemoveEntity(const LevelEntity* entity) {
  // Compares addresses without reading the record, so a null or foreign pointer just gives false.
  auto it = std::find_if(entities.begin(), entities.end(), [&](const auto& e) { return e.get() == entity; });
  if (it == entities.end()) return false;
  // The index must drop the record while it is still alive, because it reads its position.
  // Ownership then moves to the retired list, which leaves an empty slot for the erase below.
  if (_index) {
    _index->Remove(entity);
    _retired.push_back(std::move(*it));
  }
  // Without an index this frees the record, so the caller's pointer is dead afterwards.
  entities.erase(it);
  return true;
}

// ---------------------------------------------------------------------------------------------
// counts and tests

int32_t Level::GetRequiredCountByType(LevelEntityType type) const {
  switch (type) {
    case LevelEntityType::TilePlayer:
      return spikes;
    case LevelEntityType::TileEnemy:
      return trapHoles;
    case LevelEntityType::WallSlidingDoor:
      return slidingDoors;
    case LevelEntityType::WallFlameThrower:
      return flameThrowerWalls;
    case LevelEntityType::WallLaser:
      return laserWalls;
    case LevelEntityType::Item:
      return powerUps;
    case LevelEntityType::Energy:
      return collectibles;
    // Plain floors, walls, border walls and the board's pieces have no count of their own.
    default:
      return 0;
  }
}

bool Level::HasEntitiesAround(CellCoord coord, const EntityList& list, TypeList types) {
  // Neighbours are not clipped to the grid: from (0, 0) this also tests (0, -1), which simply
  // matches nothing unless a record of the list stands there.
  for (const CellCoord& d : DIRSINT)
    if (FindEntity(list, coord + d, types)) return true;
  return false;
}

bool Level::HasEntitiesAroundFull(CellCoord coord, const EntityList& list, TypeList types) {
  for (const CellCoord& d : DIRSINTFULL)
    if (FindEntity(list, coord + d, types)) return true;
  return false;
}

bool Level::HasEntitiesAround(CellCoord coord, TypeList types) const {
  // Each step is a search of the level itself, so an index turns four full scans into four bucket
  // lookups.
  for (const CellCoord& d : DIRSINT)
    if (FindEntity(coord + d, types)) return true;
  return false;
}

bool Level::HasEntitiesAroundFull(CellCoord coord, TypeList types) const {
  for (const CellCoord& d : DIRSINTFULL)
    if (FindEntity(coord + d, types)) return true;
  return false;
}

bool Level::MazeCoordArrContainsPoint(std::span<LevelEntity* const> arr, int x, int y) const {
  // Tested first, so a point off the grid counts as contained even when arr is empty: on a grid 16
  // wide, x = 16 gives true.
  if (IsOutside(x, y)) return true;
  for (const LevelEntity* e : arr)
    if (e->position.x == x && e->position.y == y) return true;
  return false;
}

bool Level::MazeCoordArrContainsPoint(std::span<const MazeCoord> arr, int x, int y) const {
  if (IsOutside(x, y)) return true;
  // A MazeCoord names its axes the other way of speaking: col is compared with x and row with y.
  for (const MazeCoord& mc : arr)
    if (mc.col == x && mc.row == y) return true;
  return false;
}

bool Level::MazeCoordContainsPoint(const LevelEntity& mc, int x, int y) const {
  return IsOutside(x, y) || (mc.position.x == x && mc.position.y == y);
}

bool Level::MazeCoordContainsPoint(const MazeCoord& mc, int x, int y) const {
  return IsOutside(x, y) || (mc.col == x && mc.row == y);
}

// ---------------------------------------------------------------------------------------------
// files

nlohmann::ordered_json Level::ToJson() const {
  // The ordered type keeps insertion order, so the order of these assignments is the order in the
  // file. A field added here must also be read and listed as known in FromJson, or saved levels
  // will be refused.
  nlohmann::ordered_json j;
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
  nlohmann::ordered_json list = nlohmann::ordered_json::array();
  for (const auto& e : entities) {
    nlohmann::ordered_json entity;
    entity["type"] = static_cast<int32_t>(e->type);
    // The nested braces are lists of name and value pairs, which the JSON library turns into an
    // object rather than an array.
    entity["position"] = {{"x", e->position.x}, {"y", e->position.y}};
    entity["direction"] = e->direction;
    entity["count"] = e->count;
    list.push_back(std::move(entity));
  }
  j["entities"] = std::move(list);
  j["zone"] = zone;
  j["energyNeededTopowerUp"] = energyNeededTopowerUp;
  j["cameraOrthoSize"] = cameraOrthoSize;
  j["specialAbilities"] = AbilitiesToJson(specialAbilities);
  return j;
}

std::string Level::ToJsonText() const {
  const nlohmann::ordered_json j = ToJson();
  std::string text = "{\n";
  bool first = true;
  for (const auto& [key, value] : j.items()) {
    if (!first) text += ",\n";
    first = false;
    // Dumping the key as a JSON string supplies its quotes and any escapes.
    text += "  " + nlohmann::ordered_json(key).dump() + ": ";
    // An empty list takes the other branch and is written as [] on one line.
    if (key == "entities" && !value.empty()) {
      text += "[\n";
      for (size_t i = 0; i < value.size(); ++i)
        text += "    " + value[i].dump() + (i + 1 < value.size() ? ",\n" : "\n");
      text += "  ]";
    } else {
      text += value.dump();
    }
  }
  text += "\n}\n";
  return text;
}

LevelResult Level::FromJson(const nlohmann::ordered_json& json, const std::string& path) {
  // Every field is required: a level file is written whole by the tools, so a missing field is a
  // damaged or hand-edited file, and guessing a default would hide that.
  constexpr bool kRequired = true;
  // Stands for no lower bound; it has to be passed because the required flag comes after min in
  // Int.
  constexpr int32_t kAny = std::numeric_limits<int32_t>::min();
  LevelResult result;
  // Keeps the first failure and skips later reads, so the reads below need no checks between them.
  // It holds a reference to json, which must outlive it.
  JsonFields in(json, path, "");
  Level level;
  using L = LevelLimits;
  // Sizes are checked against the larger (maze) limit here and against the board limit once the
  // entities tell which kind of level this is.
  in.IntIn("width", level.width, 1, L::MAX_MAZE_SIZE, kRequired);
  in.IntIn("height", level.height, 1, L::MAX_MAZE_SIZE, kRequired);
  // Both sides are at most 128, so the product is at most 16384 and cannot overflow. If a size
  // failed to read, this uses a default, but the reads it bounds are then skipped.
  const int32_t cells = level.width * level.height;
  in.Int("time", level.time, kAny, kRequired);
  in.IntIn("spikes", level.spikes, 0, cells, kRequired);
  in.IntIn("slidingDoors", level.slidingDoors, 0, cells, kRequired);
  in.IntIn("laserWalls", level.laserWalls, 0, cells, kRequired);
  in.IntIn("flameThrowerWalls", level.flameThrowerWalls, 0, cells, kRequired);
  in.IntIn("trapHoles", level.trapHoles, 0, cells, kRequired);
  in.IntIn("collectibles", level.collectibles, 0, cells, kRequired);
  in.IntIn("powerUps", level.powerUps, 0, cells, kRequired);
  // Checked before any entity is read, so an oversized list costs no records. The contains test
  // must come before the lookup, since indexing a const JSON object needs an existing key.
  if (!in.failed() && json.is_object() && json.contains("entities") && json["entities"].is_array() &&
      json["entities"].size() > static_cast<size_t>(L::MAX_ENTITIES))
    in.Fail("entities", "holds " + std::to_string(json["entities"].size()) + " entities, more than the " +
                            std::to_string(L::MAX_ENTITIES) + " a level may hold");
  // Set by the first wall or pickup; goals and traps do not count, as both level kinds use them.
  bool mazePieces = false;
  in.Array(
      "entities",
      [&](const nlohmann::ordered_json& item, const std::string& field) {
        // An item that is not an object fails at once under its own name, such as "entities[3]",
        // and the reads below do nothing.
        JsonFields e(item, path, field);
        LevelEntity entity;
        int32_t type = 0;
        // Int returns true only for a value it read, so a missing or malformed type keeps its own
        // error and is not also tested as unknown.
        if (e.Int("type", type, kAny, kRequired) && !IsKnownEntityType(type))
          e.Fail("type", "unknown entity type " + std::to_string(type));
        entity.type = static_cast<LevelEntityType>(type);
        e.Object(
            "position",
            [&](JsonFields& p) {
              // Every entity stands on the grid: the board and maze builders size their passes
              // from the positions they find.
              const std::string grid =
                  " (the grid is " + std::to_string(level.width) + " by " + std::to_string(level.height) + ")";
              // Relies on width and height having been read already. On a grid 16 wide, 0 to 15
              // pass and 16 fails, reported as "entities[3].position.x" for the fourth entity.
              if (p.Int("x", entity.position.x, kAny, kRequired) &&
                  (entity.position.x < 0 || entity.position.x >= level.width))
                p.Fail("x", "lies outside the grid: " + std::to_string(entity.position.x) + grid);
              if (p.Int("y", entity.position.y, kAny, kRequired) &&
                  (entity.position.y < 0 || entity.position.y >= level.height))
                p.Fail("y", "lies outside the grid: " + std::to_string(entity.position.y) + grid);
              p.NoOtherFields({"x", "y"});
            },
            kRequired);
        if (e.Int("direction", entity.direction, kAny, kRequired) && (entity.direction < 0 || entity.direction > 3))
          e.Fail("direction", "must be 0 to 3, not " + std::to_string(entity.direction));
        e.IntIn("count", entity.count, -L::MAX_ENTITY_COUNT, L::MAX_ENTITY_COUNT, kRequired);
        e.NoOtherFields({"type", "position", "direction", "count"});
        // A record joins the level only when all its fields passed, so the placeholder type 0 of a
        // failed read never gets in.
        if (!e.failed()) {
          mazePieces = mazePieces || ContainsType(WALLS, entity.type) || ContainsType(ITEMS, entity.type);
          level.entities.push_back(std::make_unique<LevelEntity>(entity));
        }
        // An empty reason tells Array to go on; a filled one stops the loop and becomes the
        // level's error.
        return e.error();
      },
      kRequired);
  in.Int("zone", level.zone, kAny, kRequired);
  in.Int("energyNeededTopowerUp", level.energyNeededTopowerUp, kAny, kRequired);
  in.Float("cameraOrthoSize", level.cameraOrthoSize, kRequired);
  // Abilities has no required flag, so absence is tested here. The failed test comes first because
  // json may not be an object.
  if (!in.failed() && !json.contains("specialAbilities")) in.Fail("specialAbilities", "missing");
  in.Abilities("specialAbilities", level.specialAbilities);
  // Comes after the reads, so a bad value in a known field is reported ahead of an unknown name.
  in.NoOtherFields({"width", "height", "time", "spikes", "slidingDoors", "laserWalls", "flameThrowerWalls", "trapHoles",
                    "collectibles", "powerUps", "entities", "zone", "energyNeededTopowerUp", "cameraOrthoSize",
                    "specialAbilities"});
  // A 100 by 20 level of plain tiles is refused for its width, over 64, while the same level with
  // a single Wall passes.
  if (!in.failed() && !mazePieces) {
    const auto board = [&](const char* name, int32_t value) {
      if (value > L::MAX_BOARD_SIZE)
        in.Fail(name, "a board level (one without maze pieces) has at most " + std::to_string(L::MAX_BOARD_SIZE) +
                          ", not " + std::to_string(value));
    };
    board("width", level.width);
    board("height", level.height);
  }
  if (in.failed()) {
    result.error = in.error();
    return result;
  }
  // The level is handed over only here, so a result with an error holds no half-read level.
  result.level = std::move(level);
  return result;
}

LevelResult Level::LoadFile(const std::filesystem::path& path) {
  LevelResult result;
  const std::string name = path.string();
  std::string reason;
  std::optional<std::string> text = ReadTextFile(name, &reason);
  if (!text) {
    // "cannot open file: ..." reads as the other broken-file reasons do.
    if (reason.starts_with("cannot open file")) reason.replace(0, 16, "cannot open the file");
    // The field stays empty because the failure concerns the whole file.
    result.error = {name, "", reason};
    return result;
  }
  return FromText(*text, name);
}

LevelResult Level::FromText(const std::string& text, const std::string& path) {
  LevelResult result;
  nlohmann::ordered_json json;
  // On failure ParseJson has already filled the error, and the level stays empty, so ok() is
  // false.
  if (!ParseJson(text, path, json, result.error)) return result;
  return FromJson(json, path);
}

bool Level::SaveFile(const std::filesystem::path& path, LevelError* error) const {
  // Binary mode keeps the line ends as plain \n on every platform.
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  if (file) file << ToJsonText();
  // Flushing before the last test brings out write errors that would otherwise surface in the
  // destructor, where nobody could report them.
  if (file) file.flush();
  if (!file) {
    if (error) *error = {path.string(), "", std::string("cannot write the file: ") + std::strerror(errno)};
    return false;
  }
  return true;
}

}  // namespace hc
