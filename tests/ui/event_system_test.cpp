/*
 * Sends pointer presses, moves and releases through the event system and checks which object hears
 * what. Traced objects append "name.Event" to one shared list, so a comparison covers the order of
 * the calls as well as who received them. The first fixture sets two overlapping images before a
 * scene receiver, which is reached only when no UI takes the pointer; the second sets a real
 * button before such a receiver. The list grows until it is cleared, so tests clear it between the
 * gestures they compare separately.
 */
#include <gtest/gtest.h>

#include <functional>

#include "platform/ui/button.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/scroll_view.h"
#include "platform/ui/show_hide_animator.h"
#include "ui/ui_fixture.h"

namespace hc {
namespace {

using Calls = std::vector<std::string>;

// Two overlapping images, "below" then "above" (later sibling, drawn on top), and the board's
// touch surface as a scene receiver behind all UI.
class EventRoutingTest : public UiFixture {
 protected:
  // The board is not part of the canvas; the event system knows it only through AddReceiver.
  EventRoutingTest() {
    below = Box("below", nullptr, {0, 0}, {400, 400});
    above = Box("above", nullptr, {100, 100}, {200, 200});
    Trace(below->gameObject(), "below");
    Trace(above->gameObject(), "above");
    board = Trace(GameObject::Create("board"), "board");
    events->AddReceiver(board);
  }
  // "below" covers 0 to 400 and "above" 100 to 300 on both axes, so (150, 150) lies on both, (50,
  // 50) on "below" alone and (800, 1500) on neither.
  static constexpr glm::vec2 kOverlap{150, 150};
  static constexpr glm::vec2 kBelowOnly{50, 50};
  static constexpr glm::vec2 kEmpty{800, 1500};
  Image* below = nullptr;
  Image* above = nullptr;
  PointerTrace* board = nullptr;

  // Shows the object as a panel, then starts hiding it and lets `framesAfter` frames run.
  void ShowThenHide(GameObject* object, int framesAfter) {
    // The 30 frames let the show finish, so the hide starts from a fully visible panel. The
    // callers pass 3 and 30, well to either side of the 10 in the assertion: the first catches the
    // panel mid-hide, the second after it.
    auto* anim = object->AddComponent<ShowHideAnimator>();
    anim->SetBool(ShowHideAnimator::VISIBLE, true);
    Step(30);
    anim->SetBool(ShowHideAnimator::VISIBLE, false);
    Step(framesAfter);
    ASSERT_EQ(anim->isAnimating(), framesAfter < 10) << "the hide takes 0.2 s";
  }
};

// One tap goes to one object: the image underneath hears nothing of it, not even the press.
TEST_F(EventRoutingTest, TopmostTargetUnderThePointerWins) {
  Tap(kOverlap);
  EXPECT_EQ(trace, (Calls{"above.Down", "above.Up", "above.Click"}));
  trace.clear();
  Tap(kBelowOnly);
  EXPECT_EQ(trace, (Calls{"below.Down", "below.Up", "below.Click"}));
  trace.clear();
  // Sibling order is draw order: moved first, "above" now lies under "below".
  above->transform()->SetSiblingIndex(0);
  Tap(kOverlap);
  EXPECT_EQ(trace, (Calls{"below.Down", "below.Up", "below.Click"}));
}

TEST_F(EventRoutingTest, ElementsThatDoNotTakeThePointerLetItThrough) {
  struct Case {
    const char* what;
    // Runs after the scene is rebuilt. The lambdas reach the images through the fixture's members
    // when called, so they change the new objects and not the destroyed ones.
    std::function<void()> configure;
    glm::vec2 at;
    Calls expected;
  };
  const Case cases[] = {
      {"a group without blocks-input over the top image",
       [&] { above->gameObject()->AddComponent<CanvasGroup>()->blocksRaycasts = false; },
       kOverlap,
       {"below.Down", "below.Up", "below.Click"}},
      {"a group without blocks-input over everything reaches the board",
       [&] { canvas->gameObject()->AddComponent<CanvasGroup>()->blocksRaycasts = false; },
       kOverlap,
       {"board.Down", "board.Up", "board.Click"}},
      {"an image that is no raycast target",
       [&] { above->raycastTarget = false; },
       kOverlap,
       {"below.Down", "below.Up", "below.Click"}},
      {"a disabled image", [&] { above->SetEnabled(false); }, kOverlap, {"below.Down", "below.Up", "below.Click"}},
      {"an inactive object",
       [&] { above->gameObject()->SetActive(false); },
       kOverlap,
       {"below.Down", "below.Up", "below.Click"}},
      {"no UI under the pointer", [] {}, kEmpty, {"board.Down", "board.Up", "board.Click"}},
      {"a transparent group",
       [&] { above->gameObject()->AddComponent<CanvasGroup>()->alpha = 0; },
       kOverlap,
       {"below.Down", "below.Up", "below.Click"}},
      {"a group that is not interactable",
       [&] { above->gameObject()->AddComponent<CanvasGroup>()->interactable = false; },
       kOverlap,
       {"below.Down", "below.Up", "below.Click"}},
      {"a panel put away under another (hidden, still active)",
       [&] { ShowThenHide(above->gameObject(), 30); },
       kOverlap,
       {"below.Down", "below.Up", "below.Click"}},
      {"a panel in the middle of its hide, still half seen",
       [&] { ShowThenHide(above->gameObject(), 3); },
       kOverlap,
       {"below.Down", "below.Up", "below.Click"}},
      {"a shown panel takes it",
       [&] {
         // The counterpart of the two hiding cases: with the same component, but fully shown, the
         // panel takes the pointer. So it is the hiding that lets the pointer through, not the
         // animator's presence.
         auto* anim = above->gameObject()->AddComponent<ShowHideAnimator>();
         anim->SetBool(ShowHideAnimator::VISIBLE, true);
         Step(30);
       },
       kOverlap,
       {"above.Down", "above.Up", "above.Click"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh scene per case.
    engine.world().DestroyAll();
    // The fixture's pointers still name destroyed objects here, so the canvas, the images and the
    // board are all made again, and the new board is registered as a receiver. The event system
    // itself is used on as it is.
    canvas = CreateUiObject("Canvas")->AddComponent<Canvas>();
    below = Box("below", nullptr, {0, 0}, {400, 400});
    above = Box("above", nullptr, {100, 100}, {200, 200});
    Trace(below->gameObject(), "below");
    Trace(above->gameObject(), "above");
    board = Trace(GameObject::Create("board"), "board");
    events->AddReceiver(board);
    c.configure();
    // Cleared after configure, which may step frames, so that only the tap is compared; this also
    // drops the calls of the case before.
    trace.clear();
    Tap(c.at);
    EXPECT_EQ(trace, c.expected);
  }
}

TEST_F(EventRoutingTest, PressThatBecameADragGivesNoClick) {
  events->dragThreshold = 20;
  Down(kEmpty);
  Move(kEmpty + glm::vec2(10, 0));  // inside the threshold: still a press
  EXPECT_EQ(trace, (Calls{"board.Down"}));
  // The move that crosses the threshold delivers both BeginDrag and Drag, and the next one only
  // Drag, which makes the two Drags expected below. On release Up comes before EndDrag.
  Move(kEmpty + glm::vec2(30, 0));
  Move(kEmpty + glm::vec2(40, 5));
  Up(kEmpty + glm::vec2(40, 5));
  EXPECT_EQ(trace, (Calls{"board.Down", "board.BeginDrag", "board.Drag", "board.Drag", "board.Up", "board.EndDrag"}));

  // On UI too: the drag goes to the element, the click never comes.
  trace.clear();
  Down(kOverlap);
  Move(kOverlap + glm::vec2(0, 25));
  Up(kOverlap + glm::vec2(0, 25));
  EXPECT_EQ(trace, (Calls{"above.Down", "above.BeginDrag", "above.Drag", "above.Up", "above.EndDrag"}));

  // A wobble inside the threshold still clicks.
  trace.clear();
  Down(kEmpty);
  // About 4.2 units of travel against a threshold of 20.
  Move(kEmpty + glm::vec2(3, 3));
  Up(kEmpty + glm::vec2(3, 3));
  EXPECT_EQ(trace, (Calls{"board.Down", "board.Up", "board.Click"}));
}

TEST_F(EventRoutingTest, EventDataCarriesPositionsAndDeltas) {
  Down(kEmpty);
  EXPECT_EQ(board->last.position, kEmpty);
  EXPECT_EQ(board->last.pressPosition, kEmpty);
  // A scene receiver gets no pressed object, while a UI element does, as the second half of this
  // test shows.
  EXPECT_EQ(board->last.pointerPress, nullptr);
  Move(kEmpty + glm::vec2(50, -20));
  EXPECT_EQ(board->last.delta, glm::vec2(50, -20));
  EXPECT_TRUE(board->last.dragging);
  Move(kEmpty + glm::vec2(60, -20));
  // The delta runs from the previous position, not from the press: from (50, -20) to (60, -20) is
  // (10, 0). The press position stays where the finger went down.
  EXPECT_EQ(board->last.delta, glm::vec2(10, 0));
  EXPECT_EQ(board->last.pressPosition, kEmpty);
  // Ends this press so that the next Down starts a new one on the UI.
  Up(kEmpty + glm::vec2(60, -20));

  Down(kOverlap);
  EXPECT_EQ(trace.back(), "above.Down");
  auto* aboveTrace = above->GetComponent<PointerTrace>();
  EXPECT_EQ(aboveTrace->last.pointerPress, above->gameObject());
  EXPECT_EQ(aboveTrace->last.pointerEnter, above->gameObject());
}

TEST_F(EventRoutingTest, ReleaseAwayFromThePressedElementGivesNoClick) {
  // The pointer travels about 141 units, so without the raised threshold this could turn into a
  // drag, and the missing click would prove nothing about where the release happened.
  events->dragThreshold = 1000;  // keep it a press however far the pointer goes
  Down(kOverlap);
  Move(kBelowOnly);
  Up(kBelowOnly);
  // The release still goes to the element that was pressed; "below", which lies under the pointer
  // by then, hears nothing.
  EXPECT_EQ(trace, (Calls{"above.Down", "above.Up"}));
}

TEST_F(EventRoutingTest, SwitchedOffEventSystemDeliversNothing) {
  events->SetEnabled(false);
  Tap(kOverlap);
  Tap(kEmpty);
  Down(kEmpty);
  Move(kEmpty + glm::vec2(100, 0));
  Up(kEmpty + glm::vec2(100, 0));
  EXPECT_TRUE(trace.empty());
  // A press made while the system is off must not be remembered either, or it could come to life
  // when the system is switched on again.
  EXPECT_FALSE(events->pressActive());

  events->SetEnabled(true);
  Tap(kOverlap);
  EXPECT_EQ(trace, (Calls{"above.Down", "above.Up", "above.Click"}));
}

TEST_F(EventRoutingTest, SwitchingOffMidPressClosesItWithoutAClick) {
  Down(kEmpty);
  Move(kEmpty + glm::vec2(100, 0));
  // Switching off closes the press by itself: Up and EndDrag are expected at once, with no frame
  // stepped, so a receiver is not left in the middle of a drag.
  events->SetEnabled(false);
  EXPECT_EQ(trace, (Calls{"board.Down", "board.BeginDrag", "board.Drag", "board.Up", "board.EndDrag"}));
  trace.clear();
  Move(kEmpty + glm::vec2(150, 0));
  Up(kEmpty + glm::vec2(150, 0));
  events->SetEnabled(true);
  // A frame with the system on again, in which any input kept from the time it was off would show
  // up.
  Step();
  EXPECT_TRUE(trace.empty()) << "the rest of the old press is not delivered after switching on";
}

TEST_F(EventRoutingTest, EventsClimbToTheNearestHandler) {
  // A plain image inside "above" has no handler of its own: its parent gets the press.
  Box("icon", above->transform(), {50, 50}, {50, 50});
  // The icon sits at (50, 50) inside "above", which starts at (100, 100), so it covers 150 to 200
  // and the tap lands in its middle.
  Tap(glm::vec2(175, 175));
  EXPECT_EQ(trace, (Calls{"above.Down", "above.Up", "above.Click"}));
  // A plain image with no handler anywhere above it swallows the press.
  trace.clear();
  Box("panel", nullptr, {500, 0}, {300, 300});
  // The panel covers x 500 to 800 and y 0 to 300. The board is behind it, so an empty list shows
  // that a graphic without a handler still keeps the pointer from the scene.
  Tap(glm::vec2(600, 100));
  EXPECT_TRUE(trace.empty());
}

TEST_F(EventRoutingTest, MaskClipsWhatCanBeHit) {
  below->gameObject()->AddComponent<RectMask>();
  // Sticks out of "below" (0..400) to the right.
  Image* wide = Box("wide", below->transform(), {300, 0}, {300, 50});
  Trace(wide->gameObject(), "wide");
  // "wide" covers x 300 to 600 and the mask ends at 400, so 350 is on the visible part. "above"
  // ends at 300 and is not in the way.
  Tap(glm::vec2(350, 25));
  EXPECT_EQ(trace, (Calls{"wide.Down", "wide.Up", "wide.Click"}));
  trace.clear();
  // Still within the rectangle of "wide" but beyond the mask, so nothing of the UI is hit and the
  // board gets the tap.
  Tap(glm::vec2(500, 25));  // the clipped part
  EXPECT_EQ(trace, (Calls{"board.Down", "board.Up", "board.Click"}));
}

TEST_F(EventRoutingTest, ReceiversComeAndGoSafely) {
  // A second entry for the same receiver would show as doubled calls in the tap that follows.
  events->AddReceiver(board);  // twice keeps one entry
  Tap(kEmpty);
  EXPECT_EQ(trace, (Calls{"board.Down", "board.Up", "board.Click"}));

  trace.clear();
  board->SetEnabled(false);
  Tap(kEmpty);
  EXPECT_TRUE(trace.empty()) << "a disabled receiver hears nothing";
  board->SetEnabled(true);

  // Destroyed without RemoveReceiver: the event system has to cope with a registered receiver that
  // no longer exists.
  Destroy(board->gameObject());
  Step();
  Tap(kEmpty);
  EXPECT_TRUE(trace.empty());

  PointerTrace* other = Trace(GameObject::Create("other"), "other");
  events->AddReceiver(other);
  events->RemoveReceiver(other);
  Tap(kEmpty);
  EXPECT_TRUE(trace.empty());
}

// --- controls under the pointer ---------------------------------------------------------------

class ButtonRoutingTest : public UiFixture {
 protected:
  ButtonRoutingTest() {
    Image* image = Box("button", nullptr, {100, 100}, {200, 100});
    button = image->gameObject()->AddComponent<Button>();
    // The listener is added under an owner and a number. A later test adds another under number 2,
    // and this one keeps counting beside it.
    button->onClick.AddListener(this, 1, [this] { ++clicks; });
    board = Trace(GameObject::Create("board"), "board");
    events->AddReceiver(board);
  }
  Button* button = nullptr;
  PointerTrace* board = nullptr;
  int clicks = 0;
};

TEST_F(ButtonRoutingTest, TapClicksOnceAndDragDoesNot) {
  Tap({150, 150});
  EXPECT_EQ(clicks, 1);
  Down({150, 150});
  // The button covers x 100 to 300, so the release at 250 is still on it. The click is missing
  // because the press became a drag, not because the finger left the button.
  Move({250, 150});
  Up({250, 150});
  EXPECT_EQ(clicks, 1);
  EXPECT_TRUE(trace.empty()) << "the button kept the press from the board";
}

// A greyed-out button still shields the board; a group switched off takes its buttons away.
TEST_F(ButtonRoutingTest, NonInteractableButtonStillShieldsTheBoard) {
  struct Case {
    const char* what;
    std::function<void(bool)> set;
    // What the board hears from a tap while the button is off: nothing if the button still takes
    // the press, the whole tap if the press falls through.
    Calls boardWhenOff;
  };
  const Case cases[] = {
      {"its own flag", [&](bool on) { button->interactable = on; }, {}},
      {"a group above it",
       [&](bool on) {
         // Called twice per case, off and then on, so the group added by the first call is found
         // and used again by the second.
         auto* g = canvas->GetComponent<CanvasGroup>();
         if (!g) g = canvas->gameObject()->AddComponent<CanvasGroup>();
         g->interactable = on;
       },
       {"board.Down", "board.Up", "board.Click"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    c.set(false);
    Tap({150, 150});
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(trace, c.boardWhenOff);
    trace.clear();
    c.set(true);
    Tap({150, 150});
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(trace.empty());
    // The button is shared by the cases, so the count starts over for the next one; the list is
    // already empty here.
    clicks = 0;
  }
}

TEST_F(ButtonRoutingTest, QuickTapWithinOneFrameStillClicks) {
  // Both events are queued before a single frame runs, so they have to be handled one after the
  // other. Looking only at whether the pointer is down when the frame comes would miss the tap.
  Input::InjectPointerDown({150, 150});
  Input::InjectPointerUp({150, 150});
  Step();
  EXPECT_EQ(clicks, 1);
}

TEST_F(ButtonRoutingTest, HandlerThatSwitchesTheSystemOffStopsTheRestOfTheFrame) {
  // The first tap's click switches the system off while the second tap is waiting in the same
  // frame. That one, at (800, 800), is off the button and would otherwise reach the board, so the
  // empty list shows it was dropped.
  button->onClick.AddListener(this, 2, [this] { events->SetEnabled(false); });
  Input::InjectPointerDown({150, 150});
  Input::InjectPointerUp({150, 150});
  Input::InjectPointerDown({800, 800});
  Input::InjectPointerUp({800, 800});
  Step();
  EXPECT_EQ(clicks, 1);
  EXPECT_TRUE(trace.empty());
}

}  // namespace
}  // namespace hc
