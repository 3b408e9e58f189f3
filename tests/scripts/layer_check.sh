#!/usr/bin/env bash
# Layer check: no file under src/ includes a header of a folder that stands above its own in the
# layer order of docs/ARCHITECTURE.md (the numbered list under "Layers", lowest first). An arrow
# running back up is how a small change ends up rebuilding and retesting half the game, so the
# suite refuses it here rather than leaving it to a reviewer. Prints every offending include as
# FILE:LINE: FOLDER includes ABOVE, and fails when there is one; a folder under src/ that the
# order does not list fails as well, so a new folder gets its place before it gets its includes.
# Usage: layer_check.sh BUILD_DIR SRC_DIR
set -euo pipefail
src="${2:?source folder}"
doc="$src/docs/ARCHITECTURE.md"
# The order: lines like "1. `src/platform/` ..." between the "## Layers" heading and the next one.
mapfile -t order < <(awk '/^## /{inside = ($0 ~ /^## Layers/)} inside' "$doc" |
  sed -nE 's#^[0-9]+\. `src/([a-z_]+)/`.*#\1#p')
if [ "${#order[@]}" -lt 2 ]; then
  echo "layer_check: no layer order found in $doc" >&2
  exit 1
fi
declare -A rank
for i in "${!order[@]}"; do rank[${order[$i]}]=$i; done
status=0
for dir in "$src"/src/*/; do
  name="$(basename "$dir")"
  if [ -z "${rank[$name]+set}" ]; then
    echo "layer_check: src/$name/ has no place in the layer order of docs/ARCHITECTURE.md" >&2
    status=1
  fi
done
while IFS=: read -r file line text; do
  own="${file#"$src"/src/}"
  own="${own%%/*}"
  target="$(sed -nE 's#^[[:space:]]*\#[[:space:]]*include[[:space:]]*"([a-z_]+)/.*#\1#p' <<<"$text")"
  [ -n "$target" ] || continue
  [ -n "${rank[$own]+set}" ] || continue
  if [ -z "${rank[$target]+set}" ]; then
    continue  # not a folder of src/ (a system header spelled with quotes)
  fi
  if [ "${rank[$target]}" -gt "${rank[$own]}" ]; then
    echo "${file#"$src"/}:$line: $own includes $target, which stands above it" >&2
    status=1
  fi
done < <(grep -rnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' "$src/src" --include='*.h' --include='*.cpp')
if [ "$status" = 0 ]; then
  echo "layer_check: every include in src/ points down the layer order (${order[*]})"
fi
exit "$status"
