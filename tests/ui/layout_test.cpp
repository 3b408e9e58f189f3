/*
 * Checks where rectangles land on screen: placement by anchors, pivot, offset and size inside a
 * parent, the canvas scale that follows the screen size, scaling about a pivot, and the anchors
 * that fit a rectangle to the safe area. The tests build objects under the fixture's canvas, or
 * loose in one case, and mostly compare screenRect() in pixels with numbers worked out by hand.
 * Screen size and safe area are static state, so a test that depends on them sets them before it
 * builds or measures.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/core/screen.h"
#include "platform/ui/safe_area.h"
#include "ui/ui_fixture.h"

namespace hc {
namespace {

// Uses EXPECT, so one wrong side does not hide the other three. A failure is reported at these
// lines, which is why the loops below name their case with SCOPED_TRACE.
void ExpectRect(const UiRect& r, float x, float y, float w, float h) {
  EXPECT_NEAR(r.x, x, 1e-3f);
  EXPECT_NEAR(r.y, y, 1e-3f);
  EXPECT_NEAR(r.width, w, 1e-3f);
  EXPECT_NEAR(r.height, h, 1e-3f);
}

struct PlacementCase {
  const char* what;
  glm::vec2 anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta;
  UiRect expected;  // screen pixels in a 400x200 parent at (100, 50) on a scale 1 canvas
};

class LayoutTest : public UiFixture {};

TEST_F(LayoutTest, AnchorsPivotAndOffsetsPlaceTheRectangleInItsParent) {
  // The anchor point plus anchoredPosition gives the pivot's place, and the anchor span plus
  // sizeDelta gives the size. Bottom-right row: the parent's corner (500, 250) less (10, 20) is
  // (490, 230), and a 100x40 rectangle ending there starts at (390, 190). Stretched row: 400 - 40
  // by 200 - 20 is 360x180 about the centre (300, 150), so it starts at (120, 60).
  const PlacementCase cases[] = {
      {"centred point anchor", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 40}, {250, 130, 100, 40}},
      {"top-left corner, pivot top-left", {0, 0}, {0, 0}, {0, 0}, {10, 20}, {100, 40}, {110, 70, 100, 40}},
      {"bottom-right corner, pivot bottom-right", {1, 1}, {1, 1}, {1, 1}, {-10, -20}, {100, 40}, {390, 190, 100, 40}},
      {"pivot moves the rectangle, not the anchor", {0, 0}, {0, 0}, {1, 1}, {0, 0}, {100, 40}, {0, 10, 100, 40}},
      {"stretched, inset by sizeDelta", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-40, -20}, {120, 60, 360, 180}},
      {"stretched across, fixed height at the top", {0, 0}, {1, 0}, {0.5f, 0}, {0, 5}, {0, 30}, {100, 55, 400, 30}},
      {"y grows downward", {0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {0, 100}, {20, 20}, {290, 150, 20, 20}},
  };
  Image* parent = Box("parent", nullptr, {100, 50}, {400, 200});
  GameObject* child = CreateUiObject("child", parent->transform());
  auto* rect = child->GetComponent<RectTransform>();
  // One child serves all the rows, so each row must write all five fields or it would inherit
  // values from the row before.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    rect->anchorMin = c.anchorMin;
    rect->anchorMax = c.anchorMax;
    rect->pivot = c.pivot;
    rect->anchoredPosition = c.anchoredPosition;
    rect->sizeDelta = c.sizeDelta;
    ExpectRect(rect->screenRect(), c.expected.x, c.expected.y, c.expected.width, c.expected.height);
  }
}

// The scale is the smaller of width / 1080 and height / 1920, and the canvas size is the screen
// size divided by it. For 960x540 the ratios are 0.889 and 0.281, so the height decides and the
// canvas becomes about 3413 units wide.
TEST_F(LayoutTest, CanvasScalesTheReferenceLayoutByTheSmallerRatio) {
  struct Case {
    int w, h;
    float scale;
    glm::vec2 canvasSize;
  };
  const Case cases[] = {
      {1080, 1920, 1.0f, {1080, 1920}},
      {540, 960, 0.5f, {1080, 1920}},
      {1080, 2340, 1.0f, {1080, 2340}},  // a taller phone: the extra height goes to the canvas
      {1440, 1920, 1.0f, {1440, 1920}},  // a wider window: the extra width goes to the canvas
      {960, 540, 540.0f / 1920.0f, {960 * 1920.0f / 540.0f, 1920}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.w << "x" << c.h);
    // No frame is stepped after this, so the canvas has to answer for the new size at once.
    Screen::SetSize(c.w, c.h);
    EXPECT_NEAR(canvas->scaleFactor(), c.scale, 1e-5f);
    EXPECT_NEAR(canvas->size().x, c.canvasSize.x, 1e-2f);
    EXPECT_NEAR(canvas->size().y, c.canvasSize.y, 1e-2f);
    // The canvas covers the screen exactly.
    ExpectRect(canvas->GetComponent<RectTransform>()->screenRect(), 0, 0, float(c.w), float(c.h));
  }
}

TEST_F(LayoutTest, ReferenceLayoutLandsOnScaledPixels) {
  Screen::SetSize(540, 960);
  // A 200x100 button 50 units above the bottom centre of the reference screen.
  GameObject* button = CreateUiObject("button", canvas->transform());
  auto* rect = button->GetComponent<RectTransform>();
  rect->anchorMin = rect->anchorMax = glm::vec2(0.5f, 1.0f);
  rect->pivot = glm::vec2(0.5f, 1.0f);
  rect->anchoredPosition = glm::vec2(0, -50);
  rect->sizeDelta = glm::vec2(200, 100);
  // In reference units the pivot is at (540, 1920 - 50), so the button starts at (440, 1770). The
  // canvas scale of 0.5 halves that to (220, 885) and the size to 100x50.
  ExpectRect(rect->screenRect(), 220, 885, 100, 50);
}

TEST_F(LayoutTest, ScalesApplyAboutThePivotAndCarryToChildren) {
  Image* parent = Box("parent", nullptr, {100, 100}, {200, 100});
  auto* prt = parent->rectTransform();
  // The pivot alone would shift the rectangle, since anchoredPosition places the pivot; the next
  // line moves it back over the same pixels.
  prt->pivot = glm::vec2(0.5f);  // pivot at the centre (200, 150) once re-placed
  prt->anchoredPosition = glm::vec2(200, 150);
  GameObject* child = CreateUiObject("child", parent->transform());
  child->GetComponent<RectTransform>()->Stretch(10, 10, 10, 10);
  ExpectRect(child->GetComponent<RectTransform>()->screenRect(), 110, 110, 180, 80);

  prt->lookScale = 0.5f;  // a pressed look
  // Half of 200x100 about the pivot (200, 150) reaches 50 to each side and 25 up and down.
  ExpectRect(prt->screenRect(), 150, 125, 100, 50);
  // The child's corner was (-90, -40) from the parent's pivot; halved to (-45, -20) it lands on
  // (155, 130).
  ExpectRect(child->GetComponent<RectTransform>()->screenRect(), 155, 130, 90, 40);

  prt->lookScale = 1.0f;
  // Only x is doubled, so the box spans 200 on both sides of x 200 and keeps its height.
  parent->transform()->SetLocalScale(glm::vec3(2.0f, 1.0f, 1.0f));
  ExpectRect(prt->screenRect(), 0, 100, 400, 100);
}

TEST_F(LayoutTest, SafeAreaOfATallPhoneGivesItsAnchors) {
  // 1080x2340 with the safe area from y 90, 2160 pixels high.
  glm::vec2 min, max;
  // Each edge is divided by the screen size, with y counted from the top: the lower edge is 90 +
  // 2160 = 2250.
  SafeAreaAnchors(UiRect{0, 90, 1080, 2160}, glm::vec2(1080, 2340), min, max);
  EXPECT_FLOAT_EQ(min.x, 0.0f);
  EXPECT_FLOAT_EQ(min.y, 90.0f / 2340.0f);
  EXPECT_FLOAT_EQ(max.x, 1.0f);
  EXPECT_FLOAT_EQ(max.y, 2250.0f / 2340.0f);
}

TEST_F(LayoutTest, FittedRectangleCoversTheSafeAreaOnScreen) {
  Screen::SetSize(1080, 2340);
  Screen::SetSafeArea(UiRect{30, 90, 1020, 2160});
  GameObject* area = CreateUiObject("safe", canvas->transform());
  auto* rect = area->GetComponent<RectTransform>();
  rect->anchoredPosition = glm::vec2(33, 44);  // stale offsets are cleared by the fit
  FitToSafeArea(*rect, Screen::safeArea(), glm::vec2(Screen::width(), Screen::height()));
  ExpectRect(rect->screenRect(), 30, 90, 1020, 2160);
  // The safe area is static and would otherwise outlast this test.
  Screen::ResetSafeArea();
}

TEST_F(LayoutTest, SafeAreaOnADegenerateScreenStaysFinite) {
  glm::vec2 min, max;
  // A plain division by this size would be 0 / 0, a NaN that would spread into any rectangle using
  // the anchors. Only finiteness is required here, not particular values.
  SafeAreaAnchors(UiRect{0, 0, 0, 0}, glm::vec2(0, 0), min, max);
  EXPECT_TRUE(std::isfinite(min.x) && std::isfinite(min.y) && std::isfinite(max.x) && std::isfinite(max.y));
}

TEST_F(LayoutTest, SafeAreaComponentFollowsTheNotchAndTheWindowWithinAFrame) {
  Screen::SetSize(1080, 2340);
  Screen::SetSafeArea(UiRect{0, 90, 1080, 2160});
  GameObject* root = CreateUiObject("root", canvas->transform());
  // The component fits its rectangle as it is added, so the screen and safe area have to be set
  // before this line.
  root->AddComponent<SafeArea>();
  auto* rect = root->GetComponent<RectTransform>();
  EXPECT_FLOAT_EQ(rect->anchorMin.y, 90.0f / 2340.0f) << "fitted when created";
  EXPECT_FLOAT_EQ(rect->anchorMax.y, 2250.0f / 2340.0f);
  ExpectRect(rect->screenRect(), 0, 90, 1080, 2160);
  // The window changes shape (the safe area follows the whole window again): refitted next frame.
  Screen::ResetSafeArea();
  Screen::SetSize(540, 960);
  Step();
  ExpectRect(rect->screenRect(), 0, 0, 540, 960);
}

TEST_F(LayoutTest, RectangleOutsideAnyCanvasIsPlacedInScreenPixels) {
  Screen::SetSize(540, 960);
  GameObject* loose = CreateUiObject("loose");
  // Four different insets (left, top, right, bottom) pin their order: 540 - 10 - 30 is 500 wide
  // and 960 - 20 - 40 is 900 high.
  loose->GetComponent<RectTransform>()->Stretch(10, 20, 30, 40);
  ExpectRect(loose->GetComponent<RectTransform>()->screenRect(), 10, 20, 500, 900);
}

// Putting a pivot at a point of the parent's layout, whatever the anchors, and finding the layout
// point under a screen point through a scaled parent on a half-size screen.
TEST_F(LayoutTest, PivotGoesToALayoutPointAndScreenPointsMapBack) {
  Screen::SetSize(540, 960);  // canvas scale 0.5
  Image* parent = Box("parent", nullptr, {100, 200}, {400, 300});
  parent->transform()->SetLocalScale(glm::vec3(2, 2, 1));  // about the top-left pivot
  GameObject* child = CreateUiObject("child", parent->transform());
  auto* rect = child->GetComponent<RectTransform>();
  for (glm::vec2 anchor : {glm::vec2(0, 0), glm::vec2(0.5f, 0.5f), glm::vec2(1, 0.25f)}) {
    SCOPED_TRACE(anchor.x);
    // Leaves an offset and a top-left or other pivot behind on purpose; SetPivotPosition must
    // reach the same point from each anchor.
    rect->Place(anchor, {13, -7}, {20, 20});
    rect->pivot = glm::vec2(0.5f);
    rect->SetPivotPosition({150, 260});
    EXPECT_NEAR(rect->pivotPosition().x, 150, 1e-3f);
    EXPECT_NEAR(rect->pivotPosition().y, 260, 1e-3f);
    const UiRect r = rect->screenRect();
    const glm::vec2 centre(r.x + r.width * 0.5f, r.y + r.height * 0.5f);
    // Layout (150, 260) is (50, 60) inside the parent, doubled, on a half-size screen.
    EXPECT_NEAR(centre.x, (100 + 2 * 50) * 0.5f, 1e-3f);
    EXPECT_NEAR(centre.y, (200 + 2 * 60) * 0.5f, 1e-3f);
    // The way back undoes each step: (100, 160) over 0.5 is (200, 320), less the corner (100, 200)
    // is (100, 120), halved is (50, 60), which is layout (150, 260).
    const glm::vec2 back = rect->ScreenToParentLayout(centre);
    EXPECT_NEAR(back.x, 150, 1e-3f);
    EXPECT_NEAR(back.y, 260, 1e-3f);
  }
}

}  // namespace
}  // namespace hc
