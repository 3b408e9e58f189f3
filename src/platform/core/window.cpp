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
}  // namespace

Window::Window(WindowConfig config) : _config(std::move(config)) {
  if (g_window) Log::Warning("A second window was made; the newer one is current");
  g_window = this;
  if (_config.headless) return;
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
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  // Touch presses also arrive as touch events; the input system keeps the mouse copies only when
  // they come from a real mouse.
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "1");
  SDL_Window* window = SDL_CreateWindow(_config.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                        std::max(1, _config.width), std::max(1, _config.height),
                                        SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (!window) {
    Log::Error(std::string("No window: ") + SDL_GetError());
    return;
  }
  _window = window;
  _hasIcon = SetIcon(window);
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
  if (g_window == this) g_window = nullptr;
}

Window* Window::Current() { return g_window; }

int Window::drawableWidth() const {
  if (!_window) return Screen::width();
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(static_cast<SDL_Window*>(_window), &w, &h);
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

void Window::PumpEvents() {
  if (!_sdlVideo) return;
  SDL_Event event;
  while (SDL_PollEvent(&event)) {
    if (event.type == SDL_QUIT || (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_CLOSE)) {
      _quitRequested = true;
      if (Engine::Exists()) Engine::Current().RequestQuit();
    }
    if (event.type == SDL_WINDOWEVENT &&
        (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || event.window.event == SDL_WINDOWEVENT_RESIZED))
      UpdateScreenSize();
    ReportFocus(event);
    // Listeners may add or remove listeners; walk a copy's length so additions wait a frame.
    const size_t count = _listeners.size();
    for (size_t i = 0; i < count && i < _listeners.size(); ++i) _listeners[i].second(event);
  }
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
  config.headless = engine.headless();
  auto* windows = engine.EmplaceSystem<WindowSystem>(Engine::kOrderWindow, std::move(config));
  engine.EmplaceSystem<RenderSystem>(Engine::kOrderRender, &windows->window());
  return windows->window();
}

}  // namespace hc
