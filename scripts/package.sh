#!/usr/bin/env bash
# Builds the release archives into out/: a tar.gz with the native programs and, where the
# mingw-w64 cross compiler is installed, a zip with the two .exe files; each holds the README
# and the run-time error reference.
set -euo pipefail
cd "$(dirname "$0")/.."
mkdir -p out

package() { # build-dir, extra cmake arguments...
  local dir="$1"
  shift
  cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCONSOLE_BUILD_TESTS=OFF "$@" >/dev/null
  cmake --build "$dir" -j "$(nproc)" --target package >/dev/null
  local archives=("$dir"/ocena-truthtab-*.tar.gz "$dir"/ocena-truthtab-*.zip)
  local archive
  for archive in "${archives[@]}"; do
    if [[ -f "$archive" ]]; then cp "$archive" out/; fi
  done
}

package build/release
if command -v x86_64-w64-mingw32-g++-posix >/dev/null; then
  package build/release-windows -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake
else
  echo "no Windows archive: x86_64-w64-mingw32-g++-posix is not installed" >&2
fi

for archive in out/ocena-truthtab-*; do
  echo "== $archive"
  case "$archive" in
  *.zip) python3 -m zipfile -l "$archive" ;;
  *.tar.gz) tar tzvf "$archive" ;;
  esac
done
