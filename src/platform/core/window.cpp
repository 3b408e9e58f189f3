#include "platform/core/window.h"

#include <SDL.h>
#include <stb_image.h>

#include <algorithm>
#include <memory>

#include "platform/core/app_focus.h"
#include "platform/core/log.h"
#include "platform/core/program_paths.h"
#include "platform/core/screen.h"
#include "platform/render/render_system.h"

namespace hc {
namespace {
Window* g_window = nullptr;

// The desktop shows this beside the title and in its task switcher.
bool SetIcon(SDL_Window* window) {
  const std::filesystem::path path = FindProgramData("content/icons/headcount-64.png");
  int width = 0, height = 0, channels = 0;
  std::unique_ptr<stbi_uc, void (*)(void*)> pixels(stbi_load(path.string().c_str(), &width, &height, &channels, 4),
                                                   stbi_image_free);
  if (!pixels) {
    Log::Warning("Window icon " + path.string() + " not read: " + stbi_failure_reason());
    return false;
  }
  SDL_Surface* surface =
      SDL_CreateRGBSurfaceWithFormatFrom(pixels.get(), width, height, 32, width * 4, SDL_PIXELFORMAT_RGBA32);
  if (!surface) return false;
  SDL_SetWindowIcon(window, surface);
  SDL_FreeSurface(surface);
  return true;
}

// How much of a window's top edge must lie on a display for the player to grab it.
constexpr int kGripWidth = 64;
constexpr int kGripHeight = 32;

std::vector<WindowPlace> Displays() {
  std::vector<WindowPlace> displays;
  for (int i = 0; i < SDL_GetNumVideoDisplays(); ++i) {
    SDL_Rect r{};
    if (SDL_GetDisplayUsableBounds(i, &r) == 0 || SDL_GetDisplayBounds(i, &r) == 0)
      displays.push_back({r.x, r.y, r.w, r.h});
  }
  return displays;
}
}  // namespace

bool PlaceReachable(const WindowPlace& place, const std::vector<WindowPlace>& displays) {
  if (place.width <= 0 || place.height <= 0) return false;
  const int gripW = std::min(kGripWidth, place.width), gripH = std::min(kGripHeight, place.height);
  for (const WindowPlace& d : displays) {
    const int left = std::max(place.x, d.x), right = std::min(place.x + place.width, d.x + d.width);
    const int top = std::max(place.y, d.y), bottom = std::min(place.y + gripH, d.y + d.height);
    if (right - left >= gripW && bottom - top >= gripH) return true;
  }
  return false;
}

Window::Window(WindowConfig config) : _config(std::move(config)) {
  if (g_window) Log::Warning("A second window was made; the newer one is current");
  g_window = this;
  _place = {_config.position ? _config.position->x : 0, _config.position ? _config.position->y : 0,
            std::max(1, _config.width), std::max(1, _config.height)};
  // Controllers and the event queue first: a headless run pumps them too.
  if (SDL_InitSubSystem(SDL_INIT_EVENTS) == 0) {
    _sdlEvents = true;
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0)
      Log::Warning(std::string("No game controllers: ") + SDL_GetError());
  }
  if (_config.headless) {
    _fullscreen = _config.fullscreen;
    return;
  }
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    Log::Error(std::string("No window: SDL video could not start: ") + SDL_GetError());
    return;
  }
  _sdlVideo = true;
  // Without a display SDL settles for a driver that draws into memory; unless one was asked for
  // by name (SDL_VIDEODRIVER, as the tests do), a window there would run unseen.
  const char* driver = SDL_GetCurrentVideoDriver();
  const char* chosen = SDL_getenv("SDL_VIDEODRIVER");
  if (driver && !(chosen && *chosen) && (SDL_strcmp(driver, "offscreen") == 0 || SDL_strcmp(driver, "dummy") == 0)) {
    Log::Error(std::string("No window: no display was found (SDL fell back to its ") + driver + " video driver)");
    return;
  }
#ifdef __EMSCRIPTEN__
  // The browser's WebGL 2, which SDL asks for as OpenGL ES 3.0.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
#else
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
#endif
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  // Touch presses also arrive as touch events; the input system keeps the mouse copies only when
  // they come from a real mouse.
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "1");
  int x = SDL_WINDOWPOS_CENTERED, y = SDL_WINDOWPOS_CENTERED;
  if (_config.position) {
    if (PlaceReachable(_place, Displays())) {
      x = _place.x;
      y = _place.y;
    } else {
      Log::Info("The window's remembered place lies off every display; it opens centred");
    }
  }
  SDL_Window* window = SDL_CreateWindow(_config.title.c_str(), x, y, _place.width, _place.height,
                                        SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (!window) {
    Log::Error(std::string("No window: ") + SDL_GetError());
    return;
  }
  _window = window;
  _hasIcon = SetIcon(window);
  TrackPlace();
  if (_config.fullscreen) SetFullscreen(true);
  SDL_GLContext context = SDL_GL_CreateContext(window);
  if (!context) {
    Log::Error(std::string("No OpenGL 3.3 core context: ") + SDL_GetError() + "; drawing is switched off");
  } else {
    _glContext = context;
    SDL_GL_SetSwapInterval(_config.vsync ? 1 : 0);
  }
  UpdateScreenSize();
}

Window::~Window() {
  if (_glContext) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(_glContext));
  if (_window) SDL_DestroyWindow(static_cast<SDL_Window*>(_window));
  if (_sdlVideo) SDL_QuitSubSystem(SDL_INIT_VIDEO);
  if (_sdlEvents) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER | SDL_INIT_EVENTS);
  if (g_window == this) g_window = nullptr;
}

Window* Window::Current() { return g_window; }

int Window::drawableWidth() const {
  if (!_window) return Screen::width();
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(static_cast<SDL_Window*>(_window), &w, &h);
  // A zero drawable width falls back to the size in window points; the height filled in here is
  // not used.
  if (w <= 0) SDL_GetWindowSize(static_cast<SDL_Window*>(_window), &w, &h);
  return w;
}

int Window::drawableHeight() const {
  if (!_window) return Screen::height();
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(static_cast<SDL_Window*>(_window), &w, &h);
  if (h <= 0) SDL_GetWindowSize(static_cast<SDL_Window*>(_window), &w, &h);
  return h;
}

void Window::UpdateScreenSize() {
  if (_window) Screen::SetSize(drawableWidth(), drawableHeight());
}

void Window::SetFullscreen(bool on) {
  if (on == _fullscreen) return;
  if (auto* window = static_cast<SDL_Window*>(_window)) {
    if (SDL_SetWindowFullscreen(window, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
      Log::Warning(std::string("Full screen could not be switched: ") + SDL_GetError());
      return;
    }
    // Back in the window, at the place and size it had: a desktop without a window manager
    // sends no word of the window's size and would leave it drawn at the screen's.
    if (!on) {
      SDL_SetWindowSize(window, _place.width, _place.height);
      SDL_SetWindowPosition(window, _place.x, _place.y);
    }
  }
  _fullscreen = on;
  UpdateScreenSize();
  Log::Info(on ? "Window: full screen" : "Window: back to the window");
}

void Window::TrackPlace() {
  auto* window = static_cast<SDL_Window*>(_window);
  if (!window || _fullscreen) return;
  // Maximised and minimised sizes are not the player's choice of size.
  if (SDL_GetWindowFlags(window) & (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_MINIMIZED | SDL_WINDOW_MAXIMIZED)) return;
  WindowPlace p;
  SDL_GetWindowPosition(window, &p.x, &p.y);
  SDL_GetWindowSize(window, &p.width, &p.height);
  if (p.width > 0 && p.height > 0) _place = p;
}

void Window::HandleFullscreenKeys(const SDL_Event& event) {
  if (event.type != SDL_KEYDOWN || event.key.repeat) return;
  const SDL_Scancode code = event.key.keysym.scancode;
  const bool altEnter =
      (code == SDL_SCANCODE_RETURN || code == SDL_SCANCODE_KP_ENTER) && (event.key.keysym.mod & KMOD_ALT);
  if (code == SDL_SCANCODE_F11 || altEnter) ToggleFullscreen();
}

void Window::PumpEvents() {
  if (!_sdlEvents) return;
  SDL_Event event;
  while (SDL_PollEvent(&event)) {
    if (event.type == SDL_QUIT || (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_CLOSE)) {
      _quitRequested = true;
      if (Engine::Exists()) Engine::Current().RequestQuit();
    }
    if (event.type == SDL_WINDOWEVENT &&
        (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || event.window.event == SDL_WINDOWEVENT_RESIZED))
      UpdateScreenSize();
    if (event.type == SDL_WINDOWEVENT &&
        (event.window.event == SDL_WINDOWEVENT_MOVED || event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED))
      TrackPlace();
    HandleFullscreenKeys(event);
    ReportFocus(event);
    // Listeners may add or remove listeners; walk a copy's length so additions wait a frame.
    const size_t count = _listeners.size();
    for (size_t i = 0; i < count && i < _listeners.size(); ++i) _listeners[i].second(event);
  }
  // A switch to or from full screen settles some frames later, and without a window manager no
  // size event may come at all: the drawable size is what the frame draws into.
  if (_window && (drawableWidth() != Screen::width() || drawableHeight() != Screen::height())) UpdateScreenSize();
}

void Window::ReportFocus(const SDL_Event& event) {
  // A phone sends the app to the background; a desktop window loses the focus or is minimised.
  switch (event.type) {
    case SDL_APP_WILLENTERBACKGROUND:
    case SDL_APP_DIDENTERBACKGROUND:
      AppFocus::Report(false);
      return;
    case SDL_APP_DIDENTERFOREGROUND:
      AppFocus::Report(true);
      return;
    case SDL_WINDOWEVENT:
      break;
    default:
      return;
  }
  switch (event.window.event) {
    case SDL_WINDOWEVENT_FOCUS_LOST:
    case SDL_WINDOWEVENT_MINIMIZED:
      AppFocus::Report(false);
      break;
    case SDL_WINDOWEVENT_FOCUS_GAINED:
    case SDL_WINDOWEVENT_RESTORED:
      AppFocus::Report(true);
      break;
    default:
      break;
  }
}

void Window::SwapBuffers() {
  if (_window && _glContext) SDL_GL_SwapWindow(static_cast<SDL_Window*>(_window));
}

void Window::AddEventListener(const void* owner, EventListener listener) {
  _listeners.emplace_back(owner, std::move(listener));
}

void Window::RemoveEventListeners(const void* owner) {
  std::erase_if(_listeners, [&](const auto& l) { return l.first == owner; });
}

WindowSystem::WindowSystem(WindowConfig config) : _window(std::move(config)) {}

void WindowSystem::BeginFrame() { _window.PumpEvents(); }

Window& InstallWindowAndRenderer(Engine& engine, WindowConfig config) {
  // The engine's setting replaces whatever the caller put in the config.
  config.headless = engine.headless();
  // Made first because the renderer takes a pointer to the window held inside this system.
  auto* windows = engine.EmplaceSystem<WindowSystem>(Engine::kOrderWindow, std::move(config));
  engine.EmplaceSystem<RenderSystem>(Engine::kOrderRender, &windows->window());
  return windows->window();
}

}  // namespace hc
