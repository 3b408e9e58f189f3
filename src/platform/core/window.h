#pragma once
// The program's window: an SDL2 window with an OpenGL 3.3 core context, portrait 540x960 by
// default, resizable and high-DPI aware. Headless runs get a null window that opens nothing.
//
// SDL events: the window system (Engine::kOrderWindow, first in every frame) pumps every pending
// SDL event. It handles quitting (closing the window asks the engine to quit) and size changes
// (Screen::SetSize with the drawable size) itself, then hands each event, in arrival order, to
// the listeners added with Window::AddEventListener. The input system registers one there and
// turns mouse and touch events into its pointer stream; it runs later in the same frame
// (Engine::kOrderInput), so events of this frame are seen this frame. Nothing else pumps events.
//
// Headless windows open nothing, but still start SDL's event queue and game controllers: the
// pump runs the same way, so events pushed into SDL's queue (tests) and controllers reach the
// listeners as in a windowed run.
//
// F11 and Alt+Enter switch between the window and full screen (on the desktop's own mode, so
// nothing flickers); the window's place and size before full screen are kept for going back and
// for the next run (place()).
//
// SDL and GL stay inside src/platform: code outside includes this header, which only declares
// SDL_Event.

#include <functional>
#include <glm/glm.hpp>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/engine.h"

union SDL_Event;

namespace hc {

// A window's rectangle on the desktop, in window points.
struct WindowPlace {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  bool operator==(const WindowPlace&) const = default;
};

// Whether a window at `place` could be seen and grabbed on one of the displays: its top edge
// (where the title bar is) shares at least a grip's width and height with one of them. A place
// remembered from a display that is gone fails, and the window opens centred instead.
bool PlaceReachable(const WindowPlace& place, const std::vector<WindowPlace>& displays);

struct WindowConfig {
  std::string title = "Headcount";
  int width = 540;  // window points
  int height = 960;
  // Where the window opens (its top-left corner); unset, or off every display: centred.
  std::optional<glm::ivec2> position;
  bool fullscreen = false;
  bool headless = true;  // no window and no GL context: the null backend
  bool vsync = true;
};

class Window {
 public:
  using EventListener = std::function<void(const SDL_Event&)>;

  explicit Window(WindowConfig config);
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  // The window of the running engine, or null when none was created.
  static Window* Current();

  // False when the window or its GL context could not be made (the reason is logged) and for
  // headless windows; the renderer then runs its null backend.
  bool hasContext() const { return _glContext != nullptr; }
  // True when a window was made (with or without a context); false for headless windows, and
  // when no display was found (SDL would otherwise fall back to a driver that shows nothing).
  bool isOpen() const { return _window != nullptr; }
  // True when the window shows the game's icon (content/icons/headcount-64.png) in the desktop's
  // task bar and title; a missing or unreadable icon is logged and the window goes on without.
  bool hasIcon() const { return _hasIcon; }
  bool headless() const { return _config.headless; }

  // Pumps SDL events: quit, resize, then every event to the listeners.
  void PumpEvents();
  // Shows the frame just drawn.
  void SwapBuffers();
  // Set once the user closed the window (the engine is also asked to quit).
  bool quitRequested() const { return _quitRequested; }

  // Listeners are called in the order they were added; an owner may add several.
  void AddEventListener(const void* owner, EventListener listener);
  void RemoveEventListeners(const void* owner);

  // Full screen on the desktop's mode, or back to the window where it was.
  void SetFullscreen(bool on);
  void ToggleFullscreen() { SetFullscreen(!_fullscreen); }
  bool fullscreen() const { return _fullscreen; }
  // The window's place and size when it is not full screen (the last ones it had before).
  WindowPlace place() const { return _place; }

  // Drawable size in pixels (Screen::width()/height() follow it).
  int drawableWidth() const;
  int drawableHeight() const;

 private:
  void UpdateScreenSize();
  // Tells AppFocus about focus and background events.
  void ReportFocus(const SDL_Event& event);
  // F11 and Alt+Enter.
  void HandleFullscreenKeys(const SDL_Event& event);
  // Follows moves and resizes of the window (not full screen) into _place.
  void TrackPlace();

  WindowConfig _config;
  void* _window = nullptr;     // SDL_Window
  void* _glContext = nullptr;  // SDL_GLContext
  bool _hasIcon = false;
  bool _quitRequested = false;
  bool _sdlVideo = false;
  bool _sdlEvents = false;  // the event queue and controllers, started by this window
  bool _fullscreen = false;
  WindowPlace _place;
  std::vector<std::pair<const void*, EventListener>> _listeners;
};

// Pumps the window's events at the start of every frame.
class WindowSystem : public EngineSystem {
 public:
  explicit WindowSystem(WindowConfig config);
  Window& window() { return _window; }
  void BeginFrame() override;

 private:
  Window _window;
};

// Adds the window system (Engine::kOrderWindow) and the render system (Engine::kOrderRender) to
// the engine, headless or not as the engine was configured. Returns the window.
Window& InstallWindowAndRenderer(Engine& engine, WindowConfig config = {});

}  // namespace hc
