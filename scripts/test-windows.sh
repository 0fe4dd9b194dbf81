#!/usr/bin/env bash
# Cross-builds the Windows programs and tests with mingw-w64 and runs the whole suite under
# Wine, for 64-bit and 32-bit x86 (or only the targets named), the targets windows-<target>
# of scripts/targets.list. A target whose cross compiler or Wine is missing is skipped, saying
# so, with status 0. A target that fails does not keep the next from running; the last line
# gives each target's outcome. Each target is built by the preset "target" of
# CMakePresets.json, in build/test-windows-<target>, with its Wine prefix in
# build/test-windows-<target>/wineprefix. Arguments after -- go to ctest, to run
# some of the tests only, e.g. `bash scripts/test-windows.sh x86_64 -- -R e2e_ocena`.
#   bash scripts/test-windows.sh [x86_64] [x86] [-- ctest arguments...]
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/arguments.sh
source scripts/targets.sh
script_help "$@"

targets=()
while [[ $# -gt 0 && "$1" != -- ]]; do
  [[ $(target_field "windows-$1" emulator 2>/dev/null) == wine ]] ||
    script_bad_argument "$1 (the Windows targets: $(target_names emulator=wine | sed 's/^windows-//' | xargs))"
  targets+=("$1")
  shift
done
[[ "${1:-}" == -- ]] && shift
ctest_arguments=("$@")
[[ ${#targets[@]} -eq 0 ]] && mapfile -t targets < <(target_names emulator=wine | sed 's/^windows-//')

# A Wine prefix made before wine32 was installed fails every program ("could not load
# kernel32.dll, status c0000135"): one without syswow64 is made afresh.
warm_prefix() {
  export WINEPREFIX="$1"
  if [[ -d "$WINEPREFIX" && ! -d "$WINEPREFIX/drive_c/windows/syswow64" ]]; then
    echo "== $WINEPREFIX predates the 32-bit Wine: making it afresh"
    wineserver -k </dev/null >/dev/null 2>&1 || true
    rm -rf "$WINEPREFIX"
  fi
  mkdir -p "$WINEPREFIX"
  # Keep the prefix's server running: otherwise every test waits for Wine's background
  # processes, which hold the output pipe for seconds after each program ends.
  wineserver -p </dev/null >/dev/null 2>&1 || true # fails when one already serves the prefix
  "${fixed_layout[@]}" wine wineboot -i </dev/null >/dev/null 2>&1
}

# Debian's Wine comes without its preloader, which reserves the addresses Wine must map at
# fixed places before anything else is mapped; with the layout randomised, now and then a
# program fails to start ("failed to map the shared user data: c0000018", then "Application
# could not be started"). Wine and the tests run with the layout fixed instead, where the
# system allows it.
fixed_layout=()
if setarch "$(uname -m)" -R true 2>/dev/null; then
  fixed_layout=(setarch "$(uname -m)" -R)
fi

# No X server, no Mono or Gecko installers.
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="
unset DISPLAY WAYLAND_DISPLAY

# One target, windows-<target>: its build, the imports check and its tests. It stops at the
# first step that fails; targets_each runs it in a subshell of its own, so that the failure
# ends only this target, and the prefix's server is stopped as the subshell ends.
test_target() { # name
  local name="$1" target="${1#windows-}" preset=target dir="build/test-$1" missing
  missing=$(target_missing_tools "$name")
  if [[ -n "$missing" ]]; then
    target_skip_line "$name" "$missing"
    return "$target_skipped"
  fi
  local objdump triple
  objdump=$(target_field "$name" tools | tr ' ' '\n' | grep -- '-objdump$')
  triple=${objdump%-objdump}
  targets_export "$name"
  trap 'WINEPREFIX="$PWD/'"$dir"'/wineprefix" wineserver -k </dev/null >/dev/null 2>&1 || true' EXIT
  echo "== cross build for Windows $target"
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j "$(nproc)"

  echo "== the programs of Windows $target import KERNEL32 alone, the tests only system DLLs"
  bash scripts/check-imports.sh "$triple-objdump" "$dir/ocena/ocena.exe" \
    "$dir/truthtab/truthtab.exe"
  mapfile -t executables < <(find "$dir" -name '*.exe' -not -path "$dir/wineprefix/*" \
    -not -path '*/CMakeFiles/*' -not -path "$dir/ocena/*" -not -path "$dir/truthtab/*" | sort)
  bash scripts/check-imports.sh --system-dlls "$triple-objdump" "${executables[@]}"

  echo "== warming up Wine in $dir/wineprefix"
  warm_prefix "$PWD/$dir/wineprefix"

  echo "== tests of Windows $target under Wine"
  "${fixed_layout[@]}" ctest --preset "$preset" -j "$(nproc)" "${ctest_arguments[@]}"
}

targets_each test_target "${targets[@]/#/windows-}"
