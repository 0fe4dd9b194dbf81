#!/usr/bin/env python3
"""Mutation testing of the console layer and the two programs: see scripts/mutate.sh."""

import argparse
import collections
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

TARGETS_LIST = ROOT / "scripts" / "targets.list"


def read_targets():
    """The rows of scripts/targets.list, in its order: [{column: value}], "-" for none."""
    rows = []
    columns = None
    for line in TARGETS_LIST.read_text().splitlines():
        if not line.strip() or line.startswith("#"):
            continue
        if columns is None:
            columns = line.split()
            continue
        rows.append(dict(zip(columns, line.split())))
    return rows


TARGET_ROWS = {row["name"]: row for row in read_targets()}
# The targets a full run meets: every one of the list but armhf and s390x, whose passes
# would add another hour of qemu to a run (docs/mutation-testing.md says why they can be
# left out); --targets runs them too.
DEFAULT_TARGETS = [name for name in TARGET_ROWS if name not in ("linux-armhf", "linux-s390x")]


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
    parser.add_argument("--targets", nargs="+", default=DEFAULT_TARGETS, choices=list(TARGET_ROWS),
                        help="only these targets of scripts/targets.list (default: "
                             + " ".join(DEFAULT_TARGETS) + "; one whose tools are missing is "
                             "skipped, saying so)")
    parser.add_argument("--test-jobs", type=int, default=3,
                        help="tests a mutant runs at once in its tree (default 3): most of "
                             "their time is spent waiting for the programs they drive")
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
        # A program whose test ctest ended at its time limit is left running in the group,
        # where a mutant's endless loop would take a core for the rest of the run.
        try:
            os.killpg(process.pid, signal.SIGKILL)
        except ProcessLookupError:
            pass
        return process.returncode, output.decode(errors="replace")
    except subprocess.TimeoutExpired:
        os.killpg(process.pid, signal.SIGKILL)
        try:
            output, _ = process.communicate(timeout=30)
        except subprocess.TimeoutExpired:
            # A process outside the group holds the output open (a Wine program, which
            # belongs to the prefix's server): the output so far is all there is.
            process.stdout.close()
            process.wait()
            output = b""
        return None, output.decode(errors="replace")


class Pass:
    """A build and the tests a mutant meets in it, on one target. A mutant goes through the
    passes of its route (route() below): the Linux x86-64 ones, then each other target that
    compiles its file."""

    def __init__(self, name, description, trees, configure, tests, environment=None,
                 target="linux-x86_64", tools=(), wine=False, fault_tests=False, cost=10.0,
                 most_trees=9):
        self.name = name
        self.description = description
        self.trees = trees  # the build trees' directory names: <trees>-<n>
        # A later -D wins; {source} stands for the tree's copy of the source.
        self.configure = ["-DCMAKE_BUILD_TYPE=Release"] + configure
        self.tests = tests
        self.environment = environment
        self.target = target
        self.tools = tools  # the programs the target needs; without one it is skipped
        self.wine = wine  # the tests run under Wine, in a prefix of the tree's own
        # A survivor of the tests then runs the fault-injection test in the same build.
        self.fault_tests = fault_tests
        self.most_trees = most_trees
        # Scheduling: the seconds a mutant takes here, a first guess until some have run; apart
        # for the listed equivalents, which survive and so run every test.
        self.cost = cost
        self.listed_cost = 3 * cost
        self.listed_queued = 0
        self.queue = collections.deque()
        self.idle = []  # prepared trees waiting for a mutant
        self.tree_count = 0
        self.running = 0
        self.timeout = None  # a test's time limit, from the clean run
        self.fault_timeout = None
        self.compiled = set()  # the files of SOURCES its build compiles (ninja's deps)


GXX = ["-DCMAKE_CXX_COMPILER=g++"]
WINE = {"WINEDEBUG": "-all", "WINEDLLOVERRIDES": "mscoree,mshtml="}
# Wine without its preloader fails to start a program now and then when the address layout is
# randomised (see scripts/test-windows.sh): under Wine the layout is fixed, where allowed.
FIXED_LAYOUT = (["setarch", os.uname().machine, "-R"]
                if shutil.which("setarch") and subprocess.run(
                    ["setarch", os.uname().machine, "-R", "true"]).returncode == 0 else [])


def make_passes(args):
    """The passes of the chosen targets, from scripts/targets.list: the native target's g++
    build (with the fault-injection test) and sanitizer build, and each other target's build
    as its test preset makes it, with every test of its own under its emulator."""
    passes = []
    for name in args.targets:
        row = TARGET_ROWS[name]
        tools = tuple(row["tools"].split(","))
        if row["emulator"] == "-":
            passes.append(Pass("plain", "the unit and end-to-end tests (g++)", "tree", GXX,
                               ["-E", "fault_injection"], target=name, tools=("g++",),
                               fault_tests=not args.no_fault, cost=8.0))
            if not args.no_sanitizers:
                # A mutant whose only effect is a read or write outside an object changes
                # no output in the plain build; here it does. The sticky-flag check replaces
                # the traps, as in the builds where the processor cannot trap, so its
                # statement checks are held too. Unoptimised, so that code runs as written:
                # a loop the optimiser may drop (one that could never end) runs.
                passes.append(Pass("sanitizers", "the sanitizer build with the sticky-flag check",
                                   "sanitize",
                                   ["-DCMAKE_BUILD_TYPE=Debug", "-DCMAKE_CXX_COMPILER=clang++",
                                    "-DCONSOLE_SANITIZE=ON",
                                    "-DCONSOLE_FLOATING_POINT_FLAG_CHECK=ON"],
                                   ["-E", "fault_injection"],
                                   # As the sanitizer test preset runs them.
                                   {"ASAN_OPTIONS": "detect_leaks=0",
                                    "UBSAN_OPTIONS": "print_stacktrace=1"},
                                   target=name, tools=("clang++",), cost=20.0, most_trees=4))
            if row["toolchain"] != "-":
                # The programs as they ship here: the target's own toolchain (static against
                # musl), as the test preset "target" builds it. Only this build compiles the
                # lines of the C library it takes (the kernel's own sigaction call and its
                # restorer), and every test runs on its programs, the injected faults too.
                passes.append(Pass("shipped", f"the tests of the shipped build "
                                   f"(cmake/{row['toolchain']})", "shipped",
                                   [f"-DCMAKE_TOOLCHAIN_FILE={{source}}/cmake/{row['toolchain']}",
                                    f"-DCONSOLE_TARGET={name}"],
                                   [], target=name, tools=tools, cost=40.0, most_trees=5))
            continue
        wine = row["emulator"] == "wine"
        # The Wine console test runs last and alone, on a fresh start of the prefix's server
        # (Tree.test): after the other end-to-end tests have run side by side in the prefix,
        # each exit of its program after a console read takes ten seconds.
        tests = ["-E", "e2e_wine_console"] if wine else []
        passes.append(Pass(name, f"the tests of {name} under {row['emulator']}", name,
                           # As the test preset "target" configures it.
                           [f"-DCMAKE_TOOLCHAIN_FILE={{source}}/cmake/{row['toolchain']}",
                            f"-DCMAKE_CROSSCOMPILING_EMULATOR={row['emulator']}",
                            f"-DCONSOLE_E2E_RUNNER={row['emulator']}", f"-DCONSOLE_TARGET={name}"],
                           tests, WINE if wine else None, name, tools, wine, cost=30.0,
                           # Each tree's Wine prefix takes about 1.3 GB of disk.
                           most_trees=4 if wine else 5))
    return passes


# The outcomes that count as killed: by the first pass, by its time limit, by the
# fault-injection test, by a later pass of the native target or by another target.
KILLED = ("killed", "timeout", "fault", "sanitizers", "shipped") + tuple(TARGET_ROWS)


# The test whose failure killed a mutant, by its first kill, and ctest's output of that run
# (the failed tests' own output included): kept for the report of a listed mutant killed.
KILLED_BY = {}
KILL_OUTPUT = {}


class Tree:
    """A copy of the source tree with its own incremental build, as a pass has it."""

    def __init__(self, out, index, tests_pass, test_jobs):
        self.source = out / f"{tests_pass.trees}-{index}" / "source"
        self.build = out / f"{tests_pass.trees}-{index}" / "build"
        self.tests = tests_pass.tests
        self.test_jobs = test_jobs
        self.compiler = [option.replace("{source}", str(self.source))
                         for option in tests_pass.configure]
        self.environment = dict(tests_pass.environment or {})
        self.wine = tests_pass.wine
        if self.wine:
            self.environment["WINEPREFIX"] = str(self.build.parent / "wineprefix")
        self.mutated = None  # the file that holds a mutant now
        self.ready = False  # copied, configured, built and warmed up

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
            raise SystemExit(f"mutate: cmake failed in {self.build}:\n{output}")
        status, output = self.compile()
        if status != 0:
            raise SystemExit(f"mutate: the unmutated tree does not build:\n{output}")
        if self.wine:
            # The prefix's server kept running, as scripts/test-windows.sh has it. Wine's
            # background processes keep any output pipe open: theirs goes nowhere.
            Path(self.environment["WINEPREFIX"]).mkdir(parents=True, exist_ok=True)
            self.wine_command(["wineserver", "-p"])
            self.wine_command(["wine", "wineboot", "-i"])
        self.ready = True

    def compiled_sources(self):
        """The files of SOURCES that this build compiles, a header as the objects that
        include it: read from ninja's record of each object's dependencies."""
        output = subprocess.run(["ninja", "-C", str(self.build), "-t", "deps"], cwd=ROOT,
                                check=True, capture_output=True, text=True).stdout
        found = set()
        for line in output.splitlines():
            if line.startswith("    "):
                path = Path(line.strip())
                if not path.is_absolute():
                    path = self.build / path
                try:
                    found.add(str(path.resolve().relative_to(self.source.resolve())))
                except ValueError:
                    pass
        return found & set(SOURCES)

    def wine_command(self, command):
        subprocess.run(FIXED_LAYOUT + command, cwd=ROOT, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL, env={**os.environ, **self.environment},
                       timeout=600)

    def finish(self):
        if self.mutated:
            self.write(self.mutated, (ROOT / self.mutated).read_bytes())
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

    def test(self, timeout, tests=None):
        """Runs the tests, the unit tests first: they take a second or two and kill most
        mutants, and a run stops at its first failure. Gives (status, output) of the last
        run, status None when it ran out of time."""
        if tests is not None:
            return self.run_tests(timeout, tests)
        status, output = self.run_tests(timeout, ["-L", "unit"] + self.tests)
        if status != 0:
            return status, output
        status, output = self.run_tests(timeout, ["-LE", "unit"] + self.tests)
        if status != 0 or not self.wine:
            return status, output
        return self.console_test(timeout)

    def console_test(self, timeout):
        """The Wine console test, alone on a fresh start of the prefix's server: it takes
        seconds then, and about two minutes in a prefix whose server has run the other
        end-to-end tests side by side (each exit of its program after a console read then
        waits ten seconds), which would kill mutants by its time limit."""
        self.wine_command(["wineserver", "-k"])
        self.wine_command(["wineserver", "-w"])
        self.wine_command(["wineserver", "-p"])
        return self.run_tests(timeout, ["-R", "^e2e_wine_console$"])

    def run_tests(self, timeout, tests):
        # Side by side: most of a test's time is spent waiting for the programs it drives.
        command = ["ctest", "--test-dir", str(self.build), "-j", str(self.test_jobs),
                   "--stop-on-failure", "--output-on-failure", "--timeout", str(timeout)] + tests
        if self.wine:
            command = FIXED_LAYOUT + command
        status, output = run(command, ROOT, timeout + 60, self.environment or None)
        self.end_leftover_programs()
        if self.wine and (status is None or "***Timeout" in output):
            # The programs a timed-out test started under Wine belong to the prefix's
            # server, not to the test: ending the server ends them.
            self.wine_command(["wineserver", "-k"])
            self.wine_command(["wineserver", "-w"])
            self.wine_command(["wineserver", "-p"])
        return status, output

    def end_leftover_programs(self):
        """Ends this tree's programs that outlived their tests in a session of their own (a
        test's terminal), out of reach of the process group that run() ends."""
        prefix = str(self.build) + "/"
        for entry in Path("/proc").iterdir():
            if not entry.name.isdigit():
                continue
            try:
                program = (entry / "cmdline").read_bytes().split(b"\0")[0].decode(errors="replace")
                if program.startswith(prefix):
                    os.kill(int(entry.name), signal.SIGKILL)
            except (OSError, ValueError):
                pass  # gone meanwhile, or not ours to end

    def outcome(self, mutant, timeout, fault_timeout=None):
        if self.mutated not in (None, mutant.file):
            self.write(self.mutated, (ROOT / self.mutated).read_bytes())
        self.mutated = mutant.file
        self.write(mutant.file, apply((ROOT / mutant.file).read_text(), mutant).encode())
        status, output = self.compile()
        if status != 0:
            # The unit tests are listed by running them after the link; a mutant that breaks
            # that has compiled.
            return "killed" if "Error running test executable" in output else "compile-failure"
        if fault_timeout is None:
            return self.verdict(mutant, *self.test(timeout))
        # The fault-injection test, half a minute of ptrace, runs beside the end-to-end
        # tests once the unit tests have passed; a kill by it alone is counted apart.
        status, output = self.run_tests(timeout, ["-L", "unit"] + self.tests)
        if status != 0:
            return self.verdict(mutant, status, output)
        status, output = self.run_tests(max(timeout, fault_timeout), ["-LE", "unit"])
        verdict = self.verdict(mutant, status, output)
        failed = set(re.findall(r"^\s*\d+ - (\S+) \(", output.partition("tests FAILED:")[2], re.M))
        return "fault" if verdict != "survived" and failed == {"fault_injection"} else verdict

    @staticmethod
    def verdict(mutant, status, output):
        # The first kill of a mutant names the test.
        failed = re.findall(r"^\s*\d+ - (\S+) \(", output.partition("tests FAILED:")[2], re.M)
        if status != 0 and mutant not in KILLED_BY:
            KILLED_BY[mutant] = failed[0] if failed else ""
            KILL_OUTPUT[mutant] = output
        if status is None or "***Timeout" in output:
            return "timeout"
        return "survived" if status == 0 else "killed"


class Campaign:
    """The passes side by side on at most --jobs busy trees at once. A mutant meets the passes
    of its route one after the other, the next only if it survived the last; a listed
    equivalent, which is expected to survive them all, is queued on every pass of its route
    at once. The next tree to start work is the pass's whose queue holds the most work per
    tree running, so that the passes end about together."""

    def __init__(self, args, passes, equivalents):
        self.args = args
        self.passes = passes
        self.equivalents = equivalents
        self.lock = threading.Condition()
        self.busy = 0
        self.failure = None
        self.outcomes = {}  # mutant: its outcome so far
        self.on_target = {p.target: {} for p in passes}
        self.routes = {}
        self.done = 0
        self.total = 0
        self.started = time.monotonic()

    def route(self, mutant):
        return [p for p in self.passes if mutant.file in p.compiled]

    def prepare_first_trees(self):
        """One tree of each pass, built side by side, its clean run timed."""
        def prepare(tests_pass):
            try:
                tree = Tree(self.args.out.resolve(), 0, tests_pass, self.args.test_jobs)
                tree.prepare()
                tests_pass.compiled = tree.compiled_sources()
                started = time.monotonic()
                status, output = tree.test(600)
                if status != 0:
                    raise SystemExit(f"mutate: the tests fail on the unmutated tree of "
                                     f"{tests_pass.name}:\n{output}")
                # Generous, as the trees share the machine; a mutant that loops runs into it.
                tests_pass.timeout = max(30, round(5 * (time.monotonic() - started)))
                if tests_pass.fault_tests:
                    started = time.monotonic()
                    status, output = tree.test(600, ["-L", "fault"])
                    if status != 0:
                        raise SystemExit(f"mutate: the fault-injection test fails on the "
                                         f"unmutated tree:\n{output}")
                    tests_pass.fault_timeout = max(30, round(5 * (time.monotonic() - started)))
                tests_pass.idle.append(tree)
                tests_pass.tree_count = 1
            except SystemExit as failure:  # raised in a thread, it would end only the thread
                self.failure = str(failure)

        threads = [threading.Thread(target=prepare, args=(p,)) for p in self.passes]
        for thread in threads:
            thread.start()
        for thread in threads:
            thread.join()
        if self.failure:
            sys.exit(self.failure)
        for p in self.passes:
            print(f"mutate: {p.description}: test timeout {p.timeout} s; compiles "
                  f"{len(p.compiled)} of the {len(SOURCES)} files", flush=True)

    def run(self, mutants):
        self.prepare_first_trees()
        for mutant in mutants:
            self.routes[mutant] = self.route(mutant)
            if not self.routes[mutant]:
                self.outcomes[mutant] = "not run"
        # The listed equivalents are queued on every pass at once, so that the passes after
        # the first have work from the start; on the first they come after the others, so
        # that the survivors, which go on to the later passes ahead of the listed ones there,
        # are known early.
        listed = [m for m in mutants if m.key in self.equivalents and self.routes[m]]
        others = [m for m in mutants if m.key not in self.equivalents and self.routes[m]]
        for mutant in others:
            self.routes[mutant][0].queue.append(mutant)
        for mutant in listed:
            for p in self.routes[mutant]:
                p.queue.append(mutant)
                p.listed_queued += 1
        self.total = sum(len(p.queue) for p in self.passes)
        threads = []
        with self.lock:
            while True:
                if self.failure:
                    break
                chosen = self.choose()
                if chosen is None:
                    if self.busy == 0:
                        break
                    self.lock.wait()
                    continue
                tests_pass, tree = chosen
                mutant = tests_pass.queue.popleft()
                if mutant.key in self.equivalents:
                    tests_pass.listed_queued -= 1
                self.busy += 1
                tests_pass.running += 1
                thread = threading.Thread(target=self.work, args=(tests_pass, tree, mutant))
                threads.append(thread)
                thread.start()
        for thread in threads:
            thread.join()
        if self.failure:
            sys.exit(self.failure)
        for p in self.passes:
            for tree in p.idle:
                tree.finish()
        return self.outcomes, self.on_target

    def choose(self):
        """The pass and tree to start next, None when no tree may start now."""
        if self.busy >= self.args.jobs:
            return None
        best = None
        for p in self.passes:
            if not p.queue or (not p.idle and p.tree_count >= p.most_trees):
                continue
            need = ((len(p.queue) - p.listed_queued) * p.cost
                    + p.listed_queued * p.listed_cost) / (p.running + 1)
            if best is None or need > best[0]:
                best = (need, p)
        if best is None:
            return None
        p = best[1]
        if p.idle:
            return p, p.idle.pop()
        p.tree_count += 1
        return p, Tree(self.args.out.resolve(), p.tree_count - 1, p, self.args.test_jobs)

    def work(self, tests_pass, tree, mutant):
        try:
            started = time.monotonic()
            if not tree.ready:
                tree.prepare()
            outcome = tree.outcome(mutant, tests_pass.timeout, tests_pass.fault_timeout)
            seconds = time.monotonic() - started
        except BaseException as failure:  # noqa: BLE001 - ends the run, saying why
            with self.lock:
                self.failure = f"mutate: {tests_pass.name}: {failure}"
                self.busy -= 1
                self.lock.notify_all()
            return
        with self.lock:
            self.busy -= 1
            tests_pass.running -= 1
            tests_pass.idle.append(tree)
            # A running mean of the time a mutant takes here, for choose().
            if mutant.key in self.equivalents:
                tests_pass.listed_cost = 0.9 * tests_pass.listed_cost + 0.1 * seconds
            else:
                tests_pass.cost = 0.9 * tests_pass.cost + 0.1 * seconds
            self.settle(tests_pass, mutant, outcome)
            self.lock.notify_all()

    def settle(self, tests_pass, mutant, outcome):
        route = self.routes[mutant]
        first = route[0] is tests_pass
        # Another target's build that fails on a mutant that built before has caught it
        # there (a static_assert against the system's own value, say).
        if outcome == "compile-failure" and not first:
            outcome = "killed"
        previous = self.on_target[tests_pass.target].get(mutant)
        if previous is None or previous == "survived":
            # A target with several passes (the native one) gives one outcome: killed by any.
            self.on_target[tests_pass.target][mutant] = outcome if outcome != "fault" else "killed"
        if outcome == "compile-failure":
            self.outcomes.setdefault(mutant, outcome)
        elif outcome != "survived":
            kill = {"plain": outcome}.get(tests_pass.name, tests_pass.name)
            if outcome == "fault":
                kill = "fault"
            if self.outcomes.get(mutant) in (None, "survived", "compile-failure"):
                self.outcomes[mutant] = kill
        else:
            self.outcomes.setdefault(mutant, "survived")
        self.done += 1
        listed = " (listed)" if mutant.key in self.equivalents else ""
        print(f"[{self.done}/{self.total} {(time.monotonic() - self.started) / 60:.0f} min] "
              f"{tests_pass.name:15} {outcome + listed:26} {mutant.id}", flush=True)
        if mutant.key in self.equivalents or outcome != "survived":
            return
        later = route[route.index(tests_pass) + 1:]
        if later:
            later[0].queue.appendleft(mutant)
            self.total += 1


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
    passes = []
    for tests_pass in make_passes(args):
        missing = [tool for tool in tests_pass.tools if shutil.which(tool) is None]
        if missing:
            print(f"mutate: {tests_pass.description} SKIPPED: {', '.join(missing)} not installed "
                  f"(bash scripts/install-deps.sh --targets)", flush=True)
        else:
            passes.append(tests_pass)
    print(f"mutate: {len(mutants)} mutants, at most {args.jobs} trees busy at once, in "
          f"{args.out}; passes: {', '.join(p.name for p in passes)}", flush=True)
    started = time.monotonic()
    outcomes, on_target = Campaign(args, passes, equivalents).run(mutants)
    for mutant in mutants:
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
    shutil.rmtree(out / "listed-killed", ignore_errors=True)  # an earlier run's
    for mutant in mutants:
        if mutant.key in equivalents and outcomes[mutant] in KILLED:
            # What the failed test said shows a real kill from one the mutant cannot have
            # caused (a test that failed for a reason of its own).
            log = out / "listed-killed" / (mutant.id.replace("/", "_") + ".log")
            log.parent.mkdir(exist_ok=True)
            log.write_text(KILL_OUTPUT.get(mutant, "(no output kept)\n"))
            print(f"mutate: listed as equivalent but killed ({outcomes[mutant]}, by "
                  f"{KILLED_BY.get(mutant) or 'its time limit'}; {log}): {mutant.key}")

    # A later pass's kills are shown apart, as the timeouts are.
    later = [name for name in KILLED if name not in ("killed", "timeout")
             and any(outcomes[m] == name for m in mutants)]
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
    # of the files only it compiles) and what its tests made of them. A mutant that survives
    # here and is killed on another target is one this target cannot tell apart (code only
    # the other runs, or runs differently); one that survives everywhere, unlisted, is a gap.
    print(f"\n{'target':16} {'ran':>6} {'killed':>6} {'survived':>8} {'of them listed':>14} "
          f"{'killed elsewhere':>16} {'no build':>8}  score")
    for target, ran in on_target.items():
        if not ran:
            continue
        count = Counter(outcome if outcome != "timeout" else "killed" for outcome in ran.values())
        alive = [m for m, outcome in ran.items() if outcome == "survived"]
        listed = sum(1 for m in alive if m.key in equivalents)
        elsewhere = sum(1 for m in alive if m.key not in equivalents and outcomes[m] in KILLED)
        scored = count["killed"] + count["survived"] - listed
        score = f"{100 * (count['killed'] + elsewhere) / scored:5.1f} %" if scored else "    -"
        print(f"{target:16} {len(ran):6} {count['killed']:6} {count['survived']:8} {listed:14} "
              f"{elsewhere:16} {count['compile-failure']:8}  {score}")

    print(f"\nscore = killed / (mutants - no build - equivalent), per target counting the kills "
          f"on another target; {seconds / 60:.1f} minutes")
    print(f"survivors: {out / 'survivors.txt'}; every outcome: {out / 'results.tsv'}")


if __name__ == "__main__":
    main()
