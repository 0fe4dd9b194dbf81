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
# Another apt or dpkg (an unattended upgrade, another checkout's install) may hold the package
# locks: both steps wait for them, up to 30 minutes, rather than fail at once. apt-get install
# waits by itself; apt-get update does not wait for the lock of the package lists, so it runs
# again while that lock is the only reason it failed.
lock_wait=1800
update_errors=$(mktemp)
trap 'rm -f "$update_errors"' EXIT
update_started=$SECONDS
until "${sudo[@]}" env LC_ALL=C apt-get update -q 2>"$update_errors"; do
  cat "$update_errors" >&2
  if ! grep -q '^E: Could not get lock' "$update_errors" || ((SECONDS - update_started > lock_wait)); then
    exit 1
  fi
  echo "waiting for another apt or dpkg to release its lock"
  sleep 5
done
cat "$update_errors" >&2
DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -q --no-install-recommends \
  -o DPkg::Lock::Timeout="$lock_wait" "${missing[@]}"
