#!/usr/bin/env bash
# Cross-builds the programs and tests for 64-bit ARM Linux and runs the unit and end-to-end
# tests under qemu-aarch64. Skipped, saying so, with status 0, when the cross compiler or
# qemu is missing.
#   bash scripts/test-aarch64.sh [build-dir]
set -euo pipefail
cd "$(dirname "$0")/.."

dir="${1:-build/test-linux-aarch64}"
for tool in aarch64-linux-gnu-g++ qemu-aarch64; do
  if ! command -v "$tool" >/dev/null; then
    echo "== Linux aarch64 SKIPPED: $tool is not installed (bash scripts/install-deps.sh --targets)"
    exit 0
  fi
done

echo "== cross build for Linux aarch64"
cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_TOOLCHAIN_FILE=cmake/aarch64-linux-gnu.cmake -DCONSOLE_E2E_RUNNER=qemu-aarch64 >/dev/null
cmake --build "$dir" -j "$(nproc)"

echo "== tests of Linux aarch64 under qemu"
ctest --test-dir "$dir" --output-on-failure -j "$(nproc)" --timeout 300
