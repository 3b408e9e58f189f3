/*
 * Keeps the list of enabled cameras, builds projection and view matrices from a camera's fields
 * and transform, and converts between window pixels and world space with them. A camera enters the
 * list in OnEnable and leaves it in OnDisable or on destruction, so main() and all() see cameras
 * in the order they were enabled. The conversions rebuild the matrices at each call, so nothing
 * has to be refreshed after a move. The lighting settings at the end are one program-wide record
 * handed out by reference.
 */
#include "platform/render/camera.h"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/screen.h"

namespace hc {
namespace {
// Built on first use, so it does not depend on the initialisation order of other globals.
std::vector<Camera*>& Cameras() {
  static std::vector<Camera*> all;
  return all;
}
}  // namespace

Camera::~Camera() { std::erase(Cameras(), this); }

void Camera::OnEnable() {
  if (std::find(Cameras().begin(), Cameras().end(), this) == Cameras().end()) Cameras().push_back(this);
}

void Camera::OnDisable() { std::erase(Cameras(), this); }

// This is the live list: enabling or disabling a camera while walking it invalidates the
// iterators.
const std::vector<Camera*>& Camera::all() { return Cameras(); }

Camera* Camera::main() {
  for (Camera* c : Cameras())
    if (c->CompareTag("MainCamera")) return c;
  return Cameras().empty() ? nullptr : Cameras().front();
}

// On a 1600 by 800 screen a rect half as wide and full height gives 2 * 0.5 / 1 = 1. The clamp
// keeps a zero height from dividing by zero.
float Camera::aspect() const {
  const float w = std::clamp(rect.z, 1e-3f, 1.0f), h = std::clamp(rect.w, 1e-3f, 1.0f);
  return Screen::aspect() * w / h;
}

glm::mat4 Camera::projectionMatrix() const {
  const float a = aspect();
  // An orthographic view may reach behind its eye (a board framed from close up with a tall
  // view); a perspective one needs a near plane in front of it.
  const float n = orthographic ? nearClipPlane : std::max(1e-4f, nearClipPlane);
  // The planes must differ, or the projection divides by zero and cannot be inverted for
  // ScreenPointToRay.
  const float f = std::max(n + 1e-3f, farClipPlane);
  if (orthographic) {
    const float h = orthographicSize;
    const glm::vec2 o = orthographicOffset;
    return glm::ortho(o.x - h * a, o.x + h * a, o.y - h, o.y + h, n, f);
  }
  return glm::perspective(glm::radians(std::clamp(fieldOfView, 1.0f, 179.0f)), a, n, f);
}

glm::mat4 Camera::worldToCameraMatrix() const {
  // The scene is left-handed (forward +z, right +x); GL's view space looks down -z. The rows are
  // right, up and backward, which mirrors once: the renderer winds front faces clockwise.
  const Transform* t = transform();
  const glm::vec3 eye = t->position();
  const glm::vec3 r = t->right(), u = t->up(), f = t->forward();
  // glm indexes column first, so view[1][0] is row 0, column 1.
  glm::mat4 view(1.0f);
  view[0][0] = r.x;
  view[1][0] = r.y;
  view[2][0] = r.z;
  view[0][1] = u.x;
  view[1][1] = u.y;
  view[2][1] = u.z;
  view[0][2] = -f.x;
  view[1][2] = -f.y;
  view[2][2] = -f.z;
  // The last column moves the eye to the origin. With the eye at z = -10 facing +z, the world
  // origin lands at view z = -10, in front.
  view[3][0] = -glm::dot(r, eye);
  view[3][1] = -glm::dot(u, eye);
  view[3][2] = glm::dot(f, eye);
  return view;
}

Ray Camera::ScreenPointToRay(glm::vec2 p) const {
  const float w = static_cast<float>(Screen::width()), h = static_cast<float>(Screen::height());
  // Pixels run down and clip space runs up, hence the flipped y: on an 800 by 600 window (0, 0)
  // becomes (-1, 1) and (400, 300) becomes (0, 0).
  const glm::vec2 ndc(p.x / w * 2.0f - 1.0f, 1.0f - p.y / h * 2.0f);
  const glm::mat4 inv = glm::inverse(viewProjectionMatrix());
  glm::vec4 nearP = inv * glm::vec4(ndc, -1.0f, 1.0f);
  glm::vec4 farP = inv * glm::vec4(ndc, 1.0f, 1.0f);
  nearP /= nearP.w;
  farP /= farP.w;
  Ray ray;
  ray.origin = glm::vec3(nearP);
  ray.direction = glm::normalize(glm::vec3(farP - nearP));
  return ray;
}

glm::vec3 Camera::WorldToScreenPoint(const glm::vec3& world) const {
  const glm::vec4 clip = viewProjectionMatrix() * glm::vec4(world, 1.0f);
  // In perspective a point behind the eye has a negative w, which mirrors its x and y, so check
  // the sign of the returned z before using them.
  const float w = std::abs(clip.w) < 1e-12f ? 1e-12f : clip.w;
  const glm::vec2 ndc = glm::vec2(clip) / w;
  const float sw = static_cast<float>(Screen::width()), sh = static_cast<float>(Screen::height());
  const float depthAlong = glm::dot(world - transform()->position(), transform()->forward());
  return glm::vec3((ndc.x + 1.0f) * 0.5f * sw, (1.0f - ndc.y) * 0.5f * sh, depthAlong);
}

glm::vec3 Camera::ScreenToWorldPoint(const glm::vec3& p) const {
  const Ray ray = ScreenPointToRay(glm::vec2(p));
  const glm::vec3 f = transform()->forward();
  const float originDepth = glm::dot(ray.origin - transform()->position(), f);
  // A slanted ray gains depth more slowly than length: from depth 0.3 to 10 with a slope of 0.8 it
  // runs 9.7 / 0.8 = 12.125 units.
  const float along = glm::dot(ray.direction, f);
  return ray.GetPoint((p.z - originDepth) / (std::abs(along) < 1e-6f ? 1e-6f : along));
}

// --- RenderSettings --------------------------------------------------------------------------

namespace {
struct Settings {
  glm::vec3 lightDirection = glm::normalize(glm::vec3(0.35f, -0.85f, 0.4f));
  glm::vec3 lightColor{1.0f, 0.96f, 0.88f};
  glm::vec3 ambientColor{0.46f, 0.48f, 0.56f};
  bool fog = false;
  glm::vec4 fogColor{0.6f, 0.75f, 0.9f, 1.0f};
  float fogStart = 30.0f;
  float fogEnd = 120.0f;
  glm::vec3 seeThroughTarget{0.0f};
  float seeThroughRadius = 0.0f;
  float seeThroughAlpha = 0.35f;
};
Settings& S() {
  static Settings s;
  return s;
}
}  // namespace

glm::vec3& RenderSettings::lightDirection() { return S().lightDirection; }
glm::vec3& RenderSettings::lightColor() { return S().lightColor; }
glm::vec3& RenderSettings::ambientColor() { return S().ambientColor; }
bool& RenderSettings::fog() { return S().fog; }
glm::vec4& RenderSettings::fogColor() { return S().fogColor; }
float& RenderSettings::fogStart() { return S().fogStart; }
float& RenderSettings::fogEnd() { return S().fogEnd; }
glm::vec3& RenderSettings::seeThroughTarget() { return S().seeThroughTarget; }
float& RenderSettings::seeThroughRadius() { return S().seeThroughRadius; }
float& RenderSettings::seeThroughAlpha() { return S().seeThroughAlpha; }
// Assigns into the same record, so references handed out earlier stay valid and see the defaults.
void RenderSettings::Reset() { S() = Settings{}; }

}  // namespace hc
