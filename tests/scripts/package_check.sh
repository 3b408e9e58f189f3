#!/usr/bin/env bash
# Package check: `cpack -G DEB` makes a Debian package that lintian passes without an error or
# a warning, whose AppStream metadata validates, whose programs are stripped and carry no path
# of the folders they were built in, and that depends on the font packages the game reads.
# Usage: package_check.sh BUILD_DIR SRC_DIR
set -euo pipefail
build="${1:?build folder}"
src="${2:?source folder}"
if [ "${HEADCOUNT_SANITIZED:-0}" = 1 ]; then
  echo "package_check: the package is made of the Release build; left to the Release suite"
  exit 0
fi
for tool in lintian appstreamcli dpkg-deb; do
  command -v "$tool" >/dev/null || {
    echo "package_check: $tool is missing (scripts/setup installs it)" >&2
    exit 1
  }
done
out="$(mktemp -d)"
trap 'rm -rf "$out"' EXIT
(cd "$build" && cpack -G DEB -B "$out" >"$out/cpack.log" 2>&1) || {
  cat "$out/cpack.log" >&2
  exit 1
}
deb="$(ls "$out"/headcount_*.deb)"
status=0
# Pedantic and informational tags are advice; errors and warnings fail.
if ! lintian --fail-on error,warning --tag-display-limit 0 "$deb" >"$out/lintian.log" 2>&1; then
  echo "package_check: lintian finds errors or warnings in $(basename "$deb"):" >&2
  cat "$out/lintian.log" >&2
  status=1
fi
mkdir "$out/tree"
dpkg-deb -x "$deb" "$out/tree"
appstreamcli validate --no-net "$out/tree/usr/share/metainfo/io.headcount.headcount.metainfo.xml" >"$out/as.log" 2>&1 || {
  echo "package_check: the AppStream metadata does not validate:" >&2
  cat "$out/as.log" >&2
  status=1
}
for program in headcount headcount-levels; do
  binary="$out/tree/usr/games/$program"
  if file "$binary" | grep -q "not stripped"; then
    echo "package_check: $program is not stripped" >&2
    status=1
  fi
  if grep -q -a -F -e "$(cd "$src" && pwd -P)" -e "$(cd "$build" && pwd -P)" "$binary"; then
    echo "package_check: $program holds a path of the folders it was built in" >&2
    status=1
  fi
done
depends="$(dpkg-deb -f "$deb" Depends)"
for font in fonts-comfortaa fonts-dejavu-core; do
  case "$depends" in
    *"$font"*) ;;
    *)
      echo "package_check: the package does not depend on $font (Depends: $depends)" >&2
      status=1
      ;;
  esac
done
exit "$status"
