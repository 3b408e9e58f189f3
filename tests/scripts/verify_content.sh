#!/usr/bin/env bash
# Content check: every shipped level loads, is a board the solver can win, is not won before the
# first slide, and is won when its solution is played in the real game (headless, through
# pointer input); every shipped maze level loads, has a plan the maze solver proves safe, and is
# won when that plan is flicked in the real game. headcount-levels verify prints one line per
# level and fails on any bad one.
#
# Here every level is searched again and the searches are held against the solutions stored
# beside the sets (solutions.json), which the other whole-game checks play instead of searching:
# a level changed without its stored solution fails here. Under the sanitizers
# (HEADCOUNT_SANITIZED=1) the searches are left to the Release suite, whose results do not depend
# on the build, and the plays to levels.framerate.60.seed1 and levels.maze.framerate.60.seed1,
# which play every level of both sets on the clock and seed used here.
# Usage: verify_content.sh BUILD_DIR SRC_DIR
set -euo pipefail
build="${1:?build folder}"
src="${2:?source folder}"
tool="$build/headcount-levels"
if [ ! -x "$tool" ]; then
  echo "verify_content: $tool is missing" >&2
  exit 1
fi
export SDL_AUDIODRIVER=dummy
# The sources' set, not the build's copy, so that the check sees the levels as committed.
if [ "${HEADCOUNT_SANITIZED:-0}" = 1 ]; then
  echo "verify_content: the sanitizer build plays both sets in levels.framerate.60.seed1 and levels.maze.framerate.60.seed1"
  exit 0
fi
"$tool" verify --search --levelset "$src/content/levelset.json"
"$tool" verify --search --levelset "$src/content/maze_levelset.json"
