/*
 * Finds the winning slides for a board by trying the cheapest source first. SolveBoardOnce replays
 * the level's stored slides through CheckStoredSolution, then looks in a process-wide map of
 * earlier searches, and runs SolveBoard when neither answers. Searched results go into that map,
 * while replayed ones do not. The map is shared by all threads and must be touched only with
 * SearchesMutex held.
 */
#include "board/known_solutions.h"

#include <map>
#include <mutex>
#include <tuple>

#include "platform/core/format.h"

namespace hc {

namespace {

using SearchKey = std::tuple<std::string, std::vector<std::pair<int32_t, int32_t>>, int, int, bool>;

// Cells keep the model's order, so the same cells held by differently ordered tiles make another
// key. An option that can change the result belongs in here, or one search would answer for
// another.
SearchKey KeyOf(const Level& level, const BoardModel& model, const SolverOptions& options) {
  std::vector<std::pair<int32_t, int32_t>> cells;
  for (const CellCoord& c : model.StartCells()) cells.emplace_back(c.x, c.y);
  return {LevelFingerprint(level), std::move(cells), options.maxSlides, options.stateLimit, options.countWinning};
}

// Searches already made in this process. The game is single-threaded, the level tools and tests
// may not be.
std::mutex& SearchesMutex() {
  static std::mutex mutex;
  return mutex;
}
std::map<SearchKey, SolveResult>& Searches() {
  static std::map<SearchKey, SolveResult> searches;
  return searches;
}

}  // namespace

// The mask keeps the direction within 0 to 3, so a stored 5 becomes 1.
SolverMove ToSolverMove(const StoredSlide& slide) { return {slide.tile, slide.direction & 3}; }
StoredSlide ToStoredSlide(const SolverMove& move) { return {move.tile, move.direction}; }

std::optional<SolveResult> CheckStoredSolution(const BoardModel& model, const StoredSolution& stored) {
  if (stored.maze || stored.slides.empty()) return std::nullopt;
  SolveResult result;
  std::vector<CellCoord> cells = model.StartCells();
  result.start = model.Predict(cells);
  if (result.start.win) return std::nullopt;
  for (const StoredSlide& slide : stored.slides) {
    const SolverMove move = ToSolverMove(slide);
    if (!model.Slide(cells, move)) return std::nullopt;
    result.moves.push_back(move);
  }
  result.end = model.Predict(cells);
  if (!result.end.win) return std::nullopt;
  result.status = SolveStatus::Solved;
  result.reason = Format("solved in {0} slides", result.moves.size());
  // These two counts are copied from the table, since a replay visits only the arrangements along
  // its own slides.
  result.statesVisited = stored.arrangements;
  result.winningStates = stored.winning;
  result.depthSearched = static_cast<int>(result.moves.size());
  return result;
}

SolveResult SolveBoardOnce(const Level& level, const BoardModel& model, const SolverOptions& options,
                           const SolutionTable* stored) {
  if (stored && !options.countWinning) {
    if (const StoredSolution* entry = stored->Find(level)) {
      // A model built afresh from the level tells where its tiles start. An entry longer than
      // maxSlides is passed over too: 12 stored slides under a limit of 10 lead to a search.
      const std::optional<BoardModel> start = BoardModel::FromLevel(level);
      if (start && start->StartCells() == model.StartCells() &&
          static_cast<int>(entry->slides.size()) <= options.maxSlides) {
        if (std::optional<SolveResult> checked = CheckStoredSolution(model, *entry)) return std::move(*checked);
      }
    }
  }
  SearchKey key = KeyOf(level, model, options);
  {
    // The lock ends with this block, so a long search does not hold up other threads.
    std::lock_guard lock(SearchesMutex());
    if (const auto it = Searches().find(key); it != Searches().end()) return it->second;
  }
  SolveResult result = SolveBoard(model, options);
  std::lock_guard lock(SearchesMutex());
  // Two threads may have searched the same key meanwhile; emplace keeps the first entry and each
  // thread returns its own result.
  Searches().emplace(std::move(key), result);
  return result;
}

}  // namespace hc
