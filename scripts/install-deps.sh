#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, when any is missing.
#   --windows   adds the mingw-w64 cross compilers and Wine for both Windows targets
#   --targets   adds those and the aarch64 cross compiler with qemu: all four targets
set -euo pipefail

packages=(cmake ninja-build g++ clang libclang-rt-dev clang-format python3 googletest strace
  libfast-float-dev)
windows_packages=(g++-mingw-w64-x86-64 g++-mingw-w64-i686-posix wine wine64 wine32:i386 tmux)
aarch64_packages=(g++-aarch64-linux-gnu qemu-user)
case "${1:-}" in
--windows) packages+=("${windows_packages[@]}") ;;
--targets) packages+=("${windows_packages[@]}" "${aarch64_packages[@]}") ;;
esac

missing=()
for package in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" ||
    missing+=("$package")
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

echo "installing: ${missing[*]}"
sudo=()
[[ $(id -u) -ne 0 ]] && sudo=(sudo)
# The 32-bit Wine is an i386 package: dpkg must know that architecture before apt-get update.
if [[ " ${missing[*]} " == *":i386 "* ]] && ! dpkg --print-foreign-architectures | grep -qx i386; then
  "${sudo[@]}" dpkg --add-architecture i386
fi
"${sudo[@]}" apt-get update -q
DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
