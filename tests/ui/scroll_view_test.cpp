/*
 * Drives a paged horizontal view with injected touches, wheel turns and direct calls, and checks
 * which page it settles on, its offset in pixels and the page changes it reports. The fixture
 * builds three pages and steps once, so layout is done before a test reads positions. Every
 * pointer helper steps the engine one frame, which makes finger speed a matter of pixels per
 * frame. The page is chosen at release but the movement takes frames, so tests wait for the snap
 * to end before they compare offsets.
 */
#include "platform/ui/scroll_view.h"

#include <gtest/gtest.h>

#include "platform/ui/button.h"
#include "ui/ui_fixture.h"

namespace hc {
namespace {

// A full-width view of three pages, 1080 x 800 canvas units (= pixels here), 200 from the top.
class ScrollViewTest : public UiFixture {
 protected:
  ScrollViewTest() {
    Image* frame = Box("view", nullptr, {0, 200}, {1080, 800});
    view = frame->gameObject()->AddComponent<ScrollView>();
    GameObject* content = CreateUiObject("content", frame->transform());
    view->content = content->GetComponent<RectTransform>();
    // The pages get no size or place here; giving them one is left to the view.
    for (int i = 0; i < 3; ++i) {
      GameObject* page = CreateUiObject("page" + std::to_string(i), content->transform());
      page->AddComponent<Image>();
      pages.push_back(page->GetComponent<RectTransform>());
    }
    // Connected before the first step, so a page change reported by the initial layout would show
    // up in the exact lists the tests compare.
    view->onPageChanged.AddListener(this, 1, [this](int page) { reported.push_back(page); });
    Step();
  }

  // Drags by dx pixels in steps of `step` pixels a frame, holds still for `hold` frames, releases.
  void Drag(float dx, float step, int hold) {
    glm::vec2 p{540, 600};
    Down(p);
    float moved = 0;
    while (std::abs(moved) < std::abs(dx)) {
      // The last step is cut to the distance left, so the finger stops exactly at dx: -700 in
      // steps of 60 is eleven full steps and one of 40.
      float s = std::min(std::abs(step), std::abs(dx) - std::abs(moved)) * (dx < 0 ? -1.0f : 1.0f);
      moved += s;
      Move(p + glm::vec2(moved, 0));
    }
    // Frames without movement come between the last move and the release, so the finger is at rest
    // when it lifts; with 0 it lifts while still moving.
    Step(hold);
    Up(p + glm::vec2(moved, 0));
  }
  void SettleSnap() {
    // Gives the snap up to 600 frames, ten seconds at this frame time.
    ASSERT_TRUE(engine.StepUntil([&] { return !view->isSnapping(); }, kDt, 600));
  }

  ScrollView* view = nullptr;
  std::vector<RectTransform*> pages;
  std::vector<int> reported;
};

TEST_F(ScrollViewTest, PagesLieSideBySideOneViewWide) {
  EXPECT_EQ(view->pageCount(), 3);
  for (int i = 0; i < 3; ++i) {
    UiRect r = pages[i]->screenRect();
    EXPECT_FLOAT_EQ(r.x, 1080.0f * float(i));
    EXPECT_FLOAT_EQ(r.y, 200.0f);
    EXPECT_FLOAT_EQ(r.width, 1080.0f);
  }
}

TEST_F(ScrollViewTest, ReleaseSnapsToTheNearestPageOrTheFlickDirection) {
  struct Case {
    const char* what;
    float dx, step;
    int hold;
    int expected;
  };
  // Half a page is 540 pixels: a slow drag of 600 passes it and one of 400 does not. At 60 frames
  // a second a step of 8 is 480 pixels a second and one of 60 is 3600, which turns the page after
  // just 120 pixels.
  const Case cases[] = {
      {"slow drag past half a page", -600, 8, 4, 1},         {"slow drag short of half a page", -400, 8, 4, 0},
      {"quick flick of a short distance", -120, 60, 0, 1},   {"flick back from the first page", 150, 60, 0, 0},
      {"flick that stopped before release", -120, 60, 6, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // SetPage itself reports a change of page, so the list is cleared after this reset and not
    // before it.
    view->SetPage(0, false);
    reported.clear();
    Drag(c.dx, c.step, c.hold);
    // Read before the snap has run: the target page is current from the moment of release, while
    // the offset still has to travel there.
    EXPECT_EQ(view->currentPage(), c.expected) << "decided at release";
    SettleSnap();
    EXPECT_FLOAT_EQ(view->scrollOffset(), 1080.0f * float(c.expected));
    EXPECT_FLOAT_EQ(pages[c.expected]->screenRect().x, 0.0f);
    // Falling back to the page the drag began on is no change, so nothing may be reported.
    if (c.expected == 0) {
      EXPECT_TRUE(reported.empty());
    } else {
      EXPECT_EQ(reported, (std::vector<int>{c.expected}));
    }
  }
}

TEST_F(ScrollViewTest, FlicksMoveOnePageAtATimeAndStopAtTheEnds) {
  Drag(-120, 60, 0);
  SettleSnap();
  Drag(-120, 60, 0);
  SettleSnap();
  Drag(-120, 60, 0);  // already on the last page
  SettleSnap();
  EXPECT_EQ(view->currentPage(), 2);
  // The third flick has nowhere to go and adds no second 2 to the list.
  EXPECT_EQ(reported, (std::vector<int>{1, 2}));
  EXPECT_FLOAT_EQ(view->horizontalNormalizedPosition(), 1.0f);
}

TEST_F(ScrollViewTest, SnapRunsOnRealTimeWhileTheGameIsPaused) {
  Time::SetTimeScale(0);
  Drag(-700, 8, 4);
  SettleSnap();
  // Restored ahead of the checks. The ASSERT in SettleSnap leaves only that helper, so this line
  // runs even when the snap does not end in time.
  Time::SetTimeScale(1);
  EXPECT_EQ(view->currentPage(), 1);
  EXPECT_FLOAT_EQ(view->scrollOffset(), 1080.0f);
}

TEST_F(ScrollViewTest, SetPageClampsAndReportsChangesOnce) {
  view->SetPage(1);
  // A second call for the page already current adds no report, even though the snap to it is still
  // under way.
  view->SetPage(1);
  EXPECT_EQ(reported, (std::vector<int>{1}));
  EXPECT_TRUE(view->isSnapping());
  SettleSnap();
  view->SetPage(7, false);
  EXPECT_EQ(view->currentPage(), 2);
  EXPECT_FLOAT_EQ(view->scrollOffset(), 2160.0f) << "without animation it jumps";
  view->SetPage(-3);
  // -3 is clamped to page 0, and the change is reported inside the call: no frame has been stepped
  // since.
  EXPECT_EQ(reported, (std::vector<int>{1, 2, 0}));
}

TEST_F(ScrollViewTest, NormalizedPositionJumpsWithoutEvents) {
  // The range is the scrollable width, two pages or 2160 pixels, so 0.5 is 1080 and page 1. The
  // 3.0 below is clamped to 1.
  view->SetHorizontalNormalizedPosition(0.5f);
  EXPECT_FLOAT_EQ(view->scrollOffset(), 1080.0f);
  EXPECT_EQ(view->currentPage(), 1);
  view->SetHorizontalNormalizedPosition(3.0f);
  EXPECT_FLOAT_EQ(view->horizontalNormalizedPosition(), 1.0f);
  Step(5);
  EXPECT_FLOAT_EQ(view->scrollOffset(), 2160.0f) << "no snap starts from a jump";
  EXPECT_TRUE(reported.empty());
}

TEST_F(ScrollViewTest, DraggingDoesNothingWhileScrollingIsOff) {
  view->scrollingEnabled = false;
  Drag(-700, 60, 0);
  // Half a second in which a late snap would show itself.
  Step(30);
  EXPECT_EQ(view->currentPage(), 0);
  EXPECT_FLOAT_EQ(view->scrollOffset(), 0.0f);
}

TEST_F(ScrollViewTest, RemovingPagesKeepsTheViewOnOneThatExists) {
  view->SetPage(2, false);
  pages[2]->gameObject()->SetActive(false);
  // The view takes notice of the missing page during a frame. With two pages left, index 2 no
  // longer exists, so it moves to page 1 with a snap and reports that like any other change.
  Step();
  SettleSnap();
  EXPECT_EQ(view->currentPage(), 1);
  EXPECT_EQ(reported, (std::vector<int>{2, 1}));
  EXPECT_FLOAT_EQ(view->scrollOffset(), 1080.0f);
}

TEST_F(ScrollViewTest, ButtonOnAPageClicksOnTapButNotWhenTheViewIsDragged) {
  // On screen the button covers x 400 to 680 and y 500 to 700, as the page starts at y 200; the
  // tap at (540, 600) is its middle.
  Image* image = Box("button", pages[0]->transform(), {400, 300}, {280, 200});
  auto* button = image->gameObject()->AddComponent<Button>();
  int clicks = 0;
  button->onClick.AddListener(this, 1, [&] { ++clicks; });
  Step();
  Tap({540, 600});
  EXPECT_EQ(clicks, 1);

  Down({540, 600});
  EXPECT_TRUE(button->pressed());
  Move({500, 600});
  EXPECT_FALSE(button->pressed()) << "the view took the drag and released the button";
  Move({300, 600});
  Up({300, 600});
  EXPECT_EQ(clicks, 1);
  EXPECT_GT(view->scrollOffset(), 0.0f) << "the drag scrolled the view";
}

TEST_F(ScrollViewTest, PagesOutsideTheViewAreClippedAndCannotBeHit) {
  // Page 1 lies right of the screen; a point of the view's area must hit page 0's content.
  EXPECT_EQ(EventSystem::RaycastUi({540, 600}), pages[0]->GetComponent<Image>());
  EXPECT_EQ(EventSystem::RaycastUi({540, 100}), nullptr) << "above the view";
  // A tall image on page 1 reaches below the view; only its part inside the view can be hit.
  Image* tall = Box("tall", pages[1]->transform(), {0, 0}, {200, 1600});
  // A quarter of 2160 is an offset of 540, which puts page 1 at 1080 - 540. The tall image then
  // spans x 540 to 740 and y 200 to 1800, while the view ends at y 1000.
  view->SetHorizontalNormalizedPosition(0.25f);  // page 1 starts at x = 540
  EXPECT_EQ(EventSystem::RaycastUi({600, 600}), tall);
  EXPECT_EQ(EventSystem::RaycastUi({600, 1100}), nullptr) << "below the view's clip";
  // Right of the tall image, so the page's own image is hit.
  EXPECT_EQ(EventSystem::RaycastUi({800, 600}), pages[1]->GetComponent<Image>());
}

// The shop pages with the wheel: a notch towards the user (or right) is the next page, touchpad
// fractions add up (until the page is set some other way), the ends hold, and a view that does not scroll takes no
// turn.
TEST_F(ScrollViewTest, TheWheelTurnsWholePages) {
  struct Case {
    const char* what;
    std::vector<glm::vec2> turns;  // notches, one frame each, over the view
    bool scrolling;
    int expected;
  };
  const Case cases[] = {
      {"one notch towards the user", {{0, -1}}, true, 1},
      {"two notches, then one back", {{0, -1}, {0, -1}, {0, 1}}, true, 1},
      {"sideways to the right", {{1, 0}}, true, 1},
      {"halves of a touchpad", {{0, -0.5f}, {0, -0.5f}}, true, 1},
      {"a half alone", {{0, -0.5f}}, true, 0},
      {"past the last page", {{0, -5}}, true, 2},
      {"back from the first page", {{0, 1}}, true, 0},
      {"scrolling switched off", {{0, -1}}, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case starts on page 0 with no fraction carried over; "a half alone" leaves half a notch
    // behind.
    view->SetPage(0, false);
    view->scrollingEnabled = c.scrolling;
    for (glm::vec2 notches : c.turns) {
      Input::InjectWheel({540, 600}, notches);
      Step();
    }
    EXPECT_EQ(view->currentPage(), c.expected);
  }
  // The last case switched scrolling off. It has to be on here, so that the turn is ignored for
  // its position alone.
  view->scrollingEnabled = true;
  Input::InjectWheel({540, 100}, {0, -1});  // above the view
  Step();
  EXPECT_EQ(view->currentPage(), 0);
}

}  // namespace
}  // namespace hc
