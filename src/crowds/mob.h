#pragma once
// The crowd of one board player. The crowd's object is its anchor: an invisible point that the
// crowd moves step by step along its player's path while the members walk after it on the
// walking surface. The crowd waits for the run to start, spawns its members from the game
// controller's members pool, follows the path, grows and shrinks on counted tiles and loses
// members in fights. It keeps the authoritative list of its living members: the game controller
// decides the outcome from these lists, and the flag over the player's cell shows the count.

#include <cstdint>
#include <functional>
#include <glm/glm.hpp>
#include <vector>

#include "platform/core/object.h"
#include "platform/core/routine.h"
#include "platform/nav/navigation.h"

namespace hc {

class Character;
class Player;
class TextLabel;

class Mob : public Component, public FixedStepListener {
 public:
  // 0 for the user's crowd, 1 for the enemy; set in the crowd's template.
  int32_t teamId = 0;
  // Members to spawn when the run starts; after every later change the size of `characters`.
  int32_t count = 6;
  // Height of the crowd's reference point above the anchor (world units): spawn point, walking
  // destination and effects all use anchor + up x offsetY.
  float offsetY = 0.0f;
  // Living members in spawn order; a member leaves the moment it is marked dead.
  std::vector<Character*> characters;

  int Count() const { return static_cast<int>(characters.size()); }
  // The members still on show: the living ones and those marked dead whose visible death (the
  // slash, then the hit) is still to come. What the player counts on screen during a fight.
  int LiveCount() const;
  // The centre of the members on show; false (and `out` untouched) when none is.
  bool LiveCentre(glm::vec3& out) const;
  // A member marked dead whose death shows later joins the dying until it has gone.
  void BeginDying(Character* character);
  void EndDying(Character* character);

  // Borrows up to `cnt` idle members from the members pool, prepares each (place, layer, team
  // colour, crowd, agent) and appends it; answers the new members, none of them activated yet.
  std::vector<Character*> SpawnCharacters(int cnt, const std::function<glm::vec3(int)>& callbackGetPosition);
  // Spawns `cnt` members at the spawn point, activates them and sets them following.
  void AddCount(int cnt);
  // Takes a member out of the list (called by the member when it dies).
  void Remove(Character* character);
  // Kills the first min(Count, killCnt) members in list order, each with its death effect.
  void RemoveCount(int killCnt);
  // Sets every member following, then starts one path step towards the next point of the
  // player's path at `speed` world units per second. A step in progress is not cancelled. The
  // step moves the anchor on the crowd's fixed steps (crowd_clock.h): it takes a whole number of
  // them, and says it arrived (onPlayerMoved) one step after it did.
  void MoveToNextPathPoint(Player* player, float speed);
  // The spawn point: the reference point snapped to the walking surface (the index is not used:
  // every member spawns at the same point).
  glm::vec3 GetPositionByIndex(int idx) const;
  // The reference point: anchor + up x offsetY.
  glm::vec3 ReferencePoint() const;

  // Moves `trs` in its parent's space from `from` to `to` over `t` seconds of game time along
  // the easing `func`, then calls onEnd. With t <= 0 it ends at once.
  static Routine MoveLocalCo(Transform* trs, glm::vec3 from, glm::vec3 to, float t, std::function<float(float)> func,
                             std::function<void(Transform*)> onEnd);

  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  // Per fixed step of the crowd: the spawn once due, then the path steps in progress.
  void OnFixedStep(int64_t step) override;

 private:
  // One step along the path, from one cell's point to the next.
  struct PathStep {
    Ref<Player> player;
    glm::vec3 from{0.0f}, target{0.0f};  // the anchor's local positions
    double duration = 0;                 // seconds
    int64_t begin = 0, steps = 0;        // fixed step it began on, and its length in steps
    bool arrived = false;
  };

  Routine WaitForBeginPlaying();
  void SpawnAll();
  // Moves the anchor to where a path step stands `elapsed` fixed steps after it began; at its
  // end, lands on the target and sets the player's cell.
  void AdvancePathStep(PathStep& walk, int64_t elapsed);

  std::vector<PathStep> _pathSteps;    // in the order they began
  std::vector<Ref<Character>> _dying;  // marked dead, death still to show
  int64_t _spawnAt = -1;               // fixed step at which the members spawn; -1 when not due
  bool _stepping = false;              // taking part in the crowd's fixed steps
};

// The flag above a crowd cell and the crowd's count. Before the run the count stands by the flag
// and shows the spawn count; once members are out it rides over the centre of the members on
// show and reads how many of them are left, fight deaths included only once they are seen to
// fall. Every change of the number pops the count.
class Flag : public Component {
 public:
  Ref<Player> player;
  Ref<TextLabel> textCount;
  // How high over the members' centre the riding count floats (world units).
  float rideHeight = 3.4f;
  // The pop: the count grows to popScale and settles back over popTime seconds.
  float popScale = 1.45f;
  float popTime = 0.3f;
  // A crowd wiped out shows its 0 this long, then its count goes, leaving the winners' in sight.
  float goneTime = 0.6f;

  void OnCharactersChanged(Mob* mob);
  // The number on show (-1 before the first one).
  int shownCount() const { return _shown; }

  void Start() override;
  void LateUpdate() override;
  void OnDestroy() override;

 private:
  void Show(int value);
  // Over the members' centre once they are out, reading how many are on show.
  void Ride();

  int _shown = -1;
  float _popLeft = 0;  // seconds of the pop still to run
  glm::vec3 _restScale{1.0f};
  bool _riding = false;
  float _goneFor = 0;  // seconds the riding count has read 0
};

}  // namespace hc
