#!/usr/bin/env bash
# Fails unless every program named links no symbol of the C++ run-time library, libstdc++ or
# libsupc++ (its exception and type-information support), of the compiler that built it: the
# programs need only the C library, and a musl build has no C++ run-time to link. A symbol
# counts when the program defines or needs one that either library defines, weak definitions
# apart (templates and inline functions that the headers emit into the program as well).
# Prints each program's count of symbols.
#   bash scripts/check-cxx-runtime.sh COMPILER NM PROGRAM...
set -euo pipefail
if [[ "${1:-}" == --help || $# -lt 3 ]]; then
  echo "usage: bash scripts/check-cxx-runtime.sh COMPILER NM PROGRAM..." >&2
  [[ "${1:-}" == --help ]] && exit 0
  exit 2
fi
compiler="$1"
nm="$2"
shift 2

runtime_symbols=$(mktemp)
program_symbols=$(mktemp)
trap 'rm -f "$runtime_symbols" "$program_symbols"' EXIT
for library in libstdc++.a libsupc++.a; do
  path=$("$compiler" -print-file-name="$library")
  if [[ "$path" != /* || ! -f "$path" ]]; then
    echo "$compiler has no $library to compare with (it answered: $path)" >&2
    exit 1
  fi
  # Strong definitions only: text, data, read-only data, BSS (upper case: global).
  "$nm" --defined-only "$path" 2>/dev/null | awk '$2 ~ /^[TDRBG]$/ { print $3 }'
done | sort -u >"$runtime_symbols"
if [[ ! -s "$runtime_symbols" ]]; then
  echo "$nm found no symbol in the C++ run-time library of $compiler" >&2
  exit 1
fi

for program in "$@"; do
  # A dynamic program names what it needs with a version (name@GLIBCXX_3.4): the name alone.
  "$nm" "$program" | awk '{ sub(/@.*/, "", $NF); print $NF }' | sort -u >"$program_symbols"
  if [[ ! -s "$program_symbols" ]]; then
    echo "$program has no symbol table: not a linked program, or stripped?" >&2
    exit 1
  fi
  linked=$(comm -12 "$runtime_symbols" "$program_symbols")
  if [[ -n "$linked" ]]; then
    echo "$program links symbols of the C++ run-time library:" >&2
    head -20 <<<"$linked" >&2
    exit 1
  fi
  echo "$program: $(wc -l <"$program_symbols") symbols, none of libstdc++ or libsupc++"
done
