#pragma once
// Cameras and the scene-wide lighting settings.
//
// A Camera looks along its object's forward (+z) with its up (+y) and right (+x) on screen, the
// scene's left-handed convention. Screen points are window pixels with the origin at the
// top-left and y down (see platform/core/screen.h); the third coordinate of a screen point is the
// distance in front of the camera along its forward axis.

#include <glm/glm.hpp>
#include <vector>

#include "platform/core/object.h"

namespace hc {

struct Ray {
  glm::vec3 origin{0.0f};
  glm::vec3 direction{0.0f, 0.0f, 1.0f};  // unit length
  glm::vec3 GetPoint(float distance) const { return origin + direction * distance; }
};

class Camera : public Component {
 public:
  ~Camera() override;

  bool orthographic = false;
  float orthographicSize = 5.0f;  // half the view height in world units
  // Where the middle of an orthographic view lies off the camera's axis, in the camera's own
  // right and up directions (world units): the picture pans without the camera moving.
  glm::vec2 orthographicOffset{0.0f};
  float fieldOfView = 60.0f;  // vertical, degrees
  float nearClipPlane = 0.3f;
  float farClipPlane = 1000.0f;
  glm::vec4 backgroundColor{0.19f, 0.30f, 0.47f, 1.0f};
  // Kept for scene data; the main camera draws the scene, overlay cameras draw after it.
  float depth = 0.0f;
  // The part of the screen the camera draws into, as fractions of the screen: x and y of its
  // top-left corner (y down, like screen points), width and height. The main camera fills it.
  glm::vec4 rect{0.0f, 0.0f, 1.0f, 1.0f};
  // An overlay camera (not the main one) draws the scene's meshes again into its rect, over the
  // main view and under the UI, after clearing that rect to its background (a minimap).
  bool overlay = false;

  // The enabled camera tagged "MainCamera", else the first enabled camera; null when none runs.
  static Camera* main();
  static const std::vector<Camera*>& all();

  // Width over height of the part of the screen the camera draws into.
  float aspect() const;
  glm::mat4 projectionMatrix() const;
  // World to view space (view space looks along -z, as GL wants).
  glm::mat4 worldToCameraMatrix() const;
  glm::mat4 viewProjectionMatrix() const { return projectionMatrix() * worldToCameraMatrix(); }

  // A ray from the near plane through a screen pixel.
  Ray ScreenPointToRay(glm::vec2 screenPoint) const;
  // (pixel x, pixel y, distance in front of the camera); points behind give a negative z.
  glm::vec3 WorldToScreenPoint(const glm::vec3& world) const;
  // The world point at pixel (x, y) and distance z in front of the camera.
  glm::vec3 ScreenToWorldPoint(const glm::vec3& screenPoint) const;

  void OnEnable() override;
  void OnDisable() override;
};

// The scene's one directional light, ambient light and fog, read by every lit material.
struct RenderSettings {
  // Direction the light travels (from the light towards the scene); normalised when used.
  static glm::vec3& lightDirection();
  static glm::vec3& lightColor();
  static glm::vec3& ambientColor();
  // Linear fog between fogStart and fogEnd (distance from the camera), towards fogColor.
  static bool& fog();
  static glm::vec4& fogColor();
  static float& fogStart();
  static float& fogEnd();
  // What the player must always see (the maze's ball): a see-through material (Material::
  // seeThrough) is drawn faded, blended with seeThroughAlpha, where one of its pieces comes within
  // seeThroughRadius of the line from the main camera to seeThroughTarget. Off while the radius
  // is 0.
  static glm::vec3& seeThroughTarget();
  static float& seeThroughRadius();
  static float& seeThroughAlpha();
  // Back to the defaults (a warm key light from the upper left front, fog off).
  static void Reset();
};

}  // namespace hc
