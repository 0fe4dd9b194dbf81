#!/usr/bin/env bash
# Mutation testing: how many one-line faults in console/src and the two programs the tests of
# the four targets notice. Not part of CI; a full run takes about two hours with 10 build trees
# on 15 CPUs, far longer on two (mutants of a header rebuild most of the tree);
# docs/mutation-results.md gives the figures of the last one.
#
#   bash scripts/mutate.sh                                        # every mutant
#   bash scripts/mutate.sh --files repeat_count.cpp --sample 30   # a quick look
#   bash scripts/mutate.sh --ids build/mutate/survivors.txt       # the last run's survivors again
#
# Each mutant makes one change on one line (tests/mutation/mutants.py): a relational or
# logical operator swapped, an arithmetic one (+ - * / %, ++ --, & |) swapped, a whole-number
# constant nudged by one (0 to 1), an if or while condition negated, a statement line deleted,
# true and false exchanged. String and character literals, comments and preprocessor lines
# are left alone. Its id, <file>:<line>:<column>:<operator>, names it in one run's output;
# tests/equivalent-mutants.md names it by file, operator and the line's text, which hold
# while the line moves.
#
# The mutants run on --jobs build trees (default: the number of cores), each a copy of the
# source tree in build/mutate/tree-<n> with an incremental g++ build; there each mutant is
# built and ctest runs the unit and end-to-end tests, stopping at the first failure. A failed
# test kills the mutant; so does running past the time limit (five times the clean run, at
# least 30 s). The survivors then run the fault-injection test on the same trees, and what
# still survives runs again in a clang++ build with AddressSanitizer, UndefinedBehaviorSanitizer
# and the sticky-flag check, which kills a mutant whose only effect is a read or write outside
# an object, and then in the build that ships (static against musl), which alone compiles the
# lines of that C library. Every mutant still alive after those, listed equivalents too, then
# runs every test of each other target that compiles its file: Windows x86-64 and x86 under
# Wine, Linux aarch64 under qemu (a file only they compile starts there). A mutant that does
# not build is counted apart. Options: --files NAME..., --sample N, --seed S, --ids FILE,
# --no-fault, --no-sanitizers (a pass left out), --targets T..., --jobs N, --list (print the
# mutants only), --out DIR.
#
# It prints per file and overall: killed / (mutants - not built - equivalent), where the
# equivalent ones are those listed in tests/equivalent-mutants.md; then per target. It writes the survivors
# (id, file:line, the line before and after) to build/mutate/survivors.txt and every outcome
# to build/mutate/results.tsv, so two runs can be compared.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/arguments.sh
# The tool's own parser rejects an argument it does not take, with status 2.
script_help "$@"
bash scripts/install-deps.sh >&2
exec python3 tests/mutation/mutate.py "$@"
