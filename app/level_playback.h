#pragma once
// Plays one level of a level set in the real game, headless, with autoplay: the check that a
// solution found on paper also wins once the crowds walk, take their tiles and fight.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "board/board_solver.h"
#include "maze/maze_solver.h"

namespace hc {

struct PlaybackResult {
  bool won = false;
  std::string detail;  // how it went: the outcome, the slides played, or why it stopped
};

// How the playback's clock runs and which random sequence the game draws.
struct PlaybackClock {
  float frameTime = 1.0f / 60.0f;  // seconds per frame
  // When set, each frame lasts a time drawn uniformly from [jitterMin, jitterMax] instead.
  bool jitter = false;
  float jitterMin = 1.0f / 144.0f;
  float jitterMax = 1.0f / 30.0f;
  uint32_t seed = 1;  // of the game's random source, and of the jitter
};

// Boots the game headless on the set at that level index, in a data folder of its own that is
// removed afterwards, and lets autoplay solve and play the level. `expected` is the solution the
// caller found; a different sequence played is reported in the detail. With `searchInGame`,
// autoplay searches the board itself instead of taking the set's stored solution, so the two
// searches are compared.
PlaybackResult PlayLevel(const std::filesystem::path& levelSet, int levelIndex, const std::vector<SolverMove>& expected,
                         const PlaybackClock& clock = {}, bool searchInGame = false);

// The same for a maze level: boots in the maze mode and lets maze autoplay plan and flick, on
// the same clock.
PlaybackResult PlayMazeLevel(const std::filesystem::path& levelSet, int levelIndex, const PlaybackClock& clock = {});

}  // namespace hc
