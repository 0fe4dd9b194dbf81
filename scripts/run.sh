#!/usr/bin/env bash
# Builds the programs and runs one of them: bash scripts/run.sh ocena|truthtab
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/quiet-step.sh
program="${1:-ocena}"
bash scripts/install-deps.sh >&2
quiet_step "configuring build/run" \
  cmake -S . -B build/run -G Ninja -DCMAKE_BUILD_TYPE=Release -DCONSOLE_BUILD_TESTS=OFF
quiet_step "building $program" cmake --build build/run --target "$program"
exec "build/run/$program/$program"
