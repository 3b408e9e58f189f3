#pragma once
// A polyline drawn as a flat ribbon that faces the camera: world points, a width, a colour that
// runs from startColor to endColor along the line, and an optional texture (dashes) laid along
// its length. The texture's scale and offset are the material property "_MainTex_ST" (scale x,
// scale y, offset x, offset y): scrolling the offset makes the dashes march along the path.

#include <glm/glm.hpp>
#include <vector>

#include "platform/render/renderer.h"

namespace hc {

class LineRenderer : public Renderer {
 public:
  LineRenderer();

  // World positions (or local to the object when useWorldSpace is false).
  std::vector<glm::vec3> points;
  bool useWorldSpace = true;
  float startWidth = 0.3f;
  float endWidth = 0.3f;
  glm::vec4 startColor{1.0f};
  glm::vec4 endColor{1.0f};
  // With true, the texture repeats once per `textureRepeatLength` world units along the line
  // (dashes keep their length however long the path); with false it stretches once over the line.
  bool tileTexture = true;
  float textureRepeatLength = 1.0f;
  // Raise the ribbon this far towards the camera so it does not fight with the ground it lies on.
  float depthLift = 0.01f;

  void SetPositions(const std::vector<glm::vec3>& positions) { points = positions; }
  int positionCount() const { return static_cast<int>(points.size()); }
  void SetWidth(float width) { startWidth = endWidth = width; }
  // Sets the texture offset (the z, w of "_MainTex_ST") in the renderer's property block, so a
  // shared line material scrolls per line.
  void SetTextureOffset(glm::vec2 offset);
  glm::vec2 textureOffset() const;
  // Total length of the polyline in world units.
  float Length() const;
  // Builds the ribbon facing a viewer at `eye`: two vertices per point, uv.x the distance along
  // the line scaled by the texture repeat, uv.y 0..1 across. Used by the renderer and tests.
  struct RibbonVertex {
    glm::vec3 position;
    glm::vec2 uv;
    glm::vec4 color;
  };
  void BuildRibbon(const glm::vec3& eye, std::vector<RibbonVertex>& out) const;

  // A shared unlit transparent material with the dash texture.
  static std::shared_ptr<Material> DashedMaterial();
};

}  // namespace hc
