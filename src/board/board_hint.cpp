/*
 * Copies the live tiles' coordinates into a solver model of the level, runs the solver on it and
 * turns the search status into advice. A failure to build the model ends the advice early, with
 * the error text carried in the solve result's reason.
 */
#include "board/board_hint.h"

#include "board/game.h"
#include "board/tile.h"
#include "platform/core/format.h"

namespace hc {

std::optional<BoardModel> ModelOfBoard(const Game& game, std::string* error) {
  const Level* level = game.level();
  if (!level) {
    if (error) *error = "no level";
    return std::nullopt;
  }
  std::optional<BoardModel> model = BoardModel::FromLevel(*level, error);
  if (!model) return std::nullopt;
  // The game keeps its tiles in the level's tile order (it may have shuffled where they stand).
  const std::vector<Tile*>& tiles = game.tiles();
  std::vector<CellCoord> cells = model->StartCells();
  if (tiles.size() != cells.size()) {
    if (error) *error = Format("the board holds {0} tiles, the level {1}", tiles.size(), cells.size());
    return std::nullopt;
  }
  // Tiles are paired with the model's by index, which is why the counts must match first; the
  // obstacle flag then checks that each pair is the same sort of piece.
  for (size_t i = 0; i < tiles.size(); ++i) {
    if ((tiles[i]->obstacle > 0) != model->tiles()[i].obstacle()) {
      if (error) *error = Format("tile {0} of the board is not the level's", i);
      return std::nullopt;
    }
    cells[i] = tiles[i]->coord;
  }
  if (!model->PlaceTiles(cells)) {
    if (error) *error = "the tiles cannot be placed";
    return std::nullopt;
  }
  return model;
}

HintAdvice AdviseNextSlide(const Game& game, const SolverOptions& options) {
  HintAdvice advice;
  std::optional<BoardModel> model = ModelOfBoard(game, &advice.solved.reason);
  // The advice keeps its default kind, NoBoard.
  if (!model) return advice;
  advice.solved = SolveBoard(*model, options);
  switch (advice.solved.status) {
    case SolveStatus::Solved:
      advice.kind = HintAdvice::Kind::Slide;
      // front() needs at least one move; a board that wins without a slide takes the AlreadyWon
      // case instead.
      advice.move = advice.solved.moves.front();
      break;
    case SolveStatus::AlreadyWon:
      advice.kind = HintAdvice::Kind::AlreadyWinning;
      break;
    case SolveStatus::NoPath:
    case SolveStatus::NoWin:
      advice.kind = HintAdvice::Kind::Hopeless;
      break;
    case SolveStatus::NotABoard:
      advice.kind = HintAdvice::Kind::NoBoard;
      break;
  }
  return advice;
}

}  // namespace hc
