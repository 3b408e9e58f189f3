// The kind table drives the whole board: each row's piece is built from its own template as its
// own kind, with the family and label the crowds and the solver read from the same row.
#include "levels/tile_kinds.h"

#include <gtest/gtest.h>

#include <string>

#include "board/board_scene_fixture.h"
#include "board/board_solver.h"
#include "levels/crowd_count.h"
#include "platform/render/text_label.h"

namespace hc {
namespace {

class TileKindsTest : public BoardSceneTest {};

TEST_F(TileKindsTest, EveryRowIsBuiltAsItselfAndReadAlikeByTheGameAndTheSolver) {
  for (const TileKind& kind : kTileKinds) {
    SCOPED_TRACE(kind.templateName);
    auto level = LevelFromRows({"P..", "...", "..E"});
    level->AddEntity({1, 1}, kind.type, 0)->count = kind.blocks() ? 0 : 3;
    UseLevels({level});
    Game* game = StartGame();
    ASSERT_EQ(game->tiles().size(), 1u);
    const Tile* tile = game->tiles()[0];
    EXPECT_EQ(tile->kind, &kind) << "the tile carries its row";
    EXPECT_EQ(tile->IsFactor(), kind.factor()) << "the template's family is the row's";
    EXPECT_EQ(tile->gameObject()->name(), kind.pieceName);
    if (kind.layer >= 0) {
      EXPECT_EQ(tile->gameObject()->layer(), kind.layer);
    }
    EXPECT_EQ(tile->obstacle > 0, kind.blocks());

    const std::optional<BoardModel> model = BoardModel::FromLevel(*level);
    ASSERT_TRUE(model);
    ASSERT_EQ(model->tiles().size(), 1u);
    const SolverTile& solved = model->tiles()[0];
    EXPECT_EQ(solved.type, kind.type);
    EXPECT_EQ(solved.obstacle(), kind.blocks());
    if (kind.blocks()) continue;
    // The count the crowds meet, and the solver's forecast of it, agree with the row.
    EXPECT_EQ(tile->count, kind.sign * 3);
    EXPECT_EQ(tile->KindFor(tile->count > 0), &kind) << "a member's contact reads the row";
    EXPECT_EQ(solved.Apply(12), CrowdCount::After(kind.arithmetic, 12, 3));
    const std::string sign = kind.sign > 0 ? kind.symbols->labelGain : kind.symbols->labelLoss;
    ASSERT_TRUE(tile->textCount);
    EXPECT_EQ(tile->textCount->text, sign + "3");
  }
}

}  // namespace
}  // namespace hc
