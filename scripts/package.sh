#!/usr/bin/env bash
# Builds the release packages into out/, one archive per target: a tar.gz with the native
# programs and a Debian package of them and, where their cross compilers are installed, the
# same for Linux aarch64 and a zip with the two .exe files for Windows x86-64 and for Windows
# x86. Each archive holds the programs, the user's README, the licence and the run-time error
# reference in one flat folder; the .deb installs them under /usr; every .exe imports KERNEL32
# alone. Every package is listed and checked before the script ends.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/quiet-step.sh
mkdir -p out
rm -f out/ocena-truthtab[-_]*
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

# A release build: one preset of CMakePresets.json, whose build makes its packages.
package() { # preset, its build-dir
  local preset="$1" dir="$2"
  quiet_step "configuring $dir (preset $preset)" cmake --preset "$preset"
  rm -f "$dir"/ocena-truthtab[-_]*.{tar.gz,zip,deb}
  quiet_step "building the packages in $dir" cmake --build --preset "$preset" -j "$(nproc)"
  local made=("$dir"/ocena-truthtab-*.tar.gz "$dir"/ocena-truthtab-*.zip "$dir"/ocena-truthtab_*.deb)
  local file
  for file in "${made[@]}"; do
    if [[ -f "$file" ]]; then cp "$file" out/; fi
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
check_archive() { # archive
  local archive="$1" folder members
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
    local objdump=x86_64-w64-mingw32-objdump
    [[ "$archive" == *-windows-x86.zip ]] && objdump=i686-w64-mingw32-objdump
    python3 -m zipfile -e "$archive" "$scratch/$folder"
    bash scripts/check-imports.sh "$objdump" "$scratch/$folder/$folder/ocena.exe" \
      "$scratch/$folder/$folder/truthtab.exe"
    bash scripts/check-windows-package.sh "${objdump%-objdump}" "$scratch/$folder/$folder"
  fi
}

# The Debian package: its fields and files, then unpacked into a temporary root, where the
# installed programs must write their exact bytes (when the package is for this machine).
check_deb() { # .deb file
  local deb="$1"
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

  local architecture
  architecture=$(dpkg-deb --field "$deb" Architecture)
  if [[ "$architecture" != "$(dpkg --print-architecture)" ]]; then
    echo "installed programs not run: the package is for $architecture"
    return
  fi
  local root="$scratch/root"
  rm -rf "$root"
  dpkg -x "$deb" "$root"
  "$root/usr/bin/truthtab" </dev/null >"$scratch/truthtab.out" 2>"$scratch/truthtab.err" ||
    fail "the installed truthtab ended with status $?"
  cmp -s "$scratch/truthtab.out" <(printf '%s' "$truthtab_output") ||
    fail "the installed truthtab wrote other bytes: $(od -c "$scratch/truthtab.out")"
  [[ ! -s "$scratch/truthtab.err" ]] || fail "the installed truthtab wrote to standard error"
  printf '85\n' | "$root/usr/bin/ocena" >"$scratch/ocena.out" 2>"$scratch/ocena.err" ||
    fail "the installed ocena ended with status $?"
  cmp -s "$scratch/ocena.out" <(printf '%s' "$ocena_85_output") ||
    fail "the installed ocena wrote other bytes: $(od -c "$scratch/ocena.out")"
  [[ ! -s "$scratch/ocena.err" ]] || fail "the installed ocena wrote to standard error"
  echo "installed in a temporary root: truthtab and ocena (input 85) write their exact bytes"
}

# A cross target whose compiler is missing makes no package, and says so.
cross_package() { # target, compiler, preset, its build-dir
  if ! command -v "$2" >/dev/null; then
    echo "no $1 packages: $2 is not installed (bash scripts/install-deps.sh --targets)" >&2
    return
  fi
  package "$3" "$4"
}

package release build/release
cross_package "Linux aarch64" aarch64-linux-gnu-g++ release-linux-aarch64 \
  build/release-linux-aarch64
cross_package "Windows x86-64" x86_64-w64-mingw32-g++-posix release-windows-x86_64 \
  build/release-windows
cross_package "Windows x86" i686-w64-mingw32-g++-posix release-windows-x86 \
  build/release-windows-x86

for file in out/ocena-truthtab[-_]*; do
  case "$file" in
  *.zip | *.tar.gz) check_archive "$file" ;;
  *.deb) check_deb "$file" ;;
  esac
done
