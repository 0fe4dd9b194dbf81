#!/usr/bin/env bash
# Cross-builds the Windows programs and tests with mingw-w64 and runs the whole suite under
# Wine. Skips (status 0, saying so) when the cross compiler or Wine is missing.
#   bash scripts/test-windows.sh [build-dir]
set -euo pipefail
cd "$(dirname "$0")/.."

dir="${1:-build/test-windows}"
for tool in x86_64-w64-mingw32-g++-posix x86_64-w64-mingw32-objdump wine wineserver; do
  if ! command -v "$tool" >/dev/null; then
    echo "== Windows build skipped: $tool is not installed (bash scripts/install-deps.sh --windows)"
    exit 0
  fi
done

echo "== cross build for Windows"
cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake -DCONSOLE_E2E_RUNNER=wine >/dev/null
cmake --build "$dir" -j "$(nproc)"

echo "== every .exe imports only system DLLs"
system_dlls='^(KERNEL32|msvcrt|ADVAPI32|USER32|ntdll|WS2_32|SHELL32|ole32)\.dll$'
while IFS= read -r exe; do
  imports=$(x86_64-w64-mingw32-objdump -p "$exe" | sed -n 's/^\s*DLL Name: //p')
  foreign=$(grep -Eiv "$system_dlls" <<<"$imports" || true)
  if [[ -n "$foreign" ]]; then
    echo "$exe imports non-system DLLs: $foreign" >&2
    exit 1
  fi
  echo "$exe: $(tr '\n' ' ' <<<"$imports")"
done < <(find "$dir" -name '*.exe' -not -path "$dir/wineprefix/*" -not -path '*/CMakeFiles/*' | sort)

# A prefix of its own inside the build directory, no X server, no Mono or Gecko installers.
export WINEPREFIX="$PWD/$dir/wineprefix"
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="
unset DISPLAY WAYLAND_DISPLAY

# Boot the prefix and keep its server running: otherwise every test waits for Wine's
# background processes, which hold the output pipe for seconds after each program ends.
echo "== warming up Wine in $WINEPREFIX"
mkdir -p "$WINEPREFIX"
trap 'wineserver -k </dev/null >/dev/null 2>&1 || true' EXIT
wineserver -p </dev/null >/dev/null 2>&1 || true # fails when one already serves the prefix
wine wineboot -i </dev/null >/dev/null 2>&1

echo "== tests under Wine"
ctest --test-dir "$dir" --output-on-failure -j "$(nproc)" --timeout 300
