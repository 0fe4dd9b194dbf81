#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, when any is missing.
# With --windows it adds the cross compiler and Wine for the Windows build.
set -euo pipefail

packages=(cmake ninja-build g++ clang libclang-rt-dev clang-format python3 googletest strace
  libfast-float-dev)
if [[ "${1:-}" == "--windows" ]]; then
  packages+=(g++-mingw-w64-x86-64 wine wine64 tmux)
fi

missing=()
for package in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" ||
    missing+=("$package")
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

echo "installing: ${missing[*]}"
sudo=()
[[ $(id -u) -ne 0 ]] && sudo=(sudo)
"${sudo[@]}" apt-get update -q
DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
