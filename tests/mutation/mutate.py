#!/usr/bin/env python3
"""Mutation testing of the console layer and the two programs: see scripts/mutate.sh."""

import argparse
import os
import queue
import random
import re
import shutil
import signal
import subprocess
import sys
import threading
import time
from collections import Counter
from pathlib import Path

from mutants import apply, file_mutants, mutant_key

ROOT = Path(__file__).resolve().parents[2]
EQUIVALENTS = ROOT / "tests" / "equivalent-mutants.md"
SOURCES = sorted(
    str(path.relative_to(ROOT))
    for path in (ROOT / "console" / "src").iterdir()
    if path.suffix in (".cpp", ".h")
) + ["ocena/main.cpp", "truthtab/main.cpp"]

# The targets in the order a mutant meets them: every mutant that the tests of one target do
# not kill, listed equivalents too, runs on the next target that compiles its file.
TARGETS = ["linux-x86_64", "windows-x86_64", "windows-x86", "linux-aarch64"]
# The files that not every target compiles (console/CMakeLists.txt picks them).
COMPILED_BY = {
    "console/src/platform_posix.cpp": {"linux-x86_64", "linux-aarch64"},
    "console/src/platform_win32.cpp": {"windows-x86_64", "windows-x86"},
    "console/src/x87_control_x86.cpp": {"linux-x86_64", "windows-x86_64", "windows-x86"},
    "console/src/x87_control_none.cpp": {"linux-aarch64"},
}


def compiled_by(file):
    return COMPILED_BY.get(file, set(TARGETS))


def options():
    parser = argparse.ArgumentParser(description="Mutation testing of console/src and the programs.")
    parser.add_argument("--jobs", "-j", type=int, default=os.cpu_count(),
                        help="build trees run in parallel (default: the number of cores)")
    parser.add_argument("--files", nargs="+", default=[],
                        help="only these files (names as in the report, e.g. repeat_count.cpp ocena/main.cpp)")
    parser.add_argument("--sample", type=int, help="run only this many mutants, drawn at random")
    parser.add_argument("--seed", type=int, default=1, help="the seed of the sample (default 1)")
    parser.add_argument("--ids", type=Path,
                        help="only the mutants whose ids begin the lines of this file (e.g. "
                             "survivors.txt), or named as in tests/equivalent-mutants.md")
    parser.add_argument("--no-fault", action="store_true",
                        help="leave out the pass of the fault-injection test")
    parser.add_argument("--no-sanitizers", action="store_true",
                        help="leave out the pass in the sanitizer build")
    parser.add_argument("--targets", nargs="+", default=TARGETS, choices=TARGETS,
                        help="only these targets (default: all four; one whose tools are "
                             "missing is skipped, saying so)")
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
        # A line begins with a mutant's id, or is an entry as tests/equivalent-mutants.md has them.
        lines = [line.strip() for line in args.ids.read_text().splitlines() if line.strip()]
        wanted = {line.split()[0] for line in lines}
        for line in lines:
            entry = ENTRY.match(line)
            if entry:
                name, operator, ordinal, text, _ = entry.groups()
                wanted.add(mutant_key(name, operator, int(ordinal or 1), text.strip()))
        mutants = [mutant for mutant in mutants if mutant.id in wanted or mutant.key in wanted]
    if args.sample is not None and args.sample < len(mutants):
        mutants = random.Random(args.seed).sample(mutants, args.sample)
    # In file order, so a build tree mostly moves from one mutant of a file to the next.
    return sorted(mutants, key=lambda m: (SOURCES.index(m.file), m.line, m.column, m.operator))


ENTRY = re.compile(r"-\s+(\S+)\s+([a-z]+(?:-[\w]+)?)(?:#(\d+))?\s+`(.*?)`(?:\s+(.*))?$")


def listed_equivalents():
    """The entries of tests/equivalent-mutants.md, `- <file> <operator>[#n] `<text>` <reason>`:
    {mutant key: (line number, reason)}."""
    listed = {}
    for number, line in enumerate(EQUIVALENTS.read_text().splitlines(), 1):
        if not line.startswith("- "):
            continue
        found = ENTRY.match(line)
        if not found:
            print(f"mutate: {EQUIVALENTS.name}:{number}: not an entry: {line[:80]}")
            continue
        name, operator, ordinal, text, reason = found.groups()
        listed[mutant_key(name, operator, int(ordinal or 1), text.strip())] = (number, reason)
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

    def __init__(self, name, trees, configure, tests, environment=None,
                 target="linux-x86_64", tools=(), wine=False):
        self.name = name
        self.trees = trees  # the build trees' directory names: tree-<n> or sanitize-<n>
        # A later -D wins; {source} stands for the tree's copy of the source.
        self.configure = ["-DCMAKE_BUILD_TYPE=Release"] + configure
        self.tests = tests
        self.environment = environment
        self.target = target
        self.tools = tools  # the programs the target needs; without one it is skipped
        self.wine = wine  # the tests run under Wine, in a prefix of the tree's own


GXX = ["-DCMAKE_CXX_COMPILER=g++"]
WINE = {"WINEDEBUG": "-all", "WINEDLLOVERRIDES": "mscoree,mshtml="}
# Wine without its preloader fails to start a program now and then when the address layout is
# randomised (see scripts/test-windows.sh): under Wine the layout is fixed, where allowed.
FIXED_LAYOUT = (["setarch", os.uname().machine, "-R"]
                if shutil.which("setarch") and subprocess.run(
                    ["setarch", os.uname().machine, "-R", "true"]).returncode == 0 else [])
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
    # The other targets: their builds as their test presets make them, every test of theirs.
    # The Wine console test is left out while it fails now and then on a loaded machine:
    # a test that fails by itself would kill mutants that change nothing.
    "windows-x86_64": Pass("the tests of Windows x86-64 under Wine", "windows-x86_64",
                           ["-DCMAKE_TOOLCHAIN_FILE={source}/cmake/mingw-w64.cmake",
                            "-DCONSOLE_E2E_RUNNER=wine"], ["-E", "e2e_wine_console"], WINE,
                           "windows-x86_64",
                           ("x86_64-w64-mingw32-g++-posix", "wine", "wineserver"), True),
    "windows-x86": Pass("the tests of Windows x86 under 32-bit Wine", "windows-x86",
                        ["-DCMAKE_TOOLCHAIN_FILE={source}/cmake/mingw-w64-i686.cmake",
                         "-DCONSOLE_E2E_RUNNER=wine"], ["-E", "e2e_wine_console"], WINE,
                        "windows-x86",
                        ("i686-w64-mingw32-g++-posix", "wine", "wineserver"), True),
    "linux-aarch64": Pass("the tests of Linux aarch64 under qemu", "linux-aarch64",
                          ["-DCMAKE_TOOLCHAIN_FILE={source}/cmake/aarch64-linux-gnu.cmake",
                           "-DCONSOLE_E2E_RUNNER=qemu-aarch64"], [], None, "linux-aarch64",
                          ("aarch64-linux-gnu-g++", "qemu-aarch64")),
}
# The outcomes that count as killed: by the first pass, by its time limit, by a later pass.
KILLED = ("killed", "timeout") + tuple(name for name in PASSES if name != "plain")


# The test whose failure killed a mutant, by its last run.
KILLED_BY = {}


class Tree:
    """A copy of the source tree with its own incremental build, as a pass has it."""

    def __init__(self, out, index, tests_pass):
        self.source = out / f"{tests_pass.trees}-{index}" / "source"
        self.build = out / f"{tests_pass.trees}-{index}" / "build"
        self.tests = tests_pass.tests
        self.compiler = [option.replace("{source}", str(self.source))
                         for option in tests_pass.configure]
        self.environment = dict(tests_pass.environment or {})
        self.wine = tests_pass.wine
        if self.wine:
            self.environment["WINEPREFIX"] = str(self.build.parent / "wineprefix")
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
        if self.wine:
            # The prefix's server kept running, as scripts/test-windows.sh has it. Wine's
            # background processes keep any output pipe open: theirs goes nowhere.
            Path(self.environment["WINEPREFIX"]).mkdir(parents=True, exist_ok=True)
            self.wine_command(["wineserver", "-p"])
            self.wine_command(["wine", "wineboot", "-i"])

    def wine_command(self, command):
        subprocess.run(FIXED_LAYOUT + command, cwd=ROOT, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL, env={**os.environ, **self.environment},
                       timeout=600)

    def finish(self):
        if self.wine:
            self.wine_command(["wineserver", "-k"])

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
        if self.wine:
            command = FIXED_LAYOUT + command
        return run(command, ROOT, timeout + 30, self.environment or None)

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
        failed = re.findall(r"^\s*\d+ - (\S+) \(", output.partition("tests FAILED:")[2], re.M)
        KILLED_BY[mutant] = failed[0] if failed else ""
        if status is None or "***Timeout" in output:
            return "timeout"
        return "survived" if status == 0 else "killed"


def run_pass(args, mutants, jobs, equivalents, tests_pass):
    """Runs the mutants on jobs build trees; gives {mutant: outcome}."""
    started = time.monotonic()
    trees = [Tree(args.out.resolve(), index, tests_pass) for index in range(jobs)]
    failures = []

    def prepare(tree):
        try:
            tree.prepare()
        except SystemExit as failure:  # raised in a thread, it would end only the thread
            failures.append(str(failure))

    threads = [threading.Thread(target=prepare, args=(tree,)) for tree in trees]
    for thread in threads:
        thread.start()
    for thread in threads:
        thread.join()
    if failures:
        sys.exit(failures[0])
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
                listed = " (listed)" if mutant.key in equivalents else ""
                print(f"[{len(outcomes)}/{len(mutants)}] {outcome + listed:26} {mutant.id}",
                      flush=True)

    threads = [threading.Thread(target=worker, args=(tree,)) for tree in trees]
    for thread in threads:
        thread.start()
    for thread in threads:
        thread.join()
    for tree in trees:  # leave every tree as the source stands
        if tree.mutated:
            tree.write(tree.mutated, (ROOT / tree.mutated).read_bytes())
        tree.finish()
    return outcomes


def main():
    args = options()
    mutants = chosen_mutants(args)
    if args.list:
        for mutant in mutants:
            print(f"{mutant.id}\t{mutant.key}\t"
                  f"{mutant.mutated.strip() or '(deleted) ' + mutant.original.strip()}")
        return
    equivalents = listed_equivalents()
    every_key = {mutant.key for file in SOURCES for mutant in file_mutants(ROOT, file)}
    for stale in sorted(set(equivalents) - every_key, key=lambda key: equivalents[key][0]):
        print(f"mutate: {EQUIVALENTS.name}:{equivalents[stale][0]} matches no mutant any more "
              f"(its line's text changed): {stale}")
    if not mutants:
        sys.exit("mutate: no mutant chosen")
    args.out.mkdir(parents=True, exist_ok=True)
    jobs = max(1, min(args.jobs, len(mutants)))
    print(f"mutate: {len(mutants)} mutants on {jobs} build trees in {args.out}", flush=True)

    started = time.monotonic()
    passes = [name for name in PASSES if PASSES[name].target in args.targets
              and not (name == "fault" and args.no_fault)
              and not (name == "sanitizers" and args.no_sanitizers)]
    outcomes = {}
    # Per target: the mutants it ran, and its outcome for each.
    on_target = {target: {} for target in TARGETS}
    for name in passes:
        tests_pass = PASSES[name]
        missing = [tool for tool in tests_pass.tools if shutil.which(tool) is None]
        if missing:
            print(f"mutate: {tests_pass.name} SKIPPED: {', '.join(missing)} not installed "
                  f"(bash scripts/install-deps.sh --targets)", flush=True)
            continue
        # Listed equivalents run in every pass too: the report names one that is killed.
        left = [m for m in mutants if tests_pass.target in compiled_by(m.file)
                and outcomes.get(m, "survived") == "survived"]
        if not left:
            continue
        print(f"mutate: {len(left)} mutants, {tests_pass.name}", flush=True)
        pass_started = time.monotonic()
        pass_outcomes = run_pass(args, left, min(jobs, len(left)), equivalents, tests_pass)
        print(f"mutate: {tests_pass.name}: {len(left)} mutants in "
              f"{(time.monotonic() - pass_started) / 60:.1f} minutes", flush=True)
        for mutant, outcome in pass_outcomes.items():
            on_target[tests_pass.target][mutant] = outcome
            # A kill after the first pass goes by the name of the pass that made it. Another
            # target's build that fails on a mutant that built before has caught it there (a
            # static_assert against the system's own value, say).
            caught = outcome == "compile-failure" and outcomes.get(mutant) == "survived" \
                and tests_pass.target != "linux-x86_64"
            if caught:
                on_target[tests_pass.target][mutant] = "killed"
            if outcome in ("killed", "timeout") or caught:
                outcomes[mutant] = outcome if name == "plain" else name
            elif mutant not in outcomes:
                outcomes[mutant] = outcome
    for mutant in mutants:  # of a file that no target chosen compiles
        outcomes.setdefault(mutant, "not run")
    report(args.out, mutants, outcomes, on_target, equivalents, time.monotonic() - started)


def report(out, mutants, outcomes, on_target, equivalents, seconds):
    with open(out / "results.tsv", "w") as results:
        for mutant in mutants:
            results.write(f"{mutant.id}\t{outcomes[mutant]}\t{KILLED_BY.get(mutant, '')}\t"
                          f"{mutant.key}\n")
    survivors = [m for m in mutants if outcomes[m] == "survived" and m.key not in equivalents]
    with open(out / "survivors.txt", "w") as listing:
        for mutant in survivors:
            listing.write(f"{mutant.id}  {mutant.file}:{mutant.line}\n"
                          f"    {mutant.key}\n"
                          f"    - {mutant.original.strip()}\n"
                          f"    + {mutant.mutated.strip() or '(line deleted)'}\n")
    for mutant in mutants:
        if mutant.key in equivalents and outcomes[mutant] in KILLED:
            print(f"mutate: listed as equivalent but killed ({outcomes[mutant]}, by "
                  f"{KILLED_BY.get(mutant) or 'its time limit'}): {mutant.key}")

    # A later pass's kills are shown apart, as the timeouts are.
    later = [name for name in PASSES if name != "plain"]
    print(f"\n{'file':26} {'mutants':>7} {'killed':>6} {'(timeout)':>9} "
          + " ".join(f"{'(' + name + ')':>16}" for name in later)
          + f" {'survived':>8} {'no build':>8} {'not run':>7} {'equiv.':>6}  score")
    rows = {}
    for mutant in mutants:
        kind = "equivalent" if mutant.key in equivalents else outcomes[mutant]
        rows.setdefault(mutant.name, Counter())[kind] += 1
    rows["overall"] = sum(rows.values(), Counter())
    for name, count in rows.items():
        killed = sum(count[kind] for kind in KILLED)
        scored = killed + count["survived"]
        score = f"{100 * killed / scored:5.1f} %" if scored else "    -"
        print(f"{name:26} {count.total():7} {killed:6} {count['timeout']:9} "
              + " ".join(f"{count[name]:16}" for name in later)
              + f" {count['survived']:8} {count['compile-failure']:8} {count['not run']:7} "
              f"{count['equivalent']:6}  {score}")

    # Each target: the mutants that reached it (those an earlier target left alive and those
    # of the files only it compiles) and what its tests made of them.
    print(f"\n{'target':16} {'ran':>6} {'killed':>6} {'survived':>8} {'of them listed':>14} "
          f"{'no build':>8}  score")
    for target, ran in on_target.items():
        if not ran:
            continue
        count = Counter(outcome if outcome != "timeout" else "killed" for outcome in ran.values())
        listed = sum(1 for m, outcome in ran.items()
                     if outcome == "survived" and m.key in equivalents)
        scored = count["killed"] + count["survived"] - listed
        score = f"{100 * count['killed'] / scored:5.1f} %" if scored else "    -"
        print(f"{target:16} {len(ran):6} {count['killed']:6} {count['survived']:8} {listed:14} "
              f"{count['compile-failure']:8}  {score}")

    print(f"\nscore = killed / (mutants - no build - equivalent); {seconds / 60:.1f} minutes")
    print(f"survivors: {out / 'survivors.txt'}; every outcome: {out / 'results.tsv'}")


if __name__ == "__main__":
    main()
