#pragma once
// The backdrop: rows of randomly chosen, randomly stretched buildings around the board, and the
// building, background and fog colours of the zone's style (the style and the swatch of a zone
// share their index). Clouds placed in the scene may drift.

#include <functional>
#include <glm/glm.hpp>
#include <memory>
#include <string>
#include <vector>

#include "frame/singleton_component.h"
#include "platform/core/routine.h"

namespace hc {

class Camera;
class Material;

class EnvSpawner : public SingletonComponent<EnvSpawner> {
 public:
  static constexpr const char* TYPE_NAME = "EnvSpawner";

  struct EnvStyle {
    glm::vec4 colorBuildingsDay{1.0f};
    glm::vec4 colorBackgroundDefault{1.0f};
  };

  // The styles of the zones (a data asset).
  struct EnvStyleCollection {
    std::vector<EnvStyle> styles;
    // The style of the current zone: index zone modulo the number of swatches of the scene's
    // GameMaterials (at least one); `styles` must hold at least that many.
    const EnvStyle* CurrentStyle() const;
  };

  std::vector<std::string> buildingTemplates;
  Ref<Camera> cameraMain;
  float distanceBetweenBuildings = 10.0f;  // world units between building rows
  float scaleY = 10.0f;                    // range of a building's height scale
  float scaleYMax = 100.0f;
  std::shared_ptr<Material> materialToChange;
  std::shared_ptr<const EnvStyleCollection> stylesCollection;
  bool animateClouds = false;
  float cloudsSpeed = 1.0f;
  glm::vec2 cloudsDir{1.0f, 1.0f};
  std::vector<Ref<GameObject>> clouds;
  // Asked of every building once it is placed and stretched; a building it answers true for is
  // taken away again (the scene keeps the backdrop out of the way of what the player looks at).
  // Empty keeps every building.
  std::function<bool(const GameObject& building)> keepOut;

  const EnvStyle* CurrentStyle() const;
  const std::vector<EnvStyle>* styles() const;
  // The buildings made so far (children of the spawner).
  const std::vector<GameObject*>& buildings() const { return _buildings; }

  void Start() override;
  void Update() override;

 private:
  Routine SpawnCo();
  std::vector<GameObject*> _buildings;
};

}  // namespace hc
