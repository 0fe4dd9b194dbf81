#!/usr/bin/env python3
"""Mutation testing of the console layer and the two programs: see scripts/mutate.sh."""

import argparse
import os
import queue
import random
import re
import signal
import subprocess
import sys
import threading
import time
from collections import Counter
from pathlib import Path

from mutants import apply, file_mutants

ROOT = Path(__file__).resolve().parents[2]
EQUIVALENTS = ROOT / "tests" / "equivalent-mutants.md"
# The Win32 backend is left out: it does not run here.
SOURCES = sorted(
    str(path.relative_to(ROOT))
    for path in (ROOT / "console" / "src").iterdir()
    if path.suffix in (".cpp", ".h") and path.name != "platform_win32.cpp"
) + ["ocena/main.cpp", "truthtab/main.cpp"]


def options():
    parser = argparse.ArgumentParser(description="Mutation testing of console/src and the programs.")
    parser.add_argument("--jobs", "-j", type=int, default=os.cpu_count(),
                        help="build trees run in parallel (default: the number of cores)")
    parser.add_argument("--files", nargs="+", default=[],
                        help="only these files (names as in the report, e.g. repeat_count.cpp ocena/main.cpp)")
    parser.add_argument("--sample", type=int, help="run only this many mutants, drawn at random")
    parser.add_argument("--seed", type=int, default=1, help="the seed of the sample (default 1)")
    parser.add_argument("--ids", type=Path,
                        help="only the mutants whose ids begin the lines of this file (e.g. survivors.txt)")
    parser.add_argument("--no-fault", action="store_true",
                        help="leave out the pass of the fault-injection test")
    parser.add_argument("--no-sanitizers", action="store_true",
                        help="leave out the pass in the sanitizer build")
    parser.add_argument("--list", action="store_true", help="print the mutants and stop")
    parser.add_argument("--out", type=Path, default=ROOT / "build" / "mutate",
                        help="build trees and results (default build/mutate)")
    return parser.parse_args()


def chosen_mutants(args):
    names = {name for item in args.files for name in item.split(",")}
    files = [file for file in SOURCES
             if not names or file in names or file.removeprefix("console/src/") in names]
    unknown = names - set(files) - {file.removeprefix("console/src/") for file in files}
    if unknown:
        sys.exit(f"mutate: no such file: {', '.join(sorted(unknown))}")
    mutants = [mutant for file in files for mutant in file_mutants(ROOT, file)]
    if args.ids:
        wanted = {line.split()[0] for line in args.ids.read_text().splitlines() if line.strip()}
        mutants = [mutant for mutant in mutants if mutant.id in wanted]
    if args.sample is not None and args.sample < len(mutants):
        mutants = random.Random(args.seed).sample(mutants, args.sample)
    # In file order, so a build tree mostly moves from one mutant of a file to the next.
    return sorted(mutants, key=lambda m: (SOURCES.index(m.file), m.line, m.column, m.operator))


def listed_equivalents():
    """Ids from tests/equivalent-mutants.md: lines `- <id> <reason>`."""
    listed = {}
    for line in EQUIVALENTS.read_text().splitlines():
        found = re.match(r"\s*-\s+`?([^\s`]+)`?\s+(.*)", line)
        if found:
            listed[found.group(1)] = found.group(2)
    return listed


def run(command, cwd, timeout=None, env=None):
    """Runs command in its own process group, killed whole on timeout; gives (status, output),
    status None on timeout."""
    process = subprocess.Popen(command, cwd=cwd, stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                               stdin=subprocess.DEVNULL, start_new_session=True,
                               env=None if env is None else {**os.environ, **env})
    try:
        output, _ = process.communicate(timeout=timeout)
        return process.returncode, output.decode(errors="replace")
    except subprocess.TimeoutExpired:
        os.killpg(process.pid, signal.SIGKILL)
        output, _ = process.communicate()
        return None, output.decode(errors="replace")


class Pass:
    """A build and the tests run on it. Every mutant goes through the first pass; the survivors
    of one pass go on to the next."""

    def __init__(self, name, trees, configure, tests, environment=None):
        self.name = name
        self.trees = trees  # the build trees' directory names: tree-<n> or sanitize-<n>
        self.configure = ["-DCMAKE_BUILD_TYPE=Release"] + configure  # a later -D wins
        self.tests = tests
        self.environment = environment


GXX = ["-DCMAKE_CXX_COMPILER=g++"]
KILLED = ("killed", "timeout", "fault", "sanitizers")
PASSES = {
    "plain": Pass("the unit and end-to-end tests", "tree", GXX, ["-E", "fault_injection"]),
    # The same build trees: the system call faults the tests inject through ptrace.
    "fault": Pass("the fault-injection test", "tree", GXX, ["-L", "fault"]),
    # A mutant whose only effect is a read or write outside an object changes no output in
    # the plain build; here it does. The sticky-flag check replaces the traps, as in the
    # builds where the processor cannot trap, so its statement checks are held too.
    "sanitizers": Pass("the sanitizer build with the sticky-flag check", "sanitize",
                       # Unoptimised, so that code runs as written: a loop the optimiser
                       # may drop (one that could never end) runs.
                       ["-DCMAKE_BUILD_TYPE=Debug", "-DCMAKE_CXX_COMPILER=clang++",
                        "-DCONSOLE_SANITIZE=ON",
                        "-DCONSOLE_FLOATING_POINT_FLAG_CHECK=ON"], ["-E", "fault_injection"],
                       # As the sanitizer test preset runs them.
                       {"ASAN_OPTIONS": "detect_leaks=0", "UBSAN_OPTIONS": "print_stacktrace=1"}),
}


class Tree:
    """A copy of the source tree with its own incremental build, as a pass has it."""

    def __init__(self, out, index, tests_pass):
        self.source = out / f"{tests_pass.trees}-{index}" / "source"
        self.build = out / f"{tests_pass.trees}-{index}" / "build"
        self.tests = tests_pass.tests
        self.compiler = tests_pass.configure
        self.environment = tests_pass.environment
        self.mutated = None  # the file that holds a mutant now

    def prepare(self):
        listing = set(subprocess.run(["git", "ls-files", "-co", "--exclude-standard"], cwd=ROOT,
                                     check=True, capture_output=True, text=True).stdout.split())
        for name in listing:
            if (ROOT / name).is_file():
                self.write(name, (ROOT / name).read_bytes())
        for path in self.source.rglob("*"):  # files gone from the source since the last run
            if path.is_file() and str(path.relative_to(self.source)) not in listing:
                path.unlink()
        status, output = run(["cmake", "-S", str(self.source), "-B", str(self.build), "-G", "Ninja",
                              *self.compiler,
                              # A mutant that only draws a warning still has to be tested.
                              "-DCONSOLE_WARNINGS_AS_ERRORS=OFF"], ROOT)
        if status != 0:
            sys.exit(f"mutate: cmake failed in {self.build}:\n{output}")
        status, output = self.compile()
        if status != 0:
            sys.exit(f"mutate: the unmutated tree does not build:\n{output}")

    def write(self, name, content):
        # Written only when it differs, and then with a new time stamp, so the build redoes
        # exactly what changed since the last mutant (or the last run).
        path = self.source / name
        if not path.exists() or path.read_bytes() != content:
            path.parent.mkdir(parents=True, exist_ok=True)
            path.write_bytes(content)

    def compile(self):
        return run(["cmake", "--build", str(self.build), "-j", "1"], ROOT)

    def test(self, timeout):
        command = ["ctest", "--test-dir", str(self.build), "-j", "1", "--stop-on-failure",
                   "--timeout", str(timeout)] + self.tests
        return run(command, ROOT, timeout + 30, self.environment)

    def outcome(self, mutant, timeout):
        if self.mutated not in (None, mutant.file):
            self.write(self.mutated, (ROOT / self.mutated).read_bytes())
        self.mutated = mutant.file
        self.write(mutant.file, apply((ROOT / mutant.file).read_text(), mutant).encode())
        status, output = self.compile()
        if status != 0:
            # The unit tests are listed by running them after the link; a mutant that breaks
            # that has compiled.
            return "killed" if "Error running test executable" in output else "compile-failure"
        status, output = self.test(timeout)
        if status is None or "***Timeout" in output:
            return "timeout"
        return "survived" if status == 0 else "killed"


def run_pass(args, mutants, jobs, equivalents, tests_pass):
    """Runs the mutants on jobs build trees; gives {mutant: outcome}."""
    started = time.monotonic()
    trees = [Tree(args.out, index, tests_pass) for index in range(jobs)]
    threads = [threading.Thread(target=tree.prepare) for tree in trees]
    for thread in threads:
        thread.start()
    for thread in threads:
        thread.join()
    clean_started = time.monotonic()
    status, output = trees[0].test(600)
    if status != 0:
        sys.exit(f"mutate: the tests fail on the unmutated tree:\n{output}")
    # Generous, as the trees share the machine; a mutant that loops runs into it.
    timeout = max(10, round(5 * (time.monotonic() - clean_started)))
    print(f"mutate: trees built in {clean_started - started:.0f} s; test timeout {timeout} s", flush=True)

    work = queue.Queue()
    for mutant in mutants:
        work.put(mutant)
    outcomes = {}
    lock = threading.Lock()

    def worker(tree):
        while True:
            try:
                mutant = work.get_nowait()
            except queue.Empty:
                return
            outcome = tree.outcome(mutant, timeout)
            with lock:
                outcomes[mutant] = outcome
                shown = "equivalent" if mutant.id in equivalents else outcome
                print(f"[{len(outcomes)}/{len(mutants)}] {shown:15} {mutant.id}", flush=True)

    threads = [threading.Thread(target=worker, args=(tree,)) for tree in trees]
    for thread in threads:
        thread.start()
    for thread in threads:
        thread.join()
    for tree in trees:  # leave every tree as the source stands
        if tree.mutated:
            tree.write(tree.mutated, (ROOT / tree.mutated).read_bytes())
    return outcomes


def main():
    args = options()
    mutants = chosen_mutants(args)
    if args.list:
        for mutant in mutants:
            print(f"{mutant.id}\t{mutant.mutated.strip() or '(deleted) ' + mutant.original.strip()}")
        return
    equivalents = listed_equivalents()
    every_id = {mutant.id for file in SOURCES for mutant in file_mutants(ROOT, file)}
    for stale in sorted(set(equivalents) - every_id):
        print(f"mutate: {EQUIVALENTS.name} lists a mutant that no longer exists: {stale}")
    if not mutants:
        sys.exit("mutate: no mutant chosen")
    args.out.mkdir(parents=True, exist_ok=True)
    jobs = max(1, min(args.jobs, len(mutants)))
    print(f"mutate: {len(mutants)} mutants on {jobs} build trees in {args.out}", flush=True)

    started = time.monotonic()
    passes = ["plain"] + ["fault"] * (not args.no_fault) + ["sanitizers"] * (not args.no_sanitizers)
    outcomes = {}
    for name in passes:
        left = [m for m in mutants if outcomes.get(m, "survived") == "survived"
                and (name == "plain" or m.id not in equivalents)]
        if not left:
            break
        print(f"mutate: {len(left)} mutants, {PASSES[name].name}", flush=True)
        for mutant, outcome in run_pass(args, left, min(jobs, len(left)), equivalents,
                                        PASSES[name]).items():
            # A later pass kills a mutant or leaves it alive; how it was built is known.
            if name == "plain" or outcome in ("killed", "timeout"):
                outcomes[mutant] = outcome if name == "plain" else name
    report(args.out, mutants, outcomes, equivalents, time.monotonic() - started)


def report(out, mutants, outcomes, equivalents, seconds):
    with open(out / "results.tsv", "w") as results:
        for mutant in mutants:
            results.write(f"{mutant.id}\t{outcomes[mutant]}\n")
    survivors = [m for m in mutants if outcomes[m] == "survived" and m.id not in equivalents]
    with open(out / "survivors.txt", "w") as listing:
        for mutant in survivors:
            listing.write(f"{mutant.id}  {mutant.file}:{mutant.line}\n"
                          f"    - {mutant.original.strip()}\n"
                          f"    + {mutant.mutated.strip() or '(line deleted)'}\n")
    for mutant in mutants:
        if mutant.id in equivalents and outcomes[mutant] in KILLED:
            print(f"mutate: listed as equivalent but killed: {mutant.id}")

    # A later pass's kills are shown apart, as the timeouts are.
    print(f"\n{'file':26} {'mutants':>7} {'killed':>6} {'(timeout)':>9} {'(fault)':>7} "
          f"{'(sanitizer)':>11} {'survived':>8} {'no build':>8} {'equiv.':>6}  score")
    rows = {}
    for mutant in mutants:
        kind = "equivalent" if mutant.id in equivalents else outcomes[mutant]
        rows.setdefault(mutant.name, Counter())[kind] += 1
    rows["overall"] = sum(rows.values(), Counter())
    for name, count in rows.items():
        killed = sum(count[kind] for kind in KILLED)
        scored = killed + count["survived"]
        score = f"{100 * killed / scored:5.1f} %" if scored else "    -"
        print(f"{name:26} {count.total():7} {killed:6} {count['timeout']:9} {count['fault']:7} "
              f"{count['sanitizers']:11} {count['survived']:8} {count['compile-failure']:8} "
              f"{count['equivalent']:6}  {score}")
    print(f"\nscore = killed / (mutants - no build - equivalent); {seconds / 60:.1f} minutes")
    print(f"survivors: {out / 'survivors.txt'}; every outcome: {out / 'results.tsv'}")


if __name__ == "__main__":
    main()
