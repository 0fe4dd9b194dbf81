#!/usr/bin/env bash
# Builds one of the programs and runs it, installing first what the build needs and is missing
# (scripts/install-deps.sh --run: one line saying what). A failed step shows its output.
#   bash scripts/run.sh [ocena|truthtab]     (ocena when none is named)
# The build is the "run" preset of CMakePresets.json, in build/run.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/arguments.sh
source scripts/quiet-step.sh
script_help "$@"
program=ocena
if [[ $# -gt 1 ]]; then
  script_bad_argument "$2"
elif [[ $# -eq 1 ]]; then
  case "$1" in
  ocena | truthtab) program="$1" ;;
  -*) script_bad_argument "$1" ;;
  *)
    echo "run.sh: no program $1: ocena or truthtab (--help for the usage)" >&2
    exit 2
    ;;
  esac
fi
bash scripts/install-deps.sh --run >&2
quiet_step "configuring build/run" cmake --preset run
quiet_step "building $program" cmake --build --preset run --target "$program"
exec "build/run/$program/$program"
