#pragma once
// The crowd of one board player: an anchor the crowd walks along its player's path, with the
// ordered list of its living members. The game controller decides the outcome from these lists.
//
// This is the board's first cut of the crowd: it carries the fields the board reads (team,
// spawn count, reference height, members) and the step the game controller asks for. Spawning,
// walking and fighting arrive with the crowd members.

#include <cstdint>
#include <vector>

#include "platform/object.h"

namespace hc {

class Character;
class Player;
class TextLabel;

class Mob : public Component {
 public:
  // 0 for the user's crowd, 1 for the enemy; set in the crowd's template.
  int32_t teamId = 0;
  // Members to spawn when the run starts; later the size of `characters`.
  int32_t count = 6;
  // Height of the crowd's reference point above the anchor (world units).
  float offsetY = 0.0f;
  // Living members in spawn order.
  std::vector<Character*> characters;

  int Count() const { return static_cast<int>(characters.size()); }

  // One path step towards the next point of the player's path at `speed` world units per second.
  // Until members walk, the anchor does not move and nothing is raised.
  void MoveToNextPathPoint(Player* player, float speed);
};

// The flag above a crowd cell: shows the crowd's size, from its spawn count at start and its
// member count after every change of a crowd.
class Flag : public Component {
 public:
  Ref<Player> player;
  Ref<TextLabel> textCount;

  void OnCharactersChanged(Mob* mob);

  void Start() override;
  void OnDestroy() override;
};

}  // namespace hc
