#include "crowds/mob.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "audio/sfx.h"
#include "crowds/character.h"
#include "crowds/crowd_clock.h"
#include "crowds/crowd_context.h"
#include "crowds/player.h"
#include "crowds/pool_system.h"
#include "effects/game_materials.h"
#include "effects/mesh_color.h"
#include "frame/game_events.h"
#include "frame/tags.h"
#include "platform/core/layer_mask.h"
#include "platform/core/log.h"
#include "platform/core/tween.h"
#include "platform/nav/nav_mesh_agent.h"
#include "platform/nav/navigation.h"
#include "platform/physics/collider.h"
#include "platform/render/renderer.h"
#include "platform/render/text_label.h"

namespace hc {

namespace {

// The scene's host of the crowds: a crowd outside a game scene finds none and simply never sees
// the run start.
CrowdContext* Host() { return CrowdContext::Current(); }

constexpr float kFirstStepSpeed = 3.0f;
// How far the spawn point may be snapped to reach the walking surface.
constexpr float kSnapReach = 500.0f;
// The board's walking surface is built on area 0.
constexpr int kWalkableAreaMask = 1;
// Agents of crowd members.
constexpr float kMemberAgentRadius = 0.3f;
constexpr float kMemberStoppingDistance = 0.5f;
// How dark the count's outline is against its team colour (0 black, 1 the colour itself).
constexpr float kCountOutlineShade = 0.45f;

}  // namespace

// --- start -----------------------------------------------------------------------------------

void Mob::Start() {
  // From here on the anchor moves on its own rather than with the player's piece.
  Transform* trs = transform();
  if (Transform* parent = trs->parent()) trs->SetParent(parent->parent(), true);
  StartRoutine(WaitForBeginPlaying());
}

void Mob::OnEnable() {
  CrowdClock::Join(this, CrowdClock::kCrowdsOrder);
  _stepping = true;
}

void Mob::OnDisable() {
  if (_stepping) CrowdClock::Leave(this);
  _stepping = false;
}

Routine Mob::WaitForBeginPlaying() {
  co_await Until([] {
    const CrowdContext* host = Host();
    return host && host->RunStarted();
  });
  // Half a second on the crowd clock after the last step before the start, so the members
  // spawn on the same step after it at any frame time.
  _spawnAt = CrowdClock::Now() + CrowdClock::Steps(0.5);
}

void Mob::OnFixedStep(int64_t step) {
  if (_spawnAt >= 0 && step >= _spawnAt) {
    _spawnAt = -1;
    SpawnAll();
  }
  if (_pathSteps.empty()) return;
  // By index and up to the steps begun before this one: an arrival's listeners may begin the
  // next step, which starts counting from here.
  const size_t walking = _pathSteps.size();
  for (size_t i = 0; i < walking && i < _pathSteps.size(); ++i) {
    PathStep& walk = _pathSteps[i];
    if (step <= walk.begin) continue;
    if (!walk.player) {
      walk.steps = -1;  // the player is gone: nothing more to say
      continue;
    }
    if (!walk.arrived) {
      AdvancePathStep(walk, step - walk.begin);
      continue;
    }
    if (step < walk.begin + walk.steps + 1) continue;
    walk.steps = -1;
    Ref<Player> player = walk.player;
    if (GameEvents* events = GameEvents::Instance()) events->onPlayerMoved.Invoke(player.Get(), player->coord);
  }
  std::erase_if(_pathSteps, [](const PathStep& walk) { return walk.steps < 0; });
}

void Mob::SpawnAll() {
  CrowdContext* host = Host();
  if (!host) return;
  Player* player = host->Leader(teamId);
  if (player) {
    MoveToNextPathPoint(player, kFirstStepSpeed);
    // The portal keeps only its first material once the crowd has come out of it.
    if (MeshColor* portal = player->meshColorPortal.Get()) {
      Renderer* renderer = portal->_Renderer ? portal->_Renderer : portal->GetComponentInChildren<Renderer>(true);
      if (renderer && renderer->materials.size() > 1) renderer->materials.resize(1);
    }
  }
  SpawnCharacters(count, [this](int i) { return GetPositionByIndex(i); });
  for (Character* member : characters) {
    member->gameObject()->SetActive(true);
    member->setFollowing();
  }
  if (PoolSystem* effects = host->EffectsPool())
    effects->Next("vfx_player_spawn", [this](GameObject* fx) { fx->transform()->SetPosition(ReferencePoint()); });
  Sfx::Play(Sfx::SfxID::MobStart);
}

// --- members ---------------------------------------------------------------------------------

glm::vec3 Mob::ReferencePoint() const { return transform()->position() + glm::vec3(0.0f, offsetY, 0.0f); }

glm::vec3 Mob::GetPositionByIndex(int /*idx*/) const {
  const glm::vec3 point = ReferencePoint();
  NavMeshHit hit;
  if (NavMesh::SamplePosition(point, hit, kSnapReach, kWalkableAreaMask)) return hit.position;
  return point;
}

std::vector<Character*> Mob::SpawnCharacters(int cnt, const std::function<glm::vec3(int)>& callbackGetPosition) {
  std::vector<Character*> spawned;
  CrowdContext* host = Host();
  SimplePoolSystem* pool = host ? host->MembersPool() : nullptr;
  if (!pool) {
    if (cnt > 0) Log::Warning("Mob: no members pool in the scene; nobody spawns");
    return spawned;
  }
  // Every copy of the pool may walk at once, the dying among them until their slash is over:
  // the crowd of agents makes room for all of them.
  if (NavigationSystem* navigation = NavigationSystem::Get()) navigation->ReserveAgents(pool->maxToPrewarm);
  const int layer = LayerMask::NameToLayer(teamId == 0 ? Layers::Player : Layers::Enemy);
  const glm::vec4 teamColor = GameMaterials::TeamColor(teamId);
  const glm::quat facing = transform()->rotation();
  int i = 0;
  for (GameObject* go : pool->Next(cnt)) {
    Character* member = go->GetComponent<Character>();
    if (!member) {
      Log::Error("Mob: a members pool copy carries no Character");
      continue;
    }
    Transform* trs = go->transform();
    trs->SetParent(nullptr, true);
    trs->SetPosition(callbackGetPosition ? callbackGetPosition(i) : ReferencePoint());
    // Our figure stands along +y and faces +z, so the anchor's rotation is all it needs.
    trs->SetRotation(facing);
    go->SetLayer(layer);
    if (BaseMeshColor* tint = go->GetComponent<BaseMeshColor>()) tint->SetColor(teamColor);
    if (TeamMark* mark = go->GetComponent<TeamMark>()) mark->Show(teamId);

    member->SetMob(this);
    member->ClearDead();
    member->resetMobTeamId();
    // A member back from the pool had its collider switched off when it died; without it it
    // could neither fight nor touch a tile again.
    if (!member->thisCollider) member->thisCollider = go->GetComponent<Collider>();
    if (Collider* collider = member->thisCollider.Get()) collider->SetEnabled(true);
    characters.push_back(member);
    spawned.push_back(member);

    if (!member->agent) {
      NavMeshAgent* agent = go->GetComponent<NavMeshAgent>();
      if (!agent) {
        agent = go->AddComponent<NavMeshAgent>();
        agent->radius = kMemberAgentRadius;
        agent->stoppingDistance = kMemberStoppingDistance;
        const float k = host->AgentSpeedFactor();
        agent->speed *= k;
        agent->acceleration *= k;
        agent->angularSpeed *= k;
      }
      member->agent = agent;
    }
    ++i;
  }
  return spawned;
}

void Mob::AddCount(int cnt) {
  for (Character* member : SpawnCharacters(cnt, [this](int i) { return GetPositionByIndex(i); })) {
    member->gameObject()->SetActive(true);
    member->setFollowing();
  }
  count = Count();
}

void Mob::Remove(Character* character) {
  const auto it = std::find(characters.begin(), characters.end(), character);
  if (it != characters.end()) characters.erase(it);
  if (character) character->SetMob(nullptr);
  count = Count();
}

int Mob::LiveCount() const {
  int dying = 0;
  for (const Ref<Character>& member : _dying)
    if (member && member->gameObject()->activeInHierarchy()) ++dying;
  return Count() + dying;
}

bool Mob::LiveCentre(glm::vec3& out) const {
  glm::vec3 sum(0.0f);
  int n = 0;
  auto add = [&](const Character* member) {
    if (!member || !member->gameObject()->activeInHierarchy()) return;
    sum += member->transform()->position();
    ++n;
  };
  for (const Character* member : characters) add(member);
  for (const Ref<Character>& member : _dying) add(member.Get());
  if (n == 0) return false;
  out = sum / static_cast<float>(n);
  return true;
}

void Mob::BeginDying(Character* character) {
  if (character) _dying.emplace_back(character);
}

void Mob::EndDying(Character* character) {
  std::erase_if(_dying, [character](const Ref<Character>& member) { return !member || member.Get() == character; });
}

void Mob::RemoveCount(int killCnt) {
  const int n = std::min(Count(), killCnt);
  if (n <= 0) return;
  // Each death takes the member out of the list, so the first one is always the next to go.
  for (int i = 0; i < n && !characters.empty(); ++i) {
    Character* first = characters.front();
    first->Die(true, 0.0f, 0.0f);
    // A member that was already dead cannot leave again; drop it so the loop moves on.
    if (!characters.empty() && characters.front() == first) Remove(first);
  }
  count = Count();
}

// --- walking ---------------------------------------------------------------------------------

void Mob::MoveToNextPathPoint(Player* player, float speed) {
  for (Character* member : characters) member->setFollowing();
  // Without a host there is no board to walk on.
  const CrowdContext* host = Host();
  if (!player || !host) return;
  const std::vector<glm::vec3> points = host->PathPoints(player->GetPath(), player->transform()->localPosition().y);
  if (points.empty()) {
    if (GameEvents* events = GameEvents::Instance()) events->onPlayerEndedPlaying.Invoke(player);
    return;
  }
  PathStep walk;
  walk.player = player;
  walk.from = transform()->localPosition();
  walk.target = points.front();
  walk.target.y = walk.from.y;
  walk.duration = speed > 0.0f ? glm::distance(walk.from, walk.target) / speed : 0.0;
  // It begins on the current step (the one an arrival hands over on, when an arrival's
  // listeners begin it) and takes a whole number of steps, so a walk of many cells takes the
  // same simulated time at any frame time; frames only sample it.
  walk.begin = CrowdClock::Now();
  walk.steps = static_cast<int64_t>(std::ceil(walk.duration / CrowdClock::STEP - 1e-6));
  AdvancePathStep(walk, 0);
  _pathSteps.push_back(std::move(walk));
}

void Mob::AdvancePathStep(PathStep& walk, int64_t elapsed) {
  Transform* trs = transform();
  if (elapsed < walk.steps) {
    const float k = static_cast<float>(CrowdClock::Seconds(elapsed) / walk.duration);
    trs->SetLocalPosition(walk.from + (walk.target - walk.from) * std::clamp(k, 0.0f, 1.0f));
    return;
  }
  trs->SetLocalPosition(walk.target);
  walk.arrived = true;
  const CrowdContext* host = Host();
  if (Player* player = walk.player.Get(); player && host) player->coord = host->CellAt(trs->localPosition());
}

Routine Mob::MoveLocalCo(Transform* trs, glm::vec3 from, glm::vec3 to, float t, std::function<float(float)> func,
                         std::function<void(Transform*)> onEnd) {
  Ref<GameObject> target(trs->gameObject());
  auto ease = [&func](float k) { return std::clamp(func ? func(k) : k, 0.0f, 1.0f); };
  co_await Tween(t, Clock::Game, ease, [&](float k) {
    if (!target) return false;
    trs->SetLocalPosition(from + (to - from) * k);
    return true;
  });
  if (!target) co_return;
  trs->SetLocalPosition(from + (to - from) * ease(1.0f));
  if (onEnd) onEnd(trs);
}

// --- flag ------------------------------------------------------------------------------------

void Flag::Start() {
  const Mob* mob = player ? player->mob.Get() : nullptr;
  if (TextLabel* label = textCount.Get()) _restScale = label->transform()->localScale();
  if (textCount && mob) {
    textCount->SetText(std::to_string(mob->count));
    _shown = mob->count;
  }
  // The count is outlined in a deep shade of its team's colour, so it reads as that crowd's.
  if (textCount && player) {
    const glm::vec4 team = GameMaterials::TeamColor(player->team);
    textCount->outlineColor = {glm::vec3(team) * kCountOutlineShade, textCount->outlineColor.a};
  }
  if (GameEvents* events = GameEvents::Instance())
    events->onMobCharactersChanged.AddListener(this, &Flag::OnCharactersChanged);
}

void Flag::OnDestroy() {
  if (GameEvents::HasInstance())
    GameEvents::Instance()->onMobCharactersChanged.RemoveListener(this, &Flag::OnCharactersChanged);
}

void Flag::OnCharactersChanged(Mob* /*mob*/) {
  // A death can land after this frame's LateUpdate (on a fixed step): ride again at once, so the
  // count never stands over a member who has gone.
  Ride();
}

void Flag::Show(int value) {
  TextLabel* label = textCount.Get();
  if (!label || value == _shown) return;
  label->SetText(std::to_string(value));
  _shown = value;
  _popLeft = popTime;
}

void Flag::Ride() {
  TextLabel* label = textCount.Get();
  const Mob* mob = player ? player->mob.Get() : nullptr;
  if (!label || !mob) return;
  // Once the members are out the count is theirs: it follows them and reads what is on show.
  glm::vec3 centre;
  if (mob->LiveCentre(centre)) {
    _riding = true;
    label->transform()->SetPosition(centre + glm::vec3(0.0f, rideHeight, 0.0f));
  }
  Show(_riding ? mob->LiveCount() : mob->Count());
}

void Flag::LateUpdate() {
  TextLabel* label = textCount.Get();
  if (!label) return;
  if (_riding || (player && player->mob && player->mob->LiveCount() > 0)) Ride();
  if (_riding) {
    _goneFor = _shown == 0 ? _goneFor + Time::deltaTime() : 0.0f;
    label->SetEnabled(_goneFor < goneTime);
  }
  if (_popLeft > 0) {
    _popLeft = std::max(0.0f, _popLeft - Time::deltaTime());
    // Up at once, then eased back: a quick swell the eye catches without the number blurring.
    const float k = popTime > 0 ? _popLeft / popTime : 0.0f;
    label->transform()->SetLocalScale(_restScale * (1.0f + (popScale - 1.0f) * k * k));
  }
}

}  // namespace hc
