/*
 * Works a toggle and a button with the pointer and with direct calls, and checks their state,
 * their look and the events they send. Each fixture builds one control on the shared canvas, and
 * the toggle's listener collects each reported value in a list. Setting a toggle from code shows
 * at once, while a change in a canvas group is given a frame to reach the button's look.
 */
#include <gtest/gtest.h>

#include "platform/ui/button.h"
#include "platform/ui/canvas_group.h"
#include "ui/ui_fixture.h"

namespace hc {
namespace {

// The constructor never sets the value, so these tests rely on a toggle being on by default and
// count changes from there.
class ToggleTest : public UiFixture {
 protected:
  ToggleTest() {
    Image* image = Box("toggle", nullptr, {100, 100}, {200, 100});
    toggle = image->gameObject()->AddComponent<Toggle>();
    check = Box("check", image->transform(), {0, 0}, {50, 50})->gameObject();
    toggle->graphic = check;
    toggle->onValueChanged.AddListener(this, 1, [this](bool on) { reported.push_back(on); });
  }
  static constexpr glm::vec2 kOn{150, 150};
  Toggle* toggle = nullptr;
  GameObject* check = nullptr;
  std::vector<bool> reported;
};

TEST_F(ToggleTest, TapFlipsTheValueAndReportsEachChange) {
  Step();
  EXPECT_TRUE(toggle->isOn());
  EXPECT_TRUE(check->activeSelf());
  Tap(kOn);
  EXPECT_FALSE(toggle->isOn());
  EXPECT_FALSE(check->activeSelf());
  Tap(kOn);
  EXPECT_TRUE(toggle->isOn());
  EXPECT_EQ(reported, (std::vector<bool>{false, true}));
}

TEST_F(ToggleTest, SettingTheValueReportsOnlyRealChanges) {
  toggle->SetIsOn(true);  // already on
  EXPECT_TRUE(reported.empty());
  toggle->SetIsOn(false);
  EXPECT_EQ(reported, (std::vector<bool>{false}));
  // The value goes back to on, but the list keeps its single false.
  toggle->SetIsOnWithoutNotify(true);
  EXPECT_TRUE(toggle->isOn());
  EXPECT_TRUE(check->activeSelf()) << "the look follows even without the event";
  EXPECT_EQ(reported, (std::vector<bool>{false}));
}

TEST_F(ToggleTest, NonInteractableToggleKeepsItsValue) {
  toggle->interactable = false;
  Tap(kOn);
  EXPECT_TRUE(toggle->isOn());
  // The toggle's own flag is restored first, so the second tap is stopped by the group alone.
  toggle->interactable = true;
  toggle->gameObject()->AddComponent<CanvasGroup>()->interactable = false;
  Tap(kOn);
  EXPECT_TRUE(toggle->isOn());
  EXPECT_TRUE(reported.empty());
}

TEST_F(ToggleTest, OffMarkShowsWhileOff) {
  GameObject* off = Box("off", toggle->transform(), {60, 0}, {50, 50})->gameObject();
  toggle->offGraphic = off;
  // The new box starts active; since the toggle is on, this frame has to hide it.
  Step();
  EXPECT_FALSE(off->activeSelf());
  toggle->SetIsOn(false);
  EXPECT_TRUE(off->activeSelf());
  EXPECT_FALSE(check->activeSelf());
}

class ButtonLookTest : public UiFixture {
 protected:
  ButtonLookTest() {
    image = Box("button", nullptr, {100, 100}, {200, 100});
    // The pivot decides which point anchoredPosition places, so the two are set together; the box
    // still covers (100, 100) to (300, 200).
    image->rectTransform()->pivot = glm::vec2(0.5f);  // centred at (200, 150)
    image->rectTransform()->anchoredPosition = glm::vec2(200, 150);
    button = image->gameObject()->AddComponent<Button>();
  }
  Image* image = nullptr;
  Button* button = nullptr;
};

TEST_F(ButtonLookTest, PressShrinksAndDarkensUntilRelease) {
  Step();
  UiRect idle = image->rectTransform()->screenRect();
  Down({150, 150});
  EXPECT_TRUE(button->pressed());
  EXPECT_EQ(image->tint, button->pressedTint);
  // screenRect includes the press scale, so a rect taken during a press is not the idle size.
  UiRect pressed = image->rectTransform()->screenRect();
  EXPECT_NEAR(pressed.width, idle.width * button->pressedScale, 1e-3f);
  // It shrinks about its centre.
  EXPECT_NEAR(pressed.x + pressed.width / 2, idle.x + idle.width / 2, 1e-3f);
  Up({150, 150});
  EXPECT_FALSE(button->pressed());
  EXPECT_EQ(image->tint, glm::vec4(1.0f));
  EXPECT_NEAR(image->rectTransform()->screenRect().width, idle.width, 1e-3f);
}

TEST_F(ButtonLookTest, DisabledLookFollowsTheGroups) {
  auto* group = canvas->gameObject()->AddComponent<CanvasGroup>();
  group->interactable = false;
  Step();
  EXPECT_EQ(image->tint, button->disabledTint);
  Down({150, 150});
  EXPECT_FALSE(button->pressed());
  // Ends the refused press before the group is switched on again, so the last check starts with no
  // pointer down.
  Up({150, 150});
  group->interactable = true;
  Step();
  EXPECT_EQ(image->tint, glm::vec4(1.0f));
}

TEST_F(ButtonLookTest, HiddenMidPressComesBackUnpressed) {
  Down({150, 150});
  button->gameObject()->SetActive(false);
  // The release comes while the object is inactive, so neither the pressed state nor the shrunken
  // scale may outlast the hiding.
  Up({150, 150});
  button->gameObject()->SetActive(true);
  Step();
  EXPECT_FALSE(button->pressed());
  EXPECT_FLOAT_EQ(image->rectTransform()->lookScale, 1.0f);
}

TEST_F(ButtonLookTest, PressFromCodeHonoursInteractable) {
  int clicks = 0;
  button->onClick.AddListener(this, 1, [&] { ++clicks; });
  // Press skips the pointer path, so the interactable flag has to be honoured here as well: two
  // calls, one click.
  button->Press();
  button->interactable = false;
  button->Press();
  EXPECT_EQ(clicks, 1);
}

}  // namespace
}  // namespace hc
