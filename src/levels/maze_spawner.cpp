/*
 * Turns the wall flags of a generated maze into placed copies of named templates under the
 * spawner. Generate seeds the random source, runs the generator, walks the grid cell by cell
 * through SpawnFloor and SpawnWalls, and adds the corner pillars last. The copies it records by
 * object id are what the CoordOf lookups read. Both wall builders share the kSides table, which
 * ties a cell flag to its direction number, offset and turn.
 */
#include "levels/maze_spawner.h"

#include "platform/core/engine.h"
#include "platform/core/format.h"
#include "platform/core/log.h"
#include "platform/core/random.h"

namespace hc {

// In the order the sides are placed: right, front, left, back.
const std::array<MazeSpawner::Side, 4> MazeSpawner::kSides = {{
    {&MazeCell::WallRight, 1, 1.0f, 0.0f, 90.0f},
    {&MazeCell::WallFront, 0, 0.0f, 1.0f, 0.0f},
    {&MazeCell::WallLeft, 3, -1.0f, 0.0f, 270.0f},
    {&MazeCell::WallBack, 2, 0.0f, -1.0f, 180.0f},
}};

// Width counts columns and height counts rows, so Generate(4, 3) gives 3 rows of 4. Seeding has to
// come before the generator runs, since the maze's random draws come from that same source.
bool MazeSpawner::Generate(int width, int height, const CellFunc& onCell, const WallTemplateFunc& wallFunc) {
  Rows = height;
  Columns = width;
  if (!FullRandom) Random::Seed(static_cast<uint32_t>(RandomSeed));
  mMazeGenerator = MakeMazeGenerator(Algorithm, Rows, Columns);
  if (!mMazeGenerator) {
    Log::Error(Format("MazeSpawner {0}: no maze generator for algorithm {1}", name(), static_cast<int>(Algorithm)));
    return false;
  }
  mMazeGenerator->GenerateMaze();

  const WallTemplateFunc alwaysWall = [this](int, int, int, const MazeCell&) { return Wall; };
  // The size is asked of the generator because it raises a 0 to 1: Generate(0, 3) leaves Columns
  // at 0 yet places one column.
  for (int row = 0; row < mMazeGenerator->RowCount(); ++row) {
    for (int column = 0; column < mMazeGenerator->ColumnCount(); ++column) {
      MazeCell& cell = mMazeGenerator->GetMazeCell(row, column);
      // The callback gets the grid's own cell, so flags it changes are the ones SpawnWalls reads
      // next. The neighbour's flag for a shared side is separate; when both are set, each cell
      // places its own wall.
      if (onCell) onCell(row, column, cell);
      const float x = CellX(column), z = CellZ(row);
      SpawnFloor(row, column, x, z);
      SpawnWalls(row, column, x, z, cell, wallFunc ? wallFunc : alwaysWall);
    }
  }

  if (!Pillar.empty()) {
    // The bounds are inclusive because n cells have n + 1 corners. With the default sizes and gap,
    // column 1 stands at x = 5.2 - 2.5 = 2.7, in line with the left walls of that column.
    for (int row = 0; row <= mMazeGenerator->RowCount(); ++row) {
      for (int column = 0; column <= mMazeGenerator->ColumnCount(); ++column) {
        const glm::vec3 at(CellX(column) - CellWidth / 2.0f, 0.0f, CellZ(row) - CellHeight / 2.0f);
        GameObject* pillar = Templates::Instantiate(Pillar, transform());
        if (!pillar) continue;
        pillar->transform()->SetLocalPosition(at);
        pillar->transform()->SetLocalRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
        pillars.emplace_back(pillar);
        pillarsToCoord[pillar->id()] = {column, row};
      }
    }
  }
  return true;
}

GameObject* MazeSpawner::SpawnFloor(int row, int column, float x, float z) {
  if (Floor.empty()) return nullptr;
  GameObject* floor = Templates::Instantiate(Floor, transform());
  if (!floor) return nullptr;
  floor->transform()->SetLocalPosition({x, 0.0f, z});
  floor->transform()->SetLocalRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
  floor->SetName(Format("floor_{0}_{1}", column, row));
  floors.emplace_back(floor);
  floorsToCoord[floor->id()] = {column, row};
  return floor;
}

GameObject* MazeSpawner::SpawnWalls(int row, int column, float x, float z, const MazeCell& cell,
                                    const WallTemplateFunc& templateByDirection) {
  GameObject* last = nullptr;
  for (const Side& side : kSides) {
    if (!(cell.*side.flag)) continue;
    const std::string templateName =
        templateByDirection ? templateByDirection(side.direction, row, column, cell) : Wall;
    // The gap is not part of the offset: with the default sizes, a cell at x = 5.2 has its right
    // wall at 5.2 + 2.5 = 7.7.
    const glm::vec3 offset(x + side.dx * CellWidth / 2.0f, 0.0f, z + side.dz * CellHeight / 2.0f);
    GameObject* wall = Place(templateName, offset, side.degrees);
    // An empty name from the template callback also ends here and leaves the side without a wall.
    if (!wall) continue;
    wall->SetName(Format("wall_{0}_{1}_{2}", row, column, side.direction));
    walls.emplace_back(wall);
    wallsToCoord[wall->id()] = {column, row, side.direction};
    last = wall;
  }
  // A goal copy replaces the last wall as the result, but only if it could be made. It is not
  // added to the lists or maps.
  if (cell.IsGoal && !GoalTemplate.empty()) {
    if (GameObject* goal = Templates::Instantiate(GoalTemplate, transform())) {
      goal->transform()->SetLocalPosition({x, 1.0f, z});
      goal->transform()->SetLocalRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
      return goal;
    }
  }
  return last;
}

// Only the spawner's local scale enters, not its position or rotation. At scale 2 with the default
// sizes, row 1, column 2 and y = 1 give (20.8, 2, 10.4).
glm::vec3 MazeSpawner::MapToWorld(int row, int column, float y) const {
  const glm::vec3 s = transform()->localScale();
  return {CellX(column) * s.x, y * s.y, CellZ(row) * s.z};
}

GameObject* MazeSpawner::Instantiate(const std::string& templateName, int row, int column, float y, Transform* parent) {
  if (templateName.empty()) return nullptr;
  GameObject* copy = Templates::Instantiate(templateName, parent ? parent : transform());
  if (!copy) return nullptr;
  copy->transform()->SetLocalPosition({CellX(column), y, CellZ(row)});
  copy->transform()->SetLocalRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
  return copy;
}

std::vector<GameObject*> MazeSpawner::InstantiateWall(int row, int column, bool right, bool front, bool left,
                                                      bool back) {
  // Must keep the order of kSides, because the loop pairs the two by index. Direction numbers are
  // not these indexes: right is index 0 but direction 1.
  const std::array<bool, 4> wanted = {right, front, left, back};
  std::vector<GameObject*> made;
  for (size_t i = 0; i < kSides.size(); ++i) {
    if (!wanted[i]) continue;
    const Side& side = kSides[i];
    const glm::vec3 offset(CellX(column) + side.dx * CellWidth / 2.0f, 0.0f, CellZ(row) + side.dz * CellHeight / 2.0f);
    GameObject* wall = Place(Wall, offset, side.degrees);
    if (!wall) continue;
    wall->SetName(Format("wall_{0}_{1}", row, column));
    walls.emplace_back(wall);
    made.push_back(wall);
  }
  return made;
}

GameObject* MazeSpawner::Place(const std::string& templateName, const glm::vec3& offset, float degrees) {
  if (templateName.empty()) return nullptr;
  GameObject* copy = Templates::Instantiate(templateName, transform());
  if (!copy) return nullptr;
  // The template's own position is kept as a further offset (a wall mesh raised to stand on the
  // floor, for instance).
  Transform* t = copy->transform();
  // The copy's position is read before it is overwritten; its rotation, by contrast, is simply
  // replaced.
  t->SetLocalPosition(offset + t->localPosition());
  t->SetLocalEulerAngles({0.0f, degrees, 0.0f});
  return copy;
}

namespace {
// Works for both coordinate types through mapped_type. The result points into the map, so it is
// valid only while that entry stays there.
template <typename Map>
const typename Map::mapped_type* Lookup(const Map& map, const GameObject* object) {
  if (!object) return nullptr;
  auto it = map.find(object->id());
  return it == map.end() ? nullptr : &it->second;
}
}  // namespace

const MazeSpawner::WallCoord* MazeSpawner::WallCoordOf(const GameObject* wall) const {
  return Lookup(wallsToCoord, wall);
}
const MazeSpawner::CellCoordinates* MazeSpawner::FloorCoordOf(const GameObject* floor) const {
  return Lookup(floorsToCoord, floor);
}
const MazeSpawner::CellCoordinates* MazeSpawner::PillarCoordOf(const GameObject* pillar) const {
  return Lookup(pillarsToCoord, pillar);
}

}  // namespace hc
