// headcount in a browser: the same start-up as the desktop program, with frames driven by the
// page's animation frames (emscripten_set_main_loop: no blocking loop, so no Asyncify). The page
// (index.html) passes the flags from its query string, mounts the saved data folder and calls
// main once the content is downloaded.
#include <emscripten.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "headcount_start.h"
#include "platform/core/app_focus.h"
#include "platform/core/engine.h"
#include "platform/core/format.h"
#include "platform/core/log.h"
#include "platform/core/prefs.h"
#include "platform/render/render_system.h"
#include "scenes/scenes.h"

namespace {

// Where the page mounts the folder it keeps in IndexedDB.
constexpr const char* kWebDataDir = "/data";

struct WebGame {
  hc::GameOptions options;
  std::unique_ptr<hc::Engine> engine;
  double lastMs = 0;
  bool hidden = false;
  bool firstFrameReported = false;
  int frame = 0;
  std::vector<float> stepMs;
  std::chrono::steady_clock::time_point startTime;
};
WebGame* g_game = nullptr;

void Finish() {
  WebGame& g = *g_game;
  emscripten_cancel_main_loop();
  if (g.options.stats && !g.stepMs.empty()) {
    std::printf("%s\n", hc::FrameStepSummary(g.stepMs).c_str());
    std::printf("%s\n", hc::FrameStepMean(g.stepMs).c_str());
  }
  hc::Prefs::Flush();
  hc::Prefs::WaitForWrites();
  hc::Log::Info(hc::Format("Stopped after {0} frames", g.frame));
  EM_ASM({
    if (Module.headcountEnded) Module.headcountEnded();
  });
}

void Frame() {
  WebGame& g = *g_game;
  const double nowMs = emscripten_get_now();
  // A hidden tab gets no animation frames in most browsers; when it does, the game stands still.
  if (g.hidden) {
    g.lastMs = nowMs;
    return;
  }
  if (g.engine->quitRequested() || (g.options.frames > 0 && g.frame >= g.options.frames)) {
    Finish();
    return;
  }
  float dt;
  if (g.options.fixedDt > 0) {
    dt = static_cast<float>(g.options.fixedDt);
  } else {
    dt = static_cast<float>((nowMs - g.lastMs) / 1000.0);
    // A long stall (a slow frame, a tab brought back) must not throw the game forward.
    if (dt > hc::kMaxFrameTime) dt = static_cast<float>(hc::kMaxFrameTime);
    if (dt <= 0) dt = 1.0f / 60.0f;
  }
  g.lastMs = nowMs;
  const double stepStart = emscripten_get_now();
  g.engine->Step(dt);
  const double stepEnd = emscripten_get_now();
  if (g.options.stats) g.stepMs.push_back(static_cast<float>(stepEnd - stepStart));
  if (!g.firstFrameReported) {
    g.firstFrameReported = true;
    hc::Log::Info(hc::Format(
        "First frame presented {0} ms after the engine started",
        static_cast<int>(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - g.startTime).count() + 0.5)));
    EM_ASM({
      if (Module.headcountFirstFrame) Module.headcountFirstFrame();
    });
  }
  ++g.frame;
}

}  // namespace

// Called by the page when the tab is hidden (1) or shown again (0): the game pauses as when a
// phone sends it to the background.
extern "C" EMSCRIPTEN_KEEPALIVE void headcount_set_paused(int hidden) {
  if (!g_game || g_game->hidden == (hidden != 0)) return;
  g_game->hidden = hidden != 0;
  hc::Log::Info(g_game->hidden ? "The tab is hidden: the game pauses" : "The tab is shown again");
  hc::AppFocus::Report(!g_game->hidden);
  // What the player did so far is saved before the browser may drop the tab.
  if (g_game->hidden) hc::Prefs::Flush();
}

int main(int argc, char** argv) {
  static WebGame game;
  g_game = &game;
  if (const int status = hc::ParseGameOptions(argc, argv, game.options); status >= 0) return status;
  const std::string dataDir = game.options.dataDir.empty() ? kWebDataDir : game.options.dataDir;
  if (const int status = hc::StartGame(game.options, dataDir, game.engine, &game.startTime); status >= 0) return status;
  game.lastMs = emscripten_get_now();
  // 0: at the page's animation frame rate; true: main does not return. A fixed step plays
  // frames back to back, as the desktop program does, rather than at the display's rate.
  emscripten_set_main_loop(Frame, 0, false);
  if (game.options.fixedDt > 0) emscripten_set_main_loop_timing(EM_TIMING_SETIMMEDIATE, 1);
  emscripten_exit_with_live_runtime();
  return 0;
}
