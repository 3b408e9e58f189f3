#include "maze/maze_camera.h"

#include <algorithm>
#include <cmath>

namespace hc {

namespace {

constexpr float kFar = 1e6f;  // a ground point past the horizon

// The camera's axes: forward (towards the focus), right and up on the screen.
void LensAxes(const MazeLens& lens, glm::vec3& forward, glm::vec3& right, glm::vec3& up) {
  forward = glm::normalize(-lens.offset);
  right = glm::normalize(glm::cross(forward, glm::vec3(0, 1, 0)));
  up = glm::cross(right, forward);
  if (up.y < 0) up = -up;
}

// Keeps `value` in [lo, hi]; the middle of the two when they cross.
float ClampOrCentre(float value, float lo, float hi) {
  if (lo > hi) return (lo + hi) * 0.5f;
  return std::clamp(value, lo, hi);
}

}  // namespace

MazeBounds BoundsOfMaze(int width, int height) {
  MazeBounds b;
  b.minX = -kMazeCell;
  b.minZ = -kMazeCell;
  b.maxX = kMazeCell * static_cast<float>(std::max(width, 1)) - kMazeCell;
  b.maxZ = kMazeCell * static_cast<float>(std::max(height, 1)) - kMazeCell;
  return b;
}

bool GroundPointAt(const MazeLens& lens, float sx, float sy, glm::vec3& out) {
  glm::vec3 forward, right, up;
  LensAxes(lens, forward, right, up);
  const float tanHalf = std::tan(glm::radians(lens.fieldOfView * 0.5f));
  const glm::vec3 ray = forward + right * (sx * tanHalf * lens.aspect) + up * (sy * tanHalf);
  if (ray.y >= -1e-6f) return false;
  const float t = -lens.offset.y / ray.y;
  out = lens.offset + ray * t;
  out.y = 0;
  return true;
}

MazeGroundView GroundViewOf(const MazeLens& lens) {
  MazeGroundView view;
  glm::vec3 p;
  view.nearZ = GroundPointAt(lens, 0, -1, p) ? p.z : -kFar;
  view.nearHalfWidth = GroundPointAt(lens, 1, -1, p) ? std::abs(p.x) : kFar;
  view.farZ = GroundPointAt(lens, 0, 1, p) ? p.z : kFar;
  view.farHalfWidth = GroundPointAt(lens, 1, 1, p) ? std::abs(p.x) : kFar;
  view.focusHalfWidth = glm::length(lens.offset) * std::tan(glm::radians(lens.fieldOfView * 0.5f)) * lens.aspect;
  return view;
}

float DistanceScaleForCells(glm::vec3 direction, float fieldOfView, float aspect, float cells, float sy) {
  MazeLens unit;
  unit.offset = direction;
  unit.fieldOfView = fieldOfView;
  unit.aspect = aspect;
  glm::vec3 edge;
  // The ground seen grows in proportion to the camera's distance.
  if (!GroundPointAt(unit, 1, sy, edge) || std::abs(edge.x) <= 0) return 0;
  return cells * kMazeCell * 0.5f / std::abs(edge.x);
}

bool ScreenPointOf(const MazeLens& lens, glm::vec3 point, glm::vec2& out) {
  glm::vec3 forward, right, up;
  LensAxes(lens, forward, right, up);
  const glm::vec3 v = point - lens.offset;
  const float depth = glm::dot(v, forward);
  if (depth <= 1e-4f) return false;
  const float tanHalf = std::tan(glm::radians(lens.fieldOfView * 0.5f));
  out = {glm::dot(v, right) / (depth * tanHalf * lens.aspect), glm::dot(v, up) / (depth * tanHalf)};
  return true;
}

float OverviewDistanceScale(const MazeBounds& bounds, glm::vec3 direction, float fieldOfView, float aspect) {
  const glm::vec3 centre((bounds.minX + bounds.maxX) * 0.5f, 0, (bounds.minZ + bounds.maxZ) * 0.5f);
  MazeLens lens;
  lens.fieldOfView = fieldOfView;
  lens.aspect = aspect;
  auto fits = [&](float scale) {
    lens.offset = direction * scale;
    for (float x : {bounds.minX, bounds.maxX})
      for (float z : {bounds.minZ, bounds.maxZ})
        for (float y : {0.0f, kWallTop}) {
          glm::vec2 p;
          if (!ScreenPointOf(lens, glm::vec3(x, y, z) - centre, p)) return false;
          if (std::abs(p.x) > kOverviewSide || p.y > kOverviewTop || p.y < kOverviewBottom) return false;
        }
    return true;
  };
  // Moving back only ever shrinks the picture towards the middle: halve the interval.
  float lo = 0.1f, hi = 1.0f;
  while (!fits(hi) && hi < 1e4f) hi *= 2;
  for (int i = 0; i < 30; ++i) {
    const float mid = (lo + hi) * 0.5f;
    (fits(mid) ? hi : lo) = mid;
  }
  return hi;
}

glm::vec3 FollowFocus(glm::vec3 ball, const MazeBounds& bounds, const MazeLens& lens) {
  const MazeGroundView view = GroundViewOf(lens);
  glm::vec3 focus = ball;
  focus.x = ClampOrCentre(ball.x, bounds.minX - kMazeViewMargin + view.focusHalfWidth,
                          bounds.maxX + kMazeViewMargin - view.focusHalfWidth);
  const float nearEdge = bounds.minZ - kMazeViewMargin, farEdge = bounds.maxZ + kMazeViewMargin;
  const float lowest = nearEdge - view.nearZ, highest = farEdge - view.farZ;
  if (lowest <= highest) {
    focus.z = std::clamp(ball.z, lowest, highest);
  } else {
    // The whole depth fits: its near and far edges stand as far from the screen's middle. The
    // far rows shrink with the distance, so the middle of the ground between them would put the
    // maze high on the screen with the bottom of it empty. With the focus at `highest` the far
    // edge meets the screen's top, at `lowest` the near edge meets its bottom, and moving the focus
    // forward only ever lowers both: halve the interval between.
    auto heightAbove = [&](float z) {
      glm::vec2 nearPoint, farPoint;
      const glm::vec3 at(focus.x, 0, z);
      if (!ScreenPointOf(lens, glm::vec3(focus.x, 0, nearEdge) - at, nearPoint)) return -1.0f;
      if (!ScreenPointOf(lens, glm::vec3(focus.x, 0, farEdge) - at, farPoint)) return 1.0f;
      return nearPoint.y + farPoint.y;
    };
    float lo = highest, hi = lowest;
    for (int i = 0; i < 40; ++i) {
      const float mid = (lo + hi) * 0.5f;
      (heightAbove(mid) > 0 ? lo : hi) = mid;
    }
    focus.z = (lo + hi) * 0.5f;
  }
  // The ball wins over the walls: it never goes under the HUD or off the side.
  glm::vec3 low, high;
  if (GroundPointAt(lens, 0, kBallScreenBottom, low) && GroundPointAt(lens, 0, kBallScreenTop, high))
    focus.z = std::clamp(focus.z, ball.z - high.z, ball.z - low.z);
  // Across the ball's own row, at its depth in front of the camera.
  glm::vec3 forward, right, up;
  LensAxes(lens, forward, right, up);
  const float depth = glm::dot(glm::vec3(0, ball.y - focus.y, ball.z - focus.z) - lens.offset, forward);
  const float reach = kBallScreenSide * depth * std::tan(glm::radians(lens.fieldOfView * 0.5f)) * lens.aspect;
  if (reach > 0) focus.x = std::clamp(focus.x, ball.x - reach, ball.x + reach);
  return focus;
}

MazeBounds MinimapWindow(glm::vec3 ball, const MazeBounds& maze) {
  const float most = kMinimapCells * kMazeCell;
  MazeBounds w = maze;
  if (maze.width() > most) {
    w.minX = std::clamp(ball.x - most * 0.5f, maze.minX, maze.maxX - most);
    w.maxX = w.minX + most;
  }
  if (maze.depth() > most) {
    w.minZ = std::clamp(ball.z - most * 0.5f, maze.minZ, maze.maxZ - most);
    w.maxZ = w.minZ + most;
  }
  return w;
}

UiRect PlaceMinimap(glm::vec2 screen, float hudBottom, float windowAspect) {
  const float shorter = std::max(std::min(screen.x, screen.y), 1.0f);
  const float margin = 0.03f * shorter;
  float longest = 0.3f * shorter;
  // Below the HUD the box still fits the screen's height.
  const float top = std::max(hudBottom, 0.0f) + margin;
  longest = std::max(std::min(longest, screen.y - top - margin), 1.0f);
  const float aspect = std::max(windowAspect, 1e-3f);
  UiRect r;
  r.width = aspect >= 1 ? longest : longest * aspect;
  r.height = aspect >= 1 ? longest / aspect : longest;
  r.x = margin;
  r.y = top;
  return r;
}

}  // namespace hc
