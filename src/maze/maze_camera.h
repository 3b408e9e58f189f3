#pragma once
// How the maze's cameras frame play: the follow camera behind and above the ball, and the
// minimap looking straight down.
//
// The follow camera sits at focus + offset and looks at the focus. Left to itself the focus is
// the ball, and on an edge row half the screen would show the void round the maze; so the focus
// is held back until the ground the screen shows ends at the maze's outer walls. Along an axis
// where the maze is smaller than that ground the maze is centred on the screen instead. Whatever
// the maze, the ball itself stays clear of the HUD bands at the top and bottom of the screen, and
// the camera stands far enough back for the ball's row to span at least kMinCellsAcross cells, so
// a door one cell beside or behind the ball is on screen.
//
// The minimap shows a window of the maze (the whole maze when it is small) at the maze's own
// proportions, in a framed box in the top-left corner under the HUD, clear of the top-right
// quarter where the pause button and the goal's arrow live.
//
// World axes: the ground is the x-z plane, the follow camera looks along +z (screen up is +z).

#include <glm/glm.hpp>

#include "platform/ui/ui_draw.h"

namespace hc {

inline constexpr float kMazeCell = 4.0f;  // world units per cell
inline constexpr float kMinCellsAcross = 4.0f;
// How far the screen may show past the maze's outer walls (world units): the walls' thickness.
inline constexpr float kMazeViewMargin = 1.0f;
// Where on the screen the ball may stand, in normalised device coordinates (y up): above the
// bottom buttons, below the timer and energy bar, a little in from the sides.
inline constexpr float kBallScreenBottom = -0.45f;
inline constexpr float kBallScreenTop = 0.5f;
inline constexpr float kBallScreenSide = 0.75f;

// The maze's extent on the ground (world units).
struct MazeBounds {
  float minX = 0, maxX = 0, minZ = 0, maxZ = 0;
  float width() const { return maxX - minX; }
  float depth() const { return maxZ - minZ; }
};
// The extent of a maze of width x height cells whose cell (x, y) stands at world
// (4x - 2, 0, 4y - 2), as the scene lays it out.
MazeBounds BoundsOfMaze(int width, int height);

struct MazeLens {
  glm::vec3 offset{0.0f, 22.0f, -13.0f};  // from the focus to the camera; no sideways part
  float fieldOfView = 50.0f;              // vertical, degrees
  float aspect = 9.0f / 16.0f;            // width over height
};

// Where a ray through screen point (sx, sy) (normalised, -1 to 1, y up) meets the ground plane
// through the focus, relative to the focus; false when it runs above the horizon.
bool GroundPointAt(const MazeLens& lens, float sx, float sy, glm::vec3& out);

// The ground the whole screen shows, relative to the focus: a trapezoid, narrow at the bottom
// edge of the screen (nearZ, behind the focus) and wide at the top (farZ).
struct MazeGroundView {
  float nearZ = 0, farZ = 0;
  float nearHalfWidth = 0, farHalfWidth = 0;
  float focusHalfWidth = 0;  // across the row of the focus
};
MazeGroundView GroundViewOf(const MazeLens& lens);

// The least multiple of `direction` as the camera's offset at which the ground row at screen
// height `sy` spans `cells` cells; rows higher on the screen span more. By default the lowest row
// the ball may stand on, so the ball's row spans that many wherever the ball is.
float DistanceScaleForCells(glm::vec3 direction, float fieldOfView, float aspect, float cells = kMinCellsAcross,
                            float sy = kBallScreenBottom);

// Where a point (relative to the focus) lands on the screen, normalised (-1 to 1, y up); false
// when it lies behind the camera.
bool ScreenPointOf(const MazeLens& lens, glm::vec3 point, glm::vec2& out);

// The home view's overview looks at the maze's middle: the least multiple of `direction` at
// which the maze's corners, up to the walls' tops, fit between the home view's title and its
// buttons (kOverviewTop and kOverviewBottom) and inside the sides.
inline constexpr float kOverviewTop = 0.5f, kOverviewBottom = -0.5f, kOverviewSide = 0.94f;
inline constexpr float kWallTop = 3.0f;  // world units
float OverviewDistanceScale(const MazeBounds& bounds, glm::vec3 direction, float fieldOfView, float aspect);

// The focus for a ball at `ball`: the ball, held back so that the screen's ground stays within
// the bounds (plus kMazeViewMargin), centred on an axis where it cannot, and in any case leaving
// the ball inside the kBallScreen limits.
glm::vec3 FollowFocus(glm::vec3 ball, const MazeBounds& bounds, const MazeLens& lens);

// ---- the minimap
inline constexpr float kMinimapCells = 13.0f;  // most cells the minimap shows along an axis
// The part of the maze the minimap shows round the ball (world units): the whole maze along an
// axis of at most kMinimapCells cells, else that many cells round the ball, kept inside the maze.
MazeBounds MinimapWindow(glm::vec3 ball, const MazeBounds& maze);

// The minimap's box on the screen (pixels, y down): the window's proportions, its longer side
// 30 % of the screen's shorter side, in the left corner just under `hudBottom`, and never
// reaching into the top-right quarter or off the screen.
UiRect PlaceMinimap(glm::vec2 screen, float hudBottom, float windowAspect);

}  // namespace hc
