#pragma once
// MazeSpawner: a scene component that runs one of the maze generators and lays the maze out
// directly as floor, wall and pillar objects under itself. Nothing in the game places one; it is a
// stand-alone maze builder for a scene (a test arena, a backdrop).
//
// Layout: with gap = 0.2 when AddGaps (else 0), the cell (row, column) stands at
// x = (CellWidth + gap) * column, z = (CellHeight + gap) * row. A wall sits on its side of the
// cell, turned about the vertical axis:
//   right  direction 1  (+CellWidth / 2, 0)   90 degrees
//   front  direction 0  (0, +CellHeight / 2)   0 degrees
//   left   direction 3  (-CellWidth / 2, 0)  270 degrees
//   back   direction 2  (0, -CellHeight / 2) 180 degrees
// Pillars stand on the grid corners, rows 0 to Rows and columns 0 to Columns inclusive.

#include <array>
#include <cstdint>
#include <functional>
#include <glm/vec3.hpp>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "levels/maze_generator.h"
#include "platform/core/object.h"

namespace hc {

class MazeSpawner : public Component {
 public:
  // Asked for the template of each flagged side: (direction number, row, column, cell).
  using WallTemplateFunc = std::function<std::string(int direction, int row, int column, const MazeCell& cell)>;
  // Told about each cell before its floor and walls are placed; may change the cell's flags.
  using CellFunc = std::function<void(int row, int column, MazeCell& cell)>;

  // ---- scene data
  MazeGenerationAlgorithm Algorithm = MazeGenerationAlgorithm::PureRecursive;
  bool FullRandom = false;     // leave the global random source as it is instead of seeding it
  int32_t RandomSeed = 12345;  // the seed used unless FullRandom
  std::string Floor;           // template names; an empty name places nothing
  std::string Wall;
  std::string Pillar;
  int32_t Rows = 5;
  int32_t Columns = 5;
  float CellWidth = 5.0f;
  float CellHeight = 5.0f;
  bool AddGaps = true;
  std::string GoalTemplate;

  // ---- records of the last Generate
  struct WallCoord {
    int32_t column = 0;
    int32_t row = 0;
    int32_t direction = 0;
  };
  struct CellCoordinates {
    int32_t column = 0;
    int32_t row = 0;
  };
  std::unique_ptr<BasicMazeGenerator> mMazeGenerator;
  std::vector<Ref<GameObject>> walls;
  std::unordered_map<uint64_t, WallCoord> wallsToCoord;  // by object id
  std::vector<Ref<GameObject>> floors;
  std::unordered_map<uint64_t, CellCoordinates> floorsToCoord;
  std::vector<Ref<GameObject>> pillars;
  std::unordered_map<uint64_t, CellCoordinates> pillarsToCoord;

  // ---- building
  // Sets Rows = height and Columns = width, seeds the random source unless FullRandom, builds
  // and runs the generator named by Algorithm, then places every cell's floor and walls (asking
  // wallFunc for the wall templates, or always Wall when none is given) and the pillars. False,
  // with an error logged and nothing placed, for an Algorithm outside the five generators.
  bool Generate(int width, int height, const CellFunc& onCell = {}, const WallTemplateFunc& wallFunc = {});

  // One Floor copy at (x, 0, z), named "floor_{0}_{1}" with column and row.
  GameObject* SpawnFloor(int row, int column, float x, float z);
  // A copy per flagged side (right, front, left, back), named "wall_{0}_{1}_{2}" with row, column
  // and direction number, at (x, z) plus the template's own position plus the side's offset.
  // Returns the goal copy at (x, 1, z) when the cell IsGoal and GoalTemplate is set, else the
  // last wall placed (or null).
  GameObject* SpawnWalls(int row, int column, float x, float z, const MazeCell& cell,
                         const WallTemplateFunc& templateByDirection);
  // The cell's place scaled by the spawner's own local scale, at height y.
  glm::vec3 MapToWorld(int row, int column, float y) const;
  // A copy of the template at the cell's place and height y, under parent (the spawner when null).
  GameObject* Instantiate(const std::string& templateName, int row, int column, float y, Transform* parent = nullptr);
  // Wall copies for the sides whose flags are set, in the order right, front, left, back, named
  // "wall_{0}_{1}" with row and column.
  std::vector<GameObject*> InstantiateWall(int row, int column, bool right, bool front, bool left, bool back);

  // The coordinates an object was recorded with; null for an object this spawner did not place.
  const WallCoord* WallCoordOf(const GameObject* wall) const;
  const CellCoordinates* FloorCoordOf(const GameObject* floor) const;
  const CellCoordinates* PillarCoordOf(const GameObject* pillar) const;

  // A cell's centre in the spawner's space.
  float CellX(int column) const { return (CellWidth + Gap()) * static_cast<float>(column); }
  float CellZ(int row) const { return (CellHeight + Gap()) * static_cast<float>(row); }

 private:
  struct Side {
    bool MazeCell::*flag;
    int direction;
    float dx;  // in half cells
    float dz;
    float degrees;
  };
  static const std::array<Side, 4> kSides;

  float Gap() const { return AddGaps ? 0.2f : 0.0f; }
  // A copy of the template under the spawner at its own position plus offset, turned by degrees.
  GameObject* Place(const std::string& templateName, const glm::vec3& offset, float degrees);
};

}  // namespace hc
