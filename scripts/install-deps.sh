#!/usr/bin/env bash
# Installs the Debian packages that are missing for what is asked, with apt-get, as root or
# through sudo. It says in one line what it installs; apt's output goes to a log, shown only
# when the install fails.
#   bash scripts/install-deps.sh [--run] [--targets] [--windows] [--package]
#   (nothing)   the developers' tools: the native build and every test of it, the formatting
#               check, git
#   --run       only what building and running the programs needs (scripts/run.sh)
#   --targets   adds the packages of every target of scripts/targets.list: cross compilers,
#               qemu and Wine (the test command's)
#   --windows   adds those of the Windows targets only
#   --package   adds what the package command checks with: lintian, dpkg-shlibdeps
set -euo pipefail
source "$(dirname "$0")/arguments.sh"
source "$(dirname "$0")/targets.sh"
script_help "$@"

# What the run preset's build needs; the one list to change with that build's toolchain.
run_packages=(cmake ninja-build g++ musl-dev libfast-float-dev)
developer_packages=(clang libclang-rt-dev clang-format python3 googletest strace git musl-tools)
package_packages=(lintian dpkg-dev)

developer=1 package=0 targets=""
for argument in "$@"; do
  case "$argument" in
  --run) developer=0 ;;
  --targets) targets=$(target_names) ;;
  --windows) [[ -n "$targets" ]] || targets=$(target_names emulator=wine) ;;
  --package) package=1 ;;
  *) script_bad_argument "$argument" ;;
  esac
done
packages=("${run_packages[@]}")
((developer)) && packages+=("${developer_packages[@]}")
((package)) && packages+=("${package_packages[@]}")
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

sudo=()
if [[ $(id -u) -ne 0 ]]; then
  # sudo must be there and let this user in: asked once here (without a prompt when it can),
  # so that a user it refuses, or one it cannot ask for a password, gets the way out rather
  # than a failed apt-get.
  if ! command -v sudo >/dev/null || ! { sudo -n true 2>/dev/null || sudo -v; }; then
    echo "install-deps.sh: ${missing[*]} must be installed, and this user is neither root nor" \
      "allowed sudo: install them as root, su -c 'bash $0${*:+ $*}', then run this again" >&2
    exit 1
  fi
  sudo=(sudo)
fi

log=$(mktemp "${TMPDIR:-/tmp}/install-deps.XXXXXX.log")
echo "installing ${missing[*]} (apt's output in $log, kept if it fails)" >&2
failed() {
  cat "$log" >&2
  echo "install-deps.sh: $1 failed; its output is above and in $log" >&2
  exit 1
}

# A package of another architecture (the 32-bit Wine, wine32:i386; musl for a cross target,
# musl-dev:arm64): dpkg must know that architecture before apt-get update.
for architecture in $(printf '%s\n' "${missing[@]}" | sed -n 's/^[^:]*:\([a-z0-9]*\)$/\1/p' | sort -u); do
  dpkg --print-foreign-architectures | grep -qx "$architecture" && continue
  "${sudo[@]}" dpkg --add-architecture "$architecture" >>"$log" 2>&1 ||
    failed "dpkg --add-architecture $architecture"
done
# Another apt or dpkg (an unattended upgrade, another checkout's install) may hold the package
# locks: both steps wait for them, up to 30 minutes, rather than fail at once. apt-get install
# waits by itself; apt-get update does not wait for the lock of the package lists, so it runs
# again while that lock is the only reason it failed.
lock_wait=1800
update_errors=$(mktemp)
trap 'rm -f "$update_errors"' EXIT
update_started=$SECONDS
until "${sudo[@]}" env LC_ALL=C apt-get update -q >>"$log" 2>"$update_errors"; do
  cat "$update_errors" >>"$log"
  if ! grep -q '^E: Could not get lock' "$update_errors" || ((SECONDS - update_started > lock_wait)); then
    failed "apt-get update"
  fi
  echo "waiting for another apt or dpkg to release its lock" >&2
  sleep 5
done
cat "$update_errors" >>"$log"
# sudo passes on no environment of its own accord: env sets the front end past it.
"${sudo[@]}" env DEBIAN_FRONTEND=noninteractive LC_ALL=C apt-get install -y -q \
  --no-install-recommends -o DPkg::Lock::Timeout="$lock_wait" "${missing[@]}" >>"$log" 2>&1 ||
  failed "apt-get install"
rm -f "$log"
