#pragma once
// The hint's advice: the board solver run from the tiles where they stand now, so a hint asked
// for after a few slides still leads to a win from there. Kept apart from the HUD that shows it,
// so the advice can be checked without drawing anything.

#include <optional>
#include <string>

#include "board/board_solver.h"

namespace hc {

class Game;

// The search budget of a hint asked for by a tap. A board near a win is solved after a few
// thousand arrangements; one with no win in reach is searched up to the limit inside the tap's
// frame, so the limit stays well under the level tools' (see BM_HintNoWinInReach).
inline constexpr int kHintStateLimit = 100000;

struct HintAdvice {
  enum class Kind {
    Slide,           // `move` is the first slide of a shortest winning sequence from here
    AlreadyWinning,  // the board wins as it stands: nothing to slide, press start
    Hopeless,        // no winning arrangement within the solver's reach from here
    NoBoard,         // no board to advise on (not built, or not the level's)
  };
  Kind kind = Kind::NoBoard;
  SolverMove move;
  SolveResult solved;  // the search behind the advice
};

// The solver's model of the game's level with every tile where it stands on the board now;
// nothing (and `error` says why) when the game has no board or its tiles are not the level's.
std::optional<BoardModel> ModelOfBoard(const Game& game, std::string* error = nullptr);
// The advice for the game's board as it stands.
HintAdvice AdviseNextSlide(const Game& game, const SolverOptions& options = {});

}  // namespace hc
