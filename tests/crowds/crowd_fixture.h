#pragma once
// A small crowd scene: a flat walking surface, a game controller that is never started (its
// board stays unbuilt) with the scene's real pools and member template, and helpers that make
// crowds and counted tiles where a test wants them.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "board/game.h"
#include "board/tile.h"
#include "crowds/character.h"
#include "crowds/mob.h"
#include "crowds/player.h"
#include "crowds/pool_system.h"
#include "frame/game_events.h"
#include "platform/core/engine.h"
#include "platform/core/layer_mask.h"
#include "platform/core/random.h"
#include "platform/nav/nav_mesh_agent.h"
#include "platform/nav/navigation.h"
#include "platform/physics/collider.h"
#include "scenes/crowd_templates.h"

namespace hc {

class CrowdScene : public ::testing::Test {
 protected:
  static constexpr float kDt = 1.0f / 60.0f;

  void SetUp() override {
    Templates::Clear();
    Random::Seed(7);
    engine = std::make_unique<Engine>();
    NavMesh::SetSurface(
        NavMeshBuilder::Build({NavMeshBuildSource::Box({0, -0.5f, 0}, {60, 1, 60})}, NavMesh::GetDefaultSettings()));
    events = GameObject::Create(GameEvents::TYPE_NAME)->AddComponent<GameEvents>();
    GameObject* host = GameObject::CreateInactive("Game");
    game = host->AddComponent<Game>();
    // The controller only answers questions here: it never builds a board.
    game->SetEnabled(false);
    InstallCrowds(game);
  }

  void TearDown() override {
    engine.reset();
    Templates::Clear();
  }

  // Starts the scene with a members pool of this size (the pools fill at their first frame).
  void StartScene(int membersPool = kMembersPoolSize) {
    game->poolPlayers->maxToPrewarm = membersPool;
    game->gameObject()->SetActive(true);
    Step(1);
  }

  void Step(int frames) { engine->StepFrames(frames, kDt); }
  void StepSeconds(float seconds) { Step(static_cast<int>(seconds / kDt + 0.5f)); }

  // A crowd anchor of a team at a point.
  Mob* MakeMob(int team, glm::vec3 at, int count = 0) {
    GameObject* go = GameObject::CreateInactive(team == 0 ? "PlayerCrowd" : "EnemyCrowd");
    go->transform()->SetPosition(at);
    Mob* mob = go->AddComponent<Mob>();
    mob->teamId = team;
    mob->count = count;
    go->SetActive(true);
    return mob;
  }

  // A crowd with `members` living members standing at its anchor, walking after it.
  Mob* MakeCrowd(int team, glm::vec3 at, int members) {
    Mob* mob = MakeMob(team, at);
    mob->AddCount(members);
    return mob;
  }

  // A counted tile with its pick volume on the trap or bonus layer, at a point.
  template <typename TileType>
  TileType* MakeTile(int value, glm::vec3 at) {
    GameObject* root = GameObject::CreateInactive("Tile");
    root->transform()->SetPosition(at);
    const int layer = value < 0 ? LayerMask::Trap : LayerMask::Bonus;
    root->SetLayer(layer);
    GameObject* body = GameObject::Create("Body", root->transform());
    body->SetLayer(layer);
    BoxCollider* pick = body->AddComponent<BoxCollider>();
    pick->size = {1.0f, 1.6f, 1.0f};
    pick->center = {0, 0.8f, 0};
    TileType* tile = root->AddComponent<TileType>();
    root->SetActive(true);
    tile->SetCount(value);
    return tile;
  }

  // Members of the pool that are lent (active).
  int LentMembers() const {
    int n = 0;
    for (const Ref<GameObject>& copy : game->poolPlayers->spawned())
      if (copy && copy->activeSelf()) ++n;
    return n;
  }

  std::unique_ptr<Engine> engine;
  GameEvents* events = nullptr;
  Game* game = nullptr;
};

}  // namespace hc
