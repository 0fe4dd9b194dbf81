#!/usr/bin/env bash
# Builds the programs and runs one of them: bash scripts/run.sh ocena|truthtab
set -euo pipefail
cd "$(dirname "$0")/.."
program="${1:-ocena}"
bash scripts/install-deps.sh >&2
cmake -S . -B build/run -G Ninja -DCMAKE_BUILD_TYPE=Release -DCONSOLE_BUILD_TESTS=OFF >/dev/null
cmake --build build/run --target "$program" >/dev/null
exec "build/run/$program/$program"
