#pragma once
// Start-up of the game the way every program and end-to-end test starts it: the platform systems
// (window and renderer, input and UI, sound), the game's content, the player's options, and the
// bootstrap scene.

#include <filesystem>
#include <memory>
#include <optional>

#include "levels/levels.h"
#include "platform/core/window.h"

namespace hc {

class Engine;
class LevelSet;

struct BootOptions {
  bool headless = true;
  int level = -1;                   // a level index to make current, -1 to keep the stored one
  std::filesystem::path levelSet;   // another level set file, empty for the shipped one
  PlayMode mode = PlayMode::Board;  // the mode the home view opens in; level and levelSet are its
  bool lastModePlayed = false;      // open in the mode the player last played instead of mode
  float simulateAds = 0;            // seconds of the simulated ad screen; 0 grants ads at once
  // The set of levelSet already read, when the caller has checked it; the file is not read again.
  std::shared_ptr<LevelSet> levelSetData;
  // The window's size asked for (--window WxH); unset, the size the last run ended with.
  std::optional<glm::ivec2> windowSize;
  bool fullscreen = false;  // --fullscreen; otherwise as the last run ended
  // F1 to F4 and Left Shift act (--dev): development keys never reach a player by accident.
  bool developmentKeys = false;
};

// Adds the window and render systems, input and the UI, and the audio system.
void InstallPlatform(Engine& engine, bool headless, WindowConfig window = {});

// The window a start opens: the size asked for, else the place and size the last run ended with
// (stored with the settings), else 540x960 centred; full screen when asked or when the last run
// ended so.
WindowConfig WindowToOpen(const BootOptions& options);
// Stores the window's place, size and full-screen state with the settings for the next run; a
// run without a window stores nothing.
void RememberWindow();

// Applies a level set file and a level index. A level set that cannot be read is reported and
// the shipped set plays instead, and a level index outside the set is warned about and level 0
// plays instead (nothing beyond the set is stored); false then.
bool ApplyBootOptions(const BootOptions& options);

// Everything above, then the bootstrap scene. The engine must be new.
void BootGame(Engine& engine, const BootOptions& options);

}  // namespace hc
