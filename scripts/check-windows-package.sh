#!/usr/bin/env bash
# Checks an unpacked Windows archive folder as a Windows user meets it: its texts are the
# project's documents byte for byte with CR LF line ends and .txt names (the Serbian README led
# by the UTF-8 byte order mark), and each .exe carries the version information and the
# application manifest, read back from the file with the target's windres: the version of
# project() in CMakeLists.txt, the copyright line of LICENSE, the manifest of
# windows/program.manifest exactly. Prints what it read; fails on the first difference.
#   bash scripts/check-windows-package.sh TRIPLE FOLDER
# TRIPLE is the mingw-w64 prefix of the tools, x86_64-w64-mingw32 or i686-w64-mingw32.
set -euo pipefail
usage="usage: bash scripts/check-windows-package.sh TRIPLE FOLDER"
if [[ "${1:-}" == --help || "${1:-}" == -h ]]; then
  echo "$usage"
  exit 0
fi
if [[ $# -ne 2 || ! -d "$2" ]]; then
  echo "$usage" >&2
  exit 2
fi
triple="$1"
folder=$(cd "$2" && pwd)
cd "$(dirname "$0")/.."

fail() {
  echo "check-windows-package.sh: $*" >&2
  exit 1
}

# Each text of the archive and the document it is made from.
declare -A sources=(
  [README.txt]=docs/user-readme.txt
  [README.sr.txt]=docs/sr/user-readme.txt
  [LICENSE.txt]=LICENSE
  [CHANGELOG.txt]=CHANGELOG.md
  [docs/run-time-errors.txt]=docs/run-time-errors.md
)
for name in README.txt README.sr.txt LICENSE.txt CHANGELOG.txt docs/run-time-errors.txt; do
  [[ -f "$folder/$name" ]] || fail "$folder holds no $name"
  bom=""
  [[ "$name" == README.sr.txt ]] && bom=$'\xef\xbb\xbf'
  cmp -s "$folder/$name" <(printf '%s' "$bom" && sed 's/$/\r/' "${sources[$name]}") ||
    fail "$name is not ${sources[$name]} with CR LF line ends${bom:+ after the byte order mark}"
  lines=$(tr -cd '\n' <"$folder/$name" | wc -c)
  echo "$name: ${sources[$name]}, $lines lines, each ended by CR LF${bom:+, UTF-8 after its BOM}"
done
for name in LICENSE CHANGELOG.md docs/run-time-errors.md; do
  [[ ! -e "$folder/$name" ]] || fail "$folder still holds $name beside its .txt"
done

version=$(sed -nE 's/^project\([^)]* VERSION ([0-9]+\.[0-9]+\.[0-9]+)[ )].*/\1/p' CMakeLists.txt)
[[ -n "$version" ]] || fail "no version in project() of CMakeLists.txt"
copyright=$(grep -m1 '^Copyright ' LICENSE) || fail "LICENSE has no copyright line"
windres="$triple-windres"

for program in ocena truthtab; do
  exe="$folder/$program.exe"
  [[ -f "$exe" ]] || fail "$folder holds no $program.exe"
  resources=$("$windres" -i "$exe" -O rc) || fail "$windres cannot read the resources of $exe"
  # One version block, in English (United States) with Unicode strings.
  field() { sed -nE "s/^ *$1 (.*)\$/\1/p" <<<"$resources"; }
  value() { field "VALUE \"$1\"," | sed -nE 's/^"(.*)"$/\1/p'; }
  expect() { # what, expected, found
    [[ "$3" == "$2" ]] || fail "$program.exe: $1 is \"$3\", not \"$2\""
  }
  expect FILEVERSION "${version//./, }, 0" "$(field FILEVERSION)"
  expect PRODUCTVERSION "${version//./, }, 0" "$(field PRODUCTVERSION)"
  expect "the string block" '"040904B0"' "$(field BLOCK | grep -v 'FileInfo"$')"
  expect Translation "0x409, 1200" "$(field 'VALUE "Translation",')"
  expect FileVersion "$version" "$(value FileVersion)"
  expect ProductVersion "$version" "$(value ProductVersion)"
  expect ProductName "ocena and truthtab" "$(value ProductName)"
  expect InternalName "$program" "$(value InternalName)"
  expect OriginalFilename "$program.exe" "$(value OriginalFilename)"
  expect LegalCopyright "$copyright" "$(value LegalCopyright)"
  expect CompanyName "ocena and truthtab developers" "$(value CompanyName)"
  description=$(value FileDescription)
  [[ "$description" == "$program - "?* ]] ||
    fail "$program.exe: FileDescription \"$description\" does not name the program"

  # The manifest, resource 1 of type 24, as windres writes it: one quoted line per line of the
  # file, quotation marks doubled, each line's end as \n.
  manifest=$(sed -n '/^1 24 /,/^END$/p' <<<"$resources" | sed -e '1,2d' -e '$d' |
    sed -E -e 's/^  "(.*)"$/\1/' -e 's/""/"/g' -e 's/\\n$//')
  [[ -n "$manifest" ]] || fail "$program.exe has no application manifest (resource 1 of type 24)"
  if ! cmp -s <(printf '%s\n' "$manifest") windows/program.manifest; then
    diff <(printf '%s\n' "$manifest") windows/program.manifest >&2 || true
    fail "$program.exe: its manifest differs from windows/program.manifest (above)"
  fi
  python3 -c 'import sys, xml.dom.minidom; xml.dom.minidom.parseString(sys.stdin.read())' \
    <<<"$manifest" || fail "$program.exe: its manifest is not well-formed XML"
  level=$(sed -nE 's/.*<requestedExecutionLevel level="([^"]*)".*/\1/p' <<<"$manifest")
  expect "the requested execution level" asInvoker "$level"
  systems=$(grep -c '<supportedOS Id=' <<<"$manifest" || true)
  echo "$program.exe: version $version, \"$description\", \"$(value LegalCopyright)\";" \
    "manifest: $level, $systems supported Windows versions"
done
