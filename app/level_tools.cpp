// The board subcommands of headcount-levels (see level_tools.h).
#include "level_tools.h"

#include <CLI/CLI.hpp>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "board/board_generator.h"
#include "board/board_solver.h"
#include "board/daily_board.h"
#include "board/known_solutions.h"
#include "cli_checks.h"
#include "level_playback.h"
#include "levels/level.h"
#include "levels/level_set.h"
#include "levels/solution_table.h"
#include "maze/maze_layout.h"
#include "maze/maze_solver.h"
#include "platform/core/format.h"
#include "platform/core/json.h"
#include "platform/core/log.h"

namespace hc {

namespace {

namespace fs = std::filesystem;

// The defaults are read from a default SolverOptions, so the command line starts from the solver's
// own limits and follows them when they change.
struct SearchLimits {
  int maxSlides = SolverOptions{}.maxSlides;
  int stateLimit = SolverOptions{}.stateLimit;
};

// Binds the two options straight to `limits`. CLI11 writes through the reference while parsing,
// after this function has returned, so `limits` must outlive the parse; the callers pass members
// of static commands.
void AddLimitOptions(CLI::App* command, SearchLimits& limits) {
  command->add_option("--max-slides", limits.maxSlides, "Longest slide sequence tried")
      ->check(WholeNumberAtLeast(0))
      ->capture_default_str();
  // One arrangement is the least that makes sense here, as the start itself has to be looked at; a
  // slide limit of 0 is allowed.
  command->add_option("--states", limits.stateLimit, "Most arrangements looked at per level")
      ->check(WholeNumberAtLeast(1))
      ->capture_default_str();
}

// Starts from the solver's defaults and overrides three fields. `countWinning` is set by RunVerify
// for its table of winning arrangements; solve and show pass false.
SolverOptions ToSolverOptions(const SearchLimits& limits, bool countWinning) {
  SolverOptions options;
  options.maxSlides = limits.maxSlides;
  options.stateLimit = limits.stateLimit;
  options.countWinning = countWinning;
  return options;
}

// The level files a set lists, in play order, resolved against the set's folder; nothing (with
// the reason logged) when the set file itself cannot be read.
std::optional<std::vector<fs::path>> ListedLevelFiles(const fs::path& setFile) {
  std::string reason;
  // An ordered_json keeps object keys in file order; the play order itself comes from the `levels`
  // array.
  std::optional<nlohmann::ordered_json> json = ReadJsonFile(setFile.string(), &reason);
  if (!json) {
    Log::Error(Format("{0}: {1}", setFile.string(), reason));
    return std::nullopt;
  }
  // On a value that is not an object, find gives end(), so the lookup may come before the
  // is_object test. The iterator is not dereferenced until both tests before is_array have passed.
  const auto levels = json->find("levels");
  if (!json->is_object() || levels == json->end() || !levels->is_array()) {
    Log::Error(Format("{0}: levels: expected a list of level files", setFile.string()));
    return std::nullopt;
  }
  std::vector<fs::path> files;
  for (const auto& item : *levels) {
    // A malformed entry still takes its place, so that it is reported as an unreadable level.
    files.push_back(setFile.parent_path() / (item.is_string() ? item.get<std::string>() : std::string()));
  }
  // An empty `levels` list gives an empty vector, not nullopt. RunVerify treats that as an error
  // of its own.
  return files;
}

fs::path SetFileOrDefault(const std::string& levelSet) {
  return levelSet.empty() ? LevelSet::DefaultFile() : fs::path(levelSet);
}

// Puts a forecast on one line for solve, show and daily. Without a path the other fields are not
// read. The notes after the margin are added when they apply, so a plain board gives a short line.
std::string DescribeForecast(const Forecast& f) {
  if (!f.hasPath) return "no path";
  std::string text = Format(
      "player {0} -> {1}, enemy {2} -> {3}, margin {4}; paths of {5} and {6} cells, meeting at "
      "({7}, {8})",
      f.playerStart, f.playerAtMeet, f.enemyStart, f.enemyAtMeet, f.margin, f.playerPath.size(), f.enemyPath.size(),
      f.meet.x, f.meet.y);
  if (f.contestedMeet) text += "; a tile on the meeting cell";
  for (const CellCoord& c : f.spreadCells) text += Format("; the fight may reach the tile on ({0}, {1})", c.x, c.y);
  for (const CellCoord& c : f.enemySpreadCells)
    text += Format("; the enemy's chasers may take the tile on ({0}, {1})", c.x, c.y);
  if (f.playerLeft > 0) text += Format("; {0} left", f.playerLeft);
  return text;
}

// Numbers the slides from 1, as a player would count them; an already won board with no moves
// prints nothing.
void PrintMoves(const std::vector<SolverMove>& moves) {
  for (size_t i = 0; i < moves.size(); ++i) std::printf("  %zu. %s\n", i + 1, DescribeMove(moves[i]).c_str());
}

// --- solve -----------------------------------------------------------------------------------

struct SolveCommand {
  std::vector<std::string> files;
  std::string levelSet;
  SearchLimits limits;
};

// Solves the named files, or the whole set when none is named, so --levelset has no effect beside
// named files. A level that fails is counted and the run goes on; the exit status is 0 when the
// count stays at zero.
int RunSolve(const SolveCommand& command) {
  std::vector<fs::path> files(command.files.begin(), command.files.end());
  if (files.empty()) {
    std::optional<std::vector<fs::path>> listed = ListedLevelFiles(SetFileOrDefault(command.levelSet));
    // ListedLevelFiles has already logged the reason, so nothing more is printed here.
    if (!listed) return 1;
    files = std::move(*listed);
  }
  int failures = 0;
  for (const fs::path& file : files) {
    LevelResult loaded = Level::LoadFile(file);
    if (!loaded.ok()) {
      std::printf("%s: cannot be read: %s\n", file.string().c_str(), loaded.error.ToString().c_str());
      ++failures;
      continue;
    }
    // False: this command prints the slides and the arrangements visited, not the share of winning
    // arrangements, so the solver need not count them.
    const SolveResult result = SolveBoard(*loaded.level, ToSolverOptions(command.limits, false));
    std::printf("%s: %s\n", file.string().c_str(), result.reason.c_str());
    // A solved board is described by the forecast after the last slide, an unsolved one by the
    // forecast at the start. A level that is not a board has neither, so its reason line stands
    // alone.
    if (result.ok()) {
      PrintMoves(result.moves);
      std::printf("  forecast: %s\n", DescribeForecast(result.end).c_str());
    } else if (result.status != SolveStatus::NotABoard) {
      std::printf("  at start: %s\n", DescribeForecast(result.start).c_str());
    }
    // Hitting the limit means the search was cut short, so a failure then does not prove the level
    // unsolvable; a larger --states may still find a solution.
    if (result.hitStateLimit)
      std::printf("  the search stopped at the limit of %d arrangements\n", command.limits.stateLimit);
    else if (result.status != SolveStatus::NotABoard)
      std::printf("  %d arrangements looked at\n", result.statesVisited);
    if (!result.ok()) ++failures;
  }
  return failures == 0 ? 0 : 1;
}

// --- show ------------------------------------------------------------------------------------

// The heading, the picture and the start's forecast of a board.
void PrintBoard(const std::string& name, const BoardModel& model) {
  const std::vector<CellCoord> start = model.StartCells();
  const Forecast forecast = model.Predict(start);
  // The rectangle's width and height are one less than the number of cells, since they span from
  // the first cell to the last: a width of 4 is printed as 5 cells.
  std::printf("%s: %d x %d cells, %zu tiles, %d s, player %d against enemy %d\n", name.c_str(), model.rect().width + 1,
              model.rect().height + 1, model.tiles().size(), model.timeLimit(), model.playerCount(),
              model.enemyCount());
  // The forecast is passed along with the cells so that the picture and the line below it describe
  // the same prediction.
  std::printf("%s", DrawBoard(model, start, &forecast).c_str());
  std::printf("at start: %s\n", DescribeForecast(forecast).c_str());
}

struct ShowCommand {
  std::string file;
  bool solved = false;
  SearchLimits limits;
};

// Prints the start first and solves afterwards, so the picture is there even when the search finds
// nothing. Then the status is 1, though without --solved a readable board gives 0.
int RunShow(const ShowCommand& command) {
  LevelResult loaded = Level::LoadFile(command.file);
  if (!loaded.ok()) {
    std::printf("%s: cannot be read: %s\n", command.file.c_str(), loaded.error.ToString().c_str());
    return 1;
  }
  std::string error;
  std::optional<BoardModel> model = BoardModel::FromLevel(*loaded.level, &error);
  if (!model) {
    std::printf("%s: not a board: %s\n", command.file.c_str(), error.c_str());
    return 1;
  }
  const std::vector<CellCoord> start = model->StartCells();
  PrintBoard(command.file, *model);
  if (!command.solved) return 0;

  // Solves the model built above rather than the level, so the moves refer to the same tiles that
  // `cells` lists.
  const SolveResult result = SolveBoard(*model, ToSolverOptions(command.limits, false));
  std::printf("\n%s\n", result.reason.c_str());
  if (!result.ok()) return 1;
  PrintMoves(result.moves);
  std::vector<CellCoord> cells = start;
  // Replays the solution on a copy of the start cells. Slide changes the vector it is given, and
  // each move builds on the cells the one before left, so the order must be kept.
  for (const SolverMove& move : result.moves) model->Slide(cells, move);
  std::printf("%s", DrawBoard(*model, cells, &result.end).c_str());
  std::printf("forecast: %s\n", DescribeForecast(result.end).c_str());
  return 0;
}

// --- generate-board --------------------------------------------------------------------------

struct GenerateBoardCommand {
  std::string out;
  // Optional, so that a seed of 0 given by the user is told apart from no seed at all.
  std::optional<uint64_t> seed;
  int count = 1;
  int first = 1;
  std::string pieces = "plus,minus";
  std::string required;
  BoardBand band;
  int attempts = 500;
};

// "plus,minus,times,divide,obstacle" as entity kinds; nothing (with the word logged) when one is unknown.
std::optional<std::vector<LevelEntityType>> ParsePieces(const std::string& list) {
  // Kinds are kept in the order given, and a word given twice is added twice; this function does
  // not remove duplicates.
  std::vector<LevelEntityType> kinds;
  std::stringstream words(list);
  // Words are split at commas and matched exactly: "plus, minus" fails on the space before
  // "minus", and "plus,,minus" on the empty word between the commas. A comma at the very end adds
  // no word, and an empty list gives no kinds.
  for (std::string word; std::getline(words, word, ',');) {
    if (word == "plus")
      kinds.push_back(LevelEntityType::Goal);
    else if (word == "minus")
      kinds.push_back(LevelEntityType::Trap);
    else if (word == "times")
      kinds.push_back(LevelEntityType::GoalMul);
    else if (word == "divide")
      kinds.push_back(LevelEntityType::TrapDiv);
    else if (word == "obstacle")
      kinds.push_back(LevelEntityType::Obstacle);
    else {
      Log::Error(Format("--pieces: unknown piece \"{0}\" (plus, minus, times, divide, obstacle)", word));
      return std::nullopt;
    }
  }
  return kinds;
}

// Takes the command by value because the piece lists are parsed into its own copy of the band. The
// levels are made one after another from a chain of seeds, so the same seed and options draw the
// same boards again.
int RunGenerateBoard(GenerateBoardCommand command) {
  std::optional<std::vector<LevelEntityType>> pieces = ParsePieces(command.pieces);
  if (!pieces) return kUsageError;
  command.band.pieces = *pieces;
  // Without --require the band's own `required` stays as it is; the empty list is not parsed into
  // it.
  if (!command.required.empty()) {
    std::optional<std::vector<LevelEntityType>> required = ParsePieces(command.required);
    if (!required) return kUsageError;
    command.band.required = *required;
  }
  // Checked after both piece lists are in the band, so that the check sees the band as the
  // generator will get it, and before the output folder is made.
  if (const std::string problem = command.band.Problem(); !problem.empty()) {
    Log::Error("generate-board: " + problem);
    return kUsageError;
  }
  // random_device gives 32 bits a call, so two draws fill the 64-bit seed: draws of 1 and 2 give
  // 0x100000002. The first is widened before the shift, as shifting a 32-bit value by 32 is
  // undefined.
  const uint64_t seed =
      command.seed ? *command.seed : (uint64_t{std::random_device{}()} << 32 | std::random_device{}());
  // Logged before any work, so that a run with a drawn seed can be repeated with --seed, even one
  // that gives up.
  Log::Info(Format("Seed {0}", std::to_string(seed)));
  std::error_code ec;
  // The error_code overload does not throw. An error here does not stop the run; a level that
  // cannot be saved does, further down.
  fs::create_directories(command.out, ec);
  // Shape keys of the boards made so far in this run. Files already in the folder from earlier
  // runs are not looked at.
  std::set<std::string> shapes;
  int written = 0;
  uint64_t next = seed;
  for (int n = 0; n < command.count; ++n) {
    const auto began = std::chrono::steady_clock::now();
    GeneratedBoard made;
    int refused = 0;
    // A board already made in this run, or its mirror image, is drawn again.
    for (;;) {
      // `attempts` limits one call, and a redraw after a duplicate starts with the full number
      // again, so one level may take more candidates than --attempts says.
      made = GenerateBoard(command.band, next, command.attempts);
      // The seed moves on before the duplicate test. Otherwise a redraw would start from the same
      // seed and make the same board again, and the loop would not end.
      next = DeriveSeed(next, made.attempts);
      refused += static_cast<int>(made.refusals.size());
      for (const std::string& why : made.refusals) Log::Debug("refused: " + why);
      // insert gives false in `second` when the key is already there. The missing level is tested
      // first, since there is no shape to take a key from; that case also leaves the loop and is
      // reported below.
      if (!made.level || shapes.insert(BoardShapeKey(*made.level)).second) break;
      Log::Debug("refused: the same board as one made before, or its mirror image");
      ++refused;
    }
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - began).count();
    // Gives up on the whole run, not just this level. The files written before stay, but the
    // closing summary is not printed.
    if (!made.level) {
      std::printf("generate-board: no candidate proven in %d attempts; the last: %s\n", command.attempts,
                  made.proof.reason.c_str());
      return 1;
    }
    // Three digits with leading zeros: with --first 5, the third level (n = 2) becomes
    // Level007.json. An existing path is not checked for before saving.
    const fs::path file = fs::path(command.out) / Format("Level{0:D3}.json", command.first + n);
    LevelError error;
    if (!made.level->SaveFile(file, &error)) {
      std::printf("generate-board: %s\n", error.ToString().c_str());
      return 1;
    }
    ++written;
    // Prints the level's own seed, which differs from the run's seed as the chain moves on.
    std::printf("%s: seed %s, %s; %d candidates refused, %.1f ms\n", file.string().c_str(),
                std::to_string(made.seed).c_str(), made.proof.reason.c_str(), refused, ms);
    // A level can take long to prove, so each line is pushed out at once, even when the output
    // goes to a pipe or file.
    std::fflush(stdout);
  }
  std::printf("generate-board: %d levels written to %s\n", written, command.out.c_str());
  return 0;
}

// --- daily -----------------------------------------------------------------------------------

struct DailyCommand {
  std::string date;  // empty: today (UTC)
};

int RunDaily(const DailyCommand& command) {
  // Today() is asked when no date is named; otherwise Parse decides, and a text it cannot read
  // ends in a usage error rather than falling back to today.
  std::optional<DailyDate> date = command.date.empty() ? DailyDate::Today() : DailyDate::Parse(command.date);
  if (!date) {
    Log::Error(Format("--date {0}: expected a date as YYYY-MM-DD", command.date));
    return kUsageError;
  }
  const auto began = std::chrono::steady_clock::now();
  const DailyBoard daily = MakeDailyBoard(*date);
  // The time covers making and proving the board, not the printing.
  const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - began).count();
  if (!daily.ok()) {
    std::printf("daily %s: no board proven: %s\n", date->ToString().c_str(), daily.generated.proof.reason.c_str());
    return 1;
  }
  const std::optional<BoardModel> model = BoardModel::FromLevel(*daily.generated.level);
  PrintBoard("daily " + date->ToString(), *model);
  // The slide range is the band the board was drawn from; the shortest solution printed next is
  // where this board falls in it.
  std::printf("difficulty: %s (%d to %d slides)\n", daily.difficulty.c_str(), daily.band.minSlides,
              daily.band.maxSlides);
  std::printf("shortest solution: %d slides\n", daily.shortest());
  PrintMoves(daily.generated.proof.solve.moves);
  std::printf("proven on attempt %d (seed %s), %d arrangements, %.1f ms\n", daily.generated.attempts,
              std::to_string(daily.generated.seed).c_str(), daily.generated.proof.solve.statesVisited, ms);
  return 0;
}

// --- verify ----------------------------------------------------------------------------------

struct VerifyCommand {
  std::string levelSet;
  bool noPlay = false;
  bool search = false;          // search every level, and hold the stored solutions against the searches
  bool writeSolutions = false;  // search every level and write the stored solutions anew
  PlaybackClock clock;
  SearchLimits limits;
};

// What the table keeps of a board search or a maze plan.
StoredSolution ToStored(const fs::path& setFile, const fs::path& file, const Level& level, const SolveResult& result) {
  StoredSolution stored;
  // Kept relative to the set's folder and with forward slashes, so the table reads the same on
  // each platform and wherever the folder lies: for levels/set.json, the file
  // levels/a/Level001.json becomes a/Level001.json.
  stored.file = file.lexically_relative(setFile.parent_path()).generic_string();
  // Taken from the loaded level, so the entry is tied to its content as well as to its file name.
  stored.fingerprint = LevelFingerprint(level);
  for (const SolverMove& move : result.moves) stored.slides.push_back(ToStoredSlide(move));
  stored.arrangements = result.statesVisited;
  stored.winning = result.winningStates;
  return stored;
}

// The maze form of the same record: dashes as letters instead of slides, and the time to full
// energy instead of the counts of arrangements.
StoredSolution ToStored(const fs::path& setFile, const fs::path& file, const Level& level,
                        const MazeSolveResult& plan) {
  StoredSolution stored;
  stored.file = file.lexically_relative(setFile.parent_path()).generic_string();
  stored.fingerprint = LevelFingerprint(level);
  stored.maze = true;
  // The dash number picks its letter: 0 is U, 1 is R, 2 is D and 3 is L. The mask keeps the index
  // within the four letters.
  for (const MazeMove& move : plan.moves) stored.dashes += "URDL"[move.dash & 3];
  // As the file keeps it, so that a plan read back compares equal.
  stored.timeToFull = std::round(plan.timeToFull * 100.0f) / 100.0f;
  return stored;
}

// Why the table's entry for a level is not what the search found; empty when it is.
std::string CompareStored(const StoredSolution* entry, const StoredSolution& searched) {
  // The missing entry is handled first, as the comparison below dereferences the pointer.
  if (!entry) return Format("{0} holds no solution for it (run verify --write-solutions)", SolutionTable::FILE_NAME);
  if (*entry == searched) return "";
  return Format("{0} holds another solution than the search finds (run verify --write-solutions)",
                SolutionTable::FILE_NAME);
}

// Takes each level through load, solve or plan, comparison with the table and play in the real
// game, stopping at the first step that fails. One bad level does not stop the others; the status
// is 0 when no level failed and the table, if asked for, was saved.
int RunVerify(const VerifyCommand& command) {
  const fs::path setFile = SetFileOrDefault(command.levelSet);
  std::optional<std::vector<fs::path>> files = ListedLevelFiles(setFile);
  if (!files) return 1;
  // An empty set is an error: otherwise a check of nothing would count as passed.
  if (files->empty()) {
    Log::Error(Format("{0} lists no level", setFile.string()));
    return 1;
  }
  // The solutions worked out when the set was built: a level they still solve is not searched
  // again unless asked.
  const SolutionTable stored = SolutionTable::LoadBeside(setFile);
  // Writing needs fresh results, so --write-solutions implies the search even without --search.
  const bool search = command.search || command.writeSolutions;
  // A table shared by both sets of a folder keeps the other set's entries as they are.
  SolutionTable written = stored;

  int failures = 0;
  // The game leaves unreadable files out of its set, so a level's index in the game counts only
  // the readable files before it.
  int gameIndex = 0;
  std::printf("level  slides  tiles  arrangements  winning  margin  result\n");
  for (size_t i = 0; i < files->size(); ++i) {
    const fs::path& file = (*files)[i];
    // The printed number is the place in the set file, counting unreadable levels. If the second
    // of three files cannot be read, the third is printed as 003 but has index 1 in the game.
    const std::string number = Format("{0:D3}", i + 1);
    // Prints and counts a failure but does not leave the loop; each caller must follow it with
    // continue, or the level would be reported twice.
    auto fail = [&](const std::string& why) {
      std::printf("%s    FAIL %s: %s\n", number.c_str(), file.filename().string().c_str(), why.c_str());
      ++failures;
      std::fflush(stdout);
    };
    LevelResult loaded = Level::LoadFile(file);
    if (!loaded.ok()) {
      fail("cannot be read: " + loaded.error.ToString());
      continue;
    }
    // Taken as soon as the level has loaded, before any check that may skip to the next one. A
    // readable level that fails later still has its place in the game, and the levels after it
    // would be played under the wrong index otherwise.
    const int indexInGame = gameIndex++;
    const StoredSolution* entry = stored.Find(*loaded.level);
    // Maze levels are handled whole in this branch and end in continue, so the board code below
    // does not see them. Their plan is worked out anew on each run, with or without --search.
    if (IsMazeLevel(*loaded.level)) {
      const MazeLayout layout = MazeLayout::FromLevel(*loaded.level);
      const MazeLevelCheck check = CheckMazeLevel(layout, loaded.level->time);
      if (!check.ok) {
        fail("maze: " + check.reason);
        continue;
      }
      const MazeSolveResult& plan = check.plan;
      const StoredSolution planned = ToStored(setFile, file, *loaded.level, plan);
      // Writing comes before comparing: with both flags the old entry is replaced, not held
      // against the plan. A level that failed before this point keeps the entry it had.
      if (command.writeSolutions) {
        // Forget goes by the file name, so an entry made for earlier content of the same file does
        // not stay beside the new one.
        written.Forget(planned.file);
        written.Put(planned);
      } else if (command.search) {
        if (std::string why = CompareStored(entry, planned); !why.empty()) {
          fail(why);
          continue;
        }
      }
      std::string played = "not played";
      if (!command.noPlay) {
        const PlaybackResult run = PlayMazeLevel(setFile, indexInGame, command.clock);
        if (!run.won) {
          fail("the maze plan does not win in the game: " + run.detail);
          continue;
        }
        played = "won in the game: " + run.detail;
      }
      // How much of the level's countdown is left once the plan has filled the energy; `share` is
      // a fraction, printed as a percentage.
      const MazeSlack slack = SlackOf(loaded.level->time, plan.timeToFull);
      std::printf(
          "%s  maze %2zu dashes, %d of %zu energy, full at %4.1f s of %d, slack %4.1f s (%3.0f %%)  OK %s; %s\n",
          number.c_str(), plan.moves.size(), layout.energyNeeded, layout.energy.size(), plan.timeToFull,
          loaded.level->time, slack.seconds, slack.share * 100.0f, file.filename().string().c_str(), played.c_str());
      std::fflush(stdout);
      continue;
    }
    // The stored solution when it still wins; else the whole reachable space, so that the share
    // of winning arrangements can be told.
    std::optional<SolveResult> known;
    // A level without an entry, or one that no longer makes a board model, leaves `known` empty
    // and goes to the full search.
    if (!search && entry) {
      if (std::optional<BoardModel> model = BoardModel::FromLevel(*loaded.level))
        known = CheckStoredSolution(*model, *entry);
    }
    // Counting the winning arrangements needs more of the space than the shortest solution does,
    // which is why the stored solution is tried first.
    const SolveResult result = known ? *known : SolveBoard(*loaded.level, ToSolverOptions(command.limits, true));
    if (!result.ok()) {
      std::string why = result.reason;
      // Tells a search cut off by --states from one that ran through, as the first says nothing
      // final about the level.
      if (result.hitStateLimit) why += Format(" (stopped at {0} arrangements)", command.limits.stateLimit);
      fail(why);
      continue;
    }
    if (search) {
      const StoredSolution searched = ToStored(setFile, file, *loaded.level, result);
      // As for mazes, writing takes the place of comparing, and the new entry is put in before the
      // level is played.
      if (command.writeSolutions) {
        written.Forget(searched.file);
        written.Put(searched);
      } else if (std::string why = CompareStored(entry, searched); !why.empty()) {
        fail(why);
        continue;
      }
    }
    std::string played = "not played";
    if (!command.noPlay) {
      // Searching, the game's autoplay searches too, so the two searches are held together.
      const PlaybackResult run = PlayLevel(setFile, indexInGame, result.moves, command.clock, search);
      if (!run.won) {
        fail("the solution does not win in the game: " + run.detail);
        continue;
      }
      played = "won in the game: " + run.detail;
    }
    // The columns match the heading printed before the loop. The margin is cast because %lld needs
    // exactly a long long, whatever type the forecast uses.
    std::printf("%s  %6zu  %5zu  %12d  %7d  %6lld  OK %s%s; %s\n", number.c_str(), result.moves.size(),
                BoardModel::FromLevel(*loaded.level)->tiles().size(), result.statesVisited, result.winningStates,
                static_cast<long long>(result.end.margin), file.filename().string().c_str(),
                known ? " (stored solution)" : "", played.c_str());
    std::fflush(stdout);
  }
  // Saved once, after the last level, so the file on disk stays as it was while the levels are
  // checked. Failed levels do not hold the saving back, and a save that fails counts as a failure
  // itself.
  if (command.writeSolutions) {
    std::string error;
    if (!written.SaveBeside(setFile, &error)) {
      std::printf("verify: %s\n", error.c_str());
      ++failures;
    } else {
      std::printf("verify: wrote %s beside %s\n", SolutionTable::FILE_NAME, setFile.filename().string().c_str());
    }
  }
  // The failed count includes a table that could not be saved, so it can be one more than the
  // levels that failed.
  std::printf("verify: %zu levels, %d failed\n", files->size(), failures);
  return failures == 0 ? 0 : 1;
}

}  // namespace

// The commands are static because CLI11 keeps references to their fields and runs the callbacks
// during the parse, after this function has returned. `result` is captured by reference and must
// outlive the parse too; it is left alone when none of these subcommands runs.
void AddLevelToolCommands(CLI::App& app, int& result) {
  static SolveCommand solve;
  CLI::App* solveCommand = app.add_subcommand("solve", "Shortest sequence of slides that wins a board level");
  solveCommand->add_option("files", solve.files, "Level files (every level of the set when none is named)")
      ->check(CLI::ExistingFile);
  solveCommand->add_option("--levelset", solve.levelSet, "Level set whose levels are solved")->check(CLI::ExistingFile);
  AddLimitOptions(solveCommand, solve.limits);
  solveCommand->callback([&result] { result = RunSolve(solve); });

  static ShowCommand show;
  CLI::App* showCommand = app.add_subcommand("show", "ASCII picture of a board level");
  showCommand->add_option("file", show.file, "Level file")->required()->check(CLI::ExistingFile);
  showCommand->add_flag("--solved", show.solved, "Also show the board after the solution's slides");
  AddLimitOptions(showCommand, show.limits);
  showCommand->callback([&result] { result = RunShow(show); });

  static VerifyCommand verify;
  CLI::App* verifyCommand =
      app.add_subcommand("verify", "Check that every level of a set loads, is solvable and wins when played");
  verifyCommand->add_option("--levelset", verify.levelSet, "Level set to check (the shipped one by default)")
      ->check(CLI::ExistingFile);
  verifyCommand->add_flag("--no-play", verify.noPlay, "Check with the solver only, without playing the game");
  verifyCommand->add_flag("--search", verify.search,
                          "Search every level, even one whose stored solution (solutions.json beside the set) "
                          "still wins, and fail where the stored solution is not what the search finds");
  verifyCommand->add_flag("--write-solutions", verify.writeSolutions,
                          "Search every level and write the solutions into solutions.json beside the set");
  // Has no effect together with --jitter, which draws each frame's time instead. The range keeps
  // the step above zero, so the played time moves forward and the playback's time limit is
  // reached.
  verifyCommand
      ->add_option("--fixed-dt", verify.clock.frameTime, "Seconds per frame of the played game (1/60 by default)")
      ->check(CLI::Range(0.001f, 0.1f));
  verifyCommand->add_flag("--jitter", verify.clock.jitter,
                          "Play with a frame time drawn anew every frame, from 1/144 to 1/30 s");
  // Seeds the jitter as well as the game, so a run with --jitter can be repeated.
  verifyCommand->add_option("--seed", verify.clock.seed, "Seed of the played game's random source (1 by default)");
  AddLimitOptions(verifyCommand, verify.limits);
  verifyCommand->callback([&result] { result = RunVerify(verify); });

  // Does not use AddLimitOptions: here --max-slides is the upper end of the band for the shortest
  // solution, and --states goes into the band instead of SearchLimits.
  static GenerateBoardCommand generateBoard;
  CLI::App* generateBoardCommand =
      app.add_subcommand("generate-board", "Board levels from a seed and a difficulty band, each proven by the solver");
  generateBoardCommand->add_option("--out", generateBoard.out, "Folder the level files are written to")->required();
  generateBoardCommand->add_option("--seed", generateBoard.seed, "Seed of the first level, to repeat a run");
  generateBoardCommand->add_option("--count", generateBoard.count, "Levels to make")
      ->check(WholeNumberAtLeast(1))
      ->capture_default_str();
  generateBoardCommand->add_option("--first", generateBoard.first, "Number of the first file (LevelNNN.json)")
      ->check(WholeNumberAtLeast(0))
      ->capture_default_str();
  generateBoardCommand
      ->add_option("--pieces", generateBoard.pieces, "Pieces allowed: plus, minus, times, divide, obstacle")
      ->capture_default_str();
  // A reference to the static command's band, so the options below write into it and show its
  // initial values as their defaults.
  BoardBand& band = generateBoard.band;
  // The sizes, piece counts and slide range have no check of their own here; RunGenerateBoard asks
  // the finished band for a problem before it draws anything.
  generateBoardCommand->add_option("--width", band.width, "Board columns (2 to 8)")->capture_default_str();
  generateBoardCommand->add_option("--height", band.height, "Board rows (3 to 10)")->capture_default_str();
  generateBoardCommand->add_option("--min-tiles", band.minTiles, "Fewest movable pieces")->capture_default_str();
  generateBoardCommand->add_option("--max-tiles", band.maxTiles, "Most movable pieces")->capture_default_str();
  generateBoardCommand->add_option("--holes", band.maxHoles, "Most floor cells left out")->capture_default_str();
  generateBoardCommand->add_option("--time", band.time, "The level's countdown in seconds")->capture_default_str();
  generateBoardCommand->add_option("--min-slides", band.minSlides, "Shortest solution at least this long")
      ->capture_default_str();
  generateBoardCommand->add_option("--max-slides", band.maxSlides, "Shortest solution at most this long")
      ->capture_default_str();
  generateBoardCommand->add_option("--states", band.stateLimit, "Most arrangements a proof may look at")
      ->check(WholeNumberAtLeast(1))
      ->capture_default_str();
  generateBoardCommand->add_option("--slack", band.slack, "Enemy members fewer than the winning arrangement could beat")
      ->check(WholeNumberAtLeast(0))
      ->capture_default_str();
  generateBoardCommand->add_option("--margin", band.minMargin, "Members the shortest solution must win by")
      ->check(WholeNumberAtLeast(1))
      ->capture_default_str();
  // Parsed like --pieces, so an unknown name here is also logged as a --pieces error.
  generateBoardCommand->add_option("--require", generateBoard.required, "Pieces every level must hold (same names)");
  generateBoardCommand->add_option("--members", band.maxMembers, "Most members both crowds may reach together")
      ->check(WholeNumberAtLeast(2))
      ->capture_default_str();
  generateBoardCommand->add_option("--attempts", generateBoard.attempts, "Candidates drawn per level before giving up")
      ->check(WholeNumberAtLeast(1))
      ->capture_default_str();
  generateBoardCommand->callback([&result] { result = RunGenerateBoard(generateBoard); });

  static DailyCommand daily;
  CLI::App* dailyCommand =
      app.add_subcommand("daily", "The daily puzzle of a date: its board, shortest solution and difficulty");
  // Kept as text without a check, as RunDaily parses it and reports a malformed date itself.
  dailyCommand->add_option("--date", daily.date, "The date, YYYY-MM-DD (today, UTC, by default)");
  dailyCommand->callback([&result] { result = RunDaily(daily); });
}

}  // namespace hc
