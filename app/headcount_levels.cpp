// headcount-levels: the authoring tool for level files. Each subcommand is one Run function
// below, registered in main with its own options.
//
//   headcount-levels generate --out DIR [--levelset FILE | --row JSON] [--seed N]
//     Builds maze levels from level-range rows (all rows of the level set, or the one row given)
//     and writes them to DIR as Level0.json, Level1.json, ... Prints the seed it used, so a run
//     can be repeated exactly with --seed. With --solvable N each level is generated again, up
//     to N times, until the maze solver wins it.

#include <CLI/CLI.hpp>
#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "cli_checks.h"
#include "level_tools.h"
#include "levels/level_generator.h"
#include "levels/level_set.h"
#include "man_page.h"
#include "maze/maze_layout.h"
#include "maze/maze_solver.h"
#include "platform/core/format.h"
#include "platform/core/json.h"
#include "platform/core/log.h"
#include "platform/core/random.h"

namespace {

using namespace hc;

struct GenerateOptions {
  std::string out;
  std::string levelSet;  // empty: the shipped set
  std::string row;       // one range row as JSON; empty: every row of the set
  std::optional<uint32_t> seed;
  int solvable = 0;  // attempts per level to find one the maze solver wins; 0 keeps every level
};

// The rows to build, or nothing (with the reason logged) when they cannot be read.
std::optional<std::vector<LevelRangeData>> ReadRows(const GenerateOptions& options) {
  if (!options.row.empty()) {
    std::string reason;
    std::optional<Json> parsed = ParseJson(options.row, &reason);
    if (!parsed) {
      Log::Error(Format("--row: not JSON: {0}", reason));
      return std::nullopt;
    }
    const Json& json = *parsed;
    LevelRangeData row;
    LevelError error;
    if (!LevelRangeData::FromJson(json, row, error, "--row")) {
      Log::Error(error.ToString());
      return std::nullopt;
    }
    return std::vector<LevelRangeData>{row};
  }

  const std::filesystem::path file =
      options.levelSet.empty() ? LevelSet::DefaultFile() : std::filesystem::path(options.levelSet);
  auto set = LevelSet::LoadFile(file);
  // Broken level files of the set do not matter here (they were logged); an unreadable set file
  // or a broken range row does, since the rows are what gets built.
  for (const LevelError& e : set->errors) {
    if (e.path == file.string() && (e.field.empty() || e.field.starts_with("data"))) {
      Log::Error(Format("{0}: cannot read the level-range rows", file.string()));
      return std::nullopt;
    }
  }
  if (set->data.empty()) Log::Warning(Format("{0} has no level-range rows; nothing to build", file.string()));
  return set->data;
}

int RunGenerate(const GenerateOptions& options) {
  const std::optional<std::vector<LevelRangeData>> rows = ReadRows(options);
  if (!rows) return 1;
  const uint32_t seed = options.seed ? *options.seed : std::random_device{}();
  Log::Info(Format("Seed {0}", static_cast<int64_t>(seed)));
  Random::Seed(seed);

  std::vector<std::shared_ptr<Level>> levels;
  LevelError error;
  // GenerateAllLevels logs the failure with its path and reason.
  LevelFilter accept;
  if (options.solvable > 0)
    accept = [](const Level& level) { return CheckMazeLevel(MazeLayout::FromLevel(level), level.time).ok; };
  return GenerateAllLevels(*rows, levels, options.out, &error, accept, std::max(options.solvable, 1)) ? 0 : 1;
}

}  // namespace

constexpr ManPageText kManPage{
    "headcount-levels",
    "6",
    HEADCOUNT_VERSION,
    "build, solve, show and verify Headcount levels",
    "The level tools of the game Headcount. They build maze levels from level-range rows, solve and show "
    "board levels, and verify a whole level set by playing every level in the real game without a window.\n\n"
    "Every command takes -v and -q after it too. The exit status is 0 on success, 1 when a level or a "
    "file fails, and 2 for a command line that cannot be run.",
    ""};

int main(int argc, char** argv) {
  CLI::App app{"Headcount level tools"};
  app.require_subcommand(1);
  // -v and -q may follow the subcommand too.
  app.fallthrough();
  app.set_version_flag("--version", "headcount-levels " HEADCOUNT_VERSION, "Print the version and exit");
  bool verbose = false, quiet = false;
  CLI::Option* verboseFlag = app.add_flag("-v,--verbose", verbose, "Log the debug lines too");
  app.add_flag("-q,--quiet", quiet, "Log warnings and errors only")->excludes(verboseFlag);
  // Before any subcommand runs (they run as the line is parsed).
  app.parse_complete_callback([&] {
    Log::SetMinimumLevel(verbose ? LogLevel::Debug : quiet ? LogLevel::Warning : LogLevel::Info);
  });
  int result = 0;

  GenerateOptions generate;
  CLI::App* generateCommand = app.add_subcommand("generate", "Build maze levels from level-range rows");
  generateCommand->add_option("--out", generate.out, "Folder the level files are written to")->required();
  auto* levelSetOption =
      generateCommand->add_option("--levelset", generate.levelSet, "Level set whose range rows are built")
          ->check(CLI::ExistingFile);
  generateCommand
      ->add_option("--row", generate.row,
                   R"(One range row as JSON instead of the set's rows, e.g. {"length": 2, "width": 9, "height": 9})")
      ->excludes(levelSetOption);
  generateCommand->add_option("--seed", generate.seed, "Seed of the random source, to repeat a run");
  generateCommand
      ->add_option("--solvable", generate.solvable,
                   "Generate each level again, up to this many times, until the maze solver wins it")
      ->check(WholeNumberAtLeast(0));
  generateCommand->callback([&] { result = RunGenerate(generate); });
  // solve, show and verify: the board tools (level_tools.cpp)
  hc::AddLevelToolCommands(app, result);

  if (PrintManPageIfAsked(app, argc, argv, kManPage)) return 0;
  if (const int status = ParseCommandLine(app, argc, argv); status >= 0) return status;
  return result;
}
