#pragma once
// Pieces both game scenes and their templates build alike: a mesh part of a template, and the
// touch surface the board's slides and the ball's swipes come from.

#include <glm/glm.hpp>
#include <memory>
#include <string>

namespace hc {

class GameObject;
class GestureRecogniser;
class Material;
class Mesh;
class Transform;

// A child of `parent` drawing `mesh` in `material`, at `position` and `scale` in its parent.
GameObject* Part(const std::string& name, Transform* parent, const std::shared_ptr<Mesh>& mesh,
                 const std::shared_ptr<Material>& material, glm::vec3 position, glm::vec3 scale = glm::vec3(1.0f));

// The scene's touch surface ("TouchSurface"), with the swipe thresholds both modes share.
GestureRecogniser* MakeTouchSurface();

}  // namespace hc
