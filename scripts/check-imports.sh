#!/usr/bin/env bash
# Fails unless every Windows executable named imports KERNEL32 alone, as the shipped programs
# do (they link no C run-time); with --system-dlls, only system DLLs, as the test programs
# may (they keep mingw's C run-time, msvcrt). Either way each one runs alone on a bare
# Windows. Prints each one's imports.
#   bash scripts/check-imports.sh [--system-dlls] OBJDUMP FILE.exe...
set -euo pipefail
source "$(dirname "$0")/arguments.sh"
script_help "$@"
allowed='^KERNEL32\.dll$'
what="DLLs other than KERNEL32"
if [[ "${1:-}" == --system-dlls ]]; then
  allowed='^(KERNEL32|msvcrt|ADVAPI32|USER32|ntdll|WS2_32|SHELL32|ole32)\.dll$'
  what="non-system DLLs"
  shift
fi
if [[ $# -lt 2 ]]; then
  echo "usage: bash scripts/check-imports.sh [--system-dlls] OBJDUMP FILE.exe..." >&2
  exit 2
fi
[[ "$1" == -* ]] && script_bad_argument "$1"
objdump="$1"
shift
for exe in "$@"; do
  imports=$("$objdump" -p "$exe" | sed -n 's/^\s*DLL Name: //p')
  if [[ -z "$imports" ]]; then
    echo "$exe imports nothing: not a linked Windows program?" >&2
    exit 1
  fi
  foreign=$(grep -Eiv "$allowed" <<<"$imports" || true)
  if [[ -n "$foreign" ]]; then
    echo "$exe imports $what: $(tr '\n' ' ' <<<"$foreign")" >&2
    exit 1
  fi
  echo "$exe: $(tr '\n' ' ' <<<"$imports")"
done
