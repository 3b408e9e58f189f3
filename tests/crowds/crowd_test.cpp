// Crowds and their members in small scenes: spawning from the pool, counting, tiles, fights,
// deaths, the radar, path steps and the end of the level.
#include <gtest/gtest.h>

#include <limits>
#include <random>
#include <set>
#include <string>

#include "audio/game_audio.h"
#include "audio/sfx.h"
#include "crowds/crowd_fixture.h"
#include "effects/game_materials.h"
#include "effects/mesh_color.h"
#include "levels/settings.h"
#include "platform/animation/animator.h"
#include "platform/render/material.h"
#include "platform/render/renderer.h"
#include "platform/render/text_label.h"

namespace hc {
namespace {

using CrowdTest = CrowdScene;

// --- spawning --------------------------------------------------------------------------------

TEST_F(CrowdTest, RunStartSpawnsTheCountAtOneSnappedPointInTheTeamColourOnTheTeamLayer) {
  // The pool holds exactly the 6 + 4 members the two crowds ask for, so ten lent members later
  // means that both crowds came out complete.
  StartScene(10);
  struct Case {
    int team;
    int layer;
  };
  for (const Case c : {Case{0, LayerMask::Player}, Case{1, LayerMask::Enemy}}) {
    SCOPED_TRACE(c.team);
    Mob* mob = MakeMob(c.team, {c.team * 10.0f, 0.7f, 0}, 0);
    // MakeMob has already activated the crowd with a count of 0. The number written here still
    // takes effect, because members are spawned only after Play and the count is read then.
    mob->count = c.team == 0 ? 6 : 4;
    mob->offsetY = 0.3f;
  }
  Step(1);
  game->Play();
  // 0.4 s is 24 frames and the 0.15 s below adds 9 more. The checks therefore fall at 0.4 s and
  // 0.55 s, on either side of the half-second wait.
  StepSeconds(0.4f);
  EXPECT_EQ(LentMembers(), 0) << "members wait half a second after the run starts";
  StepSeconds(0.15f);
  EXPECT_EQ(LentMembers(), 10);

  std::vector<Mob*> mobs;
  engine->world().FindObjectsOfType<Mob>(mobs);
  ASSERT_EQ(mobs.size(), 2u);
  for (Mob* mob : mobs) {
    // Expectations are chosen by the crowd's own team, so the order in which the world returns the
    // crowds doesn't matter.
    const int team = mob->teamId;
    ASSERT_EQ(mob->Count(), team == 0 ? 6 : 4);
    for (Character* member : mob->characters) {
      EXPECT_EQ(member->mob(), mob);
      EXPECT_EQ(member->mode, Character::Mode::FollowMob);
      EXPECT_EQ(member->gameObject()->layer(), team == 0 ? LayerMask::Player : LayerMask::Enemy);
      EXPECT_EQ(member->GetComponent<BaseMeshColor>()->color, GameMaterials::TeamColor(team));
      // Each team wears its own mark, so the crowds differ without their colours too.
      ASSERT_NE(member->GetComponent<TeamMark>(), nullptr);
      EXPECT_EQ(member->GetComponent<TeamMark>()->shownTeam(), team);
      ASSERT_NE(member->agent.Get(), nullptr);
      EXPECT_FLOAT_EQ(member->agent->radius, 0.3f);
      EXPECT_FLOAT_EQ(member->agent->stoppingDistance, 0.5f);
    }
  }
  // Default team colours: cyan for the user, red for the enemy.
  EXPECT_EQ(GameMaterials::TeamColor(0), glm::vec4(0, 1, 1, 1));
  EXPECT_EQ(GameMaterials::TeamColor(1), glm::vec4(1, 0, 0, 1));
}

TEST_F(CrowdTest, SpawnPointIsTheReferencePointSnappedToTheSurface) {
  StartScene(4);
  Mob* mob = MakeMob(0, {2, 3, 1});
  mob->offsetY = 1.0f;
  // The reference point is the anchor raised by offsetY, here (2, 3 + 1, 1). The fixture's floor
  // is a box centred at y = -0.5 and one unit thick, so its top, where the point must land, is y =
  // 0.
  const glm::vec3 spawn = mob->GetPositionByIndex(0);
  EXPECT_NEAR(spawn.x, 2, 0.3f);
  EXPECT_NEAR(spawn.z, 1, 0.3f);
  EXPECT_NEAR(spawn.y, 0, 0.3f) << "snapped down onto the floor";
  EXPECT_EQ(mob->GetPositionByIndex(5), spawn) << "every member spawns at the same point";
  // Removing the surface comes last because the snapped checks above need it. The fallback is the
  // raised point itself, with y = 3 + 1 = 4.
  NavMesh::RemoveAllNavMeshData();
  EXPECT_EQ(mob->GetPositionByIndex(0), glm::vec3(2, 4, 1)) << "without a surface: the unsnapped point";
}

// Two numbers are in play: count is the number asked for, and Count() is the number of members in
// the list. They part when the pool runs dry and meet again at the next change of the crowd.
TEST_F(CrowdTest, AnExhaustedPoolSpawnsFewerAndTheCountWaitsForTheNextChange) {
  StartScene(10);
  Mob* mob = MakeMob(0, {0, 0, 0}, 12);
  Step(1);
  game->Play();
  StepSeconds(0.6f);
  EXPECT_EQ(mob->Count(), 10);
  EXPECT_EQ(mob->count, 12);
  mob->RemoveCount(1);
  // The count is taken again from the list after a removal: 10 living members less 1 gives 9, not
  // 12 - 1 = 11.
  EXPECT_EQ(mob->count, 9);
}

// --- counting --------------------------------------------------------------------------------

TEST_F(CrowdTest, RemoveCountKillsTheFirstMembersInListOrder) {
  StartScene(12);
  struct Case {
    int members, kill, left;
  };
  // Killing 10 of 4 stops at an empty crowd, and a kill of 0 or -3 changes nothing. A negative
  // number is not turned into new members.
  for (const Case c : {Case{4, 10, 0}, Case{4, 0, 4}, Case{5, 2, 3}, Case{5, -3, 5}}) {
    SCOPED_TRACE(testing::Message() << c.members << " kill " << c.kill);
    Mob* mob = MakeCrowd(0, {0, 0, 0}, c.members);
    // This must be a copy: RemoveCount takes the dead out of mob->characters, and the loop below
    // still has to look at them.
    const std::vector<Character*> before = mob->characters;
    mob->RemoveCount(c.kill);
    EXPECT_EQ(mob->Count(), c.left);
    EXPECT_EQ(mob->count, c.left);
    // The number killed comes from the result, not from the request. With 5 members and a kill of
    // 2 it is 2, so indices 0 and 1 must be dead; with 4 members and a kill of 10 it is 4.
    const size_t killed = static_cast<size_t>(c.members - c.left);
    for (size_t i = 0; i < before.size(); ++i) {
      EXPECT_EQ(before[i]->isDead(), i < killed);
      EXPECT_EQ(before[i]->gameObject()->activeSelf(), i >= killed) << "a dead member is back in the pool at once";
    }
    // Emptying the crowd returns the survivors to the pool. Each case then starts with all 12
    // copies idle, and the check proves that none stayed lent.
    mob->RemoveCount(mob->Count());
    EXPECT_EQ(LentMembers(), 0);
  }
}

TEST_F(CrowdTest, AddCountSpawnsFollowingMembersAndUpdatesTheCount) {
  StartScene(12);
  Mob* mob = MakeCrowd(1, {3, 0, 3}, 5);
  mob->AddCount(3);
  EXPECT_EQ(mob->Count(), 8);
  EXPECT_EQ(mob->count, 8);
  // A set drops duplicates, so a size of 8 shows that the second AddCount didn't lend a copy that
  // was already walking in the crowd.
  std::set<Character*> distinct(mob->characters.begin(), mob->characters.end());
  EXPECT_EQ(distinct.size(), 8u);
  for (Character* member : mob->characters) {
    EXPECT_TRUE(member->gameObject()->activeSelf());
    EXPECT_EQ(member->mode, Character::Mode::FollowMob);
  }
}

TEST_F(CrowdTest, FlagShowsTheMemberCountAfterEveryChangeOfEitherCrowd) {
  StartScene(12);
  GameObject* cell = GameObject::CreateInactive("Cell");
  Player* player = cell->AddComponent<Player>();
  Mob* mob = MakeMob(0, {0, 0, 0}, 6);
  player->mob = mob;
  GameObject* labelGo = GameObject::Create("Count", cell->transform());
  TextLabel* label = labelGo->AddComponent<TextLabel>();
  Flag* flag = cell->AddComponent<Flag>();
  flag->player = player;
  flag->textCount = label;
  // The cell stays inactive until the player, crowd and label are all wired, so the flag's first
  // frame already finds them.
  cell->SetActive(true);
  Step(1);
  // No member exists yet, so the label can only be showing the crowd's planned count of 6.
  EXPECT_EQ(label->text, "6") << "the spawn count before the run";
  mob->AddCount(3);
  // AddCount doesn't raise this event itself, so the test does. The label then reads the 3 members
  // really out, not 6 + 3 = 9, because the planned count gives way to the list.
  events->onMobCharactersChanged.Invoke(mob);
  EXPECT_EQ(label->text, "3");
  Mob* other = MakeCrowd(1, {9, 0, 0}, 2);
  // RemoveCount raises the change event on its own. The label goes from 3 to 2 here, and the other
  // crowd's change that follows must leave it at 2 instead of showing that crowd's 1.
  mob->RemoveCount(1);
  other->RemoveCount(1);
  EXPECT_EQ(label->text, "2");
}

// Once out, the count belongs to the members: it floats over the centre of those on show, and
// during a fight reads those still standing (a member marked dead still counts until its hit),
// popping at every change.
TEST_F(CrowdTest, TheCountRidesOverItsMembersAndReadsThoseStillOnShowDuringAFight) {
  StartScene();
  GameObject* cell = GameObject::CreateInactive("Cell");
  Player* player = cell->AddComponent<Player>();
  // The crowd's anchor stands 10 units from the cell, which stays at the origin. When the label
  // moves to the members the jump is therefore clearly longer than the 5 units asked for below.
  Mob* mob = MakeMob(0, {10, 0, 0}, 5);
  player->mob = mob;
  TextLabel* label = GameObject::Create("Count", cell->transform())->AddComponent<TextLabel>();
  Flag* flag = cell->AddComponent<Flag>();
  flag->player = player;
  flag->textCount = label;
  cell->SetActive(true);
  Step(1);
  const glm::vec3 home = label->transform()->position();
  EXPECT_EQ(label->text, "5");

  mob->AddCount(5);
  // Members leave mob->characters as soon as they are marked dead, so only this copy can tell
  // which bodies are still showing. Nobody is lent again after the enemy crowd is made, so a copy
  // that has gone inactive stays that way.
  const std::vector<Character*> members = mob->characters;
  // Returns how many of the copied members are active and writes their average position to centre.
  // With none active the centre stays zero and the division is skipped.
  auto onShow = [&](glm::vec3& centre) {
    int n = 0;
    centre = glm::vec3(0.0f);
    for (Character* member : members)
      if (member->gameObject()->activeSelf()) {
        centre += member->transform()->position();
        ++n;
      }
    if (n > 0) centre /= static_cast<float>(n);
    return n;
  };
  Step(1);
  glm::vec3 centre;
  ASSERT_EQ(onShow(centre), 5);
  EXPECT_GT(glm::distance(label->transform()->position(), home), 5.0f) << "it left the start disc";
  // Placed after the frame's moves but before the physics step's push: off by a frame's walk at most.
  constexpr float kFrameWalk = 0.3f;
  EXPECT_NEAR(glm::distance(label->transform()->position(), centre + glm::vec3(0, flag->rideHeight, 0)), 0.0f,
              kFrameWalk);

  // Eight enemies half a unit away outnumber the five, so the user's crowd must be wiped out. The
  // 240 frames below give the fight 4 seconds, enough for its last hit.
  MakeCrowd(1, {10, 0, 0.5f}, 8);
  bool sawDying = false, sawPop = false;
  for (int frame = 0; frame < 240; ++frame) {
    Step(1);
    const int shown = onShow(centre);
    SCOPED_TRACE(frame);
    ASSERT_EQ(label->text, std::to_string(shown)) << "reads the members still on show";
    if (shown > 0) {
      ASSERT_NEAR(glm::distance(label->transform()->position(), centre + glm::vec3(0, flag->rideHeight, 0)), 0.0f,
                  kFrameWalk);
    }
    // Between contact and hit a member is out of the list but still active, for example 5 on show
    // with 3 in the list. Seeing this at least once proves that the label check above covered that
    // window.
    sawDying = sawDying || shown > mob->Count();
    sawPop = sawPop || label->transform()->localScale().x > 1.05f;
  }
  EXPECT_TRUE(sawDying) << "the fight had members marked dead still fighting";
  EXPECT_TRUE(sawPop);
  EXPECT_EQ(mob->Count(), 0);
  EXPECT_EQ(label->text, "0");
  EXPECT_FALSE(label->enabled()) << "a wiped-out crowd's count goes, leaving the winners' in sight";
}

// A tile that fires floats what it gave (or took) up from it, sounds it, and dims its plate.
TEST_F(CrowdTest, AFiredTileFloatsItsCountSoundsItAndDims) {
  struct Case {
    int value;
    bool factor;
    const char* text;
  };
  // The signs are written as UTF-8 bytes. Each literal is split before its digit because a hex
  // escape takes in all hex digits that follow, so an unsplit 2 or 3 would become part of the
  // escape.
  const Case cases[] = {{5, false, "+5"},
                        {2, true,
                         "\xC3\x97"
                         "2"},
                        {-3, false,
                         "\xE2\x88\x92"
                         "3"},
                        {-3, true,
                         "\xC3\xB7"
                         "3"}};
  // SetUp has cleared the template registry, so the audio templates have to be registered after it
  // and before the scene starts.
  RegisterAudioTemplates();
  StartScene();
  float x = -25;  // the cases side by side, on the walking surface
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // The addition happens before the value is used, so the four cases stand at x = -15, -5, 5 and
    // 15. The surface reaches from -30 to 30.
    const glm::vec3 at(x += 10, 0, 0);
    Tile* tile = c.factor ? static_cast<Tile*>(MakeTile<MultiplicationTile>(c.value, at)) : MakeTile<Tile>(c.value, at);
    GameObject* body = tile->transform()->GetChild(0)->gameObject();
    MeshRenderer* plate = body->AddComponent<MeshRenderer>();
    plate->SetMaterial(Material::Create("plate", {0.8f, 0.6f, 0.4f, 1.0f}));
    // MakeTile leaves the body unset. It has to be in place before the crowd arrives, since the
    // tile can fire at the first contact check and would then have no plate to dim.
    tile->bodyGo = body;
    const float before = plate->EffectiveColor(0, "_BaseColor").r;
    Mob* crowd = MakeCrowd(0, at, 6);
    // These 18 frames are more than the 13 steps between two contact checks, so each member has
    // checked at least once, while the popup is still in the air.
    StepSeconds(0.3f);
    ASSERT_TRUE(tile->fired());
    EXPECT_LT(plate->EffectiveColor(0, "_BaseColor").r, before * 0.8f) << "a used tile looks used";
    const Sfx::SfxID sound = c.value > 0 ? Sfx::SfxID::TileGain : Sfx::SfxID::TileLoss;
    EXPECT_FALSE(Sfx::Instance()->findAllActiveObjects(sound).empty()) << "the count is heard";
    const TextLabel* popup = nullptr;
    for (const auto& object : engine->world().objects())
      if (object->name() == "CountPopup" && object->GetComponent<TextLabel>()->text == c.text)
        popup = object->GetComponent<TextLabel>();
    ASSERT_NE(popup, nullptr);
    EXPECT_GT(popup->transform()->position().y, at.y + 1.0f) << "it rises from the tile";
    // The popup has to be gone before the next case, both to show that it ends and so that the
    // search by name finds only the popup of its own tile.
    StepSeconds(1.5f);
    bool gone = true;
    for (const auto& object : engine->world().objects()) gone = gone && object->name() != "CountPopup";
    EXPECT_TRUE(gone) << "and goes";
    crowd->RemoveCount(crowd->Count());  // back to the pool for the next case
  }
  // These audio settings are static and outlive the engine. TearDown resets only the engine and
  // the templates, so they are put back here before another test can meet them.
  SettingsAudio::Reset();
  SoundSettings::soundOn = nullptr;
  SoundSettings::musicInPlay = nullptr;
}

// --- tiles -----------------------------------------------------------------------------------

constexpr int kIntMax = std::numeric_limits<int32_t>::max();

// One contact and its result. Adding and multiplying give 7 + 5 = 12 and 7 * 3 = 21. A dividing
// tile removes the quotient, rounded down, and doesn't leave it: 7 / 2 removes 3 and leaves 4, 10
// / 3 removes 3 and leaves 7, and 7 / 1 removes all 7.
struct TileCase {
  const char* name;
  int value;  // the tile's count: positive bonus, negative trap
  bool factor;
  int members, after;
};

class TileContactTest : public CrowdScene, public ::testing::WithParamInterface<TileCase> {};

TEST_P(TileContactTest, ChangesTheCrowdOncePerTeam) {
  const TileCase c = GetParam();
  StartScene();
  const glm::vec3 at(4, 0, 4);
  Tile* tile = c.factor ? static_cast<Tile*>(MakeTile<MultiplicationTile>(c.value, at)) : MakeTile<Tile>(c.value, at);
  int changes = 0;
  // The listener is registered under this object and the key 1, and the same pair removes it at
  // the end. It captures a local by reference, so it must not outlive the test body.
  events->onMobCharactersChanged.AddListener(this, 1, [&](Mob*) { ++changes; });

  Mob* mob = MakeCrowd(0, at, c.members);
  StepSeconds(0.5f);  // every member checks at least twice while standing on the tile
  EXPECT_EQ(mob->Count(), c.after);
  // A tile keeps a separate count for each team. Firing sets only that team's to 0, which is why
  // further checks by members still standing on it change nothing.
  EXPECT_EQ(tile->GetCount(0), 0) << "used up for the user's team";
  EXPECT_EQ(tile->GetCount(1), c.value) << "still whole for the other team";
  EXPECT_GT(changes, 0);

  // The other team finds its own count.
  mob->RemoveCount(mob->Count());
  Mob* enemy = MakeCrowd(1, at, c.members);
  StepSeconds(0.5f);
  EXPECT_EQ(enemy->Count(), c.after);
  EXPECT_EQ(tile->GetCount(1), 0);
  events->onMobCharactersChanged.RemoveListener(this, 1);
}

INSTANTIATE_TEST_SUITE_P(Tiles, TileContactTest,
                         ::testing::Values(TileCase{"plus5", 5, false, 7, 12}, TileCase{"times3", 3, true, 7, 21},
                                           TileCase{"minus2", -2, false, 7, 5}, TileCase{"minus9", -9, false, 4, 0},
                                           TileCase{"div2", -2, true, 7, 4}, TileCase{"div3", -3, true, 10, 7},
                                           // Saturating: the crowd takes what the pool lends.
                                           TileCase{"timesIntMax", kIntMax, true, 4, kMembersPoolSize},
                                           TileCase{"plusIntMax", kIntMax, false, 4, kMembersPoolSize},
                                           TileCase{"div1", -1, true, 7, 0},
                                           TileCase{"minusIntMax", -kIntMax, false, 4, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CrowdTest, ATileOfTheWrongSignDoesNothing) {
  StartScene();
  // A bonus volume with a negative count, and a trap volume with a positive one.
  Tile* bonus = MakeTile<Tile>(4, {0, 0, 0});
  // MakeTile picks the layer from the sign it is given, so the sign is turned only afterwards.
  // This leaves a bonus volume with a trap's count, and the lines below build the opposite
  // mismatch.
  bonus->SetCount(-4);
  Tile* trap = MakeTile<Tile>(-4, {10, 0, 0});
  trap->SetCount(4);
  Mob* a = MakeCrowd(0, {0, 0, 0}, 3);
  Mob* b = MakeCrowd(0, {10, 0, 0}, 3);
  StepSeconds(0.5f);
  EXPECT_EQ(a->Count(), 3);
  EXPECT_EQ(b->Count(), 3);
  // The counts must also stay as they were, which shows that the tile was not used up without
  // effect.
  EXPECT_EQ(bonus->GetCount(0), -4);
  EXPECT_EQ(trap->GetCount(0), 4);
}

// --- fights ----------------------------------------------------------------------------------

TEST_F(CrowdTest, AFightRemovesOneOfEachSidePerContactAndTheLargerCrowdKeepsTheDifference) {
  StartScene();
  int hits = 0;
  events->onHit.AddListener(this, 1, [&] { ++hits; });
  Mob* players = MakeCrowd(0, {0, 0, 0}, 5);
  Mob* enemies = MakeCrowd(1, {0, 0, 0.5f}, 8);
  const std::vector<Character*> first = players->characters;
  // 15 frames hold at least one contact check, as those come every 13 steps. No hit can have
  // landed yet, because a slash waits at least 0.25 s after contact and the hit follows 0.075 s
  // later.
  StepSeconds(0.25f);
  // Every member that found an enemy is out of its crowd at once, with its enemy.
  const int playersGone = 5 - players->Count();
  EXPECT_GT(playersGone, 0);
  // Deaths come in pairs, so both crowds have lost the same number at any moment: with 3 of the 5
  // gone, 5 of the 8 enemies are left.
  EXPECT_EQ(8 - enemies->Count(), playersGone);
  EXPECT_EQ(hits, 0) << "the visible deaths wait for the slash";
  for (Character* member : first)
    if (member->isDead()) {
      EXPECT_EQ(member->mob(), nullptr);
      EXPECT_TRUE(member->gameObject()->activeSelf()) << "still showing until its slash and hit";
    }
  StepSeconds(3.0f);
  EXPECT_EQ(players->Count(), 0);
  // The smaller crowd takes an equal number with it, so 8 - 5 = 3 remain. Each of the 5 + 5 dead
  // raises one hit, which makes 10, and only the 3 survivors are still lent.
  EXPECT_EQ(enemies->Count(), 3);
  EXPECT_EQ(hits, 10);
  EXPECT_EQ(LentMembers(), 3);
  events->onHit.RemoveListener(this, 1);
}

// Two crowds of a thousand kept at strength while they fight: the crowd of agents makes room
// for the whole members pool, the dying still walking among the new members.
TEST_F(CrowdTest, AFightOfTwoThousandGivesEveryLivingMemberAnAgent) {
  constexpr int kSide = 1000;
  // The 40 copies beyond two full crowds serve as replacements while the dying still hold theirs.
  StartScene(2 * kSide + 40);
  // Capturing starts before the crowds are made, so a message logged while they spawn is counted
  // too.
  LogCapture log;
  Mob* players = MakeCrowd(0, {0, 0, -1.0f}, kSide);
  Mob* enemies = MakeCrowd(1, {0, 0, 1.0f}, kSide);
  int deaths = 0, withoutAgent = 0;
  for (int frame = 0; frame < 90; ++frame) {
    for (Mob* mob : {players, enemies}) {
      // The gap is counted and then refilled. If the pool is short at that moment the rest of the
      // gap is counted again next frame, so this total shows that the crowds met but is not an
      // exact number of deaths.
      deaths += kSide - mob->Count();
      mob->AddCount(kSide - mob->Count());
    }
    Step(1);
    for (Mob* mob : {players, enemies})
      for (Character* member : mob->characters) withoutAgent += !member->agent || !member->agent->isOnNavMesh();
  }
  EXPECT_GT(deaths, 0) << "the crowds met";
  EXPECT_EQ(withoutAgent, 0);
  EXPECT_EQ(log.Count("the crowd is full"), 0);
}

TEST_F(CrowdTest, TheSlashShowsAfterTheDrawnDelayAndTheHitJustAfter) {
  StartScene();
  Mob* players = MakeCrowd(0, {0, 0, 0}, 1);
  MakeCrowd(1, {0, 0, 0.2f}, 1);
  Character* member = players->characters.front();
  // Only active objects count, because effects waiting in their pools carry the same names.
  auto shown = [&](const char* name) {
    int n = 0;
    for (const auto& object : engine->world().objects()) n += object->name() == name && object->activeSelf();
    return n;
  };
  // -1 means not seen yet, and each moment is recorded once. The loop stops at the first hit, so
  // the slash count read after it describes that same frame.
  float contact = -1, slash = -1, hit = -1;
  for (int frame = 0; frame < 150 && hit < 0; ++frame) {
    Step(1);
    const float now = Time::timeSinceLevelLoad();
    if (contact < 0 && member->isDead()) contact = now;
    if (slash < 0 && shown(CrowdTemplates::Slash) > 0) slash = now;
    if (hit < 0 && shown(CrowdTemplates::VfxDeath) > 0) hit = now;
  }
  ASSERT_GE(contact, 0);
  ASSERT_GE(slash, 0);
  ASSERT_GE(hit, 0);
  EXPECT_EQ(shown(CrowdTemplates::Slash), 2) << "one slash per member";
  // The delay is drawn between 0.25 s and 1 s. Events are seen only at the end of a frame, so the
  // bounds are widened by a frame or two.
  EXPECT_GE(slash - contact, 0.25f - kDt);
  EXPECT_LE(slash - contact, 1.0f + 2 * kDt);
  // 0.075 s is four and a half frames, which no frame boundary can match, hence the tolerance of
  // two frames.
  EXPECT_NEAR(hit - slash, 0.075f, 2 * kDt);
  EXPECT_FALSE(member->gameObject()->activeSelf()) << "back in the pool with its hit";
  // The effects switch themselves off, so their pools get them back.
  StepSeconds(2.0f);
  EXPECT_EQ(shown(CrowdTemplates::Slash), 0);
  EXPECT_EQ(shown(CrowdTemplates::VfxDeath), 0);
}

// A dying member still walks and pushes until its hit, so it keeps its place in the crowd of
// agents until then (the fights' outcomes rest on it); with the hit it goes back to the pool and
// its agent is freed for the next member.
TEST_F(CrowdTest, ADyingMemberHoldsItsAgentUntilItsHitAndFreesItThen) {
  StartScene();
  Mob* players = MakeCrowd(0, {0, 0, 0}, 1);
  MakeCrowd(1, {0, 0, 0.2f}, 1);
  Character* member = players->characters.front();
  const NavigationSystem* navigation = NavigationSystem::Find();
  ASSERT_NE(navigation, nullptr);
  ASSERT_EQ(navigation->agentsOnSurface(), 2);
  int dyingFrames = 0;
  for (int frame = 0; frame < 150 && member->gameObject()->activeSelf(); ++frame) {
    Step(1);
    // Only frames in which the member is dead and still active are judged. Its last frame, when
    // the hit has already returned it to the pool, must not be held to the rule that it keeps its
    // agent.
    if (!member->isDead() || !member->gameObject()->activeSelf()) continue;
    ++dyingFrames;
    EXPECT_TRUE(member->agent->isOnNavMesh()) << "frame " << frame;
  }
  ASSERT_GT(dyingFrames, 0) << "the member died, and its hit waited";
  ASSERT_FALSE(member->gameObject()->activeSelf());
  EXPECT_FALSE(member->agent->isOnNavMesh());
  Step(1);
  EXPECT_EQ(navigation->agentsOnSurface(), 0) << "both members of the fight are gone, and their agents";
  EXPECT_EQ(navigation->agentCount(), 0);
}

TEST_F(CrowdTest, TheEnemyNeverStartsAFight) {
  StartScene();
  // The user's members stand idle: no contact checks of their own.
  Mob* players = MakeMob(0, {0, 0, 0});
  // SpawnCharacters hands out members that are neither active nor following, both of which
  // AddCount takes care of. Activating them by hand therefore leaves them in reach of the enemy
  // but without orders.
  for (Character* member : players->SpawnCharacters(3, [&](int i) { return players->GetPositionByIndex(i); }))
    member->gameObject()->SetActive(true);
  Mob* enemies = MakeCrowd(1, {0, 0, 0.3f}, 3);
  // 90 frames hold six intervals of 13 steps, so the enemies had several chances to start a fight
  // from 0.3 units away.
  StepSeconds(1.5f);
  EXPECT_EQ(players->Count(), 3);
  EXPECT_EQ(enemies->Count(), 3);
}

TEST_F(CrowdTest, AMemberReusedAfterADeathFightsAgain) {
  // Two copies are enough: one for the enemy, who dies and is lent again, and one for the user's
  // member at the end.
  StartScene(2);
  Mob* enemies = MakeCrowd(1, {0, 0, 0}, 1);
  GameObject* copy = enemies->characters.front()->gameObject();
  enemies->RemoveCount(1);
  ASSERT_FALSE(copy->activeSelf());
  enemies->AddCount(1);
  ASSERT_EQ(enemies->Count(), 1);
  Character* reused = enemies->characters.front();
  EXPECT_EQ(reused->gameObject(), copy) << "the first idle copy is lent again";
  // Coming back from the pool has to undo what dying did. A member still marked dead, or with its
  // collider off, could not be found by the user's member in the fight below.
  EXPECT_FALSE(reused->isDead());
  EXPECT_TRUE(reused->thisCollider->enabled());
  Mob* players = MakeCrowd(0, {0, 0, 0.3f}, 1);
  StepSeconds(0.5f);
  EXPECT_EQ(enemies->Count(), 0) << "the user's member found the reused enemy";
  EXPECT_EQ(players->Count(), 0);
}

TEST_F(CrowdTest, ASecondDieOnADeadMemberDoesNothing) {
  StartScene();
  // Both listeners are in place before the crowd is made, so the single change expected at the end
  // also shows that AddCount raises no change event.
  int changes = 0, hits = 0;
  events->onMobCharactersChanged.AddListener(this, 1, [&](Mob*) { ++changes; });
  events->onHit.AddListener(this, 1, [&] { ++hits; });
  Mob* mob = MakeCrowd(0, {0, 0, 0}, 2);
  Character* member = mob->characters.front();
  // With both times at zero the hit comes within the call, so no frame is stepped before the
  // counts are read. The later calls use the same and then different arguments, and neither may
  // add a hit or a change.
  member->Die(true, 0, 0);
  member->Die(true, 0, 0);
  member->Die(false, 0.5f, 0.1f);
  EXPECT_EQ(mob->Count(), 1);
  EXPECT_EQ(hits, 1);
  EXPECT_EQ(changes, 1);
  events->onMobCharactersChanged.RemoveListener(this, 1);
  events->onHit.RemoveListener(this, 1);
}

// --- radar -----------------------------------------------------------------------------------

TEST_F(CrowdTest, TheRadarChasesAnEnemyInReachAndAGoneTargetSendsTheMemberBackToFollowing) {
  StartScene();
  Mob* players = MakeCrowd(0, {0, 0, 0}, 1);
  // At 3.5 units the enemy is within the radar's reach but too far for a contact, so the member is
  // seen chasing before any fight can end the scene.
  Mob* enemies = MakeCrowd(1, {3.5f, 0, 0}, 1);
  Character* member = players->characters.front();
  Character* enemy = enemies->characters.front();
  for (int frame = 0; frame < 30 && member->mode != Character::Mode::AttackTarget; ++frame) Step(1);
  ASSERT_EQ(member->mode, Character::Mode::AttackTarget);
  EXPECT_EQ(member->targetCharacter(), enemy);
  // The target goes back to the pool here, where its copy could be lent to another crowd. One
  // frame later the member must have dropped it.
  enemies->RemoveCount(1);
  Step(1);
  EXPECT_EQ(member->mode, Character::Mode::FollowMob);
}

TEST_F(CrowdTest, AnAttackerPlansItsPathAgainOnlyOnceItsEnemyHasMovedAwayFromWhereItWas) {
  StartScene();
  Mob* players = MakeCrowd(0, {0, 0, 0}, 1);
  // An idle enemy far off: it stands where it is put.
  Mob* enemies = MakeMob(1, {10, 0, 0});
  Character* enemy = enemies->SpawnCharacters(1, [&](int i) { return enemies->GetPositionByIndex(i); }).front();
  enemy->gameObject()->SetActive(true);
  Character* member = players->characters.front();
  member->setAttacking(enemy);
  Step(2);
  const glm::vec3 planned = member->agent->destination();
  EXPECT_NEAR(planned.x, 10.0f, 0.05f);
  // A small shift keeps the path.
  enemy->transform()->SetPosition({10.1f, 0, 0});
  Step(2);
  // Exact equality shows that no new path was requested: a shift of 0.1 from the planned point is
  // tolerated, while the 0.5 below is not.
  EXPECT_EQ(member->agent->destination(), planned);
  // Further, and the path is planned to where the enemy now stands.
  enemy->transform()->SetPosition({10.5f, 0, 0});
  Step(2);
  EXPECT_NEAR(member->agent->destination().x, 10.5f, 0.05f);
  EXPECT_EQ(member->mode, Character::Mode::AttackTarget);
}

TEST_F(CrowdTest, TheRadarTriggerAttacksOnlyTaggedMembersOfAnotherCrowd) {
  StartScene();
  Mob* players = MakeCrowd(0, {0, 0, 0}, 2);
  // The enemy stands 20 units away, out of the radar's own reach, so only the direct trigger calls
  // below can change the member's mode.
  Mob* enemies = MakeCrowd(1, {20, 0, 0}, 1);
  Character* member = players->characters[0];
  EnemyRadar* radar = member->GetComponentInChildren<EnemyRadar>();
  ASSERT_NE(radar, nullptr);
  // The two refused contacts are tried before the accepted one. Once the member is attacking, a
  // wrongly accepted team mate could no longer be noticed.
  radar->OnTriggerEnter(players->characters[1]->thisCollider.Get());
  EXPECT_EQ(member->mode, Character::Mode::FollowMob) << "a team mate";
  Character* enemy = enemies->characters.front();
  enemy->gameObject()->SetTag("Untagged");
  radar->OnTriggerEnter(enemy->thisCollider.Get());
  EXPECT_EQ(member->mode, Character::Mode::FollowMob) << "not tagged as a member";
  enemy->gameObject()->SetTag("Player");
  radar->OnTriggerEnter(enemy->thisCollider.Get());
  EXPECT_EQ(member->mode, Character::Mode::AttackTarget);
}

// --- end of the level ------------------------------------------------------------------------

TEST_F(CrowdTest, AtTheLevelEndEveryMemberCheersAndStaysDone) {
  StartScene();
  Mob* players = MakeCrowd(0, {0, 0, 0}, 3);
  // The crowds are kept 15 units apart so that no chase or fight is under way when the level ends.
  Mob* enemies = MakeCrowd(1, {15, 0, 0}, 2);
  Step(3);
  events->onLevelCompleted.Invoke(0);
  for (Mob* mob : {players, enemies})
    for (Character* member : mob->characters) {
      EXPECT_EQ(member->mode, Character::Mode::Done);
      EXPECT_TRUE(member->agent->isStopped());
      EXPECT_TRUE(member->_anim->GetCurrentAnimatorStateInfo(0).IsName("Success"));
      // Done is final: neither order may take the member out of it, even when it is given
      // directly.
      member->setFollowing();
      member->setAttacking(enemies->characters.front());
      EXPECT_EQ(member->mode, Character::Mode::Done);
    }
  const glm::vec3 before = players->characters.front()->transform()->position();
  // The anchor jumps 10 units away, which would draw a following member after it for the whole
  // second. The 0.2 allowed below leaves room only for settling.
  players->transform()->SetPosition({0, 0, 10});
  StepSeconds(1.0f);
  EXPECT_LT(glm::distance(before, players->characters.front()->transform()->position()), 0.2f);
}

// --- path steps ------------------------------------------------------------------------------

TEST_F(CrowdTest, PathStepsRaiseMovedAFrameAfterEachArrivalAndEndedOnAnEmptyPath) {
  StartScene();
  GameObject* cell = GameObject::Create("Cell");
  Player* player = cell->AddComponent<Player>();
  Mob* mob = MakeMob(0, {0, 0, 0});
  player->mob = mob;
  player->SetPath({{1, 1}, {2, 1}, {2, 2}}, false);
  mob->transform()->SetLocalPosition(Game::MapToWorld({1, 1}));
  std::vector<std::pair<uint64_t, CellCoord>> moved;
  int ended = 0;
  uint64_t arrival = 0;
  // The game controller is disabled in this scene, so this listener keeps the walk going: each
  // arrival asks for the next step, until the path is empty and the end is raised instead.
  events->onPlayerMoved.AddListener(this, 1, [&](Player* p, CellCoord c) {
    moved.emplace_back(Time::frameCount(), c);
    EXPECT_EQ(Time::frameCount(), arrival + 1) << "one frame after the arrival";
    p->Move();
    mob->MoveToNextPathPoint(p, 12.0f);
  });
  events->onPlayerEndedPlaying.AddListener(this, 1, [&](Player*) { ++ended; });
  // The start cell is off the path, so that even the first arrival, on the crowd's own cell, shows
  // up as a change of coord.
  player->coord = {0, 0};
  CellCoord last = player->coord;
  // Notes the frame in which the player's cell changed. It has to run after the first call and
  // after every frame, since the listener compares its own frame with this one.
  auto noteArrival = [&] {
    if (player->coord == last) return;
    arrival = Time::frameCount();
    last = player->coord;
  };
  // The first target is the anchor's own position: that step takes no time at all.
  mob->MoveToNextPathPoint(player, 3.0f);
  noteArrival();
  EXPECT_EQ(player->coord, (CellCoord{1, 1}));
  for (int frame = 0; frame < 200 && ended == 0; ++frame) {
    Step(1);
    noteArrival();
  }
  ASSERT_EQ(moved.size(), 3u);
  EXPECT_EQ(moved[0].second, (CellCoord{1, 1})) << "the first step lands on the crowd's own cell";
  EXPECT_EQ(moved[1].second, (CellCoord{2, 1}));
  EXPECT_EQ(moved[2].second, (CellCoord{2, 2}));
  EXPECT_EQ(ended, 1);
  EXPECT_EQ(mob->transform()->localPosition(), Game::MapToWorld({2, 2}));
  events->onPlayerMoved.RemoveListener(this, 1);
  events->onPlayerEndedPlaying.RemoveListener(this, 1);
}

// --- frame-rate independence ---------------------------------------------------------------

// Frame times the game meets: steady rates, two that differ in the last digits, and a jittered
// clock (0 in the table).
const float kFrameTimes[] = {1.0f / 30, 1.0f / 60, 0.0166667f, 0.016666f, 1.0f / 120, 1.0f / 144, 0.0f};

// Steps the engine by `seconds` of game time at a frame time (0: drawn from 1/144 to 1/30 s).
void PlayFor(Engine& engine, float seconds, float frameTime, uint32_t seed = 3) {
  // A fixed seed gives the jittered clock the same frame times in every run, so a failure can be
  // repeated.
  std::mt19937 draw(seed);
  std::uniform_real_distribution<float> jitter(1.0f / 144, 1.0f / 30);
  for (float played = 0; played < seconds - 1e-4f;) {
    // The last frame is cut so that the total is met exactly: 3.95 s at 1/30 s is 118 full frames
    // and one of half the length. The small margin in the loop condition keeps a rounding
    // remainder from adding one more tiny step.
    const float dt = std::min(frameTime > 0 ? frameTime : jitter(draw), seconds - played);
    engine.Step(dt);
    played += dt;
  }
}

TEST_F(CrowdTest, ASecondHoldsTheSameContactChecksAtEveryFrameTime) {
  for (float frameTime : kFrameTimes) {
    StartScene();
    Mob* mob = MakeCrowd(0, {0, 0, 0}, 1);
    Character* member = mob->characters.front();
    const uint32_t before = member->contactChecks();
    // 3.95 s is 237 steps of 1/60 s. The 18th check needs 234 of them and a 19th would need 247,
    // so rounding at either end can't change the result.
    PlayFor(*engine, 3.95f, frameTime);
    // One check each 13 steps of 1/60 s (more than 0.2 s must have passed): 18 in 3.95 s.
    EXPECT_EQ(member->contactChecks() - before, 18u) << "frame time " << frameTime;
    // Every frame time gets a new engine and scene, and all pointers from the previous round are
    // dead after this. SetUp must follow because the test framework calls TearDown once more at
    // the end.
    TearDown();
    SetUp();
  }
}

TEST_F(CrowdTest, PathStepsTakeTheSameGameTimeAtEveryFrameTime) {
  for (float frameTime : kFrameTimes) {
    StartScene();
    GameObject* cell = GameObject::Create("Cell");
    Player* player = cell->AddComponent<Player>();
    Mob* mob = MakeMob(0, {0, 0, 0});
    player->mob = mob;
    std::vector<CellCoord> path;
    for (int x = 0; x <= 8; ++x) path.push_back({x, 0});
    player->SetPath(path, false);
    mob->transform()->SetLocalPosition(Game::MapToWorld({0, 0}));
    double endedAt = -1;
    events->onPlayerMoved.AddListener(this, 1, [&](Player* p, CellCoord) {
      p->Move();
      mob->MoveToNextPathPoint(p, 12.0f);
    });
    events->onPlayerEndedPlaying.AddListener(this, 1, [&](Player*) {
      if (endedAt < 0) endedAt = Time::timeAsDouble();
    });
    const double start = Time::timeAsDouble();
    mob->MoveToNextPathPoint(player, 12.0f);
    // The walk is played in slices of 0.02 s so that the loop stops soon after the end is raised.
    // PlayFor seeds its clock afresh on each call, so the slice number serves as the seed to keep
    // the jitter from repeating.
    for (int i = 0; i < 400 && endedAt < 0; ++i) PlayFor(*engine, 0.02f, frameTime, static_cast<uint32_t>(i));
    ASSERT_GE(endedAt, 0) << "frame time " << frameTime;
    // The first step (onto its own cell) hands over a step later; eight steps of 4 world units
    // at 12 units a second take 20 fixed steps each and hand over one step later: 169 steps of
    // 1/60 s, seen at the end of the frame that crosses the last one.
    const double expected = 169.0 / 60.0;
    EXPECT_GE(endedAt - start, expected - 1e-4) << "frame time " << frameTime;
    // The end may be seen late by one frame at most. For the jittered clock that is its longest
    // frame, 1/30 s.
    EXPECT_LE(endedAt - start, expected + (frameTime > 0 ? frameTime : 1.0 / 30) + 1e-4) << "frame time " << frameTime;
    events->onPlayerMoved.RemoveListener(this, 1);
    events->onPlayerEndedPlaying.RemoveListener(this, 1);
    TearDown();
    SetUp();
  }
}

TEST_F(CrowdTest, MoveLocalCoEndsAtOnceWithoutTimeAndEasesOtherwise) {
  StartScene();
  GameObject* go = GameObject::Create("Mover");
  Mob* mob = go->AddComponent<Mob>();
  // With no duration the move finishes inside StartRoutine, and it needs neither an easing
  // function nor an end callback.
  mob->StartRoutine(Mob::MoveLocalCo(go->transform(), {0, 0, 0}, {4, 0, 0}, 0.0f, nullptr, {}));
  EXPECT_EQ(go->transform()->localPosition(), glm::vec3(4, 0, 0)) << "t = 0 lands before the next frame";
  bool ended = false;
  mob->StartRoutine(Mob::MoveLocalCo(
      go->transform(), {0, 0, 0}, {0, 0, 6}, 0.5f, [](float k) { return k * k; }, [&](Transform*) { ended = true; }));
  StepSeconds(0.25f);
  // Halfway through, k is 0.5 and the easing gives 0.25, so z is near 1.5. Without easing it would
  // be 3, well outside the tolerance.
  EXPECT_NEAR(go->transform()->localPosition().z, 6 * 0.25f, 0.3f);
  StepSeconds(0.3f);
  EXPECT_TRUE(ended);
  // By now 0.55 s of the 0.5 s move have passed. The position is compared exactly because the last
  // step must land on the target itself.
  EXPECT_EQ(go->transform()->localPosition(), glm::vec3(0, 0, 6));
}

}  // namespace
}  // namespace hc
