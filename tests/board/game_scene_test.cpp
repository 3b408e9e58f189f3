// The board in the running game scene: construction, sliding, paths and the start button, the
// outcome check, the timer and the camera.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "audio/sfx.h"
#include "board/board_scene_fixture.h"
#include "board/button_start_simulation.h"
#include "board/button_undo.h"
#include "board/custom_camera_controller.h"
#include "board/gesture_recogniser.h"
#include "board/path_drawer.h"
#include "board/time_controller.h"
#include "crowds/character.h"
#include "crowds/mob.h"
#include "effects/mesh_color.h"
#include "platform/core/haptics.h"
#include "platform/core/layer_mask.h"
#include "platform/core/screen.h"
#include "platform/nav/nav_mesh_agent.h"
#include "platform/nav/navigation.h"
#include "platform/render/camera.h"
#include "platform/render/line_renderer.h"
#include "platform/render/text_label.h"
#include "platform/ui/button.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_switcher.h"

namespace hc {
namespace {

// Walks the subtree depth first and counts the root itself as well as everything under it. The
// name must match in full, so a search for "Post" does not pick up the objects named "EndPost".
int CountNamed(GameObject* root, const std::string& name) {
  int n = root->name() == name ? 1 : 0;
  for (Transform* child : root->transform()->children()) n += CountNamed(child->gameObject(), name);
  return n;
}

// Looks the button up through the current Game on each call, so no pointer is kept from one
// StartGame to the next. Gives null when the game holds no button object or the object has no
// Button; a Game instance must already exist.
Button* StartButton() {
  GameObject* go = Game::Instance()->buttonPlayGo.Get();
  return go ? go->GetComponent<Button>() : nullptr;
}

// The usual order in a test is UseLevels, StartGame, Listen, then slides or events followed by
// stepped frames. Listen comes after StartGame because it subscribes to the running Game as well
// as to the event hub.
class GameSceneTest : public BoardSceneTest {
 protected:
  // Counts of the hub's events, taken after the scene is up.
  void Listen() {
    // Tests that loop over cases call Listen again for each new board, so the records of the case
    // before must go first.
    changed.clear();
    available.clear();
    panels.clear();
    completed = failed = 0;
    GameEvents* events = GameEvents::Instance();
    events->onTileChanged.AddListener(this, 0, [this](Tile* t) { changed.push_back(t); });
    events->onPathAvailableChanged.AddListener(this, 0, [this](bool a) { available.push_back(a); });
    events->onLevelCompleted.AddListener(this, 0, [this](int) { ++completed; });
    events->onLevelFailed.AddListener(this, 0, [this](int) { ++failed; });
    // Panel requests are raised by the Game itself and not by the hub, which ties this
    // subscription to the instance that is running now.
    Game::Instance()->onShowPanel.AddListener(this, 0, [this](const std::string& p) { panels.push_back(p); });
  }

  // Picks a tile as a drag would and swipes it one cell.
  void Slide(Tile* tile, CellCoord dir) {
    Game* game = Game::Instance();
    // The touch point is a spot half a unit above the tile's position, projected through the
    // camera as it stands at this moment. The pick therefore takes the same way from screen to
    // tile as a finger would.
    PointerEventData e;
    e.position = glm::vec2(Camera::main()->WorldToScreenPoint(tile->transform()->position() + glm::vec3(0, 0.5f, 0)));
    game->OnBeginDrag(e);
    // A fatal assertion in a helper returns from the helper only: if the pick fails, the swipe is
    // skipped but the calling test goes on and fails at its own checks. A test that expects the
    // pick to be refused cannot use this helper.
    ASSERT_EQ(game->draggingTile(), tile);
    game->OnSwipe(dir);
  }

  // Announced tiles in the order they came, one entry per announcement, so the size shows how
  // often a landing was reported and not just that it was.
  std::vector<Tile*> changed;
  std::vector<bool> available;
  std::vector<std::string> panels;
  int completed = 0, failed = 0;
};

TEST_F(GameSceneTest, SingleCellBoardGetsItsPostsWallsAndMergedEndPosts) {
  auto level = std::make_shared<Level>();
  level->AddEntity({0, 0}, LevelEntityType::Tile, 0);
  UseLevels({level});
  Game* game = StartGame();
  GameObject* root = game->levelRoot();
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(root->name(), "Level 0");
  EXPECT_EQ(CountNamed(root, "Post"), 4);
  EXPECT_EQ(CountNamed(root, "Wall"), 4);
  // Eight wall ends meet in pairs: four end posts, each hanging under its first wall.
  EXPECT_EQ(CountNamed(root, "EndPost"), 4);
  // A wall has two ends, so it can carry two end posts at most. The total of four alone would not
  // notice all of them hanging under one wall.
  for (Transform* child : root->transform()->children()) {
    if (child->gameObject()->name() == "Wall") {
      EXPECT_LE(CountNamed(child->gameObject(), "EndPost"), 2);
    }
  }
  // Four edges and four edge ends around it.
  int rim = 0;
  // The search from position 0 is a prefix test: it takes in the edges and the edge ends, whatever
  // follows "BoardGround" in their names.
  for (Transform* child : root->transform()->children())
    if (child->gameObject()->name().rfind("BoardGround", 0) == 0) ++rim;
  EXPECT_EQ(rim, 8);
}

TEST_F(GameSceneTest, BoardTablesFollowTheLevel) {
  // Rows are written from the top of the board down, so the last string is y = 0. The divide tile
  // in the first string is at (0, 2) and the enemy in the last at (2, 0).
  UseLevels({LevelFromRows({"/#*", "-P+", "..E"})});
  Game* game = StartGame();
  // Tiles in group order: minus, divide, plus, multiply, obstacle.
  struct Expected {
    CellCoord cell;
    // Null means the label is not checked, as for the obstacle. The divide sign is given as its
    // two UTF-8 bytes, and the 3 stands in a literal of its own because a hex escape would take
    // the digit as part of its number.
    const char* label;
    // The sign tells harm from help: minus and divide carry negative counts and lie on the Trap
    // layer, plus and multiply carry positive ones on the Bonus layer. The label shows a divide by
    // 3 without the minus sign.
    int count;
    int layer;
  } expected[] = {
      {{0, 1}, "-2", -2, LayerMask::Trap},
      {{0, 2},
       "\xC3\xB7"
       "3",
       -3,
       LayerMask::Trap},
      {{2, 1}, "+3", 3, LayerMask::Bonus},
      {{2, 2}, "x2", 2, LayerMask::Bonus},
      {{1, 2}, nullptr, 0, LayerMask::Default},
  };
  const std::vector<Tile*>& tiles = game->tiles();
  // Fatal, because the loop below uses the tile's index to read the expected table and would run
  // past its end if the board had more tiles.
  ASSERT_EQ(tiles.size(), std::size(expected));
  for (size_t i = 0; i < tiles.size(); ++i) {
    EXPECT_EQ(tiles[i]->coord, expected[i].cell) << i;
    EXPECT_EQ(tiles[i]->count, expected[i].count) << i;
    EXPECT_EQ(tiles[i]->gameObject()->layer(), expected[i].layer) << i;
    EXPECT_EQ(tiles[i]->GetCount(1), expected[i].count) << "every team gets the count";
    if (expected[i].label) {
      ASSERT_TRUE(tiles[i]->textCount);
      EXPECT_EQ(tiles[i]->textCount->text, expected[i].label) << i;
      EXPECT_TRUE(tiles[i]->canvasGo->activeSelf());
    }
  }
  EXPECT_GT(tiles[4]->obstacle, 0);
  ASSERT_EQ(game->GetPlayers().size(), 2u);
  EXPECT_EQ(game->GetPlayers()[0]->team, 0);
  EXPECT_EQ(game->GetPlayers()[0]->coord, CellCoord(1, 1));
  EXPECT_EQ(game->GetPlayers()[1]->coord, CellCoord(2, 0));
  EXPECT_EQ(game->GetPlayers()[1]->mob->count, 8);
  // For a board three cells wide and high the last two numbers are 2, not the cell count 3.
  EXPECT_EQ(game->GetWorldRect(), (BoardRect{0, 0, 2, 2}));
  EXPECT_GE(StepUntilSurface(), 0) << "the crowds get a walking surface";
  // The crowds' flags differ in shape, not only in colour.
  auto flagMesh = [](const Player* p) { return p->meshColorFlag->GetComponent<MeshRenderer>()->mesh; };
  // Both meshes must exist before they are compared: if just one crowd lacked its flag mesh, the
  // inequality below would still hold.
  ASSERT_TRUE(flagMesh(game->GetPlayers()[0]) && flagMesh(game->GetPlayers()[1]));
  EXPECT_NE(flagMesh(game->GetPlayers()[0]), flagMesh(game->GetPlayers()[1]));
}

TEST_F(GameSceneTest, ALevelPlayedAgainKeepsItsWalkingSurfaceAndAnotherLevelGetsItsOwn) {
  UseLevels({LevelFromRows({"P.+", "..E"}), LevelFromRows({"P..+", "...E"})});
  StartGame();
  ASSERT_GE(StepUntilSurface(), 0);
  // Surfaces are compared by address. Holding this shared pointer keeps the first surface alive,
  // so a newly built one cannot land on the same address and pass for it.
  const std::shared_ptr<const NavMeshData> first = NavMesh::surface();
  StartGame();  // the same level again, as a retry loads it
  EXPECT_EQ(NavMesh::surface(), first) << "there from the board's first frame";
  // The second argument is the index of the level to start with: the same set, this time opened on
  // its four-cell-wide board.
  UseLevels({LevelFromRows({"P.+", "..E"}), LevelFromRows({"P..+", "...E"})}, 1);
  StartGame();
  ASSERT_GE(StepUntilSurface(), 0);
  EXPECT_NE(NavMesh::surface(), first);
  EXPECT_GT(NavMesh::surface()->boundsMax().x - NavMesh::surface()->boundsMin().x,
            first->boundsMax().x - first->boundsMin().x)
      << "the wider board's surface";
}

TEST_F(GameSceneTest, TheWalkingSurfaceIsBuiltOverTheFirstFramesAndAnEarlyStartFinishesIt) {
  // A board no other test builds, so no surface of it is kept from before.
  UseLevels({LevelFromRows({"P...", ".+..", "...E"}), LevelFromRows({"P....", "..*..", "....E"})});
  StartGame();
  // The frames that StartGame itself runs must not be enough to complete the build, or the count
  // taken next would say nothing about how it is spread.
  EXPECT_FALSE(NavMesh::surface()) << "not in the board's first frames";
  const int frames = StepUntilSurface();
  EXPECT_GE(frames, 3) << "spread over frames";
  EXPECT_LE(frames, 30) << "well before a player can slide and start";
  const std::shared_ptr<const NavMeshData> staged = NavMesh::surface();
  ASSERT_TRUE(staged);
  EXPECT_GT(staged->polygonCount(), 0);

  // Started at once: the surface is finished before the crowds spawn on it.
  UseLevels({LevelFromRows({"P...", ".+..", "...E"}), LevelFromRows({"P....", "..*..", "....E"})}, 1);
  Game* game = StartGame();
  // The precondition of this half: with a surface already in place, Play would have nothing to
  // finish and the checks after it would prove nothing.
  ASSERT_FALSE(NavMesh::surface());
  game->Play();
  // Read with no frame stepped since Play, so the rest of the build has to be done inside that
  // call.
  const std::shared_ptr<const NavMeshData> rushed = NavMesh::surface();
  ASSERT_TRUE(rushed);
  Step(60);
  const Mob* mob = game->GetPlayerGo(0)->mob.Get();
  ASSERT_TRUE(mob);
  EXPECT_GE(mob->Count(), 5) << "the crowd spawned";
  for (const Character* member : mob->characters)
    EXPECT_TRUE(member->agent && member->agent->isOnNavMesh()) << "on the surface";
  StartGame();  // the same board again
  EXPECT_EQ(NavMesh::surface(), rushed) << "a surface finished early is kept like any other";
}

TEST_F(GameSceneTest, ACountOfZeroOnShowHidesTheLabelButKeepsTheOtherTeamsCount) {
  UseLevels({LevelFromRows({"P+E"})});
  Game* game = StartGame();
  Tile* tile = game->tiles().at(0);
  // The first argument is the team, the second the count. Team 0 drops to zero while team 1 keeps
  // the 3 it was given, and the label goes at once, without a frame in between.
  tile->SetCount(0, 0);
  EXPECT_FALSE(tile->canvasGo->activeSelf());
  EXPECT_EQ(tile->GetCount(1), 3);
  EXPECT_EQ(tile->GetCount(7), 0) << "a team the tile never counted for";
}

TEST_F(GameSceneTest, SlideMovesOneCellOverItsTimeThenAnnouncesIt) {
  UseLevels({LevelFromRows({"P..", "+..", "..E"})});
  Game* game = StartGame();
  Listen();
  Tile* tile = TileAt({0, 1});
  ASSERT_NE(tile, nullptr);
  Slide(tile, {1, 0});
  EXPECT_TRUE(game->isAnyTileMoving());
  EXPECT_EQ(game->draggingTile(), nullptr) << "one drag slides once";
  // Three frames are less than the slide takes. The tile is already on its way, but its cell and
  // the announcement wait for the landing.
  Step(3);
  EXPECT_EQ(tile->coord, CellCoord(0, 1)) << "the cell changes when the slide ends";
  EXPECT_TRUE(changed.empty());
  StepSeconds(0.2f);
  EXPECT_EQ(tile->coord, CellCoord(1, 1));
  // Compared without a tolerance: the landing has to put the tile exactly on its cell, since any
  // remainder of the motion would add up over several slides.
  EXPECT_EQ(tile->transform()->localPosition(), MapToWorld({1, 1}));
  EXPECT_FALSE(game->isAnyTileMoving());
  EXPECT_EQ(changed, std::vector<Tile*>{tile});
}

TEST_F(GameSceneTest, RefusedSlides) {
  struct Case {
    const char* why;
    CellCoord dir;
  } cases[] = {
      {"off the floor", {-1, 0}},
      {"onto a crowd cell", {0, 1}},
      {"onto another tile", {1, 0}},
      {"into a gap", {0, -1}},
  };
  for (const Case& c : cases) {
    // The tile under test is at (0, 1). Above it, at (0, 2), is the player's crowd; to the right,
    // at (1, 1), the other tile; below, at (0, 0), the blank that leaves no floor; and to the left
    // the board ends.
    UseLevels({LevelFromRows({"P..", "++.", " .E"})});
    Game* game = StartGame();
    Listen();
    Tile* tile = TileAt({0, 1});
    ASSERT_NE(tile, nullptr);
    Slide(tile, c.dir);
    EXPECT_FALSE(game->isAnyTileMoving()) << c.why;
    EXPECT_EQ(game->draggingTile(), nullptr) << c.why << ": a refused swipe drops the pick";
    StepSeconds(0.3f);
    EXPECT_EQ(tile->coord, CellCoord(0, 1)) << c.why;
    EXPECT_TRUE(changed.empty()) << c.why;
  }
}

TEST_F(GameSceneTest, NoSlideOnceTheRunStartsOrTheLevelIsDecided) {
  struct Case {
    const char* when;
    // Brings the game into the state under test. The lambdas in the table capture nothing, which
    // is what lets them convert to this plain function pointer.
    void (*decide)(Game*);
  } cases[] = {
      {"after start", [](Game* game) { game->Play(); }},
      {"after a win", [](Game* game) { game->CompleteGame(0, nullptr); }},
      {"after the time ran out", [](Game* game) { game->FailGame(0); }},
  };
  for (const Case& c : cases) {
    UseLevels({LevelFromRows({"P..", "+..", "..E"})});
    Game* game = StartGame();
    Listen();
    Tile* tile = TileAt({0, 1});
    ASSERT_NE(tile, nullptr);
    c.decide(game);
    // The drag is written out here because Slide asserts that the tile was picked, and in these
    // states the pick must fail.
    PointerEventData e;
    e.position = glm::vec2(Camera::main()->WorldToScreenPoint(tile->transform()->position() + glm::vec3(0, 0.5f, 0)));
    game->OnBeginDrag(e);
    EXPECT_EQ(game->draggingTile(), nullptr) << c.when;
    // A swipe with nothing picked must be harmless too, so it is sent although the pick was
    // refused.
    game->OnSwipe({1, 0});
    StepSeconds(0.3f);
    EXPECT_EQ(tile->coord, CellCoord(0, 1)) << c.when;
    EXPECT_TRUE(changed.empty()) << c.when;
  }
}

TEST_F(GameSceneTest, UndoTakesTheSlidesBackOneByOneAndTracesThePathsAgain) {
  // The obstacle south of the player's crowd seals it: no path until it moves, and a different
  // path for each cell it stands on.
  UseLevels({LevelFromRows({"P..", "#..", "..E"}, 60)});
  Game* game = StartGame();
  game->ShowMainHud();
  Step();
  ButtonUndo* undoComponent = FindObjectOfType<ButtonUndo>();
  ASSERT_NE(undoComponent, nullptr);
  Button* undo = undoComponent->GetComponent<Button>();
  // Big enough for a thumb and clear of the level label and the timer (screen pixels; the canvas
  // scales 1080 reference pixels to the screen's width).
  const UiRect undoRect = undo->GetComponent<RectTransform>()->screenRect();
  const float perReference = static_cast<float>(Screen::width()) / 1080.0f;
  // Half a pixel is allowed for rounding when the reference size is scaled to the screen.
  EXPECT_GE(undoRect.width, 130.0f * perReference - 0.5f);
  EXPECT_GE(undoRect.height, 130.0f * perReference - 0.5f);
  EXPECT_LT(undoRect.xMax(), Screen::width() * 0.5f) << "top left";
  // Screen rectangles grow downwards, so a bottom edge above half the height means the upper half.
  EXPECT_LT(undoRect.yMax(), Screen::height() * 0.5f) << "top left";
  for (Component* other : {static_cast<Component*>(FindObjectOfType<LevelName>()),
                           static_cast<Component*>(FindObjectOfType<TimeController>())}) {
    ASSERT_NE(other, nullptr);
    // The area of the overlap: it is 0 when the rectangles lie apart and also when they merely
    // touch.
    const UiRect r = UiRect::Intersect(undoRect, other->GetComponent<RectTransform>()->screenRect());
    EXPECT_EQ(r.width * r.height, 0.0f) << other->gameObject()->name();
  }
  Listen();
  Tile* tile = TileAt({0, 1});
  ASSERT_NE(tile, nullptr);
  using Paths = std::pair<std::vector<CellCoord>, std::vector<CellCoord>>;
  auto paths = [&] { return Paths{game->GetPlayers()[0]->GetPath(), game->GetPlayers()[1]->GetPath()}; };
  // What a trace from scratch gives for the tiles as they stand now.
  auto freshTrace = [&] {
    // Keeps the paths on show, traces from scratch and compares the two, so each call is a check
    // as well as a source of the expected value. It also leaves the newly traced paths on the
    // players.
    const Paths before = paths();
    game->TraceInitialPaths();
    const Paths fresh = paths();
    EXPECT_EQ(before, fresh) << "the paths on show are those of the board as it stands";
    return fresh;
  };
  // Grows by one entry for each new arrangement: index 0 is the start, 1 the tile at (1, 1), 2 the
  // tile at (2, 1). Undoing the second slide must give back entry 1, and undoing the first entry
  // 0.
  std::vector<Paths> traced = {freshTrace()};

  struct Action {
    const char* what;
    bool isUndo;
    CellCoord slide;      // direction of a slide
    CellCoord tileAfter;  // where the tile stands once it has landed
    size_t slidesAfter;   // slides left to undo
    int tracesAfter;      // index into `traced` the paths must equal, or -1 for a new arrangement
    bool undoEnabledAfter;
  };
  // The rows are one continuous story: each action starts from the board the row before left
  // behind, so they cannot be reordered or taken out singly.
  const Action actions[] = {
      {"nothing to undo at the start", true, {}, {0, 1}, 0, 0, false},
      {"slide east", false, {1, 0}, {1, 1}, 1, -1, true},
      {"slide east again", false, {1, 0}, {2, 1}, 2, -1, true},
      {"undo the second slide", true, {}, {1, 1}, 1, 1, true},
      {"undo the first slide", true, {}, {0, 1}, 0, 0, false},
      {"undo at the start does nothing", true, {}, {0, 1}, 0, 0, false},
  };
  for (const Action& a : actions) {
    SCOPED_TRACE(a.what);
    changed.clear();
    // Read before the action, because the action changes the answer. The count of announcements
    // below needs to know whether this undo had a slide to take back.
    const bool couldUndo = game->CanUndo();
    EXPECT_EQ(undo->IsInteractable(), couldUndo);
    if (a.isUndo)
      undo->Press();
    else
      Slide(tile, a.slide);
    StepSeconds(0.3f);
    EXPECT_EQ(tile->coord, a.tileAfter);
    EXPECT_EQ(tile->transform()->localPosition(), MapToWorld(a.tileAfter));
    EXPECT_EQ(game->slidesPlayed(), a.slidesAfter);
    // Every landing, forward or back, is announced once and traced again; a refused undo is not.
    EXPECT_EQ(changed.size(), a.isUndo && !couldUndo ? 0u : 1u);
    const Paths now = freshTrace();
    if (a.tracesAfter >= 0)
      EXPECT_EQ(now, traced[static_cast<size_t>(a.tracesAfter)]);
    else
      traced.push_back(now);
    EXPECT_EQ(game->CanUndo(), a.undoEnabledAfter);
    EXPECT_EQ(undo->IsInteractable(), a.undoEnabledAfter);
  }
  EXPECT_TRUE(traced[0].first.empty()) << "sealed at the start";
  // The enemy's crowd has a path even while the player's is sealed in, so the two are traced
  // separately and one may be empty without the other.
  EXPECT_FALSE(traced[1].first.empty());
  EXPECT_NE(traced[2], traced[1]) << "each slide changed the paths, so each undo had something to restore";

  // Once the run starts nothing can be taken back.
  Slide(tile, {1, 0});
  StepSeconds(0.3f);
  ASSERT_TRUE(game->CanUndo());
  game->Play();
  Step();
  EXPECT_FALSE(game->CanUndo());
  // Called directly, since the button is hidden by now: the game itself has to refuse, not just
  // its button.
  EXPECT_FALSE(game->UndoLastSlide());
  EXPECT_EQ(tile->coord, CellCoord(1, 1));
  EXPECT_FALSE(undo->gameObject()->activeInHierarchy()) << "the button leaves the view to the run";
}

TEST_F(GameSceneTest, ARefusedSlideBumpsTheTileAndPulsesButLeavesTheBoardAsItWas) {
  struct Case {
    const char* why;
    CellCoord dir;
  } cases[] = {
      {"off the board", {-1, 0}},
      {"onto a crowd cell", {0, 1}},
      {"onto another tile", {1, 0}},
      {"into a hole", {0, -1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    UseLevels({LevelFromRows({"P..", "++.", " .E"})});
    Game* game = StartGame();
    // Past the least spacing between two pulses, counted from the start of the run.
    StepSeconds(0.3f);
    Listen();
    // Created afresh for each case and after the wait, so its counts cover this one refused slide.
    HapticsCapture haptics;
    Tile* tile = TileAt({0, 1});
    ASSERT_NE(tile, nullptr);
    const glm::vec3 home = MapToWorld({0, 1});
    const std::vector<CellCoord> pathBefore = game->GetPlayers()[0]->GetPath();
    Slide(tile, c.dir);
    EXPECT_EQ(game->slidesRefused(), 1);
    EXPECT_EQ(haptics.light(), 1);
    EXPECT_EQ(haptics.strong(), 0);
    EXPECT_FALSE(Sfx::Instance()->findAllActiveObjects(Sfx::SfxID::SlideRefused).empty()) << "the knock is heard";
    // On the way, the tile leans clearly towards the refused side (over a fifth of a cell, for
    // long enough to see), never as far as half a cell.
    const glm::vec3 towards(static_cast<float>(c.dir.x), 0.0f, static_cast<float>(c.dir.y));
    float farthest = 0;
    // Each frame is sampled, not just the end. The dot product measures the lean along the refused
    // direction and must not turn negative, while the full length also limits any drift sideways.
    for (int frame = 0; frame < 12; ++frame) {
      Step();
      const glm::vec3 lean = tile->transform()->localPosition() - home;
      EXPECT_GE(glm::dot(lean, towards), 0.0f);
      EXPECT_LT(glm::length(lean), TILE_SIZE * 0.5f);
      farthest = std::max(farthest, glm::dot(lean, towards));
    }
    EXPECT_GT(farthest, TILE_SIZE * 0.2f);
    StepSeconds(0.3f);
    // An exact match again: the bump has to end on the cell's own position, not close to it.
    EXPECT_EQ(tile->transform()->localPosition(), home);
    EXPECT_EQ(tile->coord, CellCoord(0, 1));
    EXPECT_TRUE(changed.empty()) << "nothing was announced";
    EXPECT_EQ(game->slidesPlayed(), 0u) << "nothing to undo";
    EXPECT_EQ(game->GetPlayers()[0]->GetPath(), pathBefore);
  }
  // A swipe during the bump is not held up, and the tile lands square on its new cell.
  UseLevels({LevelFromRows({"P..", "++.", " .E"})});
  StartGame();
  Tile* tile = TileAt({1, 1});
  // The tile at (0, 1) blocks this way, so the swipe starts a bump. Two frames later the tile is
  // still leaning when the second swipe, to the free cell (2, 1), has to be taken.
  Slide(tile, {-1, 0});
  Step(2);
  Slide(tile, {1, 0});
  StepSeconds(0.3f);
  EXPECT_EQ(tile->coord, CellCoord(2, 1));
  EXPECT_EQ(tile->transform()->localPosition(), MapToWorld({2, 1}));
}

TEST_F(GameSceneTest, TappingStartWithoutAPathShakesTheButton) {
  // The obstacle seals the player's crowd: no path, START greyed out.
  UseLevels({LevelFromRows({"P..", "#..", "..E"})});
  Game* game = StartGame();
  game->ShowMainHud();
  Step();
  Button* start = StartButton();
  ASSERT_NE(start, nullptr);
  ButtonStartSimulation* starter = start->GetComponent<ButtonStartSimulation>();
  RectTransform* rect = start->GetComponent<RectTransform>();
  // The tap below must meet a disabled button, otherwise it would start the run instead of
  // shaking.
  ASSERT_FALSE(start->IsInteractable());
  const glm::vec2 rest = rect->anchoredPosition;
  // The click goes straight to the button's handler, as a tap on a greyed-out button would, and is
  // answered with a shake though the button is not interactable.
  start->OnPointerClick(PointerEventData{});
  EXPECT_FALSE(game->DidPlayGame());
  EXPECT_EQ(starter->shakes(), 1);
  Step(4);
  EXPECT_TRUE(starter->shaking());
  // The shake is sideways: partway through, x is off its resting place and y is not. Half a second
  // later both must be back exactly, or repeated taps would push the button along.
  EXPECT_NE(rect->anchoredPosition.x, rest.x);
  EXPECT_EQ(rect->anchoredPosition.y, rest.y);
  StepSeconds(0.5f);
  EXPECT_FALSE(starter->shaking());
  EXPECT_EQ(rect->anchoredPosition, rest);
  // With a path the same tap starts the run and shakes nothing.
  Slide(TileAt({0, 1}), {1, 0});
  StepSeconds(0.3f);
  ASSERT_TRUE(start->IsInteractable());
  start->OnPointerClick(PointerEventData{});
  EXPECT_TRUE(game->DidPlayGame());
  EXPECT_EQ(starter->shakes(), 1);
}

TEST_F(GameSceneTest, NoNewPickWhileATileSlides) {
  UseLevels({LevelFromRows({"P..", "+.+", "..E"})});
  Game* game = StartGame();
  // Where a finger on the tile at (2, 1) is now (the camera still glides onto the board).
  auto fingerOn = [this](CellCoord cell) {
    PointerEventData e;
    e.position =
        glm::vec2(Camera::main()->WorldToScreenPoint(TileAt(cell)->transform()->position() + glm::vec3(0, 0.5f, 0)));
    return e;
  };
  Slide(TileAt({0, 1}), {1, 0});
  // No frame has run since the slide began, so the first tile is still moving and the touch on the
  // second must be ignored.
  game->OnBeginDrag(fingerOn({2, 1}));
  EXPECT_EQ(game->draggingTile(), nullptr);
  StepSeconds(0.2f);
  game->OnBeginDrag(fingerOn({2, 1}));
  EXPECT_EQ(game->draggingTile(), TileAt({2, 1})) << "picked again once the slide is over";
}

TEST_F(GameSceneTest, EachFingerDirectionMovesTheTileThatWay) {
  struct Case {
    const char* finger;
    // Screen y grows downwards and board y upwards, so the finger going up by 60 pixels is (0,
    // -60) here and takes the tile from (1, 1) to (1, 2).
    glm::vec2 travel;  // screen pixels, y down
    CellCoord to;
  } cases[] = {
      {"right", {60, 0}, {2, 1}},
      {"left", {-60, 0}, {0, 1}},
      {"up", {0, -60}, {1, 2}},
      {"down", {0, 60}, {1, 0}},
  };
  for (const Case& c : cases) {
    UseLevels({LevelFromRows({"P..", ".+.", "..E"})});
    Game* game = StartGame();
    GestureRecogniser* gestures = game->gestureRecognizer.Get();
    Tile* tile = TileAt({1, 1});
    PointerEventData e;
    e.position = glm::vec2(Camera::main()->WorldToScreenPoint(tile->transform()->position() + glm::vec3(0, 0.5f, 0)));
    // The calls follow a real touch: down, start of the drag, moves, up. The moves are at 20, 40
    // and 60 pixels from the start, one third of the travel each.
    gestures->OnPointerDown(e);
    gestures->OnBeginDrag(e);
    // A quick flick raises the swipe on every move: only the first one slides.
    for (int i = 1; i <= 3; ++i) {
      PointerEventData move = e;
      move.position += c.travel * (static_cast<float>(i) / 3.0f);
      gestures->OnDrag(move);
    }
    gestures->OnPointerUp(e);
    StepSeconds(0.3f);
    EXPECT_EQ(tile->coord, c.to) << c.finger;
  }
}

TEST_F(GameSceneTest, TheStartButtonFollowsThePathAndTheCrossComesAFrameLater) {
  // The obstacle north of the player seals it; sliding it away opens the route.
  UseLevels({LevelFromRows({".#.", ".P.", "...", ".E."})});
  // With the rows read from the top, the obstacle is at (1, 3), the player at (1, 2) and the enemy
  // at (1, 0). Sliding the obstacle to (2, 3) frees the cell behind the player.
  Game* game = StartGame();
  Listen();
  ASSERT_NE(StartButton(), nullptr);
  EXPECT_FALSE(StartButton()->interactable);
  Player* player = game->GetPlayers()[0];
  EXPECT_TRUE(player->GetPath().empty());

  Slide(TileAt({1, 3}), {1, 0});
  // Run frames until the slide ends; the button turns in that same frame.
  for (int i = 0; i < 20 && changed.empty(); ++i) Step();
  ASSERT_EQ(changed.size(), 1u);
  EXPECT_TRUE(StartButton()->interactable);
  EXPECT_EQ(available.back(), true);
  // Player at (1, 2), enemy at (1, 0): three cells, the player takes two, the enemy two.
  EXPECT_EQ(player->GetPath(), (std::vector<CellCoord>{{1, 2}, {1, 1}}));
  EXPECT_EQ(game->GetPlayers()[1]->GetPath(), (std::vector<CellCoord>{{1, 0}, {1, 1}}));

  PathDrawer* drawer = game->levelRoot()->GetComponent<PathDrawer>();
  ASSERT_NE(drawer, nullptr);
  // Two states count as no cross yet: it has not been created, or it exists but is hidden.
  EXPECT_TRUE(drawer->cross() == nullptr || !drawer->cross()->activeSelf()) << "the cross waits a frame";
  Step();
  ASSERT_NE(drawer->cross(), nullptr);
  EXPECT_TRUE(drawer->cross()->activeSelf());
}

TEST_F(GameSceneTest, TheCrossSitsOnTheMeetingCellOrHalfwayToIt) {
  struct Case {
    const char* name;
    const char* row;
    // Points on the drawn lines, not cells of the path. In the even case the player's path has two
    // cells, and its line gets a third point at the cross.
    size_t playerPoints, enemyPoints;
    float crossX;  // world x of the cross
  } cases[] = {
      // Five cells, the player's path odd (3): the cross on the shared meeting cell (2, 0).
      {"odd", "P...E", 3, 3, MapToWorld({2, 0}).x},
      // Four cells, the player's path even (2): the enemy's line is cut back by one point and
      // both lines end at the cross, halfway between the player's last cell and the enemy's.
      {"even", "P..E", 3, 3, (MapToWorld({1, 0}).x + MapToWorld({2, 0}).x) * 0.5f},
  };
  for (const Case& c : cases) {
    UseLevels({LevelFromRows({c.row})});
    Game* game = StartGame();
    Step();
    PathDrawer* drawer = game->levelRoot()->GetComponent<PathDrawer>();
    Player* player = game->GetPlayers()[0];
    Player* enemy = game->GetPlayers()[1];
    ASSERT_NE(drawer->cross(), nullptr) << c.name;
    // In the even case the player's path ends on (1, 0) and the enemy's line would go on to that
    // cell from (2, 0). The cross stands at the mean of the two, one and a half cells from the
    // board's first.
    EXPECT_NEAR(drawer->cross()->transform()->localPosition().x, c.crossX, 1e-4f) << c.name;
    EXPECT_NEAR(drawer->cross()->transform()->localPosition().y,
                drawer->crossOffsetY + drawer->PointsOf(player)->back().y, 1e-4f)
        << c.name;
    EXPECT_EQ(drawer->PointsOf(player)->size(), c.playerPoints) << c.name;
    EXPECT_EQ(drawer->PointsOf(enemy)->size(), c.enemyPoints) << c.name;
    // Compared exactly: both lines have to end on one and the same x, or a gap or an overlap would
    // show under the cross.
    EXPECT_EQ(drawer->PointsOf(player)->back().x, drawer->PointsOf(enemy)->back().x) << c.name;
    ASSERT_NE(drawer->LineOf(player), nullptr);
    EXPECT_EQ(drawer->LineOf(player)->positionCount(), static_cast<int>(c.playerPoints)) << c.name;
  }
}

TEST_F(GameSceneTest, ThreeLeadersPairOnlyTheFirstTwo) {
  UseLevels({LevelFromRows({"P.E", "...", "..E"})});
  Game* game = StartGame();
  ASSERT_EQ(game->GetPlayers().size(), 3u);
  const auto pairs = game->GetPlayersPairs();
  // Three leaders give one pair, not three: the third is in no pair and so gets no path, yet it
  // still has the player as its target.
  ASSERT_EQ(pairs.size(), 1u);
  EXPECT_EQ(pairs[0].first, game->GetPlayers()[0]);
  EXPECT_EQ(pairs[0].second, game->GetPlayers()[1]);
  EXPECT_FALSE(game->GetPlayers()[0]->GetPath().empty());
  EXPECT_TRUE(game->GetPlayers()[2]->GetPath().empty()) << "the third leader never gets a path";
  EXPECT_EQ(game->GetTargetOf(game->GetPlayers()[2]), game->GetPlayers()[0]);
}

TEST_F(GameSceneTest, TheCheckDecidesByTheFirstEmptyCrowdOnceNoCrowdWalks) {
  struct Case {
    const char* name;
    bool playerHasMembers;
    bool enemyHasMembers;
    int completed, failed;
    const char* panel;
  } cases[] = {
      {"both empty: the player's crowd comes first", false, false, 0, 1, "Panel-Level-Failed"},
      {"enemy empty", true, false, 1, 0, "Panel-Level-Completed"},
      {"player empty", false, true, 0, 1, "Panel-Level-Failed"},
      {"both standing", true, true, 0, 0, nullptr},
  };
  for (const Case& c : cases) {
    UseLevels({LevelFromRows({"P.E"})});
    Game* game = StartGame();
    Listen();
    Player* player = game->GetPlayers()[0];
    Player* enemy = game->GetPlayers()[1];
    // A bare member with no crowd behaviour set up: it is there to make a member list non-empty,
    // which is what tells a standing crowd from an empty one here.
    GameObject* member = GameObject::Create("member");
    Character* character = member->AddComponent<Character>();
    if (c.playerHasMembers) player->mob->characters.push_back(character);
    if (c.enemyHasMembers) enemy->mob->characters.push_back(character);

    // Both crowds set off (as Play announces them) without spawning: their member lists stay as
    // the case made them.
    GameEvents* events = GameEvents::Instance();
    events->onPlayerStartedPlaying.Invoke(player);
    events->onPlayerStartedPlaying.Invoke(enemy);
    events->onPlayerEndedPlaying.Invoke(player);
    // Longer than the one-second wait of the check. With one crowd still walking, nothing may be
    // decided however long the other has been done.
    StepSeconds(1.5f);
    EXPECT_EQ(completed + failed, 0) << c.name << ": the enemy still walks";
    events->onPlayerEndedPlaying.Invoke(enemy);
    // The second is counted from the enemy's arrival, the later of the two, so 0.9 seconds are
    // still too few.
    StepSeconds(0.9f);
    EXPECT_EQ(completed + failed, 0) << c.name << ": the check waits a second after the last trigger";
    // The win turns the camera to the winners for two seconds before its panel.
    StepSeconds(3.5f);
    EXPECT_EQ(completed, c.completed) << c.name;
    EXPECT_EQ(failed, c.failed) << c.name;
    if (c.panel) {
      ASSERT_EQ(panels.size(), 1u) << c.name;
      EXPECT_EQ(panels[0], c.panel) << c.name;
    } else {
      EXPECT_TRUE(panels.empty()) << c.name;
    }
    // Once finished, a second outcome is ignored.
    game->FailGame(0);
    game->CompleteGame(0, nullptr);
    StepSeconds(1.5f);
    EXPECT_LE(completed + failed, 1) << c.name;
    // The members were put into the lists by hand, so they are taken out by hand before the next
    // case loads its board.
    player->mob->characters.clear();
    enemy->mob->characters.clear();
  }
}

TEST_F(GameSceneTest, TheUsersCrowdSetsThePaceAndACrowdLeftBehindWalksOn) {
  // Four cells: the player walks two, the enemy three.
  UseLevels({LevelFromRows({"P..E"})});
  Game* game = StartGame();
  Player* player = game->GetPlayers()[0];
  Player* enemy = game->GetPlayers()[1];
  ASSERT_EQ(player->GetPath().size(), 2u);
  ASSERT_EQ(enemy->GetPath().size(), 3u);
  GameEvents* events = GameEvents::Instance();
  events->onPlayerStartedPlaying.Invoke(player);
  events->onPlayerStartedPlaying.Invoke(enemy);

  // Traced through the path lengths of player and enemy: 2 and 3 at the start, unchanged by the
  // enemy's arrival, then 1 and 2, then 0 and 1 after two arrivals of the player.
  events->onPlayerMoved.Invoke(enemy, enemy->coord);
  EXPECT_EQ(enemy->GetPath().size(), 3u) << "the enemy's arrivals do not step anyone";
  events->onPlayerMoved.Invoke(player, player->coord);
  EXPECT_EQ(player->GetPath().size(), 1u) << "the player's arrival steps every crowd";
  EXPECT_EQ(enemy->GetPath().size(), 2u);
  events->onPlayerMoved.Invoke(player, player->coord);
  EXPECT_TRUE(player->GetPath().empty());
  EXPECT_EQ(enemy->GetPath().size(), 1u);

  // The player's crowd has ended; the enemy still has its last cell to reach.
  events->onPlayerEndedPlaying.Invoke(player);
  // The same event that changed nothing before now steps the enemy: with the player's crowd ended,
  // the enemy's own arrivals have to use up its last cell, or it would never finish.
  events->onPlayerMoved.Invoke(enemy, enemy->coord);
  EXPECT_TRUE(enemy->GetPath().empty());
}

TEST_F(GameSceneTest, PlayPutsTheTimerAndButtonAwayAndSwingsTheCameraOntoTheCrowd) {
  UseLevels({LevelFromRows({"P.E"}, 30)});
  Game* game = StartGame();
  game->ShowMainHud();
  Step();
  // The timer must be showing first, or finding it hidden after Play would prove nothing.
  ASSERT_TRUE(game->timeController->gameObject()->activeInHierarchy());
  game->Play();
  EXPECT_FALSE(game->timeController->gameObject()->activeSelf());
  EXPECT_FALSE(game->buttonPlayGo->activeSelf());
  CustomCameraController* camera = Camera::main()->GetComponent<CustomCameraController>();
  // A factor of 1 puts the full weight on the camera's second target, for both its position and
  // its aim.
  EXPECT_EQ(camera->FollowFactor, 1.0f);
  EXPECT_EQ(camera->LookAtfactor, 1.0f);
  PathDrawer* drawer = game->levelRoot()->GetComponent<PathDrawer>();
  EXPECT_FALSE(drawer->enabled()) << "the paths are put away for the run";
}

TEST_F(GameSceneTest, TimerCountsDownAndFailsTheLevelOnceAtZero) {
  UseLevels({LevelFromRows({"P.E"}, 65)});
  Game* game = StartGame();
  Listen();
  game->ShowMainHud();
  TimeController* timer = game->timeController.Get();
  Text* label = timer->text.Get();
  Image* bar = timer->slider.Get();
  Step();
  // The first counted frame takes one frame off.
  EXPECT_EQ(label->text, "01:04");
  timer->timeLeft = 65.0f;
  timer->updateTime(65);
  EXPECT_EQ(label->text, "01:05");
  EXPECT_FLOAT_EQ(bar->fillAmount, 1.0f);
  StepSeconds(0.4f);
  EXPECT_NEAR(timer->timeLeft, 64.6f, 0.02f);
  EXPECT_EQ(label->text, "01:04");
  // The bar follows the whole seconds on the label and not the exact time: 64 of 65, although 64.6
  // seconds are left.
  EXPECT_FLOAT_EQ(bar->fillAmount, 64.0f / 65.0f);

  // Set just above zero so that the countdown crosses it within the next half second, instead of
  // running through the whole minute.
  timer->timeLeft = 0.05f;
  StepSeconds(0.5f);
  EXPECT_EQ(failed, 1);
  EXPECT_EQ(label->text, "00:00");
  EXPECT_FLOAT_EQ(bar->fillAmount, 0.0f);
  // The timer stays at zero for two more seconds, in which a check repeated each frame would fail
  // the level again and ask for a second panel.
  StepSeconds(2.0f);
  EXPECT_EQ(failed, 1) << "exactly one failure";
  EXPECT_EQ(panels, std::vector<std::string>{"Panel-Level-Failed"});
}

TEST_F(GameSceneTest, ALevelWithoutTimeHasNoCountdown) {
  UseLevels({LevelFromRows({"P.E"}, 0)});
  Game* game = StartGame();
  Listen();
  game->ShowMainHud();
  StepSeconds(1.0f);
  EXPECT_FALSE(game->timeController->gameObject()->activeSelf());
  EXPECT_EQ(failed, 0);
}

TEST_F(GameSceneTest, ALevelWithoutFloorIsRefusedAndTheNextOneShows) {
  auto empty = std::make_shared<Level>();
  // A goal with no Tile entity under it: the level has content, but no cell to stand on.
  empty->AddEntity({1, 1}, LevelEntityType::Goal, 0);
  UseLevels({empty, LevelFromRows({"P.E"})});
  LogCapture log;
  engine->LoadSceneNow(GAME_SCENE_INDEX);
  Step(3);
  EXPECT_TRUE(log.Contains("Level 1", LogLevel::Error));
  EXPECT_TRUE(log.Contains("no floor cell", LogLevel::Error));
  // The index has already moved on after these few frames, before the reload that brings up the
  // second level.
  EXPECT_EQ(Levels::LevelIndex(), 1);
  // The scene loader fades out, reloads and fades in.
  StepSeconds(2.0f);
  // Fetched after the wait, because the reload replaces the scene and a pointer taken earlier
  // would belong to the refused one.
  Game* game = Game::Instance();
  ASSERT_NE(game, nullptr);
  EXPECT_EQ(game->levelIndex(), 1);
  EXPECT_NE(game->levelRoot(), nullptr);
}

TEST_F(GameSceneTest, ASetWithNoPlayableLevelStopsRefusing) {
  auto empty = std::make_shared<Level>();
  UseLevels({empty, empty});
  LogCapture log;
  engine->LoadSceneNow(GAME_SCENE_INDEX);
  // Long enough for several fades and reloads. With both levels refused, moving on to the next one
  // must come to an end, with an error and no board, instead of going round the set.
  StepSeconds(6.0f);
  EXPECT_TRUE(log.Contains("no level of the set can be played", LogLevel::Error));
  EXPECT_EQ(Game::Instance()->levelRoot(), nullptr);
}

TEST_F(GameSceneTest, CameraBlendsItsTargets) {
  UseLevels({LevelFromRows({"P.E"})});
  StartGame();
  GameObject* go = GameObject::Create("cam");
  CustomCameraController* camera = go->AddComponent<CustomCameraController>();
  GameObject* a = GameObject::Create("a");
  GameObject* b = GameObject::Create("b");
  a->transform()->SetPosition({0, 0, 0});
  b->transform()->SetPosition({10, 6, 20});
  camera->Follow = a;
  camera->Follow2 = b;
  camera->LookAt = a;
  camera->LookAt2 = b;
  camera->FollowOffset = {0, 10, -10};
  camera->FollowFactor = 0.5f;
  camera->LookAtfactor = 1.0f;
  camera->smoothness = 1000.0f;  // a long frame: straight to the wanted pose
  Step();
  EXPECT_NEAR(go->transform()->position().x, 5.0f, 1e-3f);
  // The position blends height as well: halfway between (0, 0, 0) and (10, 6, 20) is (5, 3, 10),
  // and the offset adds 10 to y, which gives 13. The aim below treats height differently.
  EXPECT_NEAR(go->transform()->position().y, 13.0f, 1e-3f);
  // Blending across the board keeps the first target's height.
  EXPECT_NEAR(camera->targetPos().x, 10.0f, 1e-3f);
  EXPECT_NEAR(camera->targetPos().y, 0.0f, 1e-3f);
  EXPECT_NEAR(camera->targetPos().z, 20.0f, 1e-3f);
  // With the second target hidden, the camera aims at the first alone.
  b->SetActive(false);
  Step();
  EXPECT_NEAR(camera->targetPos().x, 0.0f, 1e-3f);
  EXPECT_NEAR(camera->targetPos().z, 0.0f, 1e-3f);
}

TEST(UISwitcher, ShowsOneViewClampedAndReportsIt) {
  // Declared first so that it exists before the objects are created and is destroyed after the
  // locals below.
  Engine engine;
  // Created inactive so that SetView can be called before the switcher wakes; waking must then
  // neither reset the view nor report it.
  GameObject* holder = GameObject::CreateInactive("switcher");
  UISwitcher* switcher = holder->AddComponent<UISwitcher>();
  std::vector<GameObject*> views;
  for (int i = 0; i < 3; ++i) views.push_back(GameObject::Create("view"));
  for (GameObject* v : views) switcher->views.emplace_back(v);
  std::vector<int> reported;
  switcher->onValueChanged.AddListener(&reported, 0, [&](int v) { reported.push_back(v); });
  switcher->SetView(1, false);
  holder->SetActive(true);
  EXPECT_EQ(switcher->value, 1) << "a view set before it woke is kept";
  EXPECT_TRUE(reported.empty());
  // Views are limited to -1 up to the last index. With three views 5 becomes 2 and -7 becomes -1,
  // which shows none of them; the value reported is the limited one, not the one asked for.
  switcher->SetView(5, true);
  EXPECT_EQ(reported.back(), 2);
  EXPECT_TRUE(views[2]->activeSelf());
  EXPECT_FALSE(views[1]->activeSelf());
  switcher->SetView(-7, true);
  EXPECT_EQ(reported.back(), -1);
  for (GameObject* v : views) EXPECT_FALSE(v->activeSelf());
  // With no views the last index is itself -1, so a request for 3 must not be reported as 3 or as
  // 0.
  switcher->views.clear();
  switcher->SetView(3, true);
  EXPECT_EQ(reported.back(), -1);
}

}  // namespace
}  // namespace hc
