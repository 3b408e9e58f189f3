#include "platform/ui/scroll_rect.h"

#include <gtest/gtest.h>

#include "platform/ui/button.h"
#include "platform/ui/scroll_view.h"
#include "ui/ui_fixture.h"

namespace hc {
namespace {

// A view of 800 x 1000 canvas units (= pixels here), 200 from the top, over a column of twenty
// rows 150 tall: 3000 units of content, 2000 of them out of view.
class ScrollRectTest : public UiFixture {
 protected:
  ScrollRectTest() {
    Image* frame = Box("view", nullptr, {140, 200}, {800, 1000});
    view = frame->gameObject()->AddComponent<ScrollRect>();
    GameObject* content = CreateUiObject("content", frame->transform());
    content->GetComponent<RectTransform>()->sizeDelta = {0, 3000};
    view->content = content->GetComponent<RectTransform>();
    for (int i = 0; i < 20; ++i)
      rows.push_back(Box("row" + std::to_string(i), content->transform(), {0, 150.0f * float(i)}, {800, 140}));
    Step();
  }

  // A finger down at `from`, moved by `travel` in `frames` equal steps, lifted at once.
  void Drag(glm::vec2 from, glm::vec2 travel, int frames) {
    Down(from);
    for (int i = 1; i <= frames; ++i) Move(from + travel * (float(i) / float(frames)));
    Up(from + travel);
  }
  void Settle() {
    ASSERT_TRUE(engine.StepUntil([&] { return !view->isCoasting(); }, kDt, 600));
  }

  ScrollRect* view = nullptr;
  std::vector<Image*> rows;
};

TEST_F(ScrollRectTest, FlicksCoastToAStopAndNeverPassTheEnds) {
  struct Case {
    const char* what;
    float startAt;  // offset before the drag
    glm::vec2 travel;
    float lowest, highest;  // where the coast may come to rest
  } cases[] = {
      {"a flick up coasts on past the finger's travel", 0, {0, -300}, 600, 2000},
      {"a flick down at the top stays there", 0, {0, 300}, 0, 0},
      {"a long flick up stops at the bottom", 1700, {0, -600}, 2000, 2000},
      {"a sideways flick does not scroll a vertical view", 500, {-400, 0}, 500, 500},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    view->SetOffset({0, c.startAt});
    Drag({540, 700}, c.travel, 3);
    Settle();
    EXPECT_GE(view->offset().y, c.lowest);
    EXPECT_LE(view->offset().y, c.highest);
    EXPECT_EQ(view->offset().x, 0.0f);
    EXPECT_FLOAT_EQ(rows[0]->rectTransform()->screenRect().y, 200.0f - view->offset().y);
  }
  EXPECT_EQ(view->maxOffset(), glm::vec2(0, 2000));
}

TEST_F(ScrollRectTest, TheWheelScrollsOnlyTheViewUnderThePointer) {
  Image* other = Box("other", nullptr, {0, 1300}, {1080, 500});
  ScrollRect* second = other->gameObject()->AddComponent<ScrollRect>();
  GameObject* content = CreateUiObject("content2", other->transform());
  content->GetComponent<RectTransform>()->sizeDelta = {0, 900};
  Box("inside", content->transform(), {0, 0}, {400, 100});
  second->content = content->GetComponent<RectTransform>();
  Step();

  Input::InjectWheel({540, 700}, {0, -2});  // over a row of the first view: its child takes no wheel
  Step();
  EXPECT_EQ(view->offset().y, 2 * view->wheelStep);
  EXPECT_EQ(second->offset().y, 0);
  Input::InjectWheel({540, 1500}, {0, -10});
  Input::InjectWheel({540, 100}, {0, -1});  // over no UI
  Step();
  EXPECT_EQ(second->offset().y, 400) << "as far as the content reaches";
  EXPECT_EQ(view->offset().y, 2 * view->wheelStep);
  Input::InjectWheel({540, 700}, {0, 1});
  Step();
  EXPECT_EQ(view->offset().y, view->wheelStep);
}

TEST_F(ScrollRectTest, CenterOnBringsARowToTheMiddleAsFarAsTheEndsAllow) {
  struct Case {
    int row;
    float offset;
  } cases[] = {{0, 0}, {10, 1500 + 70 - 500}, {19, 2000}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.row);
    view->CenterOn(*rows[size_t(c.row)]->rectTransform());
    EXPECT_FLOAT_EQ(view->offset().y, c.offset);
  }
}

TEST_F(ScrollRectTest, ARowTakesATapButNotADragAndRowsOutsideTheViewAreNeitherHitNorDrawn) {
  auto* button = rows[1]->gameObject()->AddComponent<Button>();
  int clicks = 0;
  button->onClick.AddListener(this, 1, [&] { ++clicks; });
  Tap({540, 200 + 150 + 70});
  EXPECT_EQ(clicks, 1);
  Drag({540, 200 + 150 + 70}, {0, -100}, 5);
  EXPECT_EQ(clicks, 1) << "the drag scrolled instead";
  EXPECT_GE(view->offset().y, 100.0f);

  // Row 7 reaches below the view: its part under the view is out of reach.
  view->SetOffset({0, 0});
  EXPECT_EQ(EventSystem::RaycastUi({540, 1190}), rows[6]);
  EXPECT_EQ(EventSystem::RaycastUi({540, 1210}), nullptr);

  // A culling mask leaves out the rows wholly outside it, however far the pointer or the clip.
  auto drawnRows = [&] {
    UiDrawList list;
    BuildUiDrawList(list);
    int n = 0;
    for (const UiDrawItem& item : list.items())
      n += item.kind == UiDrawKind::kRect && item.rect.width == 800 && item.rect.height == 140;
    return n;
  };
  EXPECT_EQ(drawnRows(), 20);
  view->GetComponent<RectMask>()->cullMargin = 0;
  view->SetOffset({0, 1000});
  EXPECT_EQ(drawnRows(), 8) << "rows 7 to 14 reach into the view";
}

}  // namespace
}  // namespace hc
