// What the maze's cameras show on screens of every shape: the follow camera keeps to the maze and
// shows enough of it round the ball, the minimap sits framed out of the way at the maze's
// proportions, and the home view's overview holds the whole maze with its ball.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "maze/maze_fixture.h"
#include "platform/core/format.h"
#include "platform/core/screen.h"
#include "platform/render/camera.h"
#include "platform/ui/rect_transform.h"

namespace hc {
namespace {

constexpr float kCell = 4.0f;

struct Shape {
  int width = 0, height = 0;
  CellCoord start;
};

// A plain maze of `shape` with the ball on its start cell and the goal in a far corner.
std::shared_ptr<Level> OpenMaze(const Shape& shape) {
  std::vector<std::string> rows(static_cast<size_t>(shape.height), std::string(static_cast<size_t>(shape.width), '.'));
  auto cell = [&](CellCoord c) -> char& {
    return rows[static_cast<size_t>(shape.height - 1 - c.y)][static_cast<size_t>(c.x)];
  };
  cell(shape.start) = 'S';
  const CellCoord goal{shape.start.x < shape.width / 2 ? shape.width - 1 : 0,
                       shape.start.y < shape.height / 2 ? shape.height - 1 : 0};
  cell(goal) = 'G';
  return MazeLevelFromRows(rows, 60);
}

// The maze's outer edges on the ground: cell x spans world 4x - 4 to 4x.
struct Extent {
  float minX, maxX, minZ, maxZ;
};
Extent ExtentOf(const Shape& s) {
  return {-kCell, kCell * static_cast<float>(s.width) - kCell, -kCell, kCell * static_cast<float>(s.height) - kCell};
}

class EndToEndMazeCamera : public HeadlessMazeTest {
 protected:
  void TearDown() override {
    Screen::SetSize(Screen::kDefaultWidth, Screen::kDefaultHeight);
    HeadlessMazeTest::TearDown();
  }

  // Where the ray through a screen pixel meets the level plane at height y.
  static glm::vec3 Ground(const Camera* camera, glm::vec2 pixel, float y) {
    const Ray ray = camera->ScreenPointToRay(pixel);
    return ray.GetPoint((y - ray.origin.y) / ray.direction.y);
  }
};

const glm::ivec2 kScreens[] = {{540, 960}, {1080, 2340}, {1280, 720}};

// In play the follow camera never shows more than a quarter of the screen of nothing past the
// maze, and nothing past its outer walls where the ball is away from the edge;
// a maze smaller than the view is centred; the ball's row spans at least 4 cells; the ball stays
// clear of the HUD bands; and the cells beside and behind the ball, where a door may stand, are
// on screen.
TEST_F(EndToEndMazeCamera, TheFollowCameraKeepsToTheMazeAndShowsFourCellsRoundTheBall) {
  const Shape shapes[] = {
      {3, 3, {0, 0}},    {12, 12, {0, 0}},   {12, 12, {11, 11}}, {12, 12, {0, 6}}, {30, 30, {0, 15}},
      {30, 30, {15, 0}}, {30, 30, {15, 15}}, {30, 6, {29, 5}},   {7, 5, {6, 1}},
  };
  constexpr float kMargin = 1.25f;  // the outer walls' thickness, and a little for the glide
  for (const glm::ivec2 screen : kScreens) {
    for (const Shape& shape : shapes) {
      SCOPED_TRACE(Format("{0} x {1} screen, {2} x {3} maze, ball on ({4}, {5})", screen.x, screen.y, shape.width,
                          shape.height, shape.start.x, shape.start.y));
      Restart();
      Screen::SetSize(screen.x, screen.y);
      ASSERT_NE(BootToMaze({OpenMaze(shape)}), nullptr);
      TapScreenCentre();
      StepSeconds(2.0f);  // the camera glides from the overview to the ball
      const Camera* camera = Camera::main();
      ASSERT_NE(camera, nullptr);
      const glm::vec3 ball = Ball()->transform()->position();
      const Extent maze = ExtentOf(shape);
      const float w = static_cast<float>(screen.x), h = static_cast<float>(screen.y);
      const glm::vec3 onScreen = camera->WorldToScreenPoint(ball);

      const glm::vec3 left = Ground(camera, {0, h * 0.5f}, ball.y), right = Ground(camera, {w, h * 0.5f}, ball.y);
      const glm::vec3 top = Ground(camera, {w * 0.5f, 0}, ball.y), bottom = Ground(camera, {w * 0.5f, h}, ball.y);
      // Past the maze's edges the ball's own place may leave a band of nothing (the HUD's bands
      // over and under it): never more than a quarter of the screen, and none where the ball is
      // far from the edge. A maze smaller than the view stands in its middle instead.
      if (maze.maxX - maze.minX > right.x - left.x) {
        if (left.x < maze.minX - kMargin) {
          EXPECT_LE(camera->WorldToScreenPoint({maze.minX, ball.y, ball.z}).x, w * 0.25f) << "nothing on the left";
        }
        if (right.x > maze.maxX + kMargin) {
          EXPECT_GE(camera->WorldToScreenPoint({maze.maxX, ball.y, ball.z}).x, w * 0.75f) << "nothing on the right";
        }
        if (ball.x > maze.minX + 3 * kCell && ball.x < maze.maxX - 3 * kCell) {
          EXPECT_GE(left.x, maze.minX - kMargin);
          EXPECT_LE(right.x, maze.maxX + kMargin);
        }
      } else {
        EXPECT_NEAR(camera->WorldToScreenPoint({(maze.minX + maze.maxX) * 0.5f, ball.y, ball.z}).x, w * 0.5f, 2.0f)
            << "a narrow maze stands in the middle";
      }
      if (maze.maxZ - maze.minZ > top.z - bottom.z) {
        if (top.z > maze.maxZ + kMargin) {
          EXPECT_LE(camera->WorldToScreenPoint({ball.x, ball.y, maze.maxZ}).y, h * 0.25f) << "nothing over the maze";
        }
        if (bottom.z < maze.minZ - kMargin) {
          EXPECT_GE(camera->WorldToScreenPoint({ball.x, ball.y, maze.minZ}).y, h * 0.75f) << "nothing under the maze";
        }
      } else {
        // On the screen, not on the ground: the far rows look smaller than the near ones. A ball
        // held at the edge of its band (kBallScreenTop, kBallScreenBottom) moves the maze off.
        const float nearY = camera->WorldToScreenPoint({ball.x, ball.y, maze.minZ}).y;
        const float farY = camera->WorldToScreenPoint({ball.x, ball.y, maze.maxZ}).y;
        if (onScreen.y > h * 0.26f && onScreen.y < h * 0.715f) {
          EXPECT_NEAR((nearY + farY) * 0.5f, h * 0.5f, h * 0.05f) << "a shallow maze stands in the middle";
        }
      }

      const glm::vec3 rowLeft = Ground(camera, {0, onScreen.y}, ball.y);
      const glm::vec3 rowRight = Ground(camera, {w, onScreen.y}, ball.y);
      EXPECT_GE(rowRight.x - rowLeft.x, 4 * kCell - 0.1f) << "the ball's row spans 4 cells";
      EXPECT_GE(onScreen.y, h * 0.2f);
      EXPECT_LE(onScreen.y, h * 0.75f);
      EXPECT_GE(onScreen.x, w * 0.05f);
      EXPECT_LE(onScreen.x, w * 0.95f);
      // A door one cell away: on the far side of the next cell, its foot and its top.
      for (const glm::vec3 step : {glm::vec3(-1.5f, 0, 0), glm::vec3(1.5f, 0, 0), glm::vec3(0, 0, -1.5f)}) {
        const glm::vec3 door = ball + step * kCell;
        if (door.x < maze.minX || door.x > maze.maxX || door.z < maze.minZ || door.z > maze.maxZ) continue;
        for (const float y : {0.0f, 2.5f}) {
          const glm::vec3 p = camera->WorldToScreenPoint({door.x, y, door.z});
          EXPECT_TRUE(p.z > 0 && p.x >= 0 && p.x <= w && p.y >= 0 && p.y <= h)
              << "a door at " << step.x << ", " << step.z << " cells (height " << y << ") is off the screen at " << p.x
              << ", " << p.y;
        }
      }
    }
  }
}

// The minimap: a framed box inside the screen, out of the top-right quarter, at the proportions of
// the maze it shows (the whole maze up to 13 cells, and no squeezing on any screen).
TEST_F(EndToEndMazeCamera, TheMinimapIsFramedOutOfTheTopRightAndKeepsTheMazesProportions) {
  const Shape shapes[] = {{9, 9, {0, 0}}, {12, 6, {0, 0}}, {5, 11, {0, 0}}, {30, 30, {15, 15}}};
  for (const glm::ivec2 screen : kScreens) {
    for (const Shape& shape : shapes) {
      SCOPED_TRACE(Format("{0} x {1} screen, {2} x {3} maze", screen.x, screen.y, shape.width, shape.height));
      Restart();
      Screen::SetSize(screen.x, screen.y);
      ASSERT_NE(BootToMaze({OpenMaze(shape)}), nullptr);
      TapScreenCentre();
      StepSeconds(0.5f);
      GameObject* go = Engine::Current().world().Find("MinimapCamera");
      ASSERT_NE(go, nullptr);
      const Camera* minimap = go->GetComponent<Camera>();
      ASSERT_TRUE(minimap->isActiveAndEnabled());
      const float w = static_cast<float>(screen.x), h = static_cast<float>(screen.y);
      const UiRect box{minimap->rect.x * w, minimap->rect.y * h, minimap->rect.z * w, minimap->rect.w * h};
      EXPECT_GE(box.x, 0);
      EXPECT_GE(box.y, 0);
      EXPECT_LE(box.xMax(), w);
      EXPECT_LE(box.yMax(), h);
      EXPECT_FALSE(box.xMax() > w * 0.5f && box.y < h * 0.5f) << "the box reaches into the top-right quarter";
      EXPECT_GE(std::min(box.width, box.height), 0.05f * std::min(w, h)) << "too small to read";

      const float shownWidth = static_cast<float>(std::min(shape.width, 13)) * kCell;
      const float shownDepth = static_cast<float>(std::min(shape.height, 13)) * kCell;
      EXPECT_NEAR(box.width / box.height, shownWidth / shownDepth, 0.02f) << "the box has the maze's proportions";
      EXPECT_NEAR(minimap->orthographicSize * 2, shownDepth, 0.01f) << "its view spans what it shows";

      GameObject* frame = Engine::Current().world().Find("MinimapFrame");
      ASSERT_NE(frame, nullptr);
      EXPECT_TRUE(frame->activeInHierarchy());
      const UiRect around = frame->GetComponent<RectTransform>()->screenRect();
      EXPECT_TRUE(around.x < box.x && around.y < box.y && around.xMax() > box.xMax() && around.yMax() > box.yMax())
          << "the frame lies round the box";
    }
  }
}

// The home view looks at the whole maze: its corners up to the walls' tops and the ball on its
// start cell lie inside the screen, under the title and over the level buttons.
TEST_F(EndToEndMazeCamera, TheHomeOverviewHoldsTheWholeMazeAndItsBall) {
  const Shape shapes[] = {{9, 9, {0, 0}}, {15, 15, {0, 0}}, {20, 8, {19, 0}}};
  for (const glm::ivec2 screen : kScreens) {
    for (const Shape& shape : shapes) {
      SCOPED_TRACE(Format("{0} x {1} screen, {2} x {3} maze", screen.x, screen.y, shape.width, shape.height));
      Restart();
      Screen::SetSize(screen.x, screen.y);
      ASSERT_NE(BootToMaze({OpenMaze(shape)}), nullptr);
      StepSeconds(1.5f);
      const Camera* camera = Camera::main();
      ASSERT_NE(camera, nullptr);
      const Extent maze = ExtentOf(shape);
      const float w = static_cast<float>(screen.x), h = static_cast<float>(screen.y);
      std::vector<glm::vec3> points = {Ball()->transform()->position()};
      for (float x : {maze.minX, maze.maxX})
        for (float z : {maze.minZ, maze.maxZ})
          for (float y : {0.0f, 2.5f}) points.push_back({x, y, z});
      for (const glm::vec3& world : points) {
        const glm::vec3 p = camera->WorldToScreenPoint(world);
        EXPECT_TRUE(p.x >= 0 && p.x <= w && p.y >= h * 0.2f && p.y <= h * 0.8f)
            << world.x << ", " << world.y << ", " << world.z << " shows at " << p.x << ", " << p.y;
      }
    }
  }
}

// The home view's steering line stands clear of the BOARD button in the corner under it and of
// the row of level markers over it.
TEST_F(EndToEndMazeCamera, TheHomePromptStandsClearOfTheBoardButtonAndTheLevelMarkers) {
  for (const glm::ivec2 screen : kScreens) {
    SCOPED_TRACE(Format("{0} x {1} screen", screen.x, screen.y));
    Restart();
    Screen::SetSize(screen.x, screen.y);
    ASSERT_NE(BootToMaze({OpenMaze({9, 9, {0, 0}})}), nullptr);
    StepSeconds(0.5f);
    GameObject* prompt = Engine::Current().world().Find("Prompt");
    ASSERT_NE(prompt, nullptr);
    const UiRect a = prompt->GetComponent<RectTransform>()->screenRect();
    for (const char* other : {"ButtonBoardMode", "MysteryBoxProgress"}) {
      GameObject* go = Engine::Current().world().Find(other);
      ASSERT_NE(go, nullptr) << other;
      const UiRect b = go->GetComponent<RectTransform>()->screenRect();
      EXPECT_FALSE(a.x < b.xMax() && b.x < a.xMax() && a.y < b.yMax() && b.y < a.yMax())
          << "the prompt spans " << a.y << " to " << a.yMax() << ", " << other << " " << b.y << " to " << b.yMax();
    }
  }
}

}  // namespace
}  // namespace hc
