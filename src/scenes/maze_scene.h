#pragma once
// The maze mode's scene (the game scene while the maze mode is played) and its stored templates,
// built in code. The same game controller drives both modes: here it builds a maze instead of a
// board, and the ball, the traps and the goal end the level through its fail and complete paths,
// so the result panels serve both.

#include <glm/glm.hpp>
#include <memory>

#include "levels/tools.h"

namespace hc {

class Game;
class GameObject;
class Level;
class Material;
class Mesh;

struct MazeTemplates {
  static constexpr const char* Floor = "MazeFloor";
  static constexpr const char* PlainFloor = "MazePlainFloor";  // a floor cell with its plain view only
  static constexpr const char* Wall = "MazeWall";
  static constexpr const char* StoneWall = "MazeStoneWall";  // a wall with its stone view only
  static constexpr const char* EdgeWall = "MazeEdgeWall";    // a wall with its border view only
  // a stone wall whose body and block are in the maze's merged chunks (it keeps its breakable part)
  static constexpr const char* MergedStoneWall = "MazeMergedStoneWall";
  static constexpr const char* Pillar = "MazePillar";
  static constexpr const char* FlameJet = "MazeFlameJet";
  static constexpr const char* Energy = "MazeEnergyPickup";
  static constexpr const char* Tool = "MazeToolPickup";
  static constexpr const char* Dynamite = "MazeDynamite";
  static constexpr const char* WallDebris = "MazeWallDebris";
  static constexpr const char* Explosion = "MazeExplosion";
  static constexpr const char* Ball = "MazeBall";
};

// The maze's look: soft stone on a pale lagoon, hazards in warm warning colours.
struct MazePalette {
  static constexpr glm::vec4 background{0.72f, 0.88f, 0.93f, 1.0f};
  static constexpr glm::vec4 floor{0.97f, 0.95f, 0.90f, 1.0f};
  static constexpr glm::vec4 wall{0.74f, 0.78f, 0.92f, 1.0f};
  static constexpr glm::vec4 edge{0.55f, 0.60f, 0.80f, 1.0f};
  static constexpr glm::vec4 door{0.98f, 0.78f, 0.45f, 1.0f};
  static constexpr glm::vec4 trapHole{0.70f, 0.66f, 0.62f, 1.0f};
  static constexpr glm::vec4 water{0.25f, 0.55f, 0.85f, 1.0f};
  static constexpr glm::vec4 laser{1.00f, 0.25f, 0.35f, 1.0f};
  static constexpr glm::vec4 flame{1.00f, 0.55f, 0.15f, 1.0f};
  static constexpr glm::vec4 spikes{0.55f, 0.55f, 0.62f, 1.0f};
  static constexpr glm::vec4 goal{0.40f, 0.85f, 0.50f, 1.0f};
  static constexpr glm::vec4 energy{1.00f, 0.85f, 0.20f, 1.0f};
  static constexpr glm::vec4 ball{0.26f, 0.56f, 1.00f, 1.0f};
  static constexpr glm::vec4 ballStripe{1.0f, 1.0f, 1.0f, 1.0f};
};

struct MazeMaterialSet {
  std::shared_ptr<Material> floor, wall, edge, slidingWalls, trapHoles, water, laser, flame, spikes, goal, energy, ball,
      ballStripe;
};
const MazeMaterialSet& MazeMaterials();

// The meshes a plain floor cell and a stone wall show, with their offsets in the piece, for the
// maze's merged chunks.
struct MazePieceMeshes {
  std::shared_ptr<Mesh> floor;
  glm::vec3 floorOffset;
  std::shared_ptr<Mesh> wall;
  glm::vec3 wallOffset;
  std::shared_ptr<Mesh> post;  // the corner posts
  glm::vec3 postOffset;
};
MazePieceMeshes MazeMergedMeshes();

// Makes a tool pickup (MazeTemplates::Tool) hold `kind` and show its model.
void ShowToolKind(GameObject* item, Tools kind);

// Registers the maze templates. Safe to call again.
void RegisterMazeTemplates();

// Builds the maze scene into the loaded (empty) world.
void BuildMazeScene();

// Lays out a maze level under a new root: floors and walls by the maze spawner with their views,
// the goal with its laser cage, the energy pickups, the flame jets, and the ball on the start
// cell following the game's camera. Null for a level without a grid or a start.
GameObject* BuildMazeLevel(Game& game, int levelIndex, const Level& level);

// The home view's button that switches to the maze mode, and the maze home view's button back to
// the board; each reloads the game scene in the chosen mode.
void AddMazeModeButton(GameObject* homeView);
void AddBoardModeButton(GameObject* homeView);

}  // namespace hc
