#!/usr/bin/env bash
# Cross-builds the programs and tests for 64-bit ARM Linux and runs the unit and end-to-end
# tests under qemu-aarch64. Skipped, saying so, with status 0, when the cross compiler or
# qemu is missing. The build is the "linux-aarch64" preset of CMakePresets.json, in
# build/test-linux-aarch64.
#   bash scripts/test-aarch64.sh
set -euo pipefail
cd "$(dirname "$0")/.."

for tool in aarch64-linux-gnu-g++ qemu-aarch64; do
  if ! command -v "$tool" >/dev/null; then
    echo "== Linux aarch64 SKIPPED: $tool is not installed (bash scripts/install-deps.sh --targets)"
    exit 0
  fi
done

echo "== cross build for Linux aarch64"
cmake --preset linux-aarch64 >/dev/null
cmake --build --preset linux-aarch64 -j "$(nproc)"

echo "== tests of Linux aarch64 under qemu"
ctest --preset linux-aarch64 -j "$(nproc)"
