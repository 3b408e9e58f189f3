#!/usr/bin/env bash
# Windowed colour check: the real game plays the first level under Xvfb (Mesa's software GL)
# until both crowds walk, writes a screenshot, and the colour vision test measures the two
# teams' colours on it as players with deuteranopia and protanopia see them.
# Usage: team_colours_window.sh BUILD_DIR SRC_DIR
set -euo pipefail
build="${1:?build folder}"
if ! command -v xvfb-run >/dev/null 2>&1; then
  echo "team_colours_window: xvfb-run is not installed; skipped"
  exit 0
fi
out="$(mktemp -d)"
trap 'rm -rf "$out"' EXIT
unset SDL_VIDEODRIVER
export SDL_AUDIODRIVER=dummy
# 200 frames at a fixed step: the autoplayed first level is mid-run, both crowds out.
xvfb-run -a -s "-screen 0 540x960x24" "$build/headcount" --fixed-dt 0.0166 --frames 200 --autoplay \
  --data-dir "$out/data" --screenshot "$out/run.png" >"$out/game.log" 2>&1 || {
  cat "$out/game.log" >&2
  exit 1
}
SDL_VIDEODRIVER=offscreen HEADCOUNT_TEAM_SCREENSHOT="$out/run.png" \
  "$build/headcount_tests" --gtest_filter='ColourVision.AScreenshot*'
