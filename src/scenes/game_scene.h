#pragma once
// Scene 1, the game scene, and the stored templates of the board, built in code.

#include <glm/glm.hpp>
#include <memory>

namespace hc {

// The board's templates by name (see board_templates.cpp).
struct BoardTemplates {
  static constexpr const char* Tile = "BoardTile";
  static constexpr const char* Player = "BoardPlayer";
  static constexpr const char* Target = "BoardTarget";
  static constexpr const char* Trap = "BoardTrap";
  static constexpr const char* TrapDiv = "BoardTrapDiv";
  static constexpr const char* Bonus = "BoardBonus";
  static constexpr const char* BonusMul = "BoardBonusMul";
  static constexpr const char* Obstacle = "BoardObstacle";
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
  static constexpr glm::vec4 traps{1.00f, 0.55f, 0.58f, 1.0f};
  static constexpr glm::vec4 bonuses{0.42f, 0.82f, 0.55f, 1.0f};
  static constexpr glm::vec4 multiply{0.98f, 0.76f, 0.26f, 1.0f};
  static constexpr glm::vec4 divide{0.70f, 0.55f, 0.95f, 1.0f};
  static constexpr glm::vec4 obstacle{0.62f, 0.64f, 0.74f, 1.0f};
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
};
const BoardMaterialSet& BoardMaterials();

// Registers every board template. Safe to call again.
void RegisterBoardTemplates();
// Builds the game scene into the loaded (empty) world.
void BuildGameScene();

}  // namespace hc
