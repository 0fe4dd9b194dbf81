#!/usr/bin/env bash
# Tags a release: makes the annotated tag v<version> on the commit checked out, the version
# being the one of project() in CMakeLists.txt. It refuses while the tree has changes not
# committed, while CHANGELOG.md has no dated section of that version ("## 1.1.0 - 2026-12-25")
# or still has one headed "## Unreleased", and when the tag exists already. It pushes nothing:
# it prints the command that publishes the tag. Run the test and package commands first.
#   bash scripts/release.sh
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/arguments.sh
script_help "$@"
[[ $# -eq 0 ]] || script_bad_argument "$1"

fail() {
  echo "release.sh: $*" >&2
  exit 1
}
version=$(sed -nE 's/^project\([^)]* VERSION ([0-9]+\.[0-9]+\.[0-9]+)[ )].*/\1/p' CMakeLists.txt)
[[ -n "$version" ]] || fail "no version in project() of CMakeLists.txt"
tag="v$version"
[[ -z "$(git status --porcelain)" ]] || fail "the tree has changes not committed (git status)"
grep -q '^## Unreleased$' CHANGELOG.md &&
  fail "CHANGELOG.md has a section \"## Unreleased\": make it \"## $version - $(date -u +%F)\""
date=$(sed -nE "s/^## ${version//./\\.} - ([0-9]{4}-[0-9]{2}-[0-9]{2})\$/\\1/p" CHANGELOG.md)
[[ -n "$date" ]] || fail "CHANGELOG.md has no section \"## $version - YYYY-MM-DD\""
git rev-parse -q --verify "refs/tags/$tag" >/dev/null && fail "the tag $tag exists already"

git tag -a "$tag" -m "ocena and truthtab $version ($date)"
echo "tagged $(git rev-parse --short HEAD) as $tag; publish it with: git push origin $tag"
