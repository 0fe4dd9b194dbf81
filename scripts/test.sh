#!/usr/bin/env bash
# Builds everything and runs every test: natively with g++ (the floating-point traps) and with
# clang (the sticky-flag check that stands in where a processor cannot trap), with the
# sanitizers, the fuzz targets, and the three cross targets: Windows x86-64 and x86 under
# Wine, Linux aarch64 under qemu. A cross target whose tools are missing is skipped, saying
# so (bash scripts/install-deps.sh --targets installs them). Formatting is checked last.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh

jobs=$(nproc)
native() { # build-dir, compiler, extra cmake arguments...
  local dir="$1" compiler="$2"
  shift 2
  cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_COMPILER="$compiler" \
    "$@" >/dev/null
  cmake --build "$dir" -j "$jobs"
  ctest --test-dir "$dir" --output-on-failure -j "$jobs" --timeout 300
}

echo "== build and test with g++"
native build/test-g++ g++ -DCONSOLE_FLOATING_POINT_FLAG_CHECK=OFF
echo "== build and test with clang++, floating-point exceptions found by the sticky-flag check"
native build/test-clang++ clang++ -DCONSOLE_FLOATING_POINT_FLAG_CHECK=ON

echo "== build and test with AddressSanitizer and UndefinedBehaviorSanitizer"
dir="build/test-sanitizers"
cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
  -DCONSOLE_SANITIZE=ON >/dev/null
cmake --build "$dir" -j "$jobs"
ASAN_OPTIONS=detect_leaks=0 UBSAN_OPTIONS=print_stacktrace=1 ctest --test-dir "$dir" --output-on-failure -j "$jobs" --timeout 300

# Fuzzing keeps one core busy for minutes, and the emulated tests wait on Wine and qemu
# more than they compute: these three run side by side, each into its own log.
logs=build/logs
mkdir -p "$logs"
lanes=(fuzz windows aarch64)
declare -A commands=(
  [fuzz]="bash scripts/fuzz.sh"
  [windows]="bash scripts/test-windows.sh x86_64 x86"
  [aarch64]="bash scripts/test-aarch64.sh"
)
declare -A pids
echo "== side by side: fuzzing (${FUZZ_SECONDS:-60} s per target), Windows x86-64 and x86 under Wine, Linux aarch64 under qemu"
for lane in "${lanes[@]}"; do
  ${commands[$lane]} </dev/null >"$logs/$lane.log" 2>&1 &
  pids[$lane]=$!
done
failed=()
for lane in "${lanes[@]}"; do
  status=0
  wait "${pids[$lane]}" || status=$?
  echo "== $lane (${commands[$lane]}), log in $logs/$lane.log"
  if [[ $status -ne 0 ]]; then
    cat "$logs/$lane.log"
    failed+=("$lane")
  else
    grep -E '^==|tests passed|tests failed|\(Skipped\)|^Done|number_of_executed_units' "$logs/$lane.log" || true
  fi
done
if [[ ${#failed[@]} -ne 0 ]]; then
  echo "FAILED: ${failed[*]}" >&2
  exit 1
fi

echo "== formatting"
git ls-files '*.cpp' '*.h' | xargs clang-format --dry-run --Werror

skipped=$(cat "$logs/windows.log" "$logs/aarch64.log" | grep -E '^== .* SKIPPED' || true)
if ! python3 tests/fault/syscall_faults.py; then
  skipped+="${skipped:+$'\n'}== the fault-injection tests did NOT run (see the line above)"
fi
if [[ -n "$skipped" ]]; then
  echo "$skipped"
  echo "all other tests passed; the parts named above were SKIPPED"
else
  echo "all tests passed on all four targets: Linux x86-64 and aarch64, Windows x86-64 and x86"
fi
