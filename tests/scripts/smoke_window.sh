#!/usr/bin/env bash
# Windowed smoke test: the demo program draws its scene in a real X window under Xvfb (Mesa's
# software GL), writes a screenshot, and the demo's own checker confirms the picture is not blank
# and shows the colours it should (team red and blue, the green button, the background, and the
# orange of the toggle that the demo's scripted tap switches on). The same run taps the toggle and
# the button through the pointer stream; each must report exactly once that it reacted.
# Usage: smoke_window.sh BUILD_DIR SRC_DIR
set -euo pipefail
build="${1:?build folder}"
if ! command -v xvfb-run >/dev/null 2>&1; then
  echo "smoke_window: xvfb-run is not installed; skipped"
  exit 0
fi
demo="$build/headcount-demo"
if [ ! -x "$demo" ]; then
  echo "smoke_window: $demo is missing" >&2
  exit 1
fi
out="$(mktemp -d)"
trap 'rm -rf "$out"' EXIT
# The test environment may ask for SDL's offscreen driver; a real X window is the point here.
unset SDL_VIDEODRIVER
export SDL_AUDIODRIVER=dummy
xvfb-run -a -s "-screen 0 540x960x24" "$demo" --frames 30 --figures 40 --stats --taps --screenshot "$out/demo.png" |
  tee "$out/demo.log"
status=0
for line in "demo: toggle switched on" "demo: PLAY clicked"; do
  count="$(grep -cxF "$line" "$out/demo.log" || true)"
  if [ "$count" != 1 ]; then
    echo "smoke_window: expected the line \"$line\" once, saw it $count times" >&2
    status=1
  fi
done
"$demo" --check-screenshot "$out/demo.png" || status=1
exit "$status"
