#!/usr/bin/env bash
# Builds the release archives into out/, one per target: ocena-truthtab-linux-x86_64.tar.gz
# natively, and where their cross compilers are installed ocena-truthtab-linux-aarch64.tar.gz,
# ocena-truthtab-windows-x86_64.zip and ocena-truthtab-windows-x86.zip. Each holds the two
# programs, the README and the run-time error reference; every .exe in a zip must import
# only system DLLs.
set -euo pipefail
cd "$(dirname "$0")/.."
mkdir -p out
rm -f out/ocena-truthtab-*

package() { # name, build-dir, extra cmake arguments...
  local name="$1" dir="$2"
  shift 2
  echo "== $name"
  cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCONSOLE_BUILD_TESTS=OFF "$@" >/dev/null
  cmake --build "$dir" -j "$(nproc)" --target package >/dev/null
  local archive
  for archive in "$dir"/ocena-truthtab-*.tar.gz "$dir"/ocena-truthtab-*.zip; do
    if [[ -f "$archive" ]]; then cp "$archive" out/; fi
  done
}

# A cross target whose compiler is missing makes no archive, and says so.
cross_package() { # name, compiler, build-dir, toolchain file
  if ! command -v "$2" >/dev/null; then
    echo "== $1: no archive, $2 is not installed (bash scripts/install-deps.sh --targets)" >&2
    return
  fi
  package "$1" "$3" -DCMAKE_TOOLCHAIN_FILE="$4"
}

package linux-x86_64 build/release
cross_package linux-aarch64 aarch64-linux-gnu-g++ build/release-linux-aarch64 \
  cmake/aarch64-linux-gnu.cmake
cross_package windows-x86_64 x86_64-w64-mingw32-g++-posix build/release-windows-x86_64 \
  cmake/mingw-w64.cmake
cross_package windows-x86 i686-w64-mingw32-g++-posix build/release-windows-x86 \
  cmake/mingw-w64-i686.cmake

unpacked=$(mktemp -d)
trap 'rm -rf "$unpacked"' EXIT
for archive in out/ocena-truthtab-*; do
  echo "== $archive"
  case "$archive" in
  *.zip)
    python3 -m zipfile -l "$archive"
    python3 -m zipfile -e "$archive" "$unpacked/${archive##*/}"
    objdump=x86_64-w64-mingw32-objdump
    [[ "$archive" == *-windows-x86.zip ]] && objdump=i686-w64-mingw32-objdump
    mapfile -t executables < <(find "$unpacked/${archive##*/}" -name '*.exe' | sort)
    bash scripts/check-imports.sh "$objdump" "${executables[@]}"
    ;;
  *.tar.gz) tar tzvf "$archive" ;;
  esac
done
