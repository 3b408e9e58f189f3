/*
 * Checks that pointer, wheel and key input, injected directly or handed over as SDL events, turns
 * into the per-frame state read through the static Input calls. The tests queue input, run a frame
 * with Step() and then read the result, since queued input shows only once a frame has taken it.
 * Presses and releases are reported for a single frame, while held state lasts until a release, a
 * focus loss or a new input system. The window test at the end builds its own engine and goes
 * through SDL's event queue instead.
 */
#include "platform/core/input.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include "platform/core/log.h"
#include "platform/core/window.h"
#include "ui/ui_fixture.h"

namespace hc {
namespace {

using Kind = PointerEvent::Kind;

class InputTest : public UiFixture {
 protected:
  // Reduces the latest frame's events to their kinds, in order, so that a test can compare a whole
  // sequence and catch extra or missing events.
  std::vector<Kind> Kinds() {
    std::vector<Kind> kinds;
    for (const PointerEvent& e : Input::frameEvents()) kinds.push_back(e.kind);
    return kinds;
  }
  // The default `which` of 0 stands for a real mouse; SDL_TOUCH_MOUSEID marks a press SDL
  // synthesised from a touch. Positions are in pixels, unlike those of Finger.
  static SDL_Event MouseButton(Uint32 type, int x, int y, Uint32 which = 0) {
    SDL_Event e{};
    e.type = type;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.which = which;
    e.button.x = x;
    e.button.y = y;
    return e;
  }
  // SDL gives touch positions as fractions of the window, 0 to 1, so x and y here are not pixels.
  static SDL_Event Finger(Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
  }
  static SDL_Event KeyEvent(Uint32 type, SDL_Scancode code, bool repeat = false) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.scancode = code;
    e.key.repeat = repeat ? 1 : 0;
    return e;
  }
};

TEST_F(InputTest, InjectedPointerIsTakenInTheNextInputPhase) {
  Input::InjectPointerDown({10, 20});
  EXPECT_FALSE(Input::pointerHeld()) << "nothing changes before the next frame";
  Step();
  EXPECT_TRUE(Input::pointerHeld());
  EXPECT_TRUE(Input::GetPointerDown());
  EXPECT_EQ(Input::pointerPosition(), glm::vec2(10, 20));
  Step();
  EXPECT_FALSE(Input::GetPointerDown()) << "down lasts one frame";
  // Both events fall into one frame: they keep their order, and the position ends at the release,
  // (35, 45), not at the move.
  Input::InjectPointerMove({30, 40});
  Input::InjectPointerUp({35, 45});
  Step();
  EXPECT_EQ(Kinds(), (std::vector<Kind>{Kind::kMove, Kind::kUp}));
  EXPECT_TRUE(Input::GetPointerUp());
  EXPECT_FALSE(Input::pointerHeld());
  EXPECT_EQ(Input::pointerPosition(), glm::vec2(35, 45));
}

TEST_F(InputTest, KeysGoDownForOneFrameAndStayHeld) {
  Input::InjectKeyDown(Key::kF9);
  Step();
  EXPECT_TRUE(Input::GetKeyDown(Key::kF9));
  EXPECT_TRUE(Input::GetKey(Key::kF9));
  EXPECT_FALSE(Input::GetKeyDown(Key::kF1));
  Step();
  EXPECT_FALSE(Input::GetKeyDown(Key::kF9));
  EXPECT_TRUE(Input::GetKey(Key::kF9));
  Input::InjectKeyUp(Key::kF9);
  Step();
  EXPECT_TRUE(Input::GetKeyUp(Key::kF9));
  EXPECT_FALSE(Input::GetKey(Key::kF9));
  EXPECT_FALSE(Input::GetKeyDown(Key::kCount)) << "the end marker is no key";
}

TEST_F(InputTest, NamedAxesFollowArrowsAndWasd) {
  struct Case {
    std::vector<Key> held;
    float horizontal, vertical;
  };
  // Opposite keys cancel even across the two key sets: left arrow and D give -1 + 1 = 0.
  const Case cases[] = {
      {{}, 0, 0},
      {{Key::kRightArrow}, 1, 0},
      {{Key::kA}, -1, 0},
      {{Key::kLeftArrow, Key::kD}, 0, 0},
      {{Key::kUpArrow}, 0, 1},
      {{Key::kS}, 0, -1},
      {{Key::kW, Key::kD}, 1, 1},
  };
  for (const auto& c : cases) {
    for (const Key k : c.held) Input::InjectKeyDown(k);
    Step();
    // Compared exactly after one frame, so GetAxis has to reach its full value at once, with no
    // ramp.
    EXPECT_EQ(Input::GetAxis("Horizontal"), c.horizontal);
    EXPECT_EQ(Input::GetAxisRaw("Vertical"), c.vertical);
    // Without this release the keys would leak into the next case: a right arrow still held would
    // cancel A and give 0 instead of -1.
    for (const Key k : c.held) Input::InjectKeyUp(k);
    Step();
  }
  LogCapture log;
  EXPECT_EQ(Input::GetAxis("Mouse X"), 0);
  EXPECT_EQ(Input::GetAxis("Mouse X"), 0);
  EXPECT_EQ(log.Count("Mouse X"), 1) << "an unknown axis is reported once";
}

TEST_F(InputTest, MouseAndTouchMakeOnePointerStream) {
  // A touch, and the synthetic mouse press SDL makes of it: taken once, in pixels.
  Input::HandleSdlEvent(Finger(SDL_FINGERDOWN, 7, 0.5f, 0.25f));
  Input::HandleSdlEvent(MouseButton(SDL_MOUSEBUTTONDOWN, 540, 480, SDL_TOUCH_MOUSEID));
  // A second finger while the first is down is not followed.
  Input::HandleSdlEvent(Finger(SDL_FINGERDOWN, 8, 0.1f, 0.1f));
  Input::HandleSdlEvent(Finger(SDL_FINGERMOTION, 8, 0.2f, 0.2f));
  Step();
  ASSERT_EQ(Kinds(), (std::vector<Kind>{Kind::kDown}));
  // The finger's fractions are scaled by a 1080 x 1920 screen: 0.5 * 1080 = 540 and 0.25 * 1920 =
  // 480.
  EXPECT_EQ(Input::frameEvents()[0].position, glm::vec2(540, 480));
  // The stream has its own ids: the followed finger is 1 whatever SDL calls it (7 here), and the
  // mouse is 0.
  EXPECT_EQ(Input::frameEvents()[0].pointerId, 1);

  // The ignored finger lifts first; if its release were taken, the frame would begin with a kUp
  // and end the press of finger 7 early.
  Input::HandleSdlEvent(Finger(SDL_FINGERUP, 8, 0.2f, 0.2f));
  Input::HandleSdlEvent(Finger(SDL_FINGERMOTION, 7, 0.5f, 0.5f));
  Input::HandleSdlEvent(Finger(SDL_FINGERUP, 7, 0.5f, 0.5f));
  Step();
  EXPECT_EQ(Kinds(), (std::vector<Kind>{Kind::kMove, Kind::kUp}));
  EXPECT_EQ(Input::pointerPosition(), glm::vec2(540, 960));

  // The mouse acts as a touch.
  Input::HandleSdlEvent(MouseButton(SDL_MOUSEBUTTONDOWN, 100, 200));
  // Press and release within one frame must both survive, or a quick click would be lost.
  Input::HandleSdlEvent(MouseButton(SDL_MOUSEBUTTONUP, 110, 200));
  Step();
  EXPECT_EQ(Kinds(), (std::vector<Kind>{Kind::kDown, Kind::kUp}));
  EXPECT_EQ(Input::frameEvents()[0].pointerId, 0);
}

TEST_F(InputTest, SdlWheelTurnsArriveAtThePointerForOneFrame) {
  struct Case {
    const char* what;
    float preciseY;
    Uint32 direction, which;
    std::vector<glm::vec2> expected;
  } cases[] = {
      {"a notch away from the user", 1, SDL_MOUSEWHEEL_NORMAL, 0, {{0, 1}}},
      {"half a notch, flipped by natural scrolling", 0.5f, SDL_MOUSEWHEEL_FLIPPED, 0, {{0, -0.5f}}},
      {"a touch posing as the mouse", 1, SDL_MOUSEWHEEL_NORMAL, SDL_TOUCH_MOUSEID, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SDL_Event e{};
    e.type = SDL_MOUSEWHEEL;
    e.wheel.which = c.which;
    // The cast cuts 0.5 to 0, so the half-notch case passes only if the precise value is used:
    // 0.5, flipped, gives -0.5.
    e.wheel.y = static_cast<Sint32>(c.preciseY);
    e.wheel.preciseY = c.preciseY;
    e.wheel.direction = c.direction;
    e.wheel.mouseX = 300;
    e.wheel.mouseY = 700;
    Input::HandleSdlEvent(e);
    Step();
    std::vector<glm::vec2> notches;
    for (const WheelEvent& w : Input::frameWheelEvents()) {
      EXPECT_EQ(w.position, glm::vec2(300, 700));
      notches.push_back(w.notches);
    }
    EXPECT_EQ(notches, c.expected);
    Step();
    EXPECT_TRUE(Input::frameWheelEvents().empty());
  }
}

TEST_F(InputTest, SdlKeysIgnoreRepeatsAndReleaseOnFocusLoss) {
  Input::HandleSdlEvent(KeyEvent(SDL_KEYDOWN, SDL_SCANCODE_LSHIFT));
  Input::HandleSdlEvent(KeyEvent(SDL_KEYDOWN, SDL_SCANCODE_F2));
  Step();
  EXPECT_TRUE(Input::GetKeyDown(Key::kLeftShift));
  EXPECT_TRUE(Input::GetKeyDown(Key::kF2));
  Input::HandleSdlEvent(KeyEvent(SDL_KEYDOWN, SDL_SCANCODE_F2, true));
  Step();
  EXPECT_FALSE(Input::GetKeyDown(Key::kF2)) << "a held key's repeats are not new presses";

  SDL_Event focus{};
  focus.type = SDL_WINDOWEVENT;
  focus.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
  // No key-up events are sent here: the focus loss alone has to release both keys, and F2 reports
  // it as an ordinary release.
  Input::HandleSdlEvent(focus);
  Step();
  EXPECT_FALSE(Input::GetKey(Key::kLeftShift));
  EXPECT_TRUE(Input::GetKeyUp(Key::kF2));
}

TEST_F(InputTest, LostReleaseIsClosedBeforeTheNextPress) {
  Input::InjectPointerDown({10, 10});
  Step();
  Input::InjectPointerDown({50, 50});  // the release in between never came
  Step();
  // The second press yields two events, a closing kUp and then its own kDown, so downs and ups
  // stay paired for whoever reads the stream.
  EXPECT_EQ(Kinds(), (std::vector<Kind>{Kind::kUp, Kind::kDown}));
  EXPECT_TRUE(Input::pointerHeld());
}

TEST_F(InputTest, ANewEngineStartsWithNothingHeld) {
  Input::InjectKeyDown(Key::kSpace);
  Input::InjectPointerDown({1, 1});
  Step();
  // Constructing another input system is enough to clear the held state seen through Input; no
  // step is needed.
  InputSystem fresh;
  EXPECT_FALSE(Input::GetKey(Key::kSpace));
  EXPECT_FALSE(Input::pointerHeld());
}

}  // namespace
}  // namespace hc

namespace hc {
namespace {

// The real path: SDL events pumped by the window reach the pointer stream in the same frame.
TEST(InputWindowTest, PumpedSdlEventsReachThePointerStreamInTheSameFrame) {
  Engine engine(EngineConfig{false});
  Window& window = InstallWindowAndRenderer(engine);
  InstallUi(engine);
  engine.Step(1.0f / 60.0f);  // the input system finds the window
  if (!window.hasContext()) GTEST_SKIP() << "no SDL video here";
  SDL_Event e{};
  e.type = SDL_MOUSEBUTTONDOWN;
  e.button.button = SDL_BUTTON_LEFT;
  e.button.state = SDL_PRESSED;
  e.button.x = 12;
  e.button.y = 34;
  // SDL_PushEvent returns 1 when the event was queued, 0 when it was filtered out and a negative
  // value on error.
  ASSERT_EQ(SDL_PushEvent(&e), 1);
  // A single step has to both pump the queue and take the event; pumping after the input phase
  // would delay the press by a frame and fail the checks below.
  engine.Step(1.0f / 60.0f);
  EXPECT_TRUE(Input::GetPointerDown());
  EXPECT_TRUE(Input::pointerHeld());
  EXPECT_EQ(Input::pointerPosition(), glm::vec2(12, 34));
}

}  // namespace
}  // namespace hc
