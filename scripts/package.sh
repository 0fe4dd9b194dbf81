#!/usr/bin/env bash
# Builds the release packages into out/, for every target of scripts/targets.list that ships
# (where its compiler is installed): a tar.gz and a Debian package for each Linux target, a zip
# with the two .exe files for each Windows target. Each archive holds the programs, the user's
# README, the licence, the changelog and the run-time error reference in one flat folder; the
# .deb installs them under /usr; every .exe imports KERNEL32 alone. Every package is listed and
# checked before the script ends: lintian --pedantic passes each .deb with no error and no
# warning, and the programs installed from each .deb are run (the end-to-end tests natively,
# their exact bytes under the target's emulator when it is not this machine's); the Linux
# archives' programs are static and write their exact bytes (natively or under the emulator);
# the .exe files import KERNEL32 alone and carry their resources. The test command runs it. Last,
# `cmake --install` and the removal by its install_manifest.txt that the README gives.
#   bash scripts/package.sh
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/arguments.sh
source scripts/quiet-step.sh
source scripts/targets.sh
script_help "$@"
[[ $# -eq 0 ]] || script_bad_argument "$1"
bash scripts/install-deps.sh --package
mkdir -p out
rm -f out/ocena-truthtab[-_]*
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

# A release build of one target, a preset of CMakePresets.json whose build makes packages:
# release-target the archive, release-deb the Debian package. They are copied to out/ and
# named on standard output.
package() { # target preset
  targets_export "$1"
  local preset="$2" dir="build/release-$1" toolchain="$CONSOLE_TARGET_TOOLCHAIN"
  if [[ "$preset" == release-deb ]]; then
    dir="build/deb-$1" toolchain="$CONSOLE_TARGET_DEB_TOOLCHAIN"
  fi
  quiet_step "configuring $dir (preset $preset, cmake/$toolchain)" cmake --preset "$preset"
  rm -f "$dir"/ocena-truthtab[-_]*.{tar.gz,zip,deb}
  quiet_step "building the packages in $dir" cmake --build --preset "$preset" -j "$(nproc)"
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
  local suffix="" documents=(LICENSE CHANGELOG.md docs/run-time-errors.md docs/sr/ocena.1
    docs/sr/truthtab.1)
  [[ "$archive" == *windows* ]] && suffix=.exe &&
    documents=(LICENSE.txt CHANGELOG.txt docs/run-time-errors.txt)
  local member
  for member in "ocena$suffix" "truthtab$suffix" README.txt README.sr.txt "${documents[@]}"; do
    grep -qxF "$folder/$member" <<<"$members" || fail "$archive holds no $folder/$member"
  done
  if [[ "$archive" == *.tar.gz ]]; then
    mkdir -p "$scratch/$folder"
    tar xzf "$archive" -C "$scratch/$folder"
    local program headers
    for program in ocena truthtab; do
      # Read whole first: grep -q ending the pipe early would fail it under pipefail.
      headers=$(readelf --program-headers "$scratch/$folder/$folder/$program")
      [[ "$headers" != *INTERP* ]] || fail "$archive: $program is not linked statically"
    done
    check_exact_bytes "$scratch/$folder/$folder" "$target" "unpacked from the archive"
  fi
  if [[ "$archive" == *.zip ]]; then
    local objdump
    objdump=$(target_field "$target" tools | tr ' ' '\n' | grep -- '-objdump$')
    python3 -m zipfile -e "$archive" "$scratch/$folder"
    bash scripts/check-imports.sh "$objdump" "$scratch/$folder/$folder/ocena.exe" \
      "$scratch/$folder/$folder/truthtab.exe"
    bash scripts/check-windows-package.sh "${objdump%-objdump}" "$scratch/$folder/$folder"
  fi
}

# The Debian package: its fields and files, lintian's verdict, the libraries its programs
# need and the Depends field computed from them, its changelog; then unpacked into a temporary
# root, where the installed programs pass the end-to-end tests (natively) or write their exact
# bytes (under the target's emulator, with the target's C library of the cross compiler).
check_deb() { # .deb file, its target
  local deb="$1" target="$2"
  echo "== $deb"
  dpkg-deb --info "$deb"
  local field
  for field in Package Version Architecture Maintainer Section Depends Description; do
    [[ -n "$(dpkg-deb --field "$deb" "$field")" ]] || fail "$deb has no $field field"
  done
  local contents
  contents=$(dpkg-deb --contents "$deb")
  echo "$contents"
  local path doc=usr/share/doc/ocena-truthtab
  for path in usr/bin/ocena usr/bin/truthtab usr/share/man/man1/{ocena,truthtab}.1.gz \
    usr/share/man/sr/man1/{ocena,truthtab}.1.gz \
    $doc/{README.txt,README.sr.txt,run-time-errors.md,copyright,changelog.gz}; do
    grep -qE " \./$path\$" <<<"$contents" || fail "$deb installs no /$path"
  done

  echo "-- lintian --pedantic $deb"
  local tags
  tags=$(lintian --pedantic --info "$deb" 2>&1 | grep -v '^running with root privileges' || true)
  [[ -n "$tags" ]] && echo "$tags"
  if grep -qE '^[EW]: ' <<<"$tags"; then
    fail "lintian finds errors or warnings in $deb (above)"
  fi
  echo "lintian: no error, no warning"

  local root="$scratch/root"
  rm -rf "$root"
  dpkg -x "$deb" "$root"
  local program needed
  for program in ocena truthtab; do
    needed=$(readelf --dynamic "$root/usr/bin/$program" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p' | xargs)
    [[ "$needed" =~ ^((libc|libm)\.so\.6\ ?)+$ ]] ||
      fail "/usr/bin/$program needs \"$needed\", not the C library alone"
    echo "/usr/bin/$program needs: $needed"
  done
  local version depends architecture
  version=$(dpkg-deb --field "$deb" Version)
  depends=$(dpkg-deb --field "$deb" Depends)
  architecture=$(dpkg-deb --field "$deb" Architecture)
  [[ "$(zcat "$root/$doc/changelog.gz" | dpkg-parsechangelog -l - -S Version)" == "$version" ]] ||
    fail "the newest entry of /$doc/changelog.gz is not version $version"
  if [[ "$architecture" == "$(dpkg --print-architecture)" ]]; then
    # dpkg-shlibdeps, from Debian's own records of the C library, must come to the same.
    mkdir -p "$scratch/shlibdeps/debian"
    printf 'Source: ocena-truthtab\n\nPackage: ocena-truthtab\nArchitecture: any\n' \
      >"$scratch/shlibdeps/debian/control"
    local shlibdeps
    shlibdeps=$(cd "$scratch/shlibdeps" && dpkg-shlibdeps -O "$root/usr/bin/ocena" \
      "$root/usr/bin/truthtab" 2>/dev/null | sed -n 's/^shlibs:Depends=//p')
    [[ "$shlibdeps" == "$depends" ]] ||
      fail "Depends is \"$depends\", dpkg-shlibdeps finds \"$shlibdeps\""
    echo "Depends: $depends, as dpkg-shlibdeps finds"
    echo "-- the end-to-end tests of the installed programs (with the Python the installer provides)"
    /usr/bin/python3 tests/e2e/test_ocena.py --ocena "$root/usr/bin/ocena" >"$scratch/e2e.log" 2>&1 &&
      /usr/bin/python3 tests/e2e/test_truthtab.py --truthtab "$root/usr/bin/truthtab" >>"$scratch/e2e.log" 2>&1 &&
      /usr/bin/python3 tests/e2e/test_standard_handles.py --ocena "$root/usr/bin/ocena" \
        --truthtab "$root/usr/bin/truthtab" >>"$scratch/e2e.log" 2>&1 ||
      { cat "$scratch/e2e.log" >&2 && fail "the installed programs fail the end-to-end tests"; }
    grep -E '^(Ran|OK|FAILED)' "$scratch/e2e.log"
    return
  fi

  # The target's C library, which the cross compiler brings, in place of the system's.
  local triple
  triple=$(target_field "$target" deb_toolchain)
  QEMU_LD_PREFIX="/usr/${triple%.cmake}" check_exact_bytes "$root/usr/bin" "$target" \
    "installed in a temporary root"
}

# Both programs of a folder, run natively or under the target's emulator: truthtab and
# ocena (input 85) write their exact bytes and nothing on standard error.
check_exact_bytes() { # folder, its target, what the folder is (for the line it prints)
  local folder="$1" target="$2" what="$3" runner=()
  read -r -a runner <<<"$(target_field "$target" emulator)"
  if [[ ${#runner[@]} -gt 0 ]] && ! command -v "${runner[0]}" >/dev/null; then
    echo "$what: the programs not run: no ${runner[0]} here"
    return
  fi
  "${runner[@]}" "$folder/truthtab" </dev/null >"$scratch/truthtab.out" 2>"$scratch/truthtab.err" ||
    fail "$what: truthtab ended with status $?: $(cat "$scratch/truthtab.err")"
  cmp -s "$scratch/truthtab.out" <(printf '%s' "$truthtab_output") ||
    fail "$what: truthtab wrote other bytes: $(od -c "$scratch/truthtab.out")"
  [[ ! -s "$scratch/truthtab.err" ]] || fail "$what: truthtab wrote to standard error"
  printf '85\n' | "${runner[@]}" "$folder/ocena" >"$scratch/ocena.out" 2>"$scratch/ocena.err" ||
    fail "$what: ocena ended with status $?"
  cmp -s "$scratch/ocena.out" <(printf '%s' "$ocena_85_output") ||
    fail "$what: ocena wrote other bytes: $(od -c "$scratch/ocena.out")"
  [[ ! -s "$scratch/ocena.err" ]] || fail "$what: ocena wrote to standard error"
  echo "$what: truthtab and ocena (input 85) write their exact bytes${runner[0]:+ under ${runner[0]}}"
}

# `cmake --install` of a release build into a temporary prefix, then the removal the README
# gives: every file of install_manifest.txt, then the folders left empty.
check_install() { # build folder
  local dir="$1" prefix="$scratch/prefix"
  echo "== cmake --install $dir --prefix <temporary>, then removed by $dir/install_manifest.txt"
  rm -rf "$prefix"
  quiet_step "installing $dir" cmake --install "$dir" --prefix "$prefix"
  local path
  for path in bin/ocena bin/truthtab share/doc/ocena-truthtab/{README.txt,README.sr.txt,LICENSE,CHANGELOG.md} \
    share/man/man1/ocena.1 share/man/sr/man1/truthtab.1; do
    [[ -f "$prefix/$path" ]] || fail "cmake --install $dir installs no $path"
  done
  echo "installed: $(grep -c "" "$dir/install_manifest.txt") files"
  xargs -d '\n' rm -f -- <"$dir/install_manifest.txt"
  find "$prefix" -depth -type d -empty -delete
  [[ ! -e "$prefix" ]] || fail "left after the removal: $(find "$prefix" ! -type d)"
  echo "removed: nothing is left of the installation"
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
  package "$target" release-target >"$scratch/made"
  if [[ -n "$(target_field "$target" deb_toolchain)" ]]; then
    package "$target" release-deb >>"$scratch/made"
  fi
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
check_install build/release-linux-x86_64
echo "== packages of every target that ships: $(target_names | while read -r target; do
  [[ -n "$(target_field "$target" ships)" ]] && echo "$target"; done | xargs)${skipped[*]:+ (not made: ${skipped[*]})}"
