/*
 * Drives a panel manager and its show/hide animator frame by frame and checks what a player would
 * see: overlay alpha, which panels are active, haptic pulses and shown/hidden events. The first
 * fixture builds an overlay and three inactive panels, and a test changes manager fields before
 * the first Step, because the manager reads its setup when it starts. From then on tests alternate
 * calls with counted frames, so timing is checked as a number of steps of 1/60 s. The second
 * fixture exercises the animator alone, without a manager. Time scale and the vibration setting
 * are shared static state, so the tests that change them put them back.
 */
#include "ui/panel_manager.h"

#include <gtest/gtest.h>

#include "levels/settings.h"
#include "platform/core/haptics.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas_group.h"
#include "ui/ui_fixture.h"

namespace hc {
namespace {

// A manager over an overlay and three panels, built the way scene data builds it: the manager's
// fields are set before its first frame, panels start inactive.
class PanelManagerTest : public UiFixture {
 protected:
  PanelManagerTest() {
    GameObject* overlayObject = CreateUiObject("Overlay", canvas->transform());
    overlayObject->GetComponent<RectTransform>()->Stretch();
    overlayObject->AddComponent<Image>()->color = glm::vec4(0, 0, 0, 0.6f);
    overlay = overlayObject->AddComponent<CanvasGroup>();
    manager = GameObject::Create("PanelManager")->AddComponent<PanelManager>();
    manager->overlay = overlay;
    for (const char* name : {"Panel-Level-Completed", "Panel-Level-Failed", "Panel-Skins"}) {
      GameObject* panel = CreateUiObject(name, canvas->transform());
      panel->GetComponent<RectTransform>()->Stretch(60, 300, 60, 300);
      panel->AddComponent<Image>();
      // Deactivated before the animator is added, so the animator first becomes active when
      // something opens the panel or a test activates it.
      panel->SetActive(false);
      manager->panels.push_back(panel->AddComponent<ShowHideAnimator>());
    }
    manager->onDialogsShown.AddListener(this, 1, [this] { ++shown; });
    manager->onDialogsHidden.AddListener(this, 1, [this] { ++hidden; });
  }

  // Indices follow the creation order in the constructor: 0 is completed, 1 is failed, 2 is skins.
  // A test that adds a panel appends it, so these three keep their places.
  GameObject* Panel(int i) const { return manager->panels[static_cast<size_t>(i)]->gameObject(); }
  // Reads the flag the animator was told, not the pose on screen or whether the object is active;
  // a replaced panel has the flag cleared while still active.
  bool Visible(int i) const { return manager->panels[static_cast<size_t>(i)]->GetBool("visible"); }
  // Adding 0.5 rounds to the nearest frame, so a quotient that lands just under a whole number is
  // not cut down: 0.25 s gives 15 frames, not 14.
  void StepSeconds(float seconds) { Step(static_cast<int>(seconds / kDt + 0.5f)); }

  CanvasGroup* overlay = nullptr;
  PanelManager* manager = nullptr;
  HapticsCapture haptics;
  int shown = 0;
  int hidden = 0;
};

// Opening a first panel fades the overlay in on real time, whatever the game's time scale.
TEST_F(PanelManagerTest, FirstPanelFadesTheOverlayInOverQuarterSecondOfRealTime) {
  // The zero pass proves the fade ignores game time: a fade on scaled time would stay at 0 there.
  for (float timeScale : {1.0f, 0.0f}) {
    SCOPED_TRACE(timeScale);
    Time::SetTimeScale(timeScale);
    Step();  // the manager starts: overlay off, panels put away
    EXPECT_FALSE(overlay->gameObject()->activeSelf());
    // Both counters start again so that each pass expects exactly one pulse and one event.
    haptics.Clear();
    shown = 0;

    EXPECT_EQ(manager->showPanel("Panel-Level-Failed"), Panel(1));
    EXPECT_TRUE(overlay->gameObject()->activeSelf());
    EXPECT_FLOAT_EQ(overlay->alpha, 0.0f) << "the first frame shows the overlay clear";
    EXPECT_TRUE(Panel(1)->activeSelf());
    EXPECT_TRUE(Visible(1));
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(haptics.light(), 1);
    EXPECT_TRUE(manager->HasAnyPanelOpened());

    // The fade is linear over 0.25 s: 0.1 / 0.25 = 0.4 here, then 0.2 / 0.25 = 0.8. Sixteen frames
    // make 0.267 s, where alpha must have stopped at 1.
    Step(6);  // 0.1 s
    EXPECT_NEAR(overlay->alpha, 0.4f, 0.01f);
    Step(6);  // 0.2 s
    EXPECT_NEAR(overlay->alpha, 0.8f, 0.01f);
    Step(4);  // past 0.25 s
    EXPECT_FLOAT_EQ(overlay->alpha, 1.0f);

    manager->hidePanels();
    // A close takes 0.25 s of waiting and 0.25 s of fading, so 0.6 s leaves the overlay off for
    // the next pass.
    StepSeconds(0.6f);
    EXPECT_FALSE(overlay->gameObject()->activeSelf());
  }
  Time::SetTimeScale(1);
}

// Replacing a panel is not a close: the overlay stays opaque, the old panel's object stays active,
// and the hidden event does not fire, while the shown event fires for each opening.
TEST_F(PanelManagerTest, SecondPanelKeepsTheOverlayAndOnlyClearsTheFirstPanelsVisible) {
  Step();
  manager->showPanel("Panel-Level-Completed");
  StepSeconds(0.5f);
  ASSERT_FLOAT_EQ(overlay->alpha, 1.0f);

  EXPECT_EQ(manager->showPanel<ShowHideAnimator>("Panel-Skins"), manager->panels[2].Get());
  EXPECT_FLOAT_EQ(overlay->alpha, 1.0f);
  EXPECT_FALSE(Visible(0));
  EXPECT_TRUE(Panel(0)->activeSelf()) << "a replaced panel is only told to hide";
  EXPECT_TRUE(Visible(2));
  EXPECT_EQ(manager->GetCurrentPanel<ShowHideAnimator>(), manager->panels[2].Get());
  // Long enough for a delayed deactivation, due 0.25 s after a real close, to show up if the
  // replacement had wrongly scheduled one.
  StepSeconds(1.0f);
  EXPECT_TRUE(Panel(0)->activeSelf());
  EXPECT_FLOAT_EQ(overlay->alpha, 1.0f);
  EXPECT_EQ(shown, 2);
  EXPECT_EQ(hidden, 0);
}

// The close has two stages. The manager forgets the current panel at once, puts its object away
// after 0.25 s, and then fades the overlay, raising the hidden event when the fade ends.
TEST_F(PanelManagerTest, CloseDeactivatesAQuarterSecondLaterThenFadesTheOverlayOutOnce) {
  manager->overlayTime = 0.5f;  // the wait before the fade does not follow the fade's length
  Step();
  manager->showPanel("Panel-Level-Completed");
  StepSeconds(1.0f);

  manager->hidePanels();
  EXPECT_FALSE(manager->HasAnyPanelOpened()) << "closed at once, before any animation ran";
  EXPECT_EQ(manager->GetCurrentPanel<ShowHideAnimator>(), nullptr);
  EXPECT_FALSE(Visible(0));
  // Frame 14 is just short of the wait and frame 15 completes it. Had the wait followed
  // overlayTime, the panel would still be active at frame 15.
  Step(14);  // 0.233 s
  EXPECT_TRUE(Panel(0)->activeSelf());
  EXPECT_FLOAT_EQ(overlay->alpha, 1.0f);
  Step(1);  // 0.25 s
  EXPECT_FALSE(Panel(0)->activeSelf());
  Step(15);  // 0.25 s into a 0.5 s fade
  // Half of the 0.5 s fade gives 0.5. One frame moves alpha by 0.033, so the tolerance allows for
  // a fade that begins a frame earlier or later.
  EXPECT_NEAR(overlay->alpha, 0.5f, 0.04f);
  EXPECT_TRUE(overlay->gameObject()->activeSelf());
  EXPECT_EQ(hidden, 0);
  StepSeconds(0.3f);
  EXPECT_FLOAT_EQ(overlay->alpha, 0.0f);
  EXPECT_FALSE(overlay->gameObject()->activeSelf());
  EXPECT_EQ(hidden, 1);
  StepSeconds(1.0f);
  EXPECT_EQ(hidden, 1);

  manager->hidePanels();  // nothing open: nothing happens
  StepSeconds(1.0f);
  EXPECT_EQ(hidden, 1);
}

// With animation off, both opening and closing set the overlay within the call. This path neither
// deactivates the panel nor raises the hidden event, so code that relies on either needs the
// animated close.
TEST_F(PanelManagerTest, WithoutOverlayAnimationEverythingSwitchesAtOnce) {
  manager->animateOverlay = false;
  Step();
  manager->showPanel("Panel-Skins");
  EXPECT_FLOAT_EQ(overlay->alpha, 1.0f);
  EXPECT_TRUE(overlay->gameObject()->activeSelf());
  manager->hidePanels();
  EXPECT_FALSE(overlay->gameObject()->activeSelf());
  StepSeconds(1.0f);
  EXPECT_TRUE(Panel(2)->activeSelf()) << "only the animated close puts a panel away";
  EXPECT_EQ(hidden, 0);
}

// A failed lookup must have no side effects in any of the four ways to open: no overlay, no event,
// no pulse and no current panel.
TEST_F(PanelManagerTest, UnknownTitlesChangeNothing) {
  Step();
  EXPECT_EQ(manager->showPanel("panel-skins"), nullptr) << "names compare exactly";
  EXPECT_EQ(manager->showPanel<ShowHideAnimator>("Nope"), nullptr);
  manager->simpleShowPanel("Nope");
  manager->toggleShowPanel("Nope");
  EXPECT_FALSE(manager->HasAnyPanelOpened());
  EXPECT_FALSE(overlay->gameObject()->activeSelf());
  EXPECT_EQ(shown, 0);
  EXPECT_EQ(haptics.total(), 0);
}

// The vibration switch covers a panel's pulse as it covers the game's.
TEST_F(PanelManagerTest, APanelOpensWithoutAPulseWhileVibrationIsOff) {
  Step();
  for (bool vibration : {false, true}) {
    SCOPED_TRACE(vibration);
    SettingsAudio::vibrationEnabled = vibration;
    haptics.Clear();
    // Each pass opens a different panel, so the second is a fresh opening and not a repeat of the
    // one already up.
    manager->showPanel(vibration ? "Panel-Skins" : "Panel-Level-Failed");
    EXPECT_EQ(haptics.total(), vibration ? 1 : 0);
  }
  SettingsAudio::Reset();
}

// Animation is switched off to separate the two ways of opening: showPanel would set the overlay
// to 1 at once, while the simple open still starts it at 0.
TEST_F(PanelManagerTest, SimpleAndToggleOpenWithoutAPulseAndAlwaysFade) {
  manager->animateOverlay = false;
  Step();
  manager->toggleShowPanel("Panel-Skins");
  EXPECT_TRUE(Panel(2)->activeSelf());
  EXPECT_FLOAT_EQ(overlay->alpha, 0.0f) << "the simple open always fades the overlay in";
  EXPECT_EQ(haptics.total(), 0);
  EXPECT_EQ(shown, 1);
  StepSeconds(0.5f);
  EXPECT_FLOAT_EQ(overlay->alpha, 1.0f);
  // Toggling the panel that is already current closes it.
  manager->toggleShowPanel("Panel-Skins");
  EXPECT_FALSE(manager->HasAnyPanelOpened());
  manager->ShowFirstPanel();
  EXPECT_EQ(manager->GetCurrentPanel<ShowHideAnimator>(), manager->panels[0].Get());
  EXPECT_EQ(haptics.light(), 1) << "the first panel opens as showPanel does";
}

// The wait is tied to which panel is current, not to its animation: it ends a frame after the
// current panel changes, without sitting out the 0.25 s put-away.
TEST_F(PanelManagerTest, ShowPanelAndWaitEndsWhenThePanelIsReplacedOrClosed) {
  Step();
  RoutineHandle wait = manager->StartRoutine(manager->showPanelAndWait("Panel-Level-Completed"));
  Step(3);
  EXPECT_TRUE(wait.IsRunning());
  manager->showPanel("Panel-Level-Completed");  // the same panel again is still that panel
  Step(3);
  EXPECT_TRUE(wait.IsRunning());
  manager->showPanel("Panel-Skins");
  Step();
  EXPECT_FALSE(wait.IsRunning());

  wait = manager->StartRoutine(manager->showPanelAndWait("Panel-Level-Failed"));
  manager->hidePanels();
  Step();
  EXPECT_FALSE(wait.IsRunning());

  // No Step comes before the check, so the routine has to finish inside StartRoutine itself.
  wait = manager->StartRoutine(manager->showPanelAndWait("Nope"));
  EXPECT_FALSE(wait.IsRunning()) << "nothing opened, nothing to wait for";
}

TEST_F(PanelManagerTest, MessagePanelCallbackRunsOnlyOnceThePanelIsPutAway) {
  // Created inactive so that the text and button fields are filled before the panel first becomes
  // active.
  GameObject* object = GameObject::CreateInactive("Panel-Message", canvas->transform());
  object->AddComponent<RectTransform>();
  auto* message = object->AddComponent<PanelMessage>();
  GameObject* label = CreateUiObject("Message", object->transform());
  message->textMessage = label->AddComponent<Text>();
  GameObject* ok = CreateUiObject("Ok", object->transform());
  ok->AddComponent<Image>();
  message->buttonOk = ok->AddComponent<Button>();
  manager->panels.push_back(object->AddComponent<ShowHideAnimator>());
  Step();
  int calls = 0;

  // The callback captures locals by reference, so it has to run before the test returns. It checks
  // from inside that the panel is already inactive when it is called.
  manager->showPanel<PanelMessage>("Panel-Message")->SetMessage("Hello")->SetOnHiddenCallback([&] {
    EXPECT_FALSE(object->activeSelf());
    ++calls;
  });
  EXPECT_EQ(message->textMessage->text, "Hello");
  StepSeconds(0.5f);
  EXPECT_EQ(calls, 0);
  message->buttonOk->Press();
  EXPECT_FALSE(manager->HasAnyPanelOpened());
  // Fourteen frames are 0.233 s, still within the wait; the next six pass 0.25 s and the callback
  // runs.
  Step(14);
  EXPECT_EQ(calls, 0);
  StepSeconds(0.1f);
  EXPECT_EQ(calls, 1);
  StepSeconds(1.0f);
  EXPECT_EQ(calls, 1);
}

// The closing component is given no reference to the manager or the panel; it acts on whichever
// panel is current.
TEST_F(PanelManagerTest, CloseButtonClosesTheCurrentPanel) {
  GameObject* close = CreateUiObject("Close", Panel(2)->transform());
  close->AddComponent<Image>();
  Button* button = close->AddComponent<Button>();
  close->AddComponent<ButtonClosePanel>();
  Step();
  manager->showPanel("Panel-Skins");
  // The button sits under a panel that was inactive until now, so it gets one active frame before
  // the press.
  Step();
  button->Press();
  EXPECT_FALSE(manager->HasAnyPanelOpened());
}

// A panel left shown in the scene is put away when the manager starts, except the one it is told
// to start with, which opens as any panel opens.
TEST_F(PanelManagerTest, StartPutsAwayLeftoverPanelsAndOpensTheStartPanel) {
  Panel(0)->SetActive(true);
  Panel(2)->SetActive(true);
  manager->startWithPanel = manager->panels[2];
  // Starts opaque so that the check below proves the manager resets it. One frame of fading adds
  // at most 0.0167 / 0.25 = 0.067, hence the limit of 0.1.
  overlay->alpha = 1;
  Step();
  EXPECT_FALSE(Panel(0)->activeSelf());
  EXPECT_FALSE(Visible(0));
  EXPECT_FALSE(Panel(1)->activeSelf());
  EXPECT_TRUE(Panel(2)->activeSelf());
  EXPECT_TRUE(Visible(2));
  EXPECT_EQ(manager->GetCurrentPanel<ShowHideAnimator>(), manager->panels[2].Get());
  EXPECT_TRUE(overlay->gameObject()->activeSelf());
  EXPECT_LT(overlay->alpha, 0.1f) << "the overlay fades in from clear";
  EXPECT_EQ(shown, 1);
  EXPECT_EQ(haptics.light(), 1);
  StepSeconds(0.5f);
  EXPECT_FLOAT_EQ(overlay->alpha, 1.0f);
}

// A panel opened again while its own close still waits must stay up with its overlay; a
// different panel opened in that wait lets the old one go but keeps the overlay.
TEST_F(PanelManagerTest, ReopeningDuringThePendingCloseCancelsIt) {
  Step();
  manager->showPanel("Panel-Level-Failed");
  StepSeconds(0.5f);
  manager->hidePanels();
  StepSeconds(0.1f);
  manager->showPanel("Panel-Level-Failed");
  EXPECT_FLOAT_EQ(overlay->alpha, 1.0f) << "no dip: the overlay never left";
  // Outlasts the wait and the fade of the cancelled close together, so anything left over from it
  // would have shown.
  StepSeconds(1.0f);
  EXPECT_TRUE(Panel(1)->activeSelf());
  EXPECT_TRUE(Visible(1));
  EXPECT_TRUE(manager->HasAnyPanelOpened());
  EXPECT_TRUE(overlay->gameObject()->activeSelf());
  EXPECT_FLOAT_EQ(overlay->alpha, 1.0f);
  EXPECT_EQ(hidden, 0);

  manager->hidePanels();
  StepSeconds(0.1f);
  manager->showPanel("Panel-Skins");
  StepSeconds(1.0f);
  EXPECT_FALSE(Panel(1)->activeSelf()) << "the closed panel is still put away";
  EXPECT_TRUE(Panel(2)->activeSelf());
  EXPECT_TRUE(overlay->gameObject()->activeSelf());
  EXPECT_FLOAT_EQ(overlay->alpha, 1.0f);
  EXPECT_EQ(hidden, 0);

  // Closed and opened again, and again: an older close must not put away the current panel.
  manager->hidePanels();
  // The first close of the skins panel falls due 0.15 s after that panel is reopened below. It
  // must stay cancelled even though another panel was opened and closed in between, while that
  // other panel's own close still completes.
  StepSeconds(0.05f);
  manager->showPanel("Panel-Level-Failed");
  manager->hidePanels();
  StepSeconds(0.05f);
  manager->showPanel("Panel-Skins");
  StepSeconds(1.0f);
  EXPECT_TRUE(Panel(2)->activeSelf());
  EXPECT_FALSE(Panel(1)->activeSelf());
  EXPECT_FLOAT_EQ(overlay->alpha, 1.0f);
  EXPECT_EQ(hidden, 0);

  // Opened while the overlay is already fading out: it comes back from where it was.
  manager->hidePanels();
  // Fifteen frames of waiting and six of fading leave alpha near 1 - 0.1 / 0.25 = 0.6, clearly
  // between the two ends.
  StepSeconds(0.25f + 0.1f);
  ASSERT_FALSE(Panel(2)->activeSelf());
  const float fading = overlay->alpha;
  ASSERT_GT(fading, 0.0f);
  ASSERT_LT(fading, 1.0f);
  manager->showPanel("Panel-Skins");
  EXPECT_NEAR(overlay->alpha, fading, 1e-4f);
  StepSeconds(1.0f);
  EXPECT_FLOAT_EQ(overlay->alpha, 1.0f);
  EXPECT_TRUE(Panel(2)->activeSelf());
  // A fade cut short by a new opening must not report the dialogs as hidden.
  EXPECT_EQ(hidden, 0);
}

class ShowHideAnimatorTest : public UiFixture {
 protected:
  ShowHideAnimatorTest() {
    object = CreateUiObject("Panel", canvas->transform());
    object->SetActive(false);
    animator = object->AddComponent<ShowHideAnimator>();
  }
  // Relies on the group the animator supplies, since the fixture adds none; there is no null
  // check.
  float Alpha() const { return object->GetComponent<CanvasGroup>()->alpha; }
  float Scale() const { return object->transform()->localScale().x; }
  GameObject* object = nullptr;
  ShowHideAnimator* animator = nullptr;
};

// Activated and shown in the same call, as the manager does, even with the game paused.
TEST_F(ShowHideAnimatorTest, ShowsAndHidesOnRealTimeFromTheFrameItIsActivated) {
  Time::SetTimeScale(0);
  Step();
  object->SetActive(true);
  animator->SetBool("visible", true);
  ASSERT_NE(object->GetComponent<CanvasGroup>(), nullptr) << "the animator brings its own group";
  EXPECT_FLOAT_EQ(Alpha(), 0.0f);
  EXPECT_FLOAT_EQ(Scale(), 0.85f);
  EXPECT_TRUE(animator->isAnimating());
  // Six frames are 0.1 s. By sixteen frames, 0.267 s, the animation must have finished.
  Step(6);
  EXPECT_GT(Alpha(), 0.4f) << "eases out: more than the linear share early on";
  EXPECT_LT(Alpha(), 1.0f);
  Step(10);
  EXPECT_FLOAT_EQ(Alpha(), 1.0f);
  EXPECT_FLOAT_EQ(Scale(), 1.0f);
  EXPECT_FALSE(animator->isAnimating());

  animator->SetBool("visible", false);
  Step(13);  // 0.2 s
  EXPECT_FLOAT_EQ(Alpha(), 0.0f);
  EXPECT_FLOAT_EQ(Scale(), 0.85f);
  EXPECT_TRUE(object->activeSelf()) << "hiding never deactivates";
  Time::SetTimeScale(1);
}

// Deactivation during a hide must snap to the hidden pose; otherwise the next opening would start
// from a half-faded panel.
TEST_F(ShowHideAnimatorTest, DeactivatedMidHideComesBackFromHidden) {
  object->SetActive(true);
  animator->SetBool("visible", true);
  Step(30);
  animator->SetBool("visible", false);
  Step(2);
  EXPECT_GT(Alpha(), 0.0f);
  object->SetActive(false);
  EXPECT_FLOAT_EQ(Alpha(), 0.0f);
  animator->SetBool("visible", true);  // told while inactive: plays once active
  object->SetActive(true);
  EXPECT_FLOAT_EQ(Alpha(), 0.0f);
  Step(20);
  EXPECT_FLOAT_EQ(Alpha(), 1.0f);

  // No frame runs between the two calls, so the brief clear must leave no visible trace.
  animator->SetBool("visible", false);  // cleared and set in one call leaves it shown
  animator->SetBool("visible", true);
  Step();
  EXPECT_FLOAT_EQ(Alpha(), 1.0f);
  animator->SetBool("other", false);
  EXPECT_FALSE(animator->GetBool("other"));
  EXPECT_TRUE(animator->GetBool("visible"));
}

// A panel told to show again halfway through its hide (and the other way round) turns round from
// the pose it has, without a jump, and still takes no longer than a whole animation.
TEST_F(ShowHideAnimatorTest, TurningRoundMidWayCarriesOnFromThePoseShown) {
  object->SetActive(true);
  // With false, the panel settles shown, starts hiding and is turned back to shown; with true, the
  // reverse. The checks below swap direction to match.
  for (bool visible : {false, true}) {
    SCOPED_TRACE(visible);
    animator->SetBool("visible", !visible);
    Step(20);  // settled in the other pose
    animator->SetBool("visible", visible);
    Step(6);
    const float before = Alpha();
    ASSERT_GT(before, 0.0f);
    ASSERT_LT(before, 1.0f);
    animator->SetBool("visible", !visible);
    // Read before any frame runs, so it tests the turn itself and not the movement after it.
    EXPECT_NEAR(animator->Shown(), before, 1e-4f) << "the pose is kept at the turn";
    Step();
    EXPECT_TRUE(visible ? Alpha() < before : Alpha() > before) << "and moves the new way";
    EXPECT_NEAR(Alpha(), before, 0.2f) << "without a jump";
    // With the single step above this makes sixteen frames, the same bound as for a whole
    // animation.
    Step(15);
    EXPECT_FLOAT_EQ(Alpha(), visible ? 0.0f : 1.0f);
    EXPECT_FALSE(animator->isAnimating());
  }
}

}  // namespace
}  // namespace hc
