/*
 * Builds small UI trees and reads back the draw list made from them, checking opacity, order,
 * clipping, scaling and fill. Frame runs one engine frame, whose render phase rebuilds the list,
 * and hands back the current one. A change to the scene therefore shows only after another frame,
 * and the tests call Frame or DrawnX again after each change they want to see.
 */
#include <gtest/gtest.h>

#include "platform/ui/canvas_group.h"
#include "platform/ui/scroll_view.h"
#include "ui/ui_fixture.h"

namespace hc {
namespace {

class DrawListTest : public UiFixture {
 protected:
  // Rebuilt by the UI system in the frame's render phase.
  const UiDrawList& Frame() {
    Step();
    return CurrentUiDrawList();
  }
  // The x of every rect or sprite item, in list order; the boxes here are told apart by it.
  std::vector<float> DrawnX() {
    std::vector<float> xs;
    // Frame is evaluated once, before the loop starts, so a call to DrawnX costs exactly one
    // frame. Clip and text items are left out.
    for (const UiDrawItem& item : Frame().items())
      if (item.kind == UiDrawKind::kRect || item.kind == UiDrawKind::kSprite) xs.push_back(item.rect.x);
    return xs;
  }
};

TEST_F(DrawListTest, GroupOpacityMultipliesIntoTheDrawnAlpha) {
  Image* panel = Box("panel", nullptr, {0, 0}, {500, 500});
  Image* image = Box("image", panel->transform(), {10, 10}, {100, 100});
  image->color = glm::vec4(1, 0, 0, 0.8f);
  auto* outer = panel->gameObject()->AddComponent<CanvasGroup>();
  outer->alpha = 0.5f;
  const auto& items = Frame().items();
  ASSERT_EQ(items.size(), 2u);
  // The group sits on the panel itself and still applies to it: 1 x 0.5 = 0.5. The image below it
  // gets 0.8 x 0.5 = 0.4.
  EXPECT_FLOAT_EQ(items[0].color.a, 0.5f);
  EXPECT_FLOAT_EQ(items[1].color.a, 0.4f) << "an image under a group at alpha 0.5 draws at half its alpha";
  EXPECT_EQ(glm::vec3(items[1].color), glm::vec3(1, 0, 0));

  auto* inner = image->gameObject()->AddComponent<CanvasGroup>();
  inner->alpha = 0.5f;
  // Nested groups multiply: 0.8 x 0.5 x 0.5 = 0.2. Once the inner group ignores its parents, the
  // outer 0.5 drops out and 0.4 is left.
  EXPECT_FLOAT_EQ(Frame().items()[1].color.a, 0.2f);
  inner->ignoreParentGroups = true;
  EXPECT_FLOAT_EQ(Frame().items()[1].color.a, 0.4f);
  // The query covers the groups only, so the image's own 0.8 is not part of the result.
  EXPECT_FLOAT_EQ(CanvasGroup::EffectiveAlpha(image->gameObject()), 0.5f) << "the walk agrees with the query";
}

TEST_F(DrawListTest, DrawOrderFollowsTheHierarchy) {
  Image* a = Box("a", nullptr, {1, 0}, {10, 10});
  Box("a.child", a->transform(), {1, 0}, {10, 10});  // at x 2
  Image* b = Box("b", nullptr, {3, 0}, {10, 10});
  // A parent comes before its children, and a whole subtree comes before the next sibling.
  EXPECT_EQ(DrawnX(), (std::vector<float>{1, 2, 3}));
  b->transform()->SetSiblingIndex(0);
  EXPECT_EQ(DrawnX(), (std::vector<float>{3, 1, 2}));

  // A second canvas with a higher sort order draws on top of the first, whatever its age.
  GameObject* top = CreateUiObject("top canvas");
  top->AddComponent<Canvas>()->sortOrder = 5;
  GameObject* topBox = CreateUiObject("top box", top->transform());
  topBox->GetComponent<RectTransform>()->Place(glm::vec2(0.0f), {9, 0}, {10, 10});
  topBox->AddComponent<Image>();
  EXPECT_EQ(DrawnX(), (std::vector<float>{3, 1, 2, 9}));
  // 10 now beats the other canvas's 5, so all items of this canvas move behind x 9 in the list,
  // with their own order of 3, 1, 2 unchanged.
  canvas->sortOrder = 10;
  EXPECT_EQ(DrawnX(), (std::vector<float>{9, 3, 1, 2}));
}

TEST_F(DrawListTest, HiddenThingsDrawNothing) {
  Image* a = Box("a", nullptr, {1, 0}, {10, 10});
  Box("a.child", a->transform(), {1, 0}, {10, 10});
  Image* b = Box("b", nullptr, {3, 0}, {10, 10});
  Box("b.child", b->transform(), {1, 0}, {10, 10});  // at x 4

  a->SetEnabled(false);  // its own drawing only
  EXPECT_EQ(DrawnX(), (std::vector<float>{2, 3, 4}));
  // Unlike disabling the image, this takes the whole subtree away: both x 3 and x 4 go.
  b->gameObject()->SetActive(false);
  EXPECT_EQ(DrawnX(), (std::vector<float>{2}));
  // The child at x 2 was the last item left. At alpha 0 it is dropped from the list, not listed as
  // a transparent item.
  a->gameObject()->AddComponent<CanvasGroup>()->alpha = 0;
  EXPECT_TRUE(DrawnX().empty());
}

TEST_F(DrawListTest, MasksClipTheirChildren) {
  Image* view = Box("view", nullptr, {100, 100}, {300, 200});
  view->gameObject()->AddComponent<RectMask>();
  Box("inside", view->transform(), {0, 0}, {50, 50});
  Box("after", nullptr, {600, 0}, {10, 10});
  const auto& items = Frame().items();
  // View, push, inside, pop, after. The clip pair encloses just the children of the mask, so the
  // view before it and the sibling after it stay unclipped.
  ASSERT_EQ(items.size(), 5u);
  EXPECT_EQ(items[0].kind, UiDrawKind::kRect);  // the view itself, unclipped
  EXPECT_EQ(items[1].kind, UiDrawKind::kPushClip);
  EXPECT_FLOAT_EQ(items[1].rect.x, 100);
  EXPECT_FLOAT_EQ(items[1].rect.width, 300);
  EXPECT_EQ(items[2].kind, UiDrawKind::kRect);
  EXPECT_EQ(items[3].kind, UiDrawKind::kPopClip);
  EXPECT_FLOAT_EQ(items[4].rect.x, 600);
}

TEST_F(DrawListTest, SizesScaleFromCanvasUnitsToPixels) {
  // Half the reference gives a scale of 0.5, which applies to more than positions: x 100 becomes
  // 50, corner radius 40 becomes 20, font size 60 becomes 30 and outline 4 becomes 2. The label is
  // stretched over the card, so its width is 400 x 0.5 = 200 too.
  Screen::SetSize(540, 960);  // half the reference
  Image* card = Box("card", nullptr, {100, 200}, {400, 300});
  card->cornerRadius = 40;
  GameObject* labelObject = CreateUiObject("label", card->transform());
  labelObject->GetComponent<RectTransform>()->Stretch();
  auto* label = labelObject->AddComponent<Text>();
  label->text = "x3";
  label->fontSize = 60;
  label->outlineWidth = 4;
  label->alignX = UiAlignX::kLeft;

  const UiDrawList& list = Frame();
  ASSERT_EQ(list.items().size(), 2u);
  const UiDrawItem& rect = list.items()[0];
  EXPECT_EQ(rect.kind, UiDrawKind::kRect);
  EXPECT_FLOAT_EQ(rect.rect.x, 50);
  EXPECT_FLOAT_EQ(rect.rect.y, 100);
  EXPECT_FLOAT_EQ(rect.rect.width, 200);
  EXPECT_FLOAT_EQ(rect.cornerRadius, 20);
  const UiDrawItem& text = list.items()[1];
  EXPECT_EQ(text.kind, UiDrawKind::kText);
  // The string is read through the list with the item as the key, so a text item has to be used
  // together with the list it came from.
  EXPECT_EQ(list.text(text), "x3");
  EXPECT_FLOAT_EQ(text.fontSize, 30);
  EXPECT_FLOAT_EQ(text.outlineWidth, 2);
  EXPECT_EQ(text.alignX, UiAlignX::kLeft);
  EXPECT_FLOAT_EQ(text.rect.width, 200);
  EXPECT_FALSE(label->raycastTarget) << "labels do not catch the pointer";
}

TEST_F(DrawListTest, SpritesCarryTheirFill) {
  Image* timer = Box("timer", nullptr, {0, 0}, {100, 100});
  timer->sprite = UiSprite::kRing;
  timer->lineWidth = 8;
  timer->fillMethod = UiFill::kRadial;
  timer->fillAmount = 1.7f;
  timer->fillFromEnd = true;
  // No further frame runs in this test, so the reference keeps describing the list it was taken
  // from.
  const UiDrawItem& item = Frame().items().at(0);
  EXPECT_EQ(item.kind, UiDrawKind::kSprite);
  EXPECT_EQ(item.sprite, UiSprite::kRing);
  EXPECT_EQ(item.fill, UiFill::kRadial);
  EXPECT_FLOAT_EQ(item.fillAmount, 1.0f) << "clamped";
  EXPECT_TRUE(item.fillFromEnd);
  EXPECT_FLOAT_EQ(item.lineWidth, 8);
}

TEST_F(DrawListTest, ListIsPublishedWhileTheUiSystemLives) {
  Box("a", nullptr, {0, 0}, {10, 10});
  EXPECT_EQ(Frame().items().size(), 1u);
  // Same address, not just equal content: the current list is the one the UI system owns.
  EXPECT_EQ(&CurrentUiDrawList(), &engine.GetSystem<UiSystem>()->drawList());
  Box("b", nullptr, {20, 0}, {10, 10});
  EXPECT_EQ(CurrentUiDrawList().items().size(), 1u) << "rebuilt only in the render phase";
  // Appending to the old list would give three items here, the first box twice and the second
  // once.
  EXPECT_EQ(Frame().items().size(), 2u) << "and not appended to";
}

}  // namespace
}  // namespace hc
