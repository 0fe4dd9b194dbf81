#!/usr/bin/env bash
# Builds the release packages into out/, for every target of scripts/targets.list that ships
# (where its compiler is installed): a tar.gz and a Debian package for each Linux target, a zip
# with the two .exe files for each Windows target. Each archive holds the programs, the user's
# README, the licence and the run-time error reference in one flat folder; the .deb installs
# them under /usr; every .exe imports KERNEL32 alone. Every package is listed and checked
# before the script ends, and the programs installed from each .deb are run (under the
# target's emulator when it is not this machine's).
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/quiet-step.sh
source scripts/targets.sh
mkdir -p out
rm -f out/ocena-truthtab[-_]*
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

# A release build: the preset release-target of CMakePresets.json for one target, whose
# build makes its packages; they are copied to out/ and named on standard output.
package() { # target
  targets_export "$1"
  local dir="build/release-$1"
  quiet_step "configuring $dir (preset release-target, cmake/$CONSOLE_TARGET_TOOLCHAIN)" \
    cmake --preset release-target
  rm -f "$dir"/ocena-truthtab[-_]*.{tar.gz,zip,deb}
  quiet_step "building the packages in $dir" cmake --build --preset release-target -j "$(nproc)"
  local made=("$dir"/ocena-truthtab-*.tar.gz "$dir"/ocena-truthtab-*.zip "$dir"/ocena-truthtab_*.deb)
  local file
  for file in "${made[@]}"; do
    if [[ -f "$file" ]]; then
      cp "$file" out/
      echo "out/${file##*/}"
    fi
  done
}

fail() {
  echo "package.sh: $*" >&2
  exit 1
}

# What both programs must write, byte for byte, when run from a package.
truthtab_output=$'a=T\r\nb=F\r\nc=F\r\nd=T\r\ne=F\r\nf=T\r\ng=T\r\nh=T\r\n'
ocena_85_output=$'uneti broj poena\r\nslovna ocena: B\r\nnumericka ocena:  9\r\n'

# An archive: listed, and holding the programs, the README, the licence and the error reference
# at the top of a folder named as the archive.
check_archive() { # archive, its target
  local archive="$1" target="$2" folder members
  folder=$(basename "$archive")
  folder=${folder%.tar.gz}
  folder=${folder%.zip}
  echo "== $archive"
  case "$archive" in
  *.zip)
    python3 -m zipfile -l "$archive"
    members=$(python3 -c 'import sys, zipfile; print("\n".join(zipfile.ZipFile(sys.argv[1]).namelist()))' "$archive")
    ;;
  *.tar.gz)
    tar tzvf "$archive"
    members=$(tar tzf "$archive")
    ;;
  esac
  local suffix="" documents=(LICENSE docs/run-time-errors.md docs/sr/ocena.1 docs/sr/truthtab.1)
  [[ "$archive" == *windows* ]] && suffix=.exe && documents=(LICENSE.txt docs/run-time-errors.txt)
  local member
  for member in "ocena$suffix" "truthtab$suffix" README.txt README.sr.txt "${documents[@]}"; do
    grep -qxF "$folder/$member" <<<"$members" || fail "$archive holds no $folder/$member"
  done
  if [[ "$archive" == *.zip ]]; then
    local objdump
    objdump=$(target_field "$target" tools | tr ' ' '\n' | grep -- '-objdump$')
    python3 -m zipfile -e "$archive" "$scratch/$folder"
    bash scripts/check-imports.sh "$objdump" "$scratch/$folder/$folder/ocena.exe" \
      "$scratch/$folder/$folder/truthtab.exe"
    bash scripts/check-windows-package.sh "${objdump%-objdump}" "$scratch/$folder/$folder"
  fi
}

# The Debian package: its fields and files, then unpacked into a temporary root, where the
# installed programs must write their exact bytes, run under the target's emulator when the
# package is for another machine.
check_deb() { # .deb file, its target
  local deb="$1" target="$2"
  echo "== $deb"
  if ! command -v dpkg-deb >/dev/null; then
    echo "not checked: dpkg-deb is not installed"
    return
  fi
  dpkg-deb --info "$deb"
  local field
  for field in Package Version Architecture Maintainer Section Description; do
    [[ -n "$(dpkg-deb --field "$deb" "$field")" ]] || fail "$deb has no $field field"
  done
  local contents
  contents=$(dpkg-deb --contents "$deb")
  echo "$contents"
  local path
  for path in usr/bin/ocena usr/bin/truthtab usr/share/man/man1/ocena.1 usr/share/man/man1/truthtab.1 \
    usr/share/man/sr/man1/{ocena,truthtab}.1 \
    usr/share/doc/ocena-truthtab/{README.txt,README.sr.txt,LICENSE,run-time-errors.md}; do
    grep -qE " \./$path\$" <<<"$contents" || fail "$deb installs no /$path"
  done

  local architecture runner=()
  architecture=$(dpkg-deb --field "$deb" Architecture)
  if [[ "$architecture" != "$(dpkg --print-architecture)" ]]; then
    read -r -a runner <<<"$(target_field "$target" emulator)"
    if [[ ${#runner[@]} -eq 0 ]] || ! command -v "${runner[0]}" >/dev/null; then
      echo "installed programs not run: the package is for $architecture, and no emulator runs it"
      return
    fi
  fi
  local root="$scratch/root"
  rm -rf "$root"
  dpkg -x "$deb" "$root"
  "${runner[@]}" "$root/usr/bin/truthtab" </dev/null >"$scratch/truthtab.out" 2>"$scratch/truthtab.err" ||
    fail "the installed truthtab ended with status $?"
  cmp -s "$scratch/truthtab.out" <(printf '%s' "$truthtab_output") ||
    fail "the installed truthtab wrote other bytes: $(od -c "$scratch/truthtab.out")"
  [[ ! -s "$scratch/truthtab.err" ]] || fail "the installed truthtab wrote to standard error"
  printf '85\n' | "${runner[@]}" "$root/usr/bin/ocena" >"$scratch/ocena.out" 2>"$scratch/ocena.err" ||
    fail "the installed ocena ended with status $?"
  cmp -s "$scratch/ocena.out" <(printf '%s' "$ocena_85_output") ||
    fail "the installed ocena wrote other bytes: $(od -c "$scratch/ocena.out")"
  [[ ! -s "$scratch/ocena.err" ]] || fail "the installed ocena wrote to standard error"
  echo "installed in a temporary root: truthtab and ocena (input 85) write their exact bytes${runner[0]:+ under ${runner[0]}}"
}

# Every target that ships; one whose compiler is missing makes no package, and says so.
declare -A target_of
skipped=()
for target in $(target_names); do
  [[ -z "$(target_field "$target" ships)" ]] && continue
  read -r compiler _ <<<"$(target_field "$target" tools)"
  if ! command -v "$compiler" >/dev/null; then
    echo "no $target packages: $compiler is not installed (bash scripts/install-deps.sh --targets)" >&2
    skipped+=("$target")
    continue
  fi
  package "$target" >"$scratch/made"
  for kind in $(target_field "$target" ships); do
    grep -q "\.$kind\$" "$scratch/made" || fail "the build of $target made no .$kind package"
  done
  while read -r file; do
    target_of[$file]=$target
  done <"$scratch/made"
done

for file in out/ocena-truthtab[-_]*; do
  case "$file" in
  *.zip | *.tar.gz) check_archive "$file" "${target_of[$file]}" ;;
  *.deb) check_deb "$file" "${target_of[$file]}" ;;
  esac
done
echo "== packages of every target that ships: $(target_names | while read -r target; do
  [[ -n "$(target_field "$target" ships)" ]] && echo "$target"; done | xargs)${skipped[*]:+ (not made: ${skipped[*]})}"
