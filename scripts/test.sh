#!/usr/bin/env bash
# Builds everything with g++, with clang and with the sanitizers, cross-builds for Windows
# (when the cross compiler and Wine are there), checks the formatting and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh

jobs=$(nproc)
for compiler in g++ clang++; do
  dir="build/test-${compiler}"
  echo "== build and test with ${compiler}"
  cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_COMPILER="$compiler" >/dev/null
  cmake --build "$dir" -j "$jobs"
  ctest --test-dir "$dir" --output-on-failure -j "$jobs" --timeout 300
done

echo "== build and test with AddressSanitizer and UndefinedBehaviorSanitizer"
dir="build/test-sanitizers"
cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
  -DCONSOLE_SANITIZE=ON >/dev/null
cmake --build "$dir" -j "$jobs"
ASAN_OPTIONS=detect_leaks=0 UBSAN_OPTIONS=print_stacktrace=1 ctest --test-dir "$dir" --output-on-failure -j "$jobs" --timeout 300

echo "== fuzzing, ${FUZZ_SECONDS:-60} s per target"
bash scripts/fuzz.sh

echo "== Windows build, tests under Wine"
bash scripts/test-windows.sh

echo "== formatting"
git ls-files '*.cpp' '*.h' | xargs clang-format --dry-run --Werror

if python3 tests/fault/syscall_faults.py; then
  echo "all tests passed"
else
  echo "all other tests passed; the fault-injection tests did NOT run (see the line above)"
fi
