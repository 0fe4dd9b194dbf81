#!/usr/bin/env bash
# Builds everything and runs every test, the quick checks first so that a slip fails in
# seconds: formatting, then the g++ build with its unit tests, then the rest of the g++ tests
# (the real programs end to end, the injected faults). Then clang (the sticky-flag check that
# stands in where a processor cannot trap), the sanitizers, and side by side the fuzz targets,
# the package command (scripts/package.sh: what ships, made and checked) and every other
# target of scripts/targets.list, each under its emulator: the targets of one kind of
# emulator (Wine; qemu, whatever its processor) one after another in one lane. A target whose
# tools are missing is skipped, saying so. Each build is a preset of CMakePresets.json.
# It installs first what is missing of the tools of every target and of the package checks
# (install-deps.sh --targets --package).
# FUZZ_SECONDS sets the fuzzing time of each target: 10 s by default, 50 s in CI (.ci/run).
#   bash scripts/test.sh
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/arguments.sh
source scripts/targets.sh
script_help "$@"
[[ $# -eq 0 ]] || script_bad_argument "$1"
bash scripts/install-deps.sh --targets --package

jobs=$(nproc)
export FUZZ_SECONDS="${FUZZ_SECONDS:-10}"
# Each stage's heading says when it began, counted from the start.
stage() {
  printf '== %s (at %d:%02d)\n' "$*" $((SECONDS / 60)) $((SECONDS % 60))
}

stage "formatting"
# The sources that git tracks; where this is no git checkout (or git cannot read it), those of
# the source folders.
sources=$(mktemp)
trap 'rm -f "$sources"' EXIT
git ls-files -z '*.cpp' '*.h' >"$sources" 2>/dev/null ||
  find bench console ocena truthtab tests windows -name '*.cpp' -print0 -o -name '*.h' -print0 >"$sources"
if ! xargs -0 -n 16 -P "$jobs" clang-format --dry-run --Werror <"$sources"; then
  echo "formatting: the files above differ from .clang-format (clang-format -i FILE mends one)" >&2
  exit 1
fi

build() { # preset
  cmake --preset "$1" >/dev/null
  cmake --build --preset "$1" -j "$jobs"
}

stage "build with g++, then its unit tests"
build gcc
ctest --preset unit -j "$jobs"
stage "the other tests of the g++ build: the real programs, the injected faults"
ctest --preset gcc -LE unit -j "$jobs"

stage "build and test with clang++, floating-point exceptions found by the sticky-flag check"
build clang
ctest --preset clang -j "$jobs"

stage "build and test with AddressSanitizer and UndefinedBehaviorSanitizer"
build sanitizers
ctest --preset sanitizers -j "$jobs"

# Fuzzing keeps one core busy for minutes, and the emulated tests wait on Wine and qemu
# more than they compute: these run side by side, each lane into its own log, a lane for each
# kind of emulator (named after it: wine, qemu) with its targets one after another. One qemu
# lane rather than one per processor, so that the emulated targets add the load of one lane
# beside the Windows tests, whose Wine console test is sensitive to it, and on two cores too.
logs=build/logs
mkdir -p "$logs"
lanes=(fuzz)
declare -A commands=([fuzz]="bash scripts/fuzz.sh")
for name in $(target_names); do
  emulator=$(target_field "$name" emulator)
  lane=${emulator%%-*}
  # The native target as it ships (musl), beside its glibc builds of the stages above.
  [[ -z "$emulator" ]] && lane=native
  if [[ -z "${commands[$lane]:-}" ]]; then
    lanes+=("$lane")
    commands[$lane]="bash scripts/test-target.sh"
  fi
  commands[$lane]+=" $name"
done
emulated=$(for lane in "${lanes[@]:1}"; do
  printf '%s under %s; ' "${commands[$lane]#bash scripts/test-target.sh }" "$lane"
done)
# What ships, made as the package command makes it and checked as it checks it: lintian on
# each .deb, its programs' end-to-end tests, the archives' programs run, the .exe imports.
lanes+=(package)
commands[package]="bash scripts/package.sh"
declare -A pids
stage "side by side: fuzzing (${FUZZ_SECONDS} s per target), the packages, and every other" \
  "target under its emulator: ${emulated%; }"
for lane in "${lanes[@]}"; do
  (
    status=0
    ${commands[$lane]} </dev/null >"$logs/$lane.log" 2>&1 || status=$?
    printf '%d:%02d\n' $((SECONDS / 60)) $((SECONDS % 60)) >"$logs/$lane.ended"
    exit "$status"
  ) &
  pids[$lane]=$!
done
failed=()
for lane in "${lanes[@]}"; do
  status=0
  wait "${pids[$lane]}" || status=$?
  echo "== $lane (${commands[$lane]}, ended at $(cat "$logs/$lane.ended")), log in $logs/$lane.log"
  if [[ $status -ne 0 ]]; then
    cat "$logs/$lane.log"
    failed+=("$lane")
  else
    # The lines of skipped targets come once, at the end.
    grep -E '^==|tests passed|tests failed|\(Skipped\)|^Done|number_of_executed_units' "$logs/$lane.log" |
      grep -v '^== [^ ]* SKIPPED: ' || true
  fi
done
if [[ ${#failed[@]} -ne 0 ]]; then
  echo "FAILED: ${failed[*]}" >&2
  exit 1
fi

skipped=$(for lane in "${lanes[@]:1}"; do cat "$logs/$lane.log"; done | grep -E '^== .* SKIPPED' || true)
if ! /usr/bin/python3 tests/fault/syscall_faults.py; then
  skipped+="${skipped:+$'\n'}== the fault-injection tests did NOT run (see the line above)"
fi
if [[ -n "$skipped" ]]; then
  echo "$skipped"
  echo "all other tests passed; the parts named above were SKIPPED"
else
  echo "all tests passed on every target: $(target_names | xargs | sed 's/ /, /g')" \
    "($(target_names ships=- | xargs | sed 's/ /, /g'): tested, not shipped)"
fi
echo "(the test command took $((SECONDS / 60)) min $((SECONDS % 60)) s)"
