# shellcheck shell=bash
# Sourced by the build scripts. `quiet_step WHAT COMMAND...` runs one step of a build with its
# output held back, so a success shows nothing. When the step fails, its whole output goes to
# standard error (ninja writes the compiler's errors to standard output), then a line naming
# the step that failed, and the script ends with the step's status.
quiet_step() {
  local what="$1"
  shift
  local log status=0
  log=$(mktemp)
  "$@" >"$log" 2>&1 || status=$?
  if ((status != 0)); then
    cat "$log" >&2
    echo "${0##*/}: ${what} failed (status ${status}): $*" >&2
  fi
  rm -f "$log"
  if ((status != 0)); then
    exit "$status"
  fi
}
