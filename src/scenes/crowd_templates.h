#pragma once
// The crowds' stored templates (the crowd member and the short effects) and the game scene's
// five pools that lend them.

namespace hc {

class Game;

struct CrowdTemplates {
  static constexpr const char* Member = "CrowdMember";
  static constexpr const char* VfxDeath = "VfxDeath";
  static constexpr const char* VfxAdd = "VfxAdd";
  static constexpr const char* VfxDec = "VfxDec";
  static constexpr const char* VfxPlayerSpawn = "vfx_player_spawn";
  static constexpr const char* Slash = "ShashEffect1";
};

// Members lent at once: both crowds of the largest shipped level at their largest (every bonus
// tile taken by both teams) fit with room to spare; tests hold the shipped levels to it.
constexpr int kMembersPoolSize = 96;
// Copies of each short effect: a burst lives about a second, and a fight shows at most a few
// dozen at once.
constexpr int kEffectsPoolSize = 24;
// Copies each pool makes a frame while the level starts: the member pool fills over its first
// twelve frames rather than in the one that builds the board, long before anyone can press start.
constexpr int kPoolCopiesPerFrame = 8;

// Registers the member and effect templates. Safe to call again.
void RegisterCrowdTemplates();
// Gives the game controller its five pools (as children of its object), the zone swatches and
// the backdrop. Call while the controller's object is still inactive.
void InstallCrowds(Game* game);

}  // namespace hc
