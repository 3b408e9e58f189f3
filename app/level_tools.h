#pragma once
// The board subcommands of headcount-levels: solve, show and verify.
//
//   headcount-levels solve [FILE...] [--levelset FILE] [--max-slides N] [--states N]
//     The shortest sequence of slides that wins each level file (every level of the set when no
//     file is named), or why there is none. Exit code 1 when any level has no solution.
//
//   headcount-levels show FILE [--solved]
//     An ASCII picture of the level with the crowd paths of its start arrangement; --solved adds
//     the picture after the solution's slides.
//
//   headcount-levels verify [--levelset FILE] [--no-play] [--max-slides N] [--states N]
//     Every level of the set loads, is a board with a solution, is not won before the first
//     slide, and is won when the solution is played in the real game, headless, through pointer
//     input (--no-play leaves that last check out). Prints one line per level and the difficulty
//     figures; exit code 1 when any level fails.

namespace CLI {
class App;
}

namespace hc {

// Registers the three subcommands; the chosen one's exit code is written to result.
void AddLevelToolCommands(CLI::App& app, int& result);

}  // namespace hc
