#!/usr/bin/env bash
# Cross-builds targets of scripts/targets.list and runs their whole suite under each one's
# emulator: the unit tables and the end-to-end tests on real files, pipes, terminals and
# devices (the fault-injection test traces x86-64 Linux only and says so). A Windows target,
# run under Wine, goes through scripts/test-windows.sh, which sets up its Wine prefix. A
# target with any of its tools missing is skipped, saying which, with status 0; one that fails
# does not keep the next from running, and the last line gives each target's outcome. Each
# build is the preset "target" of CMakePresets.json for that target, in build/test-<name>.
# Arguments after -- go to ctest, e.g. `bash scripts/test-target.sh linux-armhf -- -R e2e_ocena`.
#   bash scripts/test-target.sh NAME... [-- ctest arguments...]
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/arguments.sh
source scripts/targets.sh
script_help "$@"

names=()
while [[ $# -gt 0 && "$1" != -- ]]; do
  target_field "$1" name >/dev/null 2>&1 || script_bad_argument "$1 (the targets: $(target_names | xargs))"
  names+=("$1")
  shift
done
[[ "${1:-}" == -- ]] && shift
ctest_arguments=("$@")
if [[ ${#names[@]} -eq 0 ]]; then
  echo "usage: bash scripts/test-target.sh NAME... [-- ctest arguments...]; the targets:" \
    $(target_names) >&2
  exit 2
fi

# One target: its build and its tests, stopping at the first step that fails.
test_one() { # name
  local name="$1" missing
  missing=$(target_missing_tools "$name")
  if [[ -n "$missing" ]]; then
    target_skip_line "$name" "$missing"
    return "$target_skipped"
  fi
  if [[ "$(target_field "$name" emulator)" == wine ]]; then
    bash scripts/test-windows.sh "${name#windows-}" -- "${ctest_arguments[@]}"
    return
  fi
  targets_export "$name"
  echo "== build for $name (cmake/$CONSOLE_TARGET_TOOLCHAIN)"
  cmake --preset target >/dev/null
  cmake --build --preset target -j "$(nproc)"
  echo "== tests of $name${CONSOLE_TARGET_EMULATOR:+ under $CONSOLE_TARGET_EMULATOR}"
  ctest --preset target -j "$(nproc)" "${ctest_arguments[@]}"
}

targets_each test_one "${names[@]}"
