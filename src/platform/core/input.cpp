/*
 * Gathers mouse, touch, keyboard, wheel and controller input, from SDL or injected, and turns it
 * into state that holds still for a frame. HandleSdlEvent and the Inject calls only append to a
 * queue; InputSystem::BeginFrame then drains it in arrival order into the one InputState that the
 * Input getters read. Stick motion and the list of open controllers bypass the queue and change as
 * soon as their event is handled. The shared state has no lock, so event handling, BeginFrame and
 * the getters must not run at the same time.
 */
#include "platform/core/input.h"

#include <SDL.h>

#include <algorithm>
#include <array>
#include <string>

#include "platform/core/log.h"
#include "platform/core/screen.h"
#include "platform/core/window.h"

namespace hc {

namespace {

// What arrives between two input phases, in order.
struct Queued {
  // Selects which of the fields below carries the data: pointer, wheel or key. kFocusLost needs
  // none of them.
  enum class Kind : uint8_t { kPointer, kKeyDown, kKeyUp, kFocusLost, kWheel };
  Kind kind = Kind::kPointer;
  PointerEvent pointer;
  WheelEvent wheel;
  Key key = Key::kCount;
};

// Sizes the key arrays, so kCount must stay the last enumerator of Key and is itself never a valid
// index.
constexpr size_t kKeyCount = static_cast<size_t>(Key::kCount);
// A pointer id that no source uses, for "nothing held".
constexpr int kNoPointer = -1;

// Mixes three lifetimes: the queue lives until the next BeginFrame, the frame lists and the down
// and up flags for one frame, and the held state, position, fingers and controllers across frames.
// A new field has to be cleared in the place that fits its lifetime, BeginFrame or Reset.
struct InputState {
  std::vector<Queued> queue;
  std::vector<PointerEvent> frameEvents;
  std::vector<WheelEvent> frameWheel;
  glm::vec2 position{0.0f};
  // Id of the pointer the stream follows. While it is set, TakePointer turns away downs and moves
  // of other ids.
  int heldPointer = kNoPointer;
  bool downThisFrame = false;
  bool upThisFrame = false;
  // Held lasts until a release or a focus loss; down and up are edges that BeginFrame clears. A
  // key pressed and released between two input phases ends with down and up both true and held
  // false.
  std::array<bool, kKeyCount> held{};
  std::array<bool, kKeyCount> down{};
  std::array<bool, kKeyCount> up{};
  // SDL finger ids in the order they went down, for small stable pointer ids.
  std::vector<SDL_FingerID> fingers;
  // Axis names already warned about. Reset leaves them, so a new engine does not repeat the
  // warning.
  std::vector<std::string> warnedAxes;
  // The left stick of the controller moved last, -1..1 each way (SDL's y grows downwards).
  glm::vec2 stick{0.0f};
  // Instance ids of the controllers opened as they were plugged in.
  std::vector<SDL_JoystickID> controllers;
};

// Built on first use and kept for the rest of the program, so it outlives any InputSystem. That is
// why the system resets it both when it is made and when it goes.
InputState& State() {
  static InputState state;
  return state;
}

size_t Index(Key key) { return static_cast<size_t>(key); }

void Enqueue(PointerEvent::Kind kind, glm::vec2 px, int pointerId) {
  Queued q;
  q.kind = Queued::Kind::kPointer;
  q.pointer = PointerEvent{kind, px, pointerId};
  State().queue.push_back(q);
}

void EnqueueWheel(glm::vec2 px, glm::vec2 notches) {
  Queued q;
  q.kind = Queued::Kind::kWheel;
  q.wheel = WheelEvent{px, notches};
  State().queue.push_back(q);
}

// kCount stands for "no such key" and is dropped here. BeginFrame indexes the key arrays with
// queued keys unchecked and relies on this.
void EnqueueKey(Key key, bool down) {
  if (key == Key::kCount) return;
  Queued q;
  q.kind = down ? Queued::Kind::kKeyDown : Queued::Kind::kKeyUp;
  q.key = key;
  State().queue.push_back(q);
}

// Works on scancodes, which name the physical place of a key, so the W, A, S and D cluster stays
// in place on other keyboard layouts. Keys not listed become kCount, which EnqueueKey drops.
Key KeyOf(SDL_Scancode code) {
  switch (code) {
    case SDL_SCANCODE_F1:
      return Key::kF1;
    case SDL_SCANCODE_F2:
      return Key::kF2;
    case SDL_SCANCODE_F3:
      return Key::kF3;
    case SDL_SCANCODE_F4:
      return Key::kF4;
    case SDL_SCANCODE_F9:
      return Key::kF9;
    case SDL_SCANCODE_LSHIFT:
      return Key::kLeftShift;
    case SDL_SCANCODE_ESCAPE:
      return Key::kEscape;
    case SDL_SCANCODE_SPACE:
      return Key::kSpace;
    case SDL_SCANCODE_LEFT:
      return Key::kLeftArrow;
    case SDL_SCANCODE_RIGHT:
      return Key::kRightArrow;
    case SDL_SCANCODE_UP:
      return Key::kUpArrow;
    case SDL_SCANCODE_DOWN:
      return Key::kDownArrow;
    case SDL_SCANCODE_W:
      return Key::kW;
    case SDL_SCANCODE_A:
      return Key::kA;
    case SDL_SCANCODE_S:
      return Key::kS;
    case SDL_SCANCODE_D:
      return Key::kD;
    case SDL_SCANCODE_AC_BACK:
      return Key::kBack;
    case SDL_SCANCODE_RETURN:
    case SDL_SCANCODE_KP_ENTER:
      return Key::kReturn;
    case SDL_SCANCODE_TAB:
      return Key::kTab;
    case SDL_SCANCODE_F11:
      return Key::kF11;
    case SDL_SCANCODE_RSHIFT:
      return Key::kRightShift;
    case SDL_SCANCODE_E:
      return Key::kE;
    case SDL_SCANCODE_Q:
      return Key::kQ;
    default:
      return Key::kCount;
  }
}

// Buttons without a Key, such as the shoulder buttons, become kCount and are dropped by
// EnqueueKey.
Key PadKeyOf(Uint8 button) {
  switch (button) {
    case SDL_CONTROLLER_BUTTON_A:
      return Key::kPadA;
    case SDL_CONTROLLER_BUTTON_B:
      return Key::kPadB;
    case SDL_CONTROLLER_BUTTON_X:
      return Key::kPadX;
    case SDL_CONTROLLER_BUTTON_Y:
      return Key::kPadY;
    case SDL_CONTROLLER_BUTTON_BACK:
      return Key::kPadBack;
    case SDL_CONTROLLER_BUTTON_START:
      return Key::kPadStart;
    case SDL_CONTROLLER_BUTTON_DPAD_UP:
      return Key::kPadUp;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
      return Key::kPadDown;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
      return Key::kPadLeft;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
      return Key::kPadRight;
    default:
      return Key::kCount;
  }
}

// Past half its travel a stick counts as pushed: a resting stick drifts, and the maze steers by
// whole directions anyway.
constexpr float kStickPushed = 0.5f;

// The threshold itself counts as pushed. A raw axis value of 16384 is about 0.50002 after scaling
// and gives 1, while 16383 is about 0.49998 and gives 0.
float StickDirection(float value) { return value >= kStickPushed ? 1.0f : value <= -kStickPushed ? -1.0f : 0.0f; }

void OpenController(int deviceIndex) {
  if (!SDL_IsGameController(deviceIndex)) return;
  SDL_GameController* controller = SDL_GameControllerOpen(deviceIndex);
  if (!controller) {
    Log::Warning(std::string("Input: a game controller could not be opened: ") + SDL_GetError());
    return;
  }
  // A device index shifts as controllers come and go, while the instance id stays the same for as
  // long as the controller is connected. The removal event also names the controller by instance
  // id, so that is what is kept.
  const SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller));
  auto& open = State().controllers;
  if (std::find(open.begin(), open.end(), id) != open.end()) return;  // told twice (at start and plugged)
  open.push_back(id);
  const char* name = SDL_GameControllerName(controller);
  Log::Info(std::string("Input: game controller connected: ") + (name ? name : "unnamed"));
}

// Lets go of whatever the controller held: its release will never come.
void ReleasePad() {
  // These releases go through the queue, so a held button still shows up in GetKeyUp after the
  // next input phase; BeginFrame ignores the release of a button that was not held. The stick has
  // no queue and is centred at once.
  for (Key key : {Key::kPadA, Key::kPadB, Key::kPadX, Key::kPadY, Key::kPadBack, Key::kPadStart, Key::kPadUp,
                  Key::kPadDown, Key::kPadLeft, Key::kPadRight})
    EnqueueKey(key, false);
  State().stick = glm::vec2(0.0f);
}

// An id that is not in the list is ignored, so a removal is handled once. The id leaves the list
// even when SDL has already shut the subsystem down and there is no handle left to close, which
// lets the loop in ~InputSystem end.
void CloseController(SDL_JoystickID id) {
  auto& open = State().controllers;
  auto at = std::find(open.begin(), open.end(), id);
  if (at == open.end()) return;
  open.erase(at);
  if (SDL_WasInit(SDL_INIT_GAMECONTROLLER))
    if (SDL_GameController* controller = SDL_GameControllerFromInstanceID(id)) SDL_GameControllerClose(controller);
  ReleasePad();
  Log::Info("Input: game controller disconnected");
}

// SDL gives mouse positions in window points; the engine works in drawable pixels, which differ
// on high-DPI displays.
glm::vec2 MouseToPixels(Uint32 windowId, int x, int y) {
  // The scale stays 1 when the window is unknown or reports no size, which also avoids a division
  // by zero. For a window 800 points wide drawn 1600 pixels wide it is 2, so x = 100 becomes 200.
  glm::vec2 scale{1.0f};
  if (SDL_Window* window = SDL_GetWindowFromID(windowId)) {
    int w = 0, h = 0;
    SDL_GetWindowSize(window, &w, &h);
    if (w > 0 && h > 0) scale = glm::vec2(Screen::width() / float(w), Screen::height() / float(h));
  }
  return glm::vec2(float(x), float(y)) * scale;
}

// The id is the finger's slot plus one, because 0 belongs to the mouse and to injected events.
// Only a finger going down may take a new slot; any other step of an unknown finger gives
// kNoPointer.
int FingerPointerId(SDL_FingerID finger, bool addIfNew) {
  auto& fingers = State().fingers;
  for (size_t i = 0; i < fingers.size(); ++i)
    if (fingers[i] == finger) return static_cast<int>(i) + 1;
  if (!addIfNew) return kNoPointer;
  fingers.push_back(finger);
  return static_cast<int>(fingers.size());
}

// With fingers A, B and C as 1, 2 and 3, lifting B only marks its slot, so C stays 3 and a new
// finger would get 4. If C is lifted next, both trailing slots go and the next finger gets 2.
void ForgetFinger(SDL_FingerID finger) {
  auto& fingers = State().fingers;
  // Keep ids of the fingers still down stable: only trim trailing lifted slots.
  for (auto& f : fingers)
    if (f == finger) f = -1;
  while (!fingers.empty() && fingers.back() == -1) fingers.pop_back();
}

// Applies one pointer step to the held state; returns false when the step belongs to a pointer
// the stream is not following.
bool TakePointer(const PointerEvent& e) {
  InputState& s = State();
  switch (e.kind) {
    case PointerEvent::Kind::kDown:
      // Another pointer is already followed, so this one is left out until it goes down again with
      // nothing held.
      if (s.heldPointer != kNoPointer && s.heldPointer != e.pointerId) return false;
      // The release made up here carries the last known position and goes into frameEvents first.
      // BeginFrame adds the down after this returns, so readers see an up followed by a down.
      if (s.heldPointer == e.pointerId) {
        // A second down of the held pointer means its release was lost: close it first.
        s.frameEvents.push_back(PointerEvent{PointerEvent::Kind::kUp, s.position, e.pointerId});
        s.upThisFrame = true;
      }
      s.heldPointer = e.pointerId;
      s.position = e.position;
      s.downThisFrame = true;
      return true;
    case PointerEvent::Kind::kMove:
      // With nothing held, any pointer's move is accepted: it updates the position and reaches
      // frameEvents, but heldPointer stays unset.
      if (s.heldPointer != kNoPointer && s.heldPointer != e.pointerId) return false;
      s.position = e.position;
      return true;
    case PointerEvent::Kind::kUp:
      if (s.heldPointer != e.pointerId) {
        // A release with nothing held only tells where the pointer is.
        if (s.heldPointer == kNoPointer) s.position = e.position;
        return false;
      }
      s.heldPointer = kNoPointer;
      s.position = e.position;
      s.upThisFrame = true;
      return true;
  }
  return false;
}

}  // namespace

glm::vec2 Input::pointerPosition() { return State().position; }
bool Input::pointerHeld() { return State().heldPointer != kNoPointer; }
bool Input::GetPointerDown() { return State().downThisFrame; }
bool Input::GetPointerUp() { return State().upThisFrame; }
// Returns the live list, not a copy: the next BeginFrame clears and refills it, so a caller that
// needs the events longer must copy them.
const std::vector<PointerEvent>& Input::frameEvents() { return State().frameEvents; }
const std::vector<WheelEvent>& Input::frameWheelEvents() { return State().frameWheel; }

// Injected events share pointer id 0 with the mouse, so the stream cannot tell the two apart: a
// real mouse release ends an injected press.
void Input::InjectPointerDown(glm::vec2 px) { Enqueue(PointerEvent::Kind::kDown, px, 0); }
void Input::InjectPointerMove(glm::vec2 px) { Enqueue(PointerEvent::Kind::kMove, px, 0); }
void Input::InjectPointerUp(glm::vec2 px) { Enqueue(PointerEvent::Kind::kUp, px, 0); }
void Input::InjectWheel(glm::vec2 px, glm::vec2 notches) { EnqueueWheel(px, notches); }

// The kCount test comes first because it would index one past the end of the array.
bool Input::GetKey(Key key) { return key != Key::kCount && State().held[Index(key)]; }
bool Input::GetKeyDown(Key key) { return key != Key::kCount && State().down[Index(key)]; }
bool Input::GetKeyUp(Key key) { return key != Key::kCount && State().up[Index(key)]; }
void Input::InjectKeyDown(Key key) { EnqueueKey(key, true); }
void Input::InjectKeyUp(Key key) { EnqueueKey(key, false); }

float Input::GetAxis(std::string_view name) {
  // Each side adds its 1 once however many of its sources are active, and opposite sides cancel.
  // Right arrow and D together give 1; D with the stick pushed left gives 0.
  auto pair = [](Key plusA, Key plusB, Key minusA, Key minusB, float stick) {
    float v = 0;
    if (GetKey(plusA) || GetKey(plusB) || stick > 0) v += 1;
    if (GetKey(minusA) || GetKey(minusB) || stick < 0) v -= 1;
    return v;
  };
  const glm::vec2 stick = State().stick;
  if (name == "Horizontal") return pair(Key::kRightArrow, Key::kD, Key::kLeftArrow, Key::kA, StickDirection(stick.x));
  // The sign is turned because SDL's stick y grows downwards: a stick pushed up reads about -1,
  // StickDirection gives -1, and the axis gets +1.
  if (name == "Vertical") return pair(Key::kUpArrow, Key::kW, Key::kDownArrow, Key::kS, -StickDirection(stick.y));
  auto& warned = State().warnedAxes;
  for (const auto& w : warned)
    if (w == name) return 0;
  warned.emplace_back(name);
  Log::Warning("Input: unknown axis \"" + std::string(name) + "\"; it reads 0");
  return 0;
}

// Runs while the window pumps its events, ahead of the input phase, so it must leave held keys and
// the held pointer to BeginFrame. Positions are converted to pixels here, with the window and
// screen sizes of that moment.
void Input::HandleSdlEvent(const SDL_Event& event) {
  switch (event.type) {
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      // Touches come again as synthetic mouse events; they are taken once, as touches.
      if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT) return;
      Enqueue(event.type == SDL_MOUSEBUTTONDOWN ? PointerEvent::Kind::kDown : PointerEvent::Kind::kUp,
              MouseToPixels(event.button.windowID, event.button.x, event.button.y), 0);
      return;
    case SDL_MOUSEMOTION:
      if (event.motion.which == SDL_TOUCH_MOUSEID) return;
      Enqueue(PointerEvent::Kind::kMove, MouseToPixels(event.motion.windowID, event.motion.x, event.motion.y), 0);
      return;
    case SDL_MOUSEWHEEL: {
      if (event.wheel.which == SDL_TOUCH_MOUSEID) return;
#if SDL_VERSION_ATLEAST(2, 0, 18)
      glm::vec2 notches(event.wheel.preciseX, event.wheel.preciseY);
#else
      glm::vec2 notches(float(event.wheel.x), float(event.wheel.y));
#endif
      // "Natural" scrolling reports the turn the other way round: undo that, the view applies it.
      if (event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) notches = -notches;
#if SDL_VERSION_ATLEAST(2, 26, 0)
      EnqueueWheel(MouseToPixels(event.wheel.windowID, event.wheel.mouseX, event.wheel.mouseY), notches);
#else
      EnqueueWheel(glm::vec2(-1.0f), notches);  // placed at the pointer when taken
#endif
      return;
    }
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      // Finger positions are 0..1 of the window.
      glm::vec2 px(event.tfinger.x * float(Screen::width()), event.tfinger.y * float(Screen::height()));
      // Motion or release of a finger with no slot, for example one that was down when Reset
      // cleared the list, is dropped until that finger goes down afresh.
      int id = FingerPointerId(event.tfinger.fingerId, event.type == SDL_FINGERDOWN);
      if (id == kNoPointer) return;
      PointerEvent::Kind kind = event.type == SDL_FINGERDOWN ? PointerEvent::Kind::kDown
                                : event.type == SDL_FINGERUP ? PointerEvent::Kind::kUp
                                                             : PointerEvent::Kind::kMove;
      Enqueue(kind, px, id);
      // Comes after the id was looked up and copied into the queued event; forgetting the finger
      // earlier would lose the id its release needs.
      if (event.type == SDL_FINGERUP) ForgetFinger(event.tfinger.fingerId);
      return;
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      // Once a focus loss has let a key go, a repeat passed on here would count as a new press.
      if (event.key.repeat) return;
      const Key key = KeyOf(event.key.keysym.scancode);
      // Alt+Enter belongs to the window (full screen): it presses nothing in the game.
      if (key == Key::kReturn && event.type == SDL_KEYDOWN && (event.key.keysym.mod & KMOD_ALT)) return;
      // The release after Alt+Enter still comes through here. It does no harm, since BeginFrame
      // reports a release only for a key that was held.
      EnqueueKey(key, event.type == SDL_KEYDOWN);
      return;
    }
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
      EnqueueKey(PadKeyOf(event.cbutton.button), event.type == SDL_CONTROLLERBUTTONDOWN);
      return;
    case SDL_CONTROLLERAXISMOTION: {
      // The raw value runs from -32768 to 32767, so full left would give about -1.00003; the clamp
      // keeps it at -1.
      const float value = std::max(-1.0f, float(event.caxis.value) / 32767.0f);
      if (event.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX) State().stick.x = value;
      if (event.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY) State().stick.y = value;
      return;
    }
    // For an added controller "which" is a device index, for a removed one an instance id, so the
    // two values must not be mixed up.
    case SDL_CONTROLLERDEVICEADDED:
      OpenController(event.cdevice.which);
      return;
    case SDL_CONTROLLERDEVICEREMOVED:
      CloseController(event.cdevice.which);
      return;
    case SDL_WINDOWEVENT:
      // Keys released while another window has the focus never report their release.
      if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
        Queued q;
        q.kind = Queued::Kind::kFocusLost;
        State().queue.push_back(q);
      }
      return;
    default:
      return;
  }
}

// Leaves the controllers list alone: those controllers are still open in SDL, and their ids are
// needed to close them. The stick reads as centred until its next motion event.
void Input::Reset() {
  InputState& s = State();
  s.queue.clear();
  s.frameEvents.clear();
  s.frameWheel.clear();
  s.position = glm::vec2(0.0f);
  s.heldPointer = kNoPointer;
  s.downThisFrame = s.upThisFrame = false;
  s.held.fill(false);
  s.down.fill(false);
  s.up.fill(false);
  s.fingers.clear();
  s.stick = glm::vec2(0.0f);
}

int Input::controllerCount() { return static_cast<int>(State().controllers.size()); }

InputSystem::InputSystem() { Input::Reset(); }

InputSystem::~InputSystem() {
  // _window may point to a window that is already gone, so it is compared with the current one and
  // never dereferenced.
  if (Window* window = Window::Current(); window && window == _window) window->RemoveEventListeners(this);
  while (!State().controllers.empty()) CloseController(State().controllers.back());
  // Must follow the loop above, because closing a controller queues key releases that would
  // otherwise be left for the next system.
  Input::Reset();
}

void InputSystem::BeginFrame() {
  // The window may be made after this system; listen to it as soon as it exists. Its pump runs
  // earlier in the frame, so from then on each frame's events are seen in the same frame.
  if (Window* window = Window::Current(); window && window != _window) {
    // Registered under this system's address, which the destructor uses to take the listener off
    // again.
    window->AddEventListener(this, [](const SDL_Event& e) { Input::HandleSdlEvent(e); });
    _window = window;
  }
  InputState& s = State();
  // The previous frame's events and edges go before the queue is read, so each lasts exactly one
  // frame. The held state and the position carry over.
  s.frameEvents.clear();
  s.frameWheel.clear();
  s.downThisFrame = s.upThisFrame = false;
  s.down.fill(false);
  s.up.fill(false);
  // Nothing called from this loop may add to the queue, since growing the vector would invalidate
  // the iteration.
  for (const Queued& q : s.queue) {
    switch (q.kind) {
      case Queued::Kind::kPointer:
        if (TakePointer(q.pointer)) s.frameEvents.push_back(q.pointer);
        break;
      case Queued::Kind::kKeyDown:
        // The edge is tested before held changes, so a second down of a held key gives no new one.
        // The release below works the same way.
        if (!s.held[Index(q.key)]) s.down[Index(q.key)] = true;
        s.held[Index(q.key)] = true;
        break;
      case Queued::Kind::kKeyUp:
        if (s.held[Index(q.key)]) s.up[Index(q.key)] = true;
        s.held[Index(q.key)] = false;
        break;
      case Queued::Kind::kWheel: {
        WheelEvent w = q.wheel;
        // A negative x means the position was not known. As the queue is taken in order,
        // s.position already includes the pointer moves that arrived before this turn.
        if (w.position.x < 0) w.position = s.position;
        if (w.notches != glm::vec2(0.0f)) s.frameWheel.push_back(w);
        break;
      }
      case Queued::Kind::kFocusLost:
        // Ends held keys and controller buttons with a normal up edge. The held pointer is not
        // touched and still waits for its own release.
        for (size_t k = 0; k < kKeyCount; ++k) {
          if (s.held[k]) s.up[k] = true;
          s.held[k] = false;
        }
        break;
    }
  }
  s.queue.clear();
}

}  // namespace hc
