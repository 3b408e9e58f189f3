#pragma once
// The parts of a maze that never change on their own: the plain floor cells and the stone walls.
// A big maze holds thousands of them, so they are not objects of their own in the physics and
// on screen: they go in per square chunk of cells, one fixed body and one mesh for the floors of
// a chunk and one of each for its walls. What moves, breaks on its own, shows a phase or may
// change its view (doors, lasers, flame walls, traps, the goal) stays a piece of its own.
//
// The stone walls can still be blown up: each keeps its Wall object (with its breakable part
// and no body or mesh of its own), and a wall that breaks leaves its chunk, whose body and mesh
// are made again without it. The plain cells' junction volumes (where the ball lines up with a
// cell's centre) are worked out from the ball's place instead of by a trigger per cell, with
// the same box and the same enter and exit rules.

#include <cstdint>
#include <glm/glm.hpp>
#include <memory>
#include <unordered_map>
#include <vector>

#include "frame/cell_coord.h"
#include "platform/core/object.h"

namespace hc {

class BoxSetCollider;
class Material;
class Mesh;
class MeshRenderer;
class RollerBall;
class Wall;

class MazeStatics : public Component {
 public:
  // --- scene data, set before Build
  float cellSize = 4.0f;
  int chunkCells = 4;  // a chunk is chunkCells x chunkCells cells
  // The meshes of one floor cell and one wall as the pieces show them, in the piece's space,
  // and their materials.
  std::shared_ptr<Mesh> floorMesh, wallMesh;
  glm::vec3 floorMeshOffset{0.0f}, wallMeshOffset{0.0f};
  std::shared_ptr<Material> floorMaterial, wallMaterial;
  // The posts at the cells' corners: mesh (with its offset) and material; no body.
  std::shared_ptr<Mesh> postMesh;
  glm::vec3 postMeshOffset{0.0f};
  std::shared_ptr<Material> postMaterial;
  // The collision boxes of a floor cell and of a wall laid along x (centre and size).
  glm::vec3 floorBoxCenter{0.0f, -0.25f, 0.0f}, floorBoxSize{4.0f, 0.5f, 4.0f};
  glm::vec3 wallBoxCenter{0.0f, 1.1f, 0.0f}, wallBoxSize{4.0f, 2.2f, 0.5f};
  // The junction volume over a plain cell (centre above the cell's centre, size).
  glm::vec3 junctionCenter{0.0f, 1.0f, 0.0f}, junctionSize{3.2f, 2.0f, 3.2f};
  Ref<RollerBall> ball;

  // Plain floor cells and stone walls, in this object's space: a cell by its coordinates and
  // centre, a wall by its object (kept for its breakable part), its centre and whether it runs
  // along x.
  void AddFloor(CellCoord cell, glm::vec3 centre);
  void AddWall(GameObject* wall, CellCoord cell, glm::vec3 centre, bool alongX);
  // A corner post, with the cell it is counted in for its chunk.
  void AddPost(CellCoord cell, glm::vec3 at);
  // Makes the chunks' bodies and meshes (once, after the pieces are added).
  void Build();

  int floorCount() const { return static_cast<int>(_floors.size()); }
  int standingWallCount() const;
  // The stone walls still standing whose box comes within radius of a world point.
  void StandingWallsWithin(const glm::vec3& point, float radius, std::vector<GameObject*>& out) const;
  // Whether the object is a chunk of plain floors, and the centre (world) of the cell at a world
  // point on it.
  bool IsFloorChunk(const GameObject* go) const;
  bool PlainCellAt(const glm::vec3& point, glm::vec3& centre) const;
  // The object that stands for the plain cell's junction the ball is in (the one the ball's
  // alignment reads the centre of).
  Component* junction() const { return _junction.Get(); }

  void OnEnable() override;
  void OnDisable() override;
  void LateUpdate() override;

 private:
  struct FloorPiece {
    CellCoord cell;
    glm::vec3 centre;
    int chunk;
  };
  struct WallPiece {
    Ref<GameObject> wall;
    glm::vec3 centre;
    bool alongX;
    bool standing = true;
    int chunk;
  };
  struct Chunk {
    Ref<GameObject> floors, walls, posts;
    std::vector<int> floorPieces, wallPieces, postPieces;  // indices of its pieces
  };
  int ChunkOf(CellCoord cell);
  void BuildChunk(int index);
  void OnWallDestroyed(Wall* wall);
  glm::vec3 WallHalf(const WallPiece& w) const;
  // The plain cells whose junction box the ball's volume reaches.
  void JunctionsReached(std::vector<int>& out) const;

  std::vector<FloorPiece> _floors;
  std::vector<WallPiece> _walls;
  std::vector<std::pair<glm::vec3, int>> _posts;  // place, chunk
  std::vector<Chunk> _chunks;
  std::unordered_map<uint64_t, int> _chunkIndex;  // chunk coordinates to index
  std::unordered_map<uint64_t, int> _floorIndex;  // cell to _floors index
  std::unordered_map<uint64_t, int> _wallIndex;   // wall object id to _walls index
  Ref<Component> _junction;
  int _current = -1;  // the floor whose junction the ball is in, -1 when none
  std::vector<int> _reached, _reachedBefore;
};

// Keeps its object in sight: every frame, the walls between the camera and it are drawn faded
// (RenderSettings' see-through target, on the materials marked see-through). On the ball.
class KeepInSight : public Component {
 public:
  float radius = 0.8f;     // how far around the line of sight a wall fades: about the ball's radius
  glm::vec3 offset{0.0f};  // the point kept in sight, from the object's origin
  void LateUpdate() override;
  void OnDisable() override;
};

}  // namespace hc
