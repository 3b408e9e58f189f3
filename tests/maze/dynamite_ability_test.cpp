/*
 * Sets a dynamite charge in the middle of a small walled maze, steps the clock past its fuse and
 * checks what breaks. Broken walls are gathered from the onWallDestroyed event, whose listener
 * writes to a list local to the test and is therefore removed before that list goes away. The
 * first test varies the blast radius; the second keeps the charge's own radius and follows the
 * pieces from the break until they switch off.
 */
#include "maze/dynamite_ability.h"

#include <gtest/gtest.h>

#include <vector>

#include "frame/game_events.h"
#include "maze/maze_fixture.h"
#include "maze/traps.h"
#include "platform/core/engine.h"
#include "scenes/maze_scene.h"

namespace hc {
namespace {

class DynamiteTest : public HeadlessMazeTest {};

// A 3 x 3 maze whose centre cell has stone on all four sides, inside the border's edge walls.
std::shared_ptr<Level> WalledCentre() {
  // The start is in the centre cell as well, so the ball stands inside the stone ring with the
  // charge.
  return MazeLevelFromRows({"...",  //
                            ".S.",  //
                            "..."},
                           60,
                           {{{1, 1}, 0, LevelEntityType::Wall},
                            {{1, 1}, 1, LevelEntityType::Wall},
                            {{1, 1}, 2, LevelEntityType::Wall},
                            {{1, 1}, 3, LevelEntityType::Wall}});
}

TEST_F(DynamiteTest, TheBlastBreaksTheStoneWallsInItsRadiusAndNeverTheBorder) {
  struct Case {
    float radius;
    size_t broken;
  };
  // A cell is 4 wide: its sides stand just under 2 from the centre, the next cells' sides
  // beyond 2.6, and the border further still.
  const Case cases[] = {{1.0f, 0}, {2.5f, 4}, {8.0f, 4}};
  // The border stands about 6 from the centre of the maze, so radius 8 reaches it and still only
  // the four stone walls may break.
  for (const Case& c : cases) {
    Game* game = BootToMaze({WalledCentre()});
    ASSERT_NE(game, nullptr);
    std::vector<Wall*> broken;
    GameEvents::Instance()->onWallDestroyed.AddListener(this, 0, [&](Wall* w) { broken.push_back(w); });
    GameObject* charge = Templates::Instantiate(MazeTemplates::Dynamite);
    DynamiteAbility* dynamite = charge->GetComponent<DynamiteAbility>();
    // Radius and place are set while the charge is off, so both hold by the time it goes live.
    charge->SetActive(false);
    dynamite->explosionLength = c.radius;
    charge->transform()->SetPosition({2.0f, 0.0f, 2.0f});  // the centre of cell (1, 1)
    charge->SetActive(true);
    StepSeconds(dynamite->time * 0.5f);
    EXPECT_TRUE(broken.empty()) << "nothing breaks during the fuse";
    // Together with the first half this is one and a half fuses plus a second, well past the
    // blast.
    StepSeconds(dynamite->time + 1.0f);
    EXPECT_TRUE(dynamite->exploded());
    EXPECT_EQ(broken.size(), c.broken) << "radius " << c.radius;
    for (Wall* w : broken) {
      ASSERT_NE(w, nullptr);
      // A broken wall keeps its object and loses only its Stone child, so the pointers from the
      // event can still be used here.
      EXPECT_FALSE(w->gameObject()->transform()->Find("Stone")->gameObject()->activeSelf());
    }
    EXPECT_FALSE(charge->activeSelf()) << "the spent charge switches off";
    GameEvents::Instance()->onWallDestroyed.RemoveListener(this, 0);
    // Broken walls stay broken, so each radius needs a new game. The last SetUp here is matched by
    // the TearDown the test framework runs.
    TearDown();
    SetUp();
  }
}

TEST_F(DynamiteTest, ABrokenWallThrowsItsPiecesWhichShrinkAwayAndSwitchOff) {
  Game* game = BootToMaze({WalledCentre()});
  ASSERT_NE(game, nullptr);
  std::vector<Wall*> broken;
  GameEvents::Instance()->onWallDestroyed.AddListener(this, 0, [&](Wall* w) { broken.push_back(w); });
  EXPECT_EQ(Engine::Current().world().Find("MazeWallDebris"), nullptr) << "no wall carries pieces before it breaks";
  GameObject* charge = Templates::Instantiate(MazeTemplates::Dynamite);
  charge->transform()->SetPosition({2.0f, 0.0f, 2.0f});
  // Just after the blast: the walls have broken and their pieces are still in flight.
  StepSeconds(charge->GetComponent<DynamiteAbility>()->time + 0.3f);
  ASSERT_EQ(broken.size(), 4u);
  std::vector<GameObject*> pieces;
  std::vector<glm::vec3> thrownFrom;
  // Pieces are switched off at the end, not destroyed, so these pointers serve for the later
  // checks.
  for (const auto& object : Engine::Current().world().objects())
    if (object->name() == "Piece" && object->activeInHierarchy()) {
      pieces.push_back(object.get());
      thrownFrom.push_back(object->transform()->position());
    }
  EXPECT_EQ(pieces.size(), 4u * 6u) << "six pieces for each broken wall";
  StepSeconds(0.5f);
  int moved = 0;
  for (size_t i = 0; i < pieces.size(); ++i) {
    if (glm::distance(pieces[i]->transform()->position(), thrownFrom[i]) > 0.2f) ++moved;
    EXPECT_LT(pieces[i]->transform()->localScale().x, 1.0f) << "shrinking";
  }
  // Pushed towards the blast they knock into each other; a piece may end up near where it stood.
  EXPECT_GE(moved, static_cast<int>(pieces.size() * 3 / 4)) << "the pieces are thrown";
  StepSeconds(3.0f);
  for (GameObject* piece : pieces) EXPECT_FALSE(piece->activeSelf()) << "gone within 3 s";
  GameEvents::Instance()->onWallDestroyed.RemoveListener(this, 0);
}

}  // namespace
}  // namespace hc
