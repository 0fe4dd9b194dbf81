#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, when any is missing.
#   --windows   adds the packages of the Windows targets: mingw-w64 cross compilers and Wine
#   --targets   adds the packages of every target of scripts/targets.list: cross compilers,
#               qemu and Wine
set -euo pipefail
source "$(dirname "$0")/targets.sh"

packages=(cmake ninja-build g++ clang libclang-rt-dev clang-format python3 googletest strace
  libfast-float-dev)
case "${1:-}" in
--windows) targets=$(target_names emulator=wine) ;;
--targets) targets=$(target_names) ;;
*) targets="" ;;
esac
for target in $targets; do
  read -r -a target_packages <<<"$(target_field "$target" packages)"
  packages+=("${target_packages[@]}")
done

missing=()
for package in "${packages[@]}"; do
  [[ " ${missing[*]} " == *" $package "* ]] && continue # named by more than one target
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
