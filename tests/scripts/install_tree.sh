#!/usr/bin/env bash
# Install check: `cmake --install` into a temporary prefix lays out the programs (in games/, as
# Debian places a game's), their data, the desktop entry, the icons, the metadata and the manual
# pages in the standard places, and the installed game, started from a
# folder without any content, finds its level set under the prefix and plays its first level
# headless; the installed level tools find the same set.
# Usage: install_tree.sh BUILD_DIR SRC_DIR
set -euo pipefail
build="${1:?build folder}"
prefix="$(mktemp -d)"
elsewhere="$(mktemp -d)"
trap 'rm -rf "$prefix" "$elsewhere"' EXIT
cmake --install "$build" --prefix "$prefix" >/dev/null
status=0
for file in games/headcount games/headcount-levels share/headcount/content/levelset.json \
  share/applications/headcount.desktop share/icons/hicolor/256x256/apps/headcount.png \
  share/icons/hicolor/48x48/apps/headcount.png share/icons/hicolor/64x64/apps/headcount.png \
  share/icons/hicolor/128x128/apps/headcount.png share/icons/hicolor/scalable/apps/headcount.svg \
  share/metainfo/io.headcount.headcount.metainfo.xml share/man/man6/headcount.6.gz \
  share/man/man6/headcount-levels.6.gz share/doc/headcount/copyright share/doc/headcount/changelog.gz; do
  if [ ! -s "$prefix/$file" ]; then
    echo "install_tree: $file is missing from the installed tree" >&2
    status=1
  fi
done
if ! grep -qx "Exec=headcount" "$prefix/share/applications/headcount.desktop" ||
  ! grep -qx "Icon=headcount" "$prefix/share/applications/headcount.desktop"; then
  echo "install_tree: the desktop entry does not start the game with its icon" >&2
  status=1
fi
# The PNG signature, so the icon is an image and not a stand-in.
if [ "$(head -c 8 "$prefix/share/icons/hicolor/256x256/apps/headcount.png" | od -An -tx1 | tr -d ' \n')" != \
  "89504e470d0a1a0a" ]; then
  echo "install_tree: the icon is not a PNG" >&2
  status=1
fi
# The manual pages list what --help lists: every long option of the game is on its page.
for option in $("$prefix/games/headcount" --help | grep -o -- '--[a-z][a-z-]*' | sort -u); do
  if ! zcat "$prefix/share/man/man6/headcount.6.gz" | sed 's/\\-/-/g' | grep -q -- "$option"; then
    echo "install_tree: the manual page of headcount does not list $option" >&2
    status=1
  fi
done
export SDL_AUDIODRIVER=dummy
cd "$elsewhere"
# --verbose: the analytics lines that show the level began are debug lines.
"$prefix/games/headcount" --headless --verbose --fixed-dt 0.0166 --frames 240 --autoplay --data-dir "$elsewhere/data" \
  >"$elsewhere/game.log" 2>&1 || status=1
if ! grep -q "level_begin_001" "$elsewhere/game.log" || grep -qi "error" "$elsewhere/game.log"; then
  echo "install_tree: the installed game did not start its first level cleanly:" >&2
  cat "$elsewhere/game.log" >&2
  status=1
fi
"$prefix/games/headcount-levels" verify --no-play >"$elsewhere/verify.log" 2>&1 || {
  cat "$elsewhere/verify.log" >&2
  status=1
}
exit "$status"
