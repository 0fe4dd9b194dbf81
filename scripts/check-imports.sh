#!/usr/bin/env bash
# Fails unless every Windows executable named imports only system DLLs, so that each one
# runs alone on a bare Windows; prints each one's imports.
#   bash scripts/check-imports.sh OBJDUMP FILE.exe...
set -euo pipefail
objdump="$1"
shift
system_dlls='^(KERNEL32|msvcrt|ADVAPI32|USER32|ntdll|WS2_32|SHELL32|ole32)\.dll$'
for exe in "$@"; do
  imports=$("$objdump" -p "$exe" | sed -n 's/^\s*DLL Name: //p')
  foreign=$(grep -Eiv "$system_dlls" <<<"$imports" || true)
  if [[ -n "$foreign" ]]; then
    echo "$exe imports non-system DLLs: $foreign" >&2
    exit 1
  fi
  echo "$exe: $(tr '\n' ' ' <<<"$imports")"
done
