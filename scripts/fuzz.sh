#!/usr/bin/env bash
# Builds the libFuzzer targets (clang++, AddressSanitizer, UndefinedBehaviorSanitizer) and
# runs each for a bounded time: 50 s by default, so the five of them take about five minutes,
# FUZZ_SECONDS or the first argument for longer runs, e.g. `bash scripts/fuzz.sh 3600`.
# FUZZ_TARGETS names a subset (e.g. "reader_model input_splits"). FUZZ_JOBS > 1 fuzzes each
# target in that many processes.
# The corpus grows in build/fuzz/corpus/<target>, seeded from tests/fuzz/corpus/<target>;
# a finding is kept in build/fuzz/findings/<target>/ and fails the script.
#   bash scripts/fuzz.sh [SECONDS]
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/arguments.sh
script_help "$@"
[[ $# -le 1 ]] || script_bad_argument "$2"
[[ $# -eq 0 || "$1" =~ ^[1-9][0-9]*$ ]] || script_bad_argument "$1 (seconds per target, a whole number)"
seconds="${1:-${FUZZ_SECONDS:-50}}"
targets=(${FUZZ_TARGETS:-format_text free_form_reader input_splits reader_model mixed_statements})
parallel=()
[[ "${FUZZ_JOBS:-1}" -gt 1 ]] && parallel=(-fork="$FUZZ_JOBS")
bash scripts/install-deps.sh

# The "fuzz" preset of CMakePresets.json builds in build/fuzz.
dir=build/fuzz
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j "$(nproc)" --target "${targets[@]/#/fuzz_}"

for target in "${targets[@]}"; do
  corpus="$dir/corpus/$target"
  findings="$dir/findings/$target"
  mkdir -p "$corpus" "$findings"
  log="$dir/fuzz_$target.log"
  echo "== fuzz_$target for ${seconds} s"
  status=0
  "$dir/tests/fuzz/fuzz_$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
    -dict="tests/fuzz/$target.dict" -artifact_prefix="$findings/" -print_final_stats=1 \
    "${parallel[@]}" "$corpus" "tests/fuzz/corpus/$target" >"$log" 2>&1 || status=$?
  grep -E '^(Done|stat::number_of_executed_units|#[0-9]+ +DONE)' "$log" || true
  if [[ $status -ne 0 ]]; then
    tail -n 60 "$log"
    echo "fuzz_$target found a fault; the input is in $findings/" >&2
    exit 1
  fi
done
echo "fuzzing found nothing"
