#pragma once
// Known solutions: the board solver's answer for a level, searched for at most once per process.
// A level set carries the shortest solution of each of its levels (levels/solution_table.h); where
// the board stands as the level starts it and the stored slides still win on it, they are the
// answer without a search. Any other board is searched once and the answer remembered for the rest
// of the process, so the checks that play every shipped level again and again (at every frame
// rate, every window shape) pay for each search once.

#include <optional>

#include "board/board_solver.h"
#include "levels/solution_table.h"

namespace hc {

// Stored slides and the solver's moves, one for the other.
SolverMove ToSolverMove(const StoredSlide& slide);
StoredSlide ToStoredSlide(const SolverMove& move);

// The stored solution played on the model from where its tiles stand: what a search would report
// (the moves, the forecasts before and after, the table's counts), or nothing when a slide is not
// legal there, the start already wins or the end does not.
std::optional<SolveResult> CheckStoredSolution(const BoardModel& model, const StoredSolution& stored);

// The shortest winning slides for `model` (the level's board with its tiles placed where they
// stand now): the stored solution when `stored` holds one for the level, the tiles stand where the
// level starts them and it checks out; else a search, remembered by level, arrangement and limits.
SolveResult SolveBoardOnce(const Level& level, const BoardModel& model, const SolverOptions& options,
                           const SolutionTable* stored);

}  // namespace hc
