#pragma once
// The start-up the game's programs share (the desktop one in headcount.cpp, the browser one in
// headcount_web.cpp): one command line, one order of opening the store, seeding, booting and
// starting autoplay. Each program keeps its own frame loop.

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/engine.h"

namespace hc {

// The longest step one frame may advance the game by, in seconds.
inline constexpr double kMaxFrameTime = 0.1;

struct GameOptions {
  bool headless = false;
  bool verbose = false;
  bool quiet = false;
  double fixedDt = 0;
  int frames = 0;
  bool autoplay = false;
  int level = -1;
  std::string levelset;
  std::string dataDir;
  int64_t seed = -1;
  std::string date;  // the daily puzzle's date, YYYY-MM-DD; empty: today (UTC)
  std::string screenshot;
  bool stats = false;
  double simulateAds = 0;
  std::string mode;  // empty: the mode last played
  std::string flicks;
  bool dev = false;
  bool fullscreen = false;
  std::string window;  // WxH
};

struct ManPageText;

// Reads the command line into `o` and sets the log level; `--man-page` alone prints `manPage`
// when one is given. Returns -1 to go on, else the status to exit with (help, version, the man
// page or a usage error, already printed).
int ParseGameOptions(int argc, char** argv, GameOptions& o, const ManPageText* manPage = nullptr);

// Opens the store in `dataDir`, seeds the random source, makes the engine, boots the game and
// starts autoplay as asked. Returns -1 with `engine` set, else the status to exit with (the
// reason is logged).
int StartGame(const GameOptions& o, const std::filesystem::path& dataDir, std::unique_ptr<Engine>& engine,
              std::chrono::steady_clock::time_point* engineStart = nullptr);

// The --stats line of the frame steps' median, p95 and maximum ("frames N, frame step median ...").
std::string FrameStepSummary(const std::vector<float>& stepMs);
// The --stats line of their sum and mean: a browser's clock is coarse (0.1 ms and jittered), so
// single steps shorter than that compare only through their sum.
std::string FrameStepMean(const std::vector<float>& stepMs);

}  // namespace hc
