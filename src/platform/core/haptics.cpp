#include "platform/core/haptics.h"

#include <SDL.h>

#include "platform/core/engine.h"
#include "platform/core/log.h"

namespace hc {
namespace {

struct Rumble {
  uint16_t low;
  uint16_t high;
  uint32_t milliseconds;
};
// A light tap and a firm knock, close to what phones give for their two standard pulses.
constexpr Rumble kLight{0x2000, 0x5000, 30};
constexpr Rumble kStrong{0xA000, 0xE000, 90};

Haptics::Sink& CurrentSink() {
  static Haptics::Sink sink;
  return sink;
}

SDL_GameController* g_controller = nullptr;
bool g_toldNoController = false;

// The first connected game controller, opened once and kept; null when there is none.
SDL_GameController* Controller() {
  if (g_controller && SDL_GameControllerGetAttached(g_controller)) return g_controller;
  if (g_controller) {
    SDL_GameControllerClose(g_controller);
    g_controller = nullptr;
  }
  if (!SDL_WasInit(SDL_INIT_GAMECONTROLLER) && SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) return nullptr;
  for (int i = 0; i < SDL_NumJoysticks(); ++i) {
    if (!SDL_IsGameController(i)) continue;
    if ((g_controller = SDL_GameControllerOpen(i))) return g_controller;
  }
  return nullptr;
}

}  // namespace

void Haptics::Light() { Trigger(Pulse::Light); }
void Haptics::Strong() { Trigger(Pulse::Strong); }

void Haptics::Trigger(Pulse pulse) {
  if (CurrentSink()) {
    CurrentSink()(pulse);
    return;
  }
  if (Engine::Exists() && Engine::Current().headless()) return;
  const Rumble& rumble = pulse == Pulse::Strong ? kStrong : kLight;
  SDL_GameController* controller = Controller();
  if (controller && SDL_GameControllerRumble(controller, rumble.low, rumble.high, rumble.milliseconds) == 0) return;
  // Said once: every hit of a fight would repeat it.
  if (!g_toldNoController) {
    g_toldNoController = true;
    Log::Debug("Haptics: no game controller that can rumble; pulses are skipped");
  }
}

void Haptics::SetSink(Sink sink) { CurrentSink() = std::move(sink); }

void Haptics::Shutdown() {
  if (g_controller) SDL_GameControllerClose(g_controller);
  g_controller = nullptr;
}

HapticsCapture::HapticsCapture() {
  Haptics::SetSink([this](Haptics::Pulse pulse) { ++(pulse == Haptics::Pulse::Strong ? _strong : _light); });
}

HapticsCapture::~HapticsCapture() { Haptics::SetSink(nullptr); }

}  // namespace hc
