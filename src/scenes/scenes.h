#pragma once
// The game's scene data, built in code: the stored templates and the scenes by index.

namespace hc {

constexpr int BOOTSTRAP_SCENE_INDEX = 0;
constexpr int GAME_SCENE_INDEX = 1;

// Registers every stored template and both scenes. Safe to call again (tests).
void RegisterGameContent();

}  // namespace hc
