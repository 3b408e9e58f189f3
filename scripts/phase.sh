# Sourced by the build scripts: `phase NAME COMMAND...` runs the command and prints one line with
# its wall time on standard error (so it shows even when the output is thrown away), so a slow
# step shows in a CI log at a glance.
phase() {
  local name=$1 start=$SECONDS status=0
  shift
  "$@" || status=$?
  if [ "$status" -eq 0 ]; then
    printf 'phase: %-22s %5d s\n' "$name" $((SECONDS - start)) >&2
  else
    printf 'phase: %-22s %5d s (failed, status %d)\n' "$name" $((SECONDS - start)) "$status" >&2
  fi
  return "$status"
}
