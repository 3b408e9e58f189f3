#pragma once
// Pointer and keyboard input, read anywhere during a frame.
//
// One pointer stream: mouse buttons and touch fingers both become pointer down, move and up
// events in screen pixels (origin top-left, y down; see platform/core/screen.h). The game is played
// with one finger, so the stream follows one pointer at a time: the first mouse button or finger
// that goes down while nothing is held becomes the pointer, and other fingers are ignored until
// it is lifted. Touches that SDL also reports as synthetic mouse events are taken once, as
// touches. The mouse moving with no button held moves pointerPosition() but starts nothing.
//
// Events reach the stream from the window (Input::HandleSdlEvent, called for every SDL event the
// window pumps) and from the injection calls below (tests, the autoplay solver). Both are queued
// and taken in the input phase of the frame (InputSystem at Engine::kOrderInput), after the
// window's pump and before the UI event system routes them; an injection made during a frame is
// therefore seen in the next frame's input phase.
//
// The mouse wheel is a stream of its own (Input::frameWheelEvents): each turn of the wheel, in
// notches, at the pointer position of the moment, queued and taken with the pointer stream.
//
// Keys are the few the game reads for development (F1 to F4, F9, Left Shift) plus Escape (and a
// phone's back key), Space, Enter, Tab, F11 and the arrows and WASD that drive the named axes
// "Horizontal" and "Vertical".
//
// Game controllers (SDL's game controller API) are opened as they are plugged in and closed as
// they go. Their buttons read as keys of their own (Key::kPadA and on), from whichever controller
// pressed them; the left stick, past half its travel, drives the two axes as the arrows do.

#include <cstdint>
#include <glm/glm.hpp>
#include <string_view>
#include <vector>

#include "platform/core/engine.h"

union SDL_Event;

namespace hc {

class Window;

enum class Key : uint8_t {
  kF1,
  kF2,
  kF3,
  kF4,
  kF9,
  kLeftShift,
  kEscape,
  kSpace,
  kLeftArrow,
  kRightArrow,
  kUpArrow,
  kDownArrow,
  kW,
  kA,
  kS,
  kD,
  kBack,  // a phone's back key (SDL's AC_BACK)
  kReturn,
  kTab,
  kF11,
  kRightShift,
  kE,
  kQ,
  // game controller buttons, by their place on the pad
  kPadA,
  kPadB,
  kPadX,
  kPadY,
  kPadBack,
  kPadStart,
  kPadUp,
  kPadDown,
  kPadLeft,
  kPadRight,
  kCount
};

// One step of the pointer stream as the frame saw it.
struct PointerEvent {
  enum class Kind : uint8_t { kDown, kMove, kUp };
  Kind kind = Kind::kMove;
  glm::vec2 position{0.0f};  // screen pixels
  int pointerId = 0;         // 0 for the mouse, 1 + SDL finger order for touches; injected: 0
};

// One turn of the mouse wheel (or a two-finger scroll on a touchpad) as the frame saw it.
struct WheelEvent {
  glm::vec2 position{0.0f};  // screen pixels, where the pointer was
  // Notches turned: y > 0 away from the user (the content should move down, towards its top),
  // x > 0 to the right. Touchpads give fractions.
  glm::vec2 notches{0.0f};
};

class Input {
 public:
  // --- pointer -------------------------------------------------------------------------------
  // Last known pointer position in screen pixels (the mouse also updates it while hovering).
  static glm::vec2 pointerPosition();
  // True while the pointer is held down.
  static bool pointerHeld();
  // True during the frame in which the pointer went down / was released.
  static bool GetPointerDown();
  static bool GetPointerUp();
  // The pointer events taken in this frame's input phase, in arrival order. A press and release
  // within one frame show as both events, so a quick tap is never lost.
  static const std::vector<PointerEvent>& frameEvents();

  // Queue pointer events for the next input phase (screen pixels). Move and up without a
  // preceding down only move the position.
  static void InjectPointerDown(glm::vec2 px);
  static void InjectPointerMove(glm::vec2 px);
  static void InjectPointerUp(glm::vec2 px);

  // --- wheel ---------------------------------------------------------------------------------
  // The wheel turns taken in this frame's input phase, in arrival order.
  static const std::vector<WheelEvent>& frameWheelEvents();
  // Queues a turn of the wheel at a screen point for the next input phase.
  static void InjectWheel(glm::vec2 px, glm::vec2 notches);

  // --- keys ----------------------------------------------------------------------------------
  static bool GetKey(Key key);      // held
  static bool GetKeyDown(Key key);  // went down this frame
  static bool GetKeyUp(Key key);    // released this frame
  static void InjectKeyDown(Key key);
  static void InjectKeyUp(Key key);

  // --- axes ----------------------------------------------------------------------------------
  // "Horizontal": right arrow or D gives +1, left arrow or A gives -1 (both: 0).
  // "Vertical": up arrow or W gives +1, down arrow or S gives -1 (up is positive on an axis,
  // unlike screen y). A controller's left stick pushed past half its travel counts as the arrow
  // of its side. Values are -1, 0 or +1 with no smoothing. An unknown name gives 0 and is
  // logged as a warning once.
  static float GetAxis(std::string_view name);
  static float GetAxisRaw(std::string_view name) { return GetAxis(name); }

  // --- controllers ---------------------------------------------------------------------------
  // Game controllers open now (plugged in and recognised).
  static int controllerCount();

  // --- sources -------------------------------------------------------------------------------
  // Turns one SDL event into pointer, wheel or key input (mouse buttons, motion and wheel, finger
  // down, motion and up, key down and up, focus loss, controller buttons, stick motion and
  // controllers coming and going). Other events are ignored.
  static void HandleSdlEvent(const SDL_Event& event);

  // Forgets everything queued and held (a new engine, a lost window focus).
  static void Reset();
};

// Takes the queued input at the start of every frame (Engine::kOrderInput).
class InputSystem : public EngineSystem {
 public:
  InputSystem();
  ~InputSystem() override;
  void BeginFrame() override;

 private:
  Window* _window = nullptr;  // the window this system listens to
};

}  // namespace hc
