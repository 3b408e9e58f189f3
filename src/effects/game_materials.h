#pragma once
// The colour schemes of the zones. A level's `zone` picks one swatch; the board reads the team
// colours from it (crowds, flags, portals and path lines), and when the scene starts the swatch
// is written into the shared materials of floors, walls, sliding walls, trap holes, traps,
// bonuses and the water background. The materials are shared, so everything using one changes
// with it; nothing restores the previous values.

#include <glm/glm.hpp>
#include <memory>
#include <vector>

#include "platform/core/object.h"
#include "platform/core/routine.h"
#include "platform/render/material.h"

namespace hc {

class Camera;
class Renderer;

class GameMaterials : public Component {
 public:
  struct Swatch {
    std::shared_ptr<Texture> textureWall;
    glm::vec4 colorWall{1.0f};
    std::shared_ptr<Texture> textureFloor;
    glm::vec4 colorFloor{1.0f};
    std::shared_ptr<Texture> textureSlidingWall;
    glm::vec4 colorSlidingWall{1.0f};
    std::shared_ptr<Texture> textureTrapHoles;
    glm::vec4 colortrapHole{1.0f};
    glm::vec4 colorTraps{1.0f};
    glm::vec4 colorBonuses{1.0f};
    glm::vec4 colorBackgroundDefault{1.0f};
    glm::vec4 colorWaterFoam{0.0f};
    // Entry team + 1 colours team `team`; entry 0 belongs to no team.
    std::vector<glm::vec4> teamColors{{0.5f, 0.5f, 0.5f, 1.0f},
                                      {0.0f, 1.0f, 1.0f, 1.0f},
                                      {1.0f, 0.0f, 0.0f, 1.0f},
                                      {0.0f, 1.0f, 0.0f, 1.0f},
                                      {1.0f, 0.0f, 1.0f, 1.0f}};
  };

  GameMaterials();
  ~GameMaterials() override;

  std::vector<std::shared_ptr<Material>> materialsWalls;
  std::vector<std::shared_ptr<Material>> materialsFloor;
  std::vector<std::shared_ptr<Material>> materialsSlidingWalls;
  std::vector<std::shared_ptr<Material>> materialsTrapHoles;
  std::vector<std::shared_ptr<Material>> materialsBackground;
  std::vector<std::shared_ptr<Material>> materialsTraps;
  std::vector<std::shared_ptr<Material>> materialsBonuses;
  std::vector<Swatch> swatches;
  // The water surface of the background: its block gets the deep and second foam colours.
  Ref<Renderer> waterSurface;
  Ref<Camera> cameraMain;

  // The swatch of a zone: index zone modulo the number of swatches (the default swatch when
  // there are none).
  const Swatch& SwatchOfZone(int zone) const;
  // The swatch of the current level's zone, from the scene's GameMaterials; the default swatch
  // when the scene has none.
  static const Swatch& CurrentSwatch();
  // Team colour `team` of the current swatch; grey when the swatch has no entry for it.
  static glm::vec4 TeamColor(int team);
  // The zone of the current level (0 without one).
  static int CurrentZone();
  // Gives team `team` this colour in every swatch (the player's chosen look is worn in every
  // zone); a swatch too short for the team is left alone.
  void SetTeamColor(int team, const glm::vec4& color);

  // Writes the swatch of the current zone into the shared materials, the camera and the water.
  void Start() override;
  // The steps of Start for a given swatch: materials, a frame, then camera, water, background.
  Routine ApplySwatchCo(const Swatch& s);
};

}  // namespace hc
