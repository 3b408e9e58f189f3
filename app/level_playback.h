#pragma once
// Plays one level of a level set in the real game, headless, with autoplay: the check that a
// solution found on paper also wins once the crowds walk, take their tiles and fight.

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

// Boots the game headless on the set at that level index, in a data folder of its own that is
// removed afterwards, and lets autoplay solve and play the level. `expected` is the solution the
// caller found; a different sequence played is reported in the detail.
PlaybackResult PlayLevel(const std::filesystem::path& levelSet, int levelIndex,
                         const std::vector<SolverMove>& expected);

// The same for a maze level: boots in the maze mode and lets maze autoplay plan and flick.
PlaybackResult PlayMazeLevel(const std::filesystem::path& levelSet, int levelIndex);

}  // namespace hc
