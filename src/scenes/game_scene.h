#pragma once
// Scene 1, the game scene, and the stored templates of the board, built in code.

#include <array>
#include <glm/glm.hpp>
#include <memory>

#include "levels/tile_kinds.h"

namespace hc {

// The board's templates by name (see board_templates.cpp); the sliding pieces' names come from
// their rows of the kind table.
struct BoardTemplates {
  static constexpr const char* Tile = "BoardTile";
  static constexpr const char* Player = "BoardPlayer";
  static constexpr const char* Target = "BoardTarget";
  static constexpr const char* Trap = FindTileKind(LevelEntityType::Trap)->templateName;
  static constexpr const char* TrapDiv = FindTileKind(LevelEntityType::TrapDiv)->templateName;
  static constexpr const char* Bonus = FindTileKind(LevelEntityType::Goal)->templateName;
  static constexpr const char* BonusMul = FindTileKind(LevelEntityType::GoalMul)->templateName;
  static constexpr const char* Obstacle = FindTileKind(LevelEntityType::Obstacle)->templateName;
  static constexpr const char* Pillon = "BoardPost";
  static constexpr const char* Pillon2 = "BoardEndPost";
  static constexpr const char* Wall = "BoardWall";
  static constexpr const char* Line = "BoardPathLine";
  static constexpr const char* Cross = "BoardPathCross";
  static constexpr const char* GroundEdge = "BoardGroundEdge{0}";
  static constexpr const char* GroundCorner = "BoardGroundCorner{0}";
  static constexpr const char* GroundEdgeEnd = "BoardGroundEdgeEnd{0}";
  static constexpr const char* InnerCorner = "BoardInnerCorner{0}";
  static constexpr const char* InnerHole = "BoardInnerHole";
};

// The look of the board: the pastel swatch the scene gives its GameMaterials.
struct BoardPalette {
  static constexpr glm::vec4 background{0.80f, 0.90f, 0.98f, 1.0f};
  static constexpr glm::vec4 floor{0.98f, 0.96f, 0.92f, 1.0f};
  static constexpr glm::vec4 rim{0.62f, 0.84f, 0.78f, 1.0f};
  static constexpr glm::vec4 wall{0.99f, 0.80f, 0.62f, 1.0f};
  static constexpr glm::vec4 post{0.80f, 0.76f, 0.86f, 1.0f};
  static constexpr glm::vec4 traps = FindTileKind(LevelEntityType::Trap)->color;
  static constexpr glm::vec4 bonuses = FindTileKind(LevelEntityType::Goal)->color;
  static constexpr glm::vec4 multiply = FindTileKind(LevelEntityType::GoalMul)->color;
  static constexpr glm::vec4 divide = FindTileKind(LevelEntityType::TrapDiv)->color;
  static constexpr glm::vec4 obstacle = FindTileKind(LevelEntityType::Obstacle)->color;
  static constexpr glm::vec4 playerTeam{0.26f, 0.56f, 1.00f, 1.0f};
  static constexpr glm::vec4 enemyTeam{0.95f, 0.27f, 0.30f, 1.0f};
};

class Material;

// The shared materials of the board pieces; the zone's swatch recolours floor, walls, traps and
// bonuses when the scene starts.
struct BoardMaterialSet {
  std::shared_ptr<Material> floor, rim, wall, post, traps, bonuses, multiply, divide, obstacle, label, team, glow,
      pathLine;
  // The team marks the leaders wear like their crowds: light for the player's, dark for the enemy's.
  std::shared_ptr<Material> markLight, markDark;
  // The plate of each sliding kind, in the kind table's order (traps ... obstacle above are the
  // same materials by name).
  std::array<std::shared_ptr<Material>, kTileKinds.size()> plates;
  const std::shared_ptr<Material>& Plate(const TileKind& kind) const {
    return plates[static_cast<size_t>(&kind - kTileKinds.data())];
  }
};
const BoardMaterialSet& BoardMaterials();

// Registers every board template. Safe to call again.
void RegisterBoardTemplates();
// Builds the game scene into the loaded (empty) world.
void BuildGameScene();

}  // namespace hc
