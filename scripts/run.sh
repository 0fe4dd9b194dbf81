#!/usr/bin/env bash
# Builds the programs and runs one of them: bash scripts/run.sh ocena|truthtab
# The build is the "run" preset of CMakePresets.json, in build/run.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/quiet-step.sh
program="${1:-ocena}"
bash scripts/install-deps.sh >&2
quiet_step "configuring build/run" cmake --preset run
quiet_step "building $program" cmake --build --preset run --target "$program"
exec "build/run/$program/$program"
