/*
 * Checks the camera's conversions between world points, screen points and rays, the choice of the
 * main camera, and the screen's size and safe area. The conversion tests run once per projection,
 * with a camera of the same pose on a 540x960 screen. The screen size is static and outlives a
 * test, so the tests that change it put the defaults back.
 */
#include "platform/render/camera.h"

#include <gtest/gtest.h>

#include "platform/core/engine.h"
#include "platform/core/screen.h"

namespace hc {
namespace {

class CameraTest : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override { Screen::SetSize(540, 960); }
  void TearDown() override { Screen::SetSize(Screen::kDefaultWidth, Screen::kDefaultHeight); }
  // Sets the size for both projections, so one setup serves both runs. Position and target share x
  // = 2, so the camera looks down and along +z without turning sideways.
  Camera* MakeCamera() {
    GameObject* o = GameObject::Create("Main Camera");
    o->SetTag("MainCamera");
    auto* camera = o->AddComponent<Camera>();
    camera->orthographic = GetParam();
    camera->orthographicSize = 18.25f;
    camera->fieldOfView = 40;
    o->transform()->SetPosition(glm::vec3(2, 30, -20));
    o->transform()->LookAt(glm::vec3(2, 0, 4));
    return camera;
  }
  Engine engine;
};

TEST_P(CameraTest, ScreenPointsAndWorldPointsRoundTrip) {
  Camera* camera = MakeCamera();
  const glm::vec3 points[] = {{2, 0, 4}, {-6, 0, 10}, {9, 2, -3}, {0, -1, 20}};
  for (const glm::vec3& p : points) {
    // The z of the result goes back into ScreenToWorldPoint below, so it has to carry the depth
    // that x and y alone lose.
    const glm::vec3 screen = camera->WorldToScreenPoint(p);
    EXPECT_GT(screen.z, 0.0f);
    const Ray ray = camera->ScreenPointToRay(glm::vec2(screen));
    // The dot product below is a distance along the ray only if the direction has length 1.
    EXPECT_NEAR(glm::length(ray.direction), 1.0f, 1e-5f);
    // The ray through the point's pixel passes through the point.
    const float along = glm::dot(p - ray.origin, ray.direction);
    EXPECT_LT(glm::distance(ray.GetPoint(along), p), 1e-3f) << p.x << "," << p.y << "," << p.z;
    const glm::vec3 back = camera->ScreenToWorldPoint(screen);
    EXPECT_LT(glm::distance(back, p), 1e-3f);
  }
}

TEST_P(CameraTest, ScreenPixelsRunFromTheTopLeft) {
  Camera* camera = MakeCamera();
  const glm::vec3 target = camera->WorldToScreenPoint(glm::vec3(2, 0, 4));
  // The camera looks straight at this point, so it lands in the middle: 540 / 2 = 270 and 960 / 2
  // = 480.
  EXPECT_NEAR(target.x, 270.0f, 0.01f);
  EXPECT_NEAR(target.y, 480.0f, 0.01f);
  // World +x is the camera's right, and farther along the board is higher on screen.
  EXPECT_GT(camera->WorldToScreenPoint(glm::vec3(5, 0, 4)).x, target.x);
  EXPECT_LT(camera->WorldToScreenPoint(glm::vec3(2, 0, 8)).y, target.y);
  const Ray centre = camera->ScreenPointToRay(glm::vec2(270, 480));
  EXPECT_GT(glm::dot(centre.direction, camera->transform()->forward()), 0.9999f);
}

INSTANTIATE_TEST_SUITE_P(Projections, CameraTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return info.param ? "Orthographic" : "Perspective";
                         });

TEST(CameraMainTest, TheTaggedCameraIsMainAndDisabledOnesDropOut) {
  Engine engine;
  EXPECT_EQ(Camera::main(), nullptr);
  auto* other = GameObject::Create("Other")->AddComponent<Camera>();
  // Without a tagged camera an untagged one stands in. The tagged one takes over although it was
  // added later, and disabling it hands the role back.
  EXPECT_EQ(Camera::main(), other);
  GameObject* mainObject = GameObject::Create("Main");
  mainObject->SetTag("MainCamera");
  auto* tagged = mainObject->AddComponent<Camera>();
  EXPECT_EQ(Camera::main(), tagged);
  tagged->SetEnabled(false);
  EXPECT_EQ(Camera::main(), other);
}

TEST(ScreenTest, SizeSafeAreaAndHeadlessCapture) {
  // Zero and negative sizes both become 1, so width and height stay positive.
  Screen::SetSize(0, -5);
  EXPECT_EQ(Screen::width(), 1);
  EXPECT_EQ(Screen::height(), 1);
  Screen::SetSize(1080, 2340);
  UiRect full = Screen::safeArea();
  EXPECT_EQ(full.width, 1080);
  EXPECT_EQ(full.height, 2340);
  Screen::SetSafeArea(UiRect{0, 90, 1080, 2160});
  EXPECT_EQ(Screen::safeArea().y, 90);
  // After the reset the safe area follows the full screen again, 2340 high instead of 2160.
  Screen::ResetSafeArea();
  EXPECT_EQ(Screen::safeArea().height, 2340);
  Screen::SetSize(Screen::kDefaultWidth, Screen::kDefaultHeight);
  // No render system, or one without a GPU: nothing to capture, and nothing pretends otherwise.
  EXPECT_FALSE(Screen::Capture("never-written.png"));
}

}  // namespace
}  // namespace hc
