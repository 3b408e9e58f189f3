#pragma once
// The event hub: one event per name, raised synchronously on the caller's stack. Parts raise
// events here and listen here instead of holding references to each other.

#include "frame/cell_coord.h"
#include "frame/fail_reason.h"
#include "frame/item_type.h"
#include "frame/singleton_component.h"
#include "platform/core/event.h"

namespace hc {

class Tile;
class Player;
class Mob;
class Wall;
enum class Tools : int;
enum class Abilities : int;

class GameEvents : public SingletonComponent<GameEvents> {
 public:
  static constexpr const char* TYPE_NAME = "GameEvents";

  Event<int> onLevelReady;
  Event<int> onLevelStarted;
  Event<int> onLevelCompleted;
  Event<int> onLevelFailed;
  // Why the level of the last onLevelFailed was lost: set just before it is raised, so its
  // listeners may read it (the event keeps the one argument its many listeners take).
  FailReason levelFailReason = FailReason::None;
  Event<int> onLevelSkipped;
  Event<int> onLevelRestarted;
  Event<ItemType, int> onItemChanged;
  Event<ItemType, int> onItemUnlocked;
  Event<int> onCoinsChanged;
  Event<int> onDiamondsChanged;
  Event<> onHit;
  Event<Tools> onToolUsed;
  Event<Abilities> onPowerUpUsed;
  Event<int> onWallsTriggerCountChanged;
  Event<float> onEnergyChanged;
  Event<> onEnergyFull;
  // Set once onEnergyFull has been raised in this scene: a listener that starts later (the goal,
  // the traps, the countdown behind the home view) reads it instead of waiting for an event that
  // has already gone by.
  bool energyIsFull = false;
  Event<bool> onTimeFreezeChanged;
  Event<bool> onCompassToolChanged;
  Event<Wall*> onWallDestroyed;
  Event<bool> onTutorialShown;
  Event<> onBeginPlaying;
  Event<Tile*> onTileChanged;
  Event<Player*, CellCoord> onPlayerMoved;
  Event<Player*> onPlayerPathChanged;
  Event<bool> onPathAvailableChanged;
  Event<Player*> onPlayerEndedPlaying;
  Event<Player*> onPlayerStartedPlaying;
  Event<Mob*> onMobCharactersChanged;
  // Asks for the pause overlay (the pause buttons of both modes, the app losing the focus); it
  // opens only while a level is being played with nothing else over it.
  Event<> onPauseRequested;
};

}  // namespace hc
