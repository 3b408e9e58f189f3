// headcount: the game. Flags are platform concerns (window, timing, data folder); the game's
// own configuration comes from its scene data and content.
#include <malloc.h>
#include <sys/resource.h>
#include <unistd.h>

#include <CLI/CLI.hpp>
#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "board/autoplay.h"
#include "cli_checks.h"
#include "headcount_start.h"
#include "levels/level_set.h"
#include "levels/levels.h"
#include "man_page.h"
#include "maze/maze_autoplay.h"
#include "platform/core/engine.h"
#include "platform/core/format.h"
#include "platform/core/log.h"
#include "platform/core/prefs.h"
#include "platform/core/random.h"
#include "platform/core/screen.h"
#include "platform/core/window.h"
#include "platform/render/render_system.h"
#include "scenes/boot.h"
#include "scenes/scenes.h"

namespace {

std::filesystem::path DefaultDataDir() {
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::filesystem::path(xdg) / "headcount";
  if (const char* home = std::getenv("HOME"); home && *home)
    return std::filesystem::path(home) / ".local" / "share" / "headcount";
  return std::filesystem::current_path() / "headcount-data";
}

constexpr hc::ManPageText kManPage{
    "headcount",
    "6",
    HEADCOUNT_VERSION,
    "a portrait puzzle game of counted tiles and crowds",
    "Slide counted tiles (+N, xN, -N, /N) and obstacles on a small board so that the path between "
    "your crowd and the enemy crowd crosses the right ones. On START both crowds walk, grow and shrink "
    "on the tiles they cross, and fight one for one: the larger crowd wins the level.\n\n"
    "A maze mode rolls a ball through mazes of doors, traps and tools, collecting energy to open the "
    "goal before the time runs out.\n\n"
    "The game is played with a finger or the mouse: drag a tile to slide it, tap START. Without "
    "options it opens a window and the mode last played.",
    "$XDG_DATA_HOME/headcount (or ~/.local/share/headcount): the player's progress (prefs.json), settings "
    "and analytics.jsonl; another folder with --data-dir.\n\n"
    "/usr/share/headcount/content: the level sets and levels."};

// The stop signal that arrived (SIGINT, SIGTERM), 0 while none has: the loop ends at the next
// frame, the store is flushed and the program exits as after its last frame.
volatile std::sig_atomic_t g_stopSignal = 0;

extern "C" void OnStopSignal(int signal) {
  // A second one while the first is handled stops the program at once, as without a handler.
  if (g_stopSignal != 0) {
    std::signal(signal, SIG_DFL);
    std::raise(signal);
    return;
  }
  g_stopSignal = signal;
}

// Installed before the window: SDL leaves a handler it finds in place, so windowed and headless
// runs stop the same way.
void CatchStopSignals() {
  struct sigaction action {};
  action.sa_handler = OnStopSignal;
  sigemptyset(&action.sa_mask);
  for (int signal : {SIGINT, SIGTERM}) sigaction(signal, &action, nullptr);
}

// A window needs a display to open on. Without one SDL falls back to a driver that draws
// nowhere, and the game would run unseen until killed; an explicitly chosen driver is taken as
// meant (the tests' offscreen runs).
bool HasDisplay() {
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"})
    if (const char* value = std::getenv(name); value && *value) return true;
  return false;
}

// Milliseconds since the kernel started this process (its exec), read on the boot clock the
// kernel counts start times on; start times come in clock ticks, so this reads up to one tick
// (10 ms) long. Negative when the start time cannot be read.
double MsSinceExec() {
  std::FILE* file = std::fopen("/proc/self/stat", "r");
  if (!file) return -1.0;
  char text[1024] = {};
  const size_t n = std::fread(text, 1, sizeof(text) - 1, file);
  std::fclose(file);
  // The name in parentheses may hold spaces; the fields after it are plain numbers, the start
  // time the 20th of them.
  const char* at = std::strrchr(text, ')');
  if (n == 0 || !at) return -1.0;
  unsigned long long startTicks = 0;
  int field = 0;
  for (const char* p = at + 2; *p && field < 20; ++p) {
    if (*p == ' ') {
      ++field;
      if (field == 19) startTicks = std::strtoull(p + 1, nullptr, 10);
    }
  }
  timespec now{};
  if (clock_gettime(CLOCK_BOOTTIME, &now) != 0) return -1.0;
  const double ticksPerSecond = static_cast<double>(sysconf(_SC_CLK_TCK));
  return (static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9 -
          static_cast<double>(startTicks) / ticksPerSecond) *
         1000.0;
}

}  // namespace

int main(int argc, char** argv) {
  // A level load frees one board's objects and makes the next one's: memory kept for reuse
  // saves the frame that builds a board from faulting fresh pages in (fixed thresholds also
  // keep large blocks on the heap rather than in mappings of their own).
  mallopt(M_MMAP_THRESHOLD, 32 << 20);
  mallopt(M_TRIM_THRESHOLD, 256 << 20);
  hc::GameOptions o;
  if (const int status = hc::ParseGameOptions(argc, argv, o, &kManPage); status >= 0) return status;
  if (o.headless && !o.screenshot.empty()) {
    std::fprintf(stderr, "--screenshot needs a window: a --headless run draws nothing to write\n");
    return hc::kUsageError;
  }

  if (!o.headless && !HasDisplay()) {
    hc::Log::Error(
        "No display to open the window on (DISPLAY and WAYLAND_DISPLAY are not set); run with --headless to play "
        "without a window");
    return 1;
  }
  CatchStopSignals();
  const std::filesystem::path dataDir = o.dataDir.empty() ? DefaultDataDir() : std::filesystem::path(o.dataDir);
  using Clock = std::chrono::steady_clock;
  Clock::time_point startTime;
  std::unique_ptr<hc::Engine> enginePtr;
  if (const int status = hc::StartGame(o, dataDir, enginePtr, &startTime); status >= 0) return status;
  hc::Engine& engine = *enginePtr;
  {
    // The frame that builds the first board takes some 4 MB of heap beyond what the splash
    // holds; touched now and kept (the trim threshold above), they cost that frame no faults.
    constexpr size_t kHeadroom = 8u << 20;
    // Written through a volatile pointer: the compiler would drop a block it sees unread.
    if (auto* block = static_cast<volatile char*>(std::malloc(kHeadroom))) {
      for (size_t at = 0; at < kHeadroom; at += 4096) block[at] = 0;
      std::free(const_cast<char*>(block));
    }
  }
  std::vector<float> stepMs;     // CPU time of each frame's step, for --stats
  std::vector<float> stepCpuMs;  // the main thread's CPU time of the same frames
  constexpr int kCountEvery = 40;
  std::vector<std::pair<double, int>> fragmentsPerPixel;  // (per pixel, frame) of the counted frames
  double firstGameFrameMs = -1;

  auto last = Clock::now();
  for (int frame = 0; !engine.quitRequested() && g_stopSignal == 0 && (o.frames == 0 || frame < o.frames); ++frame) {
    float dt;
    if (o.fixedDt > 0) {
      dt = static_cast<float>(o.fixedDt);
    } else {
      auto now = Clock::now();
      dt = std::chrono::duration<float>(now - last).count();
      last = now;
      // A long stall (a breakpoint, a dragged window) must not throw the game forward.
      if (dt > hc::kMaxFrameTime) dt = static_cast<float>(hc::kMaxFrameTime);
      if (o.headless && dt < 1.0f / 60.0f) {
        usleep(static_cast<useconds_t>((1.0f / 60.0f - dt) * 1e6f));
        dt = 1.0f / 60.0f;
        last = Clock::now();
      }
    }
    // Every kCountEvery-th frame of a windowed --stats run counts the fragments it shades. The
    // counting shaders are slower, so those frames stay out of the timings.
    hc::RenderSystem* countingRender = nullptr;
    if (o.stats && !o.headless && frame % kCountEvery == kCountEvery / 2) {
      countingRender = hc::RenderSystem::Current();
      if (countingRender && countingRender->drawsWithGpu())
        countingRender->CountFragmentsNextFrame();
      else
        countingRender = nullptr;
    }
    const auto stepStart = Clock::now();
    const double cpuStart = o.stats ? hc::ThreadCpuMs() : 0.0;
    engine.Step(dt);
    const auto stepEnd = Clock::now();
    if (countingRender && countingRender == hc::RenderSystem::Current() &&
        countingRender->stats().fragmentsPerPixel >= 0) {
      fragmentsPerPixel.push_back({countingRender->stats().fragmentsPerPixel, frame});
    } else if (o.stats) {
      stepMs.push_back(std::chrono::duration<float, std::milli>(stepEnd - stepStart).count());
      stepCpuMs.push_back(static_cast<float>(hc::ThreadCpuMs() - cpuStart));
    }
    // The first step presents the splash: how long a player looks at nothing.
    const hc::RenderSystem* render = hc::RenderSystem::Current();
    if (frame == 0 && !o.headless && render && render->firstPresented()) {
      const auto presented = *render->firstPresented();
      const double sinceExec =
          MsSinceExec() - std::chrono::duration<double, std::milli>(Clock::now() - presented).count();
      hc::Log::Info(
          hc::Format("First frame presented {0} ms after exec ({1} ms after the engine started)",
                     static_cast<int>(sinceExec + 0.5),
                     static_cast<int>(std::chrono::duration<double, std::milli>(presented - startTime).count() + 0.5)));
    }
    if (firstGameFrameMs < 0 && engine.activeSceneIndex() == hc::GAME_SCENE_INDEX)
      firstGameFrameMs = std::chrono::duration<double, std::milli>(stepEnd - startTime).count();
  }

  if (!o.screenshot.empty()) {
    hc::RenderSystem* render = hc::RenderSystem::Current();
    if (!render || !render->SaveScreenshot(o.screenshot))
      hc::Log::Error(hc::Format("Could not write the screenshot {0}", o.screenshot));
  }
  if (o.stats && !stepMs.empty()) {
    std::vector<float> sorted = stepMs;
    std::sort(sorted.begin(), sorted.end());
    hc::RenderSystem* render = hc::RenderSystem::Current();
    std::printf("%s\n", hc::FrameStepSummary(stepMs).c_str());
    std::printf("%s\n", hc::FrameStepMean(stepMs).c_str());
    if (render)
      std::printf("last frame: %d draw calls, %d triangles, %d batches, %d instances\n", render->stats().drawCalls,
                  render->stats().triangles, render->stats().batches, render->stats().instances);
    if (!fragmentsPerPixel.empty()) {
      std::vector<std::pair<double, int>> byCount = fragmentsPerPixel;
      std::sort(byCount.begin(), byCount.end());
      std::printf(
          "fragments shaded per pixel (atomic counter in the counting shaders, depth test first; %zu frames "
          "counted, left out of the timings): median %.2f, max %.2f (frame %d), last %.2f (frame %d)\n",
          byCount.size(), byCount[byCount.size() / 2].first, byCount.back().first, byCount.back().second,
          fragmentsPerPixel.back().first, fragmentsPerPixel.back().second);
    }
    if (render && render->drawsWithGpu()) {
      // The floor: a bare clear and swap of the same window, timed now in the same run.
      const hc::FloorTimes floor = render->ClearAndSwap(120);
      if (floor.wallMs > 0)
        std::printf("bare clear and swap of the %dx%d window: median %.3f ms; median frame / floor %.1f\n",
                    hc::Screen::width(), hc::Screen::height(), floor.wallMs, sorted[sorted.size() / 2] / floor.wallMs);
      std::vector<float> cpuSorted = stepCpuMs;
      std::sort(cpuSorted.begin(), cpuSorted.end());
      if (floor.threadCpuMs > 0 && !cpuSorted.empty())
        std::printf(
            "main thread CPU: frame median %.3f ms, bare clear and swap %.3f ms; frame / floor %.1f (all of the "
            "drawing when the rasteriser runs in the main thread, LP_NUM_THREADS=0)\n",
            cpuSorted[cpuSorted.size() / 2], floor.threadCpuMs, cpuSorted[cpuSorted.size() / 2] / floor.threadCpuMs);
    }
    if (firstGameFrameMs >= 0) std::printf("start to the first game scene frame: %.1f ms\n", firstGameFrameMs);
    // The first frame builds the boot scene and is start-up work; a hitch is any later frame.
    if (stepMs.size() > 1) {
      const auto worst = std::max_element(stepMs.begin() + 1, stepMs.end());
      std::printf("worst frame after the first: %.3f ms (frame %td)\n", *worst, worst - stepMs.begin());
      // Where the hitches sit: the frame indices say what the game was doing (a level built, a
      // panel shown for the first time) better than the one worst figure does.
      std::vector<size_t> order(stepMs.size() - 1);
      for (size_t k = 0; k < order.size(); ++k) order[k] = k + 1;
      const size_t shown = std::min<size_t>(5, order.size());
      std::partial_sort(order.begin(), order.begin() + static_cast<std::ptrdiff_t>(shown), order.end(),
                        [&](size_t a, size_t b) { return stepMs[a] > stepMs[b]; });
      std::printf("slowest frames after the first:");
      for (size_t k = 0; k < shown; ++k) std::printf(" %zu (%.1f ms)", order[k], stepMs[order[k]]);
      std::printf("\n");
    }
    // ru_maxrss is the peak resident set of this process, in kilobytes on Linux.
    rusage usage{};
    if (getrusage(RUSAGE_SELF, &usage) == 0)
      std::printf("peak resident memory: %.1f MB\n", static_cast<double>(usage.ru_maxrss) / 1024.0);
  }
  if (g_stopSignal != 0) hc::Log::Info(g_stopSignal == SIGINT ? "Stopped by SIGINT" : "Stopped by SIGTERM");
  // The next run opens where this one ended.
  hc::RememberWindow();
  hc::Prefs::Flush();
  // The writer thread holds the last flushes: the program ends once they are on disk.
  hc::Prefs::WaitForWrites();
  return 0;
}
