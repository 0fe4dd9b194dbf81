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
source scripts/targets.sh

targets=()
while [[ $# -gt 0 && "$1" != -- ]]; do
  targets+=("$1")
  shift
done
[[ "${1:-}" == -- ]] && shift
ctest_arguments=("$@")
[[ ${#targets[@]} -eq 0 ]] && mapfile -t targets < <(target_names emulator=wine | sed 's/^windows-//')
install_hint="bash scripts/install-deps.sh --windows"

# The 32-bit Wine loader of Debian's wine32 package.
has_wine32() { [[ -x /usr/lib/wine/wine ]] || dpkg-query -W -f='${Status}' wine32:i386 2>/dev/null | grep -q "ok installed"; }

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

prefixes=()
stop_servers() {
  local prefix
  for prefix in "${prefixes[@]}"; do
    WINEPREFIX="$prefix" wineserver -k </dev/null >/dev/null 2>&1 || true
  done
}
trap stop_servers EXIT

# One target: its build, the imports check and its tests. It stops at the first step that
# fails; it runs in a subshell of its own, so that the failure ends only this target.
test_target() { # target triple
  local target="$1" triple="$2" preset=target dir="build/test-windows-$1"
  targets_export "windows-$target"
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

# A target that fails does not stop the next one; the last line names each target's outcome.
summary=()
failed=0
for target in "${targets[@]}"; do
  name="windows-$target"
  if [[ $(target_field "$name" emulator 2>/dev/null) != wine ]]; then
    echo "unknown Windows target: $target ($(target_names emulator=wine | sed 's/^windows-//' | xargs))" >&2
    exit 2
  fi
  objdump=$(target_field "$name" tools | tr ' ' '\n' | grep -- '-objdump$')
  triple=${objdump%-objdump}
  missing=$(target_missing_tools "$name")
  [[ -z "$missing" && "$target" == x86 ]] && ! has_wine32 && missing="wine32 (the 32-bit Wine)"
  if [[ -n "$missing" ]]; then
    echo "== Windows $target SKIPPED: $missing is not installed ($install_hint)"
    summary+=("$target skipped")
    continue
  fi

  prefixes+=("$PWD/build/test-windows-$target/wineprefix")
  # Not `(...) || status=$?`: bash ignores set -e inside a command whose status is tested.
  set +e
  (
    set -e
    test_target "$target" "$triple"
  )
  status=$?
  set -e
  if [[ $status -eq 0 ]]; then
    summary+=("$target passed")
  else
    summary+=("$target FAILED (status $status, see above)")
    failed=1
  fi
done

outcomes=""
for outcome in "${summary[@]}"; do
  outcomes+="${outcomes:+, }$outcome"
done
echo "== Windows targets: $outcomes"
exit "$failed"
