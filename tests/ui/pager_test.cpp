#include <gtest/gtest.h>

#include "platform/ui/button.h"
#include "platform/ui/layout_group.h"
#include "platform/ui/ui_pager.h"
#include "platform/ui/ui_switcher.h"
#include "ui/ui_fixture.h"

namespace hc {
namespace {

constexpr const char* kDot = "PagerTest-Dot";

// A dots pager centred at (540, 920), its 40-unit dots 20 apart in a row: the dots' centres are
// at x 480, 540 and 600 once there are three.
class DotsPagerTest : public UiFixture {
 protected:
  DotsPagerTest() {
    Templates::Register(kDot, [](Transform* parent) {
      GameObject* dot = CreateUiObject("Dot", parent);
      dot->GetComponent<RectTransform>()->sizeDelta = glm::vec2(40);
      dot->AddComponent<Image>()->sprite = UiSprite::kCircle;
      dot->AddComponent<Button>();
      dot->AddComponent<UIDot>();
      return dot;
    });
    Image* area = Box("Pager", nullptr, {340, 900}, {400, 40});
    area->raycastTarget = false;
    area->gameObject()->AddComponent<LayoutGroup>()->spacing = 20;
    pager = area->gameObject()->AddComponent<UIDotsPager>();
    pager->dotTemplate = kDot;
  }
  ~DotsPagerTest() override { Templates::Clear(); }

  UIDotsPager* pager = nullptr;
  std::vector<int> reported;
};

TEST_F(DotsPagerTest, SetupReportsAtOnceTapsReportTheirDotAndStepsWrapAround) {
  pager->Setup(
      3, 0, [this](int page) { reported.push_back(page); }, true);
  EXPECT_EQ(reported, std::vector<int>{0});
  ASSERT_EQ(pager->spawnedDots.size(), 3u);
  for (int i = 0; i < 3; ++i) {
    EXPECT_TRUE(pager->spawnedDots[size_t(i)]->activeSelf());
    EXPECT_EQ(pager->spawnedDots[size_t(i)]->GetComponent<UIDot>()->index, i);
  }

  Tap({600, 920});  // the third dot, through the pointer and the event system
  EXPECT_EQ(reported, (std::vector<int>{0, 2}));
  EXPECT_EQ(pager->selected, 2);
  Tap({480, 920});
  EXPECT_EQ(reported.back(), 0);

  pager->SetValue(2, false);
  pager->MoveForward();
  EXPECT_EQ(reported.back(), 0) << "forward from the last dot wraps to the first";
  pager->MoveBack();
  EXPECT_EQ(reported.back(), 2) << "back from the first wraps to the last";
  pager->MoveBack();
  EXPECT_EQ(reported.back(), 1);
}

TEST_F(DotsPagerTest, NewDotsPutTheOldOnesAwayAndQuietSetupReportsNothing) {
  pager->Setup(
      3, 0, [this](int page) { reported.push_back(page); }, true);
  std::vector<Ref<GameObject>> old = pager->spawnedDots;
  pager->Setup(
      2, 1, [this](int page) { reported.push_back(10 + page); }, false);
  EXPECT_EQ(reported, std::vector<int>{0});
  EXPECT_EQ(pager->selected, 1);
  ASSERT_EQ(pager->spawnedDots.size(), 2u);
  for (const auto& dot : old) {
    ASSERT_TRUE(dot) << "old dots are kept, not destroyed";
    EXPECT_FALSE(dot->activeSelf());
  }
  Tap({570, 920});  // the second of two dots: centres at 510 and 570
  EXPECT_EQ(reported.back(), 11);
  Tap({600, 920});  // where an old third dot was: nothing there now
  EXPECT_EQ(reported.size(), 2u);
}

// Arrows, spacers and label of a three-item pager, by index, with and without reverse.
class PagerTest : public UiFixture {
 protected:
  PagerTest() {
    GameObject* object = GameObject::CreateInactive("Pager", canvas->transform());
    object->AddComponent<RectTransform>();
    pager = object->AddComponent<UIPager>();
    Image* prev = Box("Prev", nullptr, {100, 100}, {100, 100});
    Image* next = Box("Next", nullptr, {800, 100}, {100, 100});
    pager->buttonPrev = prev->gameObject()->AddComponent<Button>();
    pager->buttonNext = next->gameObject()->AddComponent<Button>();
    pager->spacePrev = CreateUiObject("SpacePrev", canvas->transform());
    pager->spaceNext = CreateUiObject("SpaceNext", canvas->transform());
    pager->textValue = CreateUiObject("Label", canvas->transform())->AddComponent<Text>();
  }
  bool Shown(const Ref<Button>& b) const { return b->gameObject()->activeSelf(); }
  UIPager* pager = nullptr;
  std::vector<int> reported;
};

TEST_F(PagerTest, ArrowsSpacersAndLabelFollowTheIndex) {
  struct Case {
    bool reverse;
    bool showArrows;
    int index;
    bool backShown, backSpacer, forwardShown, forwardSpacer;
    const char* label;
  };
  const Case cases[] = {
      {false, true, 0, false, true, true, false, "A"},    {false, true, 1, true, false, true, false, "B"},
      {false, true, 2, true, false, false, true, "C"},    {true, true, 0, false, true, true, false, "A"},
      {false, false, 1, false, false, false, false, "B"}, {false, true, 3, true, false, false, true, ""},
      {false, true, -1, false, true, true, false, ""},
  };
  pager->gameObject()->SetActive(true);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "reverse " << c.reverse << " arrows " << c.showArrows << " at " << c.index);
    pager->reverse = c.reverse;
    pager->showArrows = c.showArrows;
    pager->Setup({"A", "B", "C"}, c.index, [this](int i) { reported.push_back(i); });
    EXPECT_EQ(reported.back(), c.index);
    const Ref<Button>& back = c.reverse ? pager->buttonNext : pager->buttonPrev;
    const Ref<Button>& forward = c.reverse ? pager->buttonPrev : pager->buttonNext;
    EXPECT_EQ(Shown(back), c.backShown);
    EXPECT_EQ(Shown(forward), c.forwardShown);
    // Each spacer stands for its own side's arrow: spacePrev for the back arrow.
    EXPECT_EQ(pager->spacePrev->activeSelf(), c.backSpacer);
    EXPECT_EQ(pager->spaceNext->activeSelf(), c.forwardSpacer);
    EXPECT_EQ(pager->textValue->text, c.label);
  }
}

// The wiring is crosswise: buttonPrev steps forward, buttonNext steps back, so with `reverse`
// set the forward arrow shown (buttonPrev) steps forward.
TEST_F(PagerTest, ArrowClicksAreWiredCrosswiseOnce) {
  pager->buttonPrev->onClick.AddListener(pager, &UIPager::OnButtonPrevClicked);  // code-added, dropped
  pager->reverse = true;
  pager->gameObject()->SetActive(true);
  pager->Setup({"A", "B", "C"}, 0, [this](int i) { reported.push_back(i); });
  Tap({150, 150});  // buttonPrev, shown as the forward arrow
  EXPECT_EQ(pager->selected, 1);
  EXPECT_EQ(reported, (std::vector<int>{0, 1}));
  Tap({150, 150});
  EXPECT_EQ(pager->selected, 2);
  EXPECT_FALSE(pager->buttonPrev->gameObject()->activeSelf()) << "no forward arrow on the last item";
  pager->buttonPrev->Press();  // a press on the hidden arrow cannot step past the end
  EXPECT_EQ(pager->selected, 2);
  Tap({850, 150});  // buttonNext steps back
  EXPECT_EQ(pager->selected, 1);
  EXPECT_EQ(reported, (std::vector<int>{0, 1, 2, 1}));
}

TEST_F(PagerTest, SetupWithoutItemsKeepsTheList) {
  pager->items = {"x", "y"};
  pager->gameObject()->SetActive(true);
  pager->Setup(1, nullptr);
  EXPECT_EQ(pager->textValue->text, "y");
  pager->SetValue(0, true);  // no callback set: nothing to call
  EXPECT_EQ(pager->textValue->text, "x");
}

// A switcher left alone until it wakes shows and reports its authored view.
TEST(UISwitcherCreation, ShowsAndReportsTheAuthoredViewWhenItWakes) {
  Engine engine;
  GameObject* holder = GameObject::CreateInactive("switcher");
  auto* switcher = holder->AddComponent<UISwitcher>();
  std::vector<GameObject*> views;
  for (int i = 0; i < 3; ++i) views.push_back(GameObject::Create("view"));
  for (GameObject* v : views) switcher->views.emplace_back(v);
  switcher->value = 2;
  std::vector<int> reported;
  switcher->onValueChanged.AddListener(&reported, 0, [&](int v) { reported.push_back(v); });
  holder->SetActive(true);
  EXPECT_EQ(reported, std::vector<int>{2});
  EXPECT_FALSE(views[0]->activeSelf());
  EXPECT_TRUE(views[2]->activeSelf());
  EXPECT_EQ(switcher->GetView<UISwitcher>(0), nullptr);
  EXPECT_EQ(switcher->GetView<UISwitcher>(7), nullptr);
}

class LayoutGroupTest : public UiFixture {};

TEST_F(LayoutGroupTest, LinesActiveChildrenUpCentredWithSpacing) {
  struct Case {
    LayoutGroup::Axis axis;
    std::vector<float> centres;  // along the axis, screen pixels
  };
  // Children of 100, 50 (inactive, skipped) and 60 units, 10 apart, in a 500x500 box at (200, 300)
  // (centre (450, 550)): the line is 170 long, so the centres sit 35 before and 55 after the middle.
  for (const Case& c :
       {Case{LayoutGroup::Axis::kHorizontal, {415, 505}}, Case{LayoutGroup::Axis::kVertical, {515, 605}}}) {
    Image* box = Box("Box", nullptr, {200, 300}, {500, 500});
    auto* layout = box->gameObject()->AddComponent<LayoutGroup>();
    layout->axis = c.axis;
    layout->spacing = 10;
    std::vector<RectTransform*> children;
    for (float size : {100.0f, 50.0f, 60.0f}) {
      GameObject* child = CreateUiObject("child", box->transform());
      child->GetComponent<RectTransform>()->sizeDelta = glm::vec2(size);
      children.push_back(child->GetComponent<RectTransform>());
    }
    children[1]->gameObject()->SetActive(false);
    Step();  // laid out after the update
    const int along = c.axis == LayoutGroup::Axis::kHorizontal ? 0 : 1;
    const float centreAcross = along == 0 ? 550.0f : 450.0f;
    size_t k = 0;
    for (RectTransform* child : {children[0], children[2]}) {
      const UiRect r = child->screenRect();
      const glm::vec2 centre(r.x + r.width * 0.5f, r.y + r.height * 0.5f);
      EXPECT_NEAR(centre[along], c.centres[k++], 1e-3f);
      EXPECT_NEAR(centre[1 - along], centreAcross, 1e-3f);
    }
  }
}

}  // namespace
}  // namespace hc
