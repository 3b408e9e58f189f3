#pragma once
// Draws each crowd's path before the run as a dashed line in the team's colour, with a cross
// where the two crowds will meet. Lines follow onPlayerPathChanged; the cross is placed once per
// frame, after every change of that frame. At the start of the run the drawing is put away.

#include <glm/glm.hpp>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/object.h"
#include "platform/core/routine.h"

namespace hc {

class Player;
class LineRenderer;
class Material;

class PathDrawer : public Component {
 public:
  std::string lineTemplate;
  std::string crossTemplate;
  // Scroll speed of the dashes, texture widths per second.
  float animationSpeed = 1.0f;
  // Height of the lines above their points.
  float offsetY = 0.1f;
  // Height of the cross above the meeting point.
  float crossOffsetY = 0.1f;

  void OnPathChanged(Player* player);
  void OnBeginPlaying();
  void TracePath(Player* player, const std::vector<glm::vec3>& points);
  void UpdateCrossPosition();

  // queries for tests and the look
  LineRenderer* LineOf(const Player* player) const;
  const std::vector<glm::vec3>* PointsOf(const Player* player) const;
  GameObject* cross() const { return _crossGo.Get(); }

  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

 private:
  Routine WaitAndUpdateCrossPositionCo();

  // insertion order of the players matters (the first decides the even split), so plain lists
  std::vector<std::pair<Ref<Player>, Ref<LineRenderer>>> _lineRenderersDict;
  std::vector<std::pair<Ref<Player>, std::vector<glm::vec3>>> _pathsDict;
  std::shared_ptr<Material> _material;
  Ref<GameObject> _crossGo;
  RoutineHandle _WaitAndUpdateCrossPositionCo;
};

}  // namespace hc
