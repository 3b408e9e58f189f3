// The start-up the game's programs share; see headcount_start.h.
#include "headcount_start.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <optional>
#include <string_view>

#include "board/autoplay.h"
#include "cli_checks.h"
#include "levels/daily_puzzle.h"
#include "levels/level_set.h"
#include "levels/levels.h"
#include "man_page.h"
#include "maze/maze_autoplay.h"
#include "platform/core/format.h"
#include "platform/core/log.h"
#include "platform/core/prefs.h"
#include "platform/core/random.h"
#include "platform/core/window.h"
#include "scenes/boot.h"

namespace hc {
namespace {

// "540x960" into a size of at least 1x1 each way.
std::optional<glm::ivec2> ParseWindowSize(const std::string& text) {
  // Exactly three conversions must succeed. In "540x960" they are 540, 'x' and 960; the last %c
  // matches only if something follows the height, so "540x960p" converts four and is refused, and
  // "540x" stops at two. %c skips no blanks, so "540 x960" fails on the separator.
  int w = 0, h = 0;
  char x = 0, rest = 0;
  if (std::sscanf(text.c_str(), "%d%c%d%c", &w, &x, &h, &rest) != 3 || (x != 'x' && x != 'X') || w < 1 || h < 1)
    return std::nullopt;
  return glm::ivec2(w, h);
}

}  // namespace

// Each option is bound to a field of `o`, so a flag left out keeps its default from GameOptions.
// The checks run inside ParseCommandLine, not while the options are being added.
int ParseGameOptions(int argc, char** argv, GameOptions& o, const ManPageText* manPage) {
  CLI::App app{"Headcount"};
  app.set_version_flag("--version", "headcount " HEADCOUNT_VERSION, "Print the version and exit");
  app.add_flag("--headless", o.headless, "No window and no sound device");
  CLI::Option* verboseFlag = app.add_flag("-v,--verbose", o.verbose, "Log the debug lines too");
  app.add_flag("-q,--quiet", o.quiet, "Log warnings and errors only")->excludes(verboseFlag);
  // The real clock is capped at kMaxFrameTime per frame; a fixed step above it would throw the
  // simulation forward by more than any frame may, so it is refused rather than quietly cut.
  app.add_option("--fixed-dt", o.fixedDt,
                 Format("Advance the game by this many seconds every frame (more than 0, at most {0})", kMaxFrameTime))
      ->check(CLI::Validator(
          [](std::string& text) -> std::string {
            // -1 stands for every kind of failure, so the range test below refuses them all at one
            // place.
            double value = -1;
            try {
              size_t used = 0;
              value = std::stod(text, &used);
              // stod stops at the first character it cannot use: "0.05s" gives 0.05 with 4 of 5
              // characters used, and counts as no number.
              if (used != text.size()) value = -1;
            } catch (const std::exception&) {
              value = -1;
            }
            // The game steps in single precision: a step too small for it is a step of 0.
            if (!(value > 0.0 && value <= kMaxFrameTime && static_cast<float>(value) > 0.0f))
              return Format(
                  "--fixed-dt must be more than 0 and at most {0} seconds (a frame is never longer), "
                  "not {1}",
                  kMaxFrameTime, text);
            return "";
          },
          "SECONDS"));
  // The frame loop tests `frame < frames`, so 3 runs frames 0, 1 and 2. A negative count would end
  // it before the first frame, hence the check.
  app.add_option("--frames", o.frames, "Quit after this many frames; 0 (the default) runs until the window is closed")
      ->check(WholeNumberAtLeast(0));
  app.add_flag("--autoplay", o.autoplay, "Solve each level, press start and go on through the panels");
  // Negative values are refused, which keeps the default -1 free to mean that no level was asked
  // for; --seed relies on the same rule.
  app.add_option("--level", o.level, "Make this level index current before start-up")->check(WholeNumberAtLeast(0));
  app.add_option("--levelset", o.levelset, "Play another level set file");
  app.add_option("--data-dir", o.dataDir, "Folder for preferences and analytics")->check(NonEmptyPath());
  app.add_option("--seed", o.seed, "Seed of the random source")->check(WholeNumberAtLeast(0));
  app.add_option("--date", o.date, "The date the daily puzzle takes for today, YYYY-MM-DD (for testing)")
      ->check(CLI::Validator(
          [](std::string& text) {
            return DailyDate::Parse(text) ? std::string() : std::string("expected a date as YYYY-MM-DD");
          },
          "YYYY-MM-DD"));
  app.add_option("--screenshot", o.screenshot, "Write the last frame to this PNG at exit (needs a window)");
  app.add_flag("--stats", o.stats, "Print frame timings, the worst frame, draw calls and peak memory");
  app.add_option("--simulate-ads", o.simulateAds,
                 "Show rewarded and interstitial ads as a simulated ad screen of S seconds")
      ->check(SecondsMoreThanZero());
  app.add_option("--flicks", o.flicks,
                 "Maze mode: flick these dashes (U, R, D, L; T taps the tool slot) after the home view, then stop")
      ->check([](const std::string& v) {
        // Capitals only. StartGame turns these letters into positions in "URDLT" without testing
        // for a miss, so the two sets of letters must stay the same.
        return v.find_first_not_of("URDLT") == std::string::npos ? std::string() : std::string("use U, R, D, L and T");
      });
  app.add_flag("--dev", o.dev,
               "Development keys: F1 wins, F2 loses, F3 retries, F4 skips on, Left Shift holds the outcome");
  app.add_flag("--fullscreen", o.fullscreen, "Open full screen (F11 or Alt+Enter switches)");
  app.add_option("--window", o.window, "Open the window this size in points, as WxH (default: as the last run ended)")
      ->check([](const std::string& v) {
        // StartGame parses the text again with the same function, so a size accepted here is also
        // accepted there.
        return ParseWindowSize(v) ? std::string() : std::string("--window takes a size such as 540x960");
      })
      ->type_name("WxH");
  app.add_option("--mode", o.mode, "The mode the home view opens in (without it, the mode last played)")
      ->check(CLI::IsMember({"board", "maze"}));
  // Comes after the options are registered and before the parse, since no --man-page option is
  // added to `app` here.
  if (manPage && PrintManPageIfAsked(app, argc, argv, *manPage)) return 0;
  if (const int status = ParseCommandLine(app, argc, argv); status >= 0) return status;
  Log::SetMinimumLevel(o.verbose ? LogLevel::Debug : o.quiet ? LogLevel::Warning : LogLevel::Info);
  return -1;
}

// The order matters: the store, the date and the seed are set before BootGame, and autoplay starts
// only after it. When the window fails to open, `engine` is already filled although the status is
// 1.
int StartGame(const GameOptions& o, const std::filesystem::path& dataDir, std::unique_ptr<Engine>& engine,
              std::chrono::steady_clock::time_point* engineStart) {
  // A level set that cannot be played is refused before anything starts: playing another set
  // instead would pass for a run of the one asked for.
  std::shared_ptr<LevelSet> levelSet;
  if (!o.levelset.empty()) {
    levelSet = LevelSet::LoadFile(o.levelset);
    if (levelSet->LevelCount() == 0) {
      Log::Error(Format("Level set {0} has no playable level; not started", o.levelset));
      return 1;
    }
  }
  Prefs::Open(dataDir);
  if (!o.date.empty()) DailyDate::SetToday(DailyDate::Parse(o.date));
  // Only the low 32 bits of a given seed count: 4294967297 seeds the same run as 1. Without one,
  // the steady clock's tick count is cut the same way.
  Random::Seed(o.seed >= 0 ? static_cast<uint32_t>(o.seed)
                           : static_cast<uint32_t>(std::chrono::steady_clock::now().time_since_epoch().count()));

  // Taken after the store is opened, so times measured from here leave that work out but include
  // building the engine and booting.
  if (engineStart) *engineStart = std::chrono::steady_clock::now();
  engine = std::make_unique<Engine>(EngineConfig{o.headless});
  BootOptions boot;
  boot.headless = o.headless;
  boot.level = o.level;
  boot.levelSet = o.levelset;
  boot.levelSetData = std::move(levelSet);
  boot.simulateAds = static_cast<float>(o.simulateAds);
  boot.mode = o.mode == "maze" ? PlayMode::Maze : PlayMode::Board;
  // Without --mode the game reopens in the mode the player last played.
  boot.lastModePlayed = o.mode.empty();
  boot.developmentKeys = o.dev;
  boot.fullscreen = o.fullscreen;
  if (!o.window.empty()) boot.windowSize = ParseWindowSize(o.window);
  BootGame(*engine, boot);
  if (!o.headless && !(Window::Current() && Window::Current()->isOpen())) {
    Log::Error("No window could be opened (the reason is above); run with --headless to play without a window");
    return 1;
  }
  // --flicks takes precedence over --autoplay and starts the maze player whatever --mode says.
  if (!o.flicks.empty()) {
    MazeAutoplay* player = StartMazeAutoplay();
    player->continueAfterResult = false;
    // Each letter becomes its index in "URDLT": "RRT" is queued as 1, 1, 4.
    for (char c : o.flicks) player->script.push_back(static_cast<int>(std::string_view("URDLT").find(c)));
  } else if (o.autoplay) {
    // Asks for the mode in force after booting rather than reading o.mode, which is empty when the
    // last mode played is to be used.
    if (Levels::Mode() == PlayMode::Maze)
      StartMazeAutoplay();
    else
      StartAutoplay();
  }
  return -1;
}

// Sorts a copy, because callers use the positions in `stepMs` as frame order. With an even count
// the median is the upper middle value: of 4 steps, index 2.
std::string FrameStepSummary(const std::vector<float>& stepMs) {
  // An empty list has no element for the indexing and back() below.
  if (stepMs.empty()) return "frames 0";
  std::vector<float> sorted = stepMs;
  std::sort(sorted.begin(), sorted.end());
  char line[160];
  // The p95 index rounds down and stays below the size: 100 steps give index 95, while 20 give 19,
  // which is also the maximum.
  std::snprintf(line, sizeof line, "frames %zu, frame step median %.3f ms, p95 %.3f ms, max %.3f ms", sorted.size(),
                sorted[sorted.size() / 2], sorted[sorted.size() * 95 / 100], sorted.back());
  return line;
}

std::string FrameStepMean(const std::vector<float>& stepMs) {
  // Summed in double, so that adding many small float steps to a growing total loses little
  // precision.
  double total = 0;
  for (float ms : stepMs) total += ms;
  char line[160];
  std::snprintf(line, sizeof line, "frame steps in all %.1f ms, mean %.4f ms", total,
                stepMs.empty() ? 0.0 : total / static_cast<double>(stepMs.size()));
  return line;
}

}  // namespace hc
