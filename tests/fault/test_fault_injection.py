"""Fault injection at the system-call seam of the real programs.

Each scenario first runs cleanly under the tracer, which records every read and write, and
must make exactly the reads its input calls for. Then every write of the run (the first
record, the middle ones, the final CR LF, each piece of a report) is made to fail in each way
the system can fail it, to be interrupted, to find the descriptor not ready (and the wait for
it to be interrupted or to fail), and to be cut short; and every read likewise, and to be cut
short at every position, and to deliver nothing, at a line start or in the middle of a line.
What the faulty run must show follows from the clean trace or from a clean run of the same
bytes: the report and status 1, the failure ignored and the run going on, or, for a short
read or a wait, exactly the clean outcome; in every case nothing that was handed over
successfully is lost or written twice.
"""

import dataclasses
import errno
import os
import signal
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))
import e2e_lib  # noqa: E402
from e2e_lib import CRLF, math_report, report, report_pieces  # noqa: E402

import syscall_faults  # noqa: E402

programs = {}

DISK_FULL = report(6422, "write", "no space left on device")
ACCESS_DENIED = report(6421, "write", "access denied")
READ_FAILED = report(6500, "read", "read failed")

# How a failed write of record bytes ends the run; any other error is ignored. A file-size
# limit leaves no room for the bytes, as a full disk does.
FATAL_WRITE_ERRORS = {"ENOSPC": DISK_FULL, "EDQUOT": DISK_FULL, "EFBIG": DISK_FULL,
                      "EACCES": ACCESS_DENIED, "EPERM": ACCESS_DENIED, "EBADF": ACCESS_DENIED}
IGNORED_WRITE_ERRORS = ("EPIPE", "EIO")
# Errors after which the same call is made again (after a wait, for a descriptor left
# non-blocking that is not ready), so the run ends exactly as the clean one.
RETRIED_ERRORS = ("EINTR", "EAGAIN")
# The wait for a descriptor that was not ready: interrupted, it is made again; unable to poll
# (out of memory for its table, or, with ulimit -n 0, no descriptor allowed), the program
# sleeps a little instead and makes the call again; failed otherwise (a fault of the
# program's own memory), the call fails as any other failure of the system would.
WAIT_FAULTS = (("EINTR", True), ("ENOMEM", True), ("EINVAL", True), ("EFAULT", False))

# The pieces of a report, each written by a call of its own.
DISK_FULL_PIECES = report_pieces(6422, "write", "no space left on device")

CONTROL_D = b"\x04"  # the terminal's end-of-file key


@dataclasses.dataclass
class Scenario:
    name: str
    program: str
    stdin: str          # "null", "zero" (the zero device), "file" or "terminal" (standard
                        # input and output on one pty)
    input: bytes = b""
    reads: tuple = ()   # what each read of the clean run must deliver, in order
    arguments: tuple = ()

    @property
    def shared(self):
        return self.stdin == "terminal"


BLANKS_THEN_VALUE = b" " * 128 + b"85.25\r\n"  # the value straddles the first block's end
EMPTY_LINES_THEN_VALUE = b"\r\n" * 70 + b"85\r\n"  # empty lines over two blocks
CONTROL_Z = b"\x1a"
# The demo's records: the first begins with Ctrl+Z, as its write does; the second is 132
# bytes after its control character, so its later part is one byte, the Ctrl+Z.
CONTROL_Z_RECORDS = ("free:\x1aZ", "record: " + "x" * 131 + "\x1a")

SCENARIOS = [
    Scenario("truthtab", "truthtab", "null"),
    Scenario("ocena 85", "ocena", "file", b"85\n", (b"85\n",)),
    Scenario("ocena 101, the range message", "ocena", "file", b"101\r\n", (b"101\r\n",)),
    Scenario("ocena abc, a read error", "ocena", "file", b"abc\n", (b"abc\n",)),
    Scenario("ocena on an empty file", "ocena", "file", b"", (b"",)),
    Scenario("ocena, a value across two blocks", "ocena", "file", BLANKS_THEN_VALUE,
             (BLANKS_THEN_VALUE[:132], BLANKS_THEN_VALUE[132:])),
    Scenario("ocena, empty lines over two blocks then 85", "ocena", "file",
             EMPTY_LINES_THEN_VALUE, (EMPTY_LINES_THEN_VALUE[:132], EMPTY_LINES_THEN_VALUE[132:])),
    Scenario("ocena 85 on a terminal", "ocena", "terminal", b"85\n", (b"85\n",)),
    Scenario("ocena, an empty line then 70, on a terminal", "ocena", "terminal", b"\n70\n",
             (b"\n", b"70\n")),
    Scenario("demo, writes beginning with Ctrl+Z to a file", "demo", "null",
             arguments=CONTROL_Z_RECORDS),
    Scenario("demo, writes beginning with Ctrl+Z to a terminal", "demo", "terminal",
             arguments=CONTROL_Z_RECORDS),
]


def moves_no_byte_and_is_ignored(scenario, call):
    """A write that moves no byte is a full disk, except on a character device (a terminal
    here) when its first byte is Ctrl+Z: that failure is ignored, as the console's is."""
    return scenario.shared and call.data.startswith(CONTROL_Z)


@dataclasses.dataclass
class Outcome:
    stdout: bytes
    stderr: bytes
    status: int
    calls: list


def run(scenario, faults=()):
    """Runs the scenario's program under the tracer with the given faults."""
    with tempfile.TemporaryDirectory() as scratch:
        def scratch_file(name, data=None):
            path = os.path.join(scratch, name)
            if data is not None:
                with open(path, "wb") as handle:
                    handle.write(data)
                return os.open(path, os.O_RDONLY)
            return os.open(path, os.O_RDWR | os.O_CREAT | os.O_TRUNC, 0o600)

        error_fd = scratch_file("stderr")
        terminal = None
        if scenario.shared:
            terminal = e2e_lib.Terminal()
            os.set_blocking(terminal.master, False)
            terminal.send(scenario.input)
            in_fd = out_fd = terminal.slave
        else:
            devices = {"null": os.devnull, "zero": "/dev/zero"}
            in_fd = (scratch_file("stdin", scenario.input) if scenario.stdin == "file"
                     else os.open(devices[scenario.stdin], os.O_RDONLY))
            out_fd = scratch_file("stdout")

        def drain():
            if terminal:
                terminal.pump(0)

        try:
            argv = [programs[scenario.program]] + list(scenario.arguments)
            traced = syscall_faults.run(argv, in_fd, out_fd, error_fd, faults, on_stop=drain)
            if terminal:
                os.close(terminal.slave)
                os.set_blocking(terminal.master, True)
                while terminal.pump(0.05):
                    pass
                stdout = bytes(terminal.output)
            else:
                stdout = os.pread(out_fd, 1 << 20, 0)
            stderr = os.pread(error_fd, 1 << 20, 0)
        finally:
            for fd in {in_fd, out_fd, error_fd} - ({terminal.slave} if terminal else set()):
                os.close(fd)
            if terminal:
                os.close(terminal.master)
        return Outcome(stdout, stderr, traced.status, traced.calls)


def joined(calls, fd):
    return b"".join(call.data for call in calls if call.name == "write" and call.fd == fd)


def reads_of(calls):
    return [call for call in calls if call.name == "read"]


def ended_input(scenario, delivered):
    """The same scenario whose input ends after the bytes delivered: a file that holds only
    them, or a terminal on which the user then presses the end-of-file key (twice in the
    middle of a line: once to hand over what was typed, once to end it)."""
    if not scenario.shared:
        return dataclasses.replace(scenario, input=delivered, reads=())
    at_line_start = delivered == b"" or delivered.endswith(b"\n")
    return dataclasses.replace(scenario, input=delivered + CONTROL_D * (1 if at_line_start else 2),
                               reads=())


def is_record(call):
    """A write to standard output that carries record bytes, not a line advance alone."""
    return call.name == "write" and call.fd == 1 and call.data != CRLF


def line_open_before(clean, scenario, index):
    """Whether the output line is open when call index of the clean run is made: a record
    has been written, and on a shared console no input line was read after it."""
    records = [i for i in range(index) if is_record(clean.calls[i])]
    if not records:
        return False
    if scenario.shared:
        return not any(call.name == "read" for call in clean.calls[records[-1] + 1:index])
    return True


def ended_by_report(clean, scenario, index, report_bytes):
    """The outcome of a run ended with a report at call index: standard output holds what
    was written before, and the line advance still owed to an open line."""
    stdout = joined(clean.calls[:index], 1)
    if line_open_before(clean, scenario, index):
        stdout += CRLF
    return stdout, report_bytes, 1


def without_call(clean, index):
    """The clean run with the bytes of call index lost and everything else unchanged."""
    calls = clean.calls[:index] + clean.calls[index + 1:]
    return joined(calls, 1), joined(calls, 2), clean.status


class FaultInjection(unittest.TestCase):
    maxDiff = None

    def check(self, outcome, expected):
        self.assertEqual((outcome.stdout, outcome.stderr, outcome.status), expected)

    def clean_run(self, scenario):
        clean = run(scenario)
        # The trace must tell the whole story of the run, or nothing derived from it holds:
        # every byte written, and the reads the input calls for, so a run whose reads went
        # untraced cannot pass.
        self.assertEqual(joined(clean.calls, 1), clean.stdout)
        self.assertEqual(joined(clean.calls, 2), clean.stderr)
        self.assertTrue(all(call.result == len(call.data) for call in clean.calls))
        self.assertEqual(tuple(call.data for call in reads_of(clean.calls)), scenario.reads,
                         scenario.name)
        self.assertTrue(all(call.fd == 0 for call in reads_of(clean.calls)))
        return clean

    def assert_made_again(self, outcome, name, ordinal, error, data):
        """The call that failed with error is followed by the same call, which succeeds."""
        calls = [c for c in outcome.calls if c.name == name][ordinal - 1:]
        self.assertEqual(calls[0].result, -error)
        self.assertEqual(calls[1].data, data)

    def test_every_write_fails_in_each_way(self):
        for scenario in SCENARIOS:
            clean = self.clean_run(scenario)
            unchanged = (clean.stdout, clean.stderr, clean.status)
            writes = [i for i, call in enumerate(clean.calls) if call.name == "write"]
            for ordinal, index in enumerate(writes, start=1):
                call = clean.calls[index]
                for name in list(FATAL_WRITE_ERRORS) + list(IGNORED_WRITE_ERRORS):
                    with self.subTest(scenario=scenario.name, write=ordinal, data=call.data,
                                      error=name):
                        outcome = run(scenario, {("write", ordinal):
                                                 ("errno", getattr(errno, name))})
                        if is_record(call) and name in FATAL_WRITE_ERRORS:
                            expected = ended_by_report(clean, scenario, index,
                                                       FATAL_WRITE_ERRORS[name])
                        else:
                            expected = without_call(clean, index)
                        self.check(outcome, expected)
                with self.subTest(scenario=scenario.name, write=ordinal, data=call.data,
                                  error="success with no byte written"):
                    outcome = run(scenario, {("write", ordinal): ("transfers", 0)})
                    ignored = (not is_record(call)
                               or moves_no_byte_and_is_ignored(scenario, call))
                    expected = (without_call(clean, index) if ignored
                                else ended_by_report(clean, scenario, index, DISK_FULL))
                    self.check(outcome, expected)
                for name in RETRIED_ERRORS:
                    with self.subTest(scenario=scenario.name, write=ordinal, data=call.data,
                                      error=name):
                        code = getattr(errno, name)
                        outcome = run(scenario, {("write", ordinal): ("errno", code)})
                        self.check(outcome, unchanged)
                        self.assert_made_again(outcome, "write", ordinal, code, call.data)
                for name, retried in WAIT_FAULTS:
                    with self.subTest(scenario=scenario.name, write=ordinal, data=call.data,
                                      error="EAGAIN, then the wait " + name):
                        outcome = run(scenario, {("write", ordinal): ("errno", errno.EAGAIN),
                                                 ("poll", 1): ("errno", getattr(errno, name))})
                        # A failure of another kind: ignored, the bytes of the call lost.
                        self.check(outcome, unchanged if retried else without_call(clean, index))
                        if retried:
                            self.assert_made_again(outcome, "write", ordinal, errno.EAGAIN,
                                                   call.data)

    def test_every_write_cut_short_is_continued_once(self):
        for scenario in SCENARIOS:
            clean = self.clean_run(scenario)
            unchanged = (clean.stdout, clean.stderr, clean.status)
            writes = [i for i, call in enumerate(clean.calls) if call.name == "write"]
            for ordinal, index in enumerate(writes, start=1):
                call = clean.calls[index]
                size = len(call.data)
                for cut in sorted({1, size // 2, size - 1} - {0, size}):
                    with self.subTest(scenario=scenario.name, write=ordinal, data=call.data,
                                      transferred=cut):
                        outcome = run(scenario, {("write", ordinal): ("transfers", cut)})
                        self.check(outcome, unchanged)
                        pieces = [c.data for c in outcome.calls if c.name == "write"]
                        self.assertEqual(pieces[ordinal - 1:ordinal + 1],
                                         [call.data[:cut], call.data[cut:]])

    def test_a_write_cut_short_then_failing(self):
        """The bytes of the short write were handed over and stay; the rest is lost."""
        for scenario in SCENARIOS:
            clean = self.clean_run(scenario)
            writes = [i for i, call in enumerate(clean.calls) if call.name == "write"]
            for ordinal, index in enumerate(writes, start=1):
                call = clean.calls[index]
                if len(call.data) < 2:
                    continue
                # EFBIG: a file-size limit cuts the write at the limit, and the next fails.
                for name in ("ENOSPC", "EFBIG", "EACCES", "EPIPE"):
                    with self.subTest(scenario=scenario.name, write=ordinal, data=call.data,
                                      error=name):
                        outcome = run(scenario, {
                            ("write", ordinal): ("transfers", 1),
                            ("write", ordinal + 1): ("errno", getattr(errno, name))})
                        before = joined(clean.calls[:index], 1) if call.fd == 1 else b""
                        if is_record(call) and name in FATAL_WRITE_ERRORS:
                            # The line shows part of a record: whether program end still
                            # owes it a line advance is the writer's call; either is sound.
                            head = before + call.data[:1]
                            self.assertIn(outcome.stdout, (head, head + CRLF))
                            self.assertEqual((outcome.stderr, outcome.status),
                                             (FATAL_WRITE_ERRORS[name], 1))
                        else:
                            calls = list(clean.calls)
                            calls[index] = dataclasses.replace(call, data=call.data[:1])
                            self.check(outcome, (joined(calls, 1), joined(calls, 2),
                                                 clean.status))

    def test_the_report_of_a_failed_write_failing_or_interrupted_in_turn(self):
        """The report follows the failed record write, one piece per write. A failed piece
        is lost alone: every other piece still arrives."""
        for scenario in SCENARIOS:
            clean = self.clean_run(scenario)
            writes = [i for i, call in enumerate(clean.calls) if call.name == "write"]
            records = [(ordinal, index) for ordinal, index in enumerate(writes, start=1)
                       if is_record(clean.calls[index])]
            for position, (ordinal, index) in enumerate(records):
                stdout, _, status = ended_by_report(clean, scenario, index, DISK_FULL)
                # Every piece of the first report; the first piece of the others.
                pieces = range(len(DISK_FULL_PIECES)) if position == 0 else range(1)
                for piece in pieces:
                    for name in ("EIO", "EPIPE") + RETRIED_ERRORS:
                        with self.subTest(scenario=scenario.name, write=ordinal,
                                          piece=DISK_FULL_PIECES[piece], report_error=name):
                            outcome = run(scenario, {
                                ("write", ordinal): ("errno", errno.ENOSPC),
                                ("write", ordinal + 1 + piece): ("errno", getattr(errno, name))})
                            arrived = list(DISK_FULL_PIECES)
                            if name not in RETRIED_ERRORS:
                                del arrived[piece]
                            self.check(outcome, (stdout, b"".join(arrived), status))
                            written = [c.data for c in outcome.calls
                                       if c.name == "write" and c.fd == 2 and c.result > 0]
                            self.assertEqual(written, arrived)

    def test_every_read_failing_interrupted_or_not_ready(self):
        for scenario in SCENARIOS:
            clean = self.clean_run(scenario)
            unchanged = (clean.stdout, clean.stderr, clean.status)
            reads = [i for i, call in enumerate(clean.calls) if call.name == "read"]
            for ordinal, index in enumerate(reads, start=1):
                for name in RETRIED_ERRORS:
                    with self.subTest(scenario=scenario.name, read=ordinal, error=name):
                        code = getattr(errno, name)
                        outcome = run(scenario, {("read", ordinal): ("errno", code)})
                        self.check(outcome, unchanged)
                        self.assert_made_again(outcome, "read", ordinal,
                                               code, clean.calls[index].data)
                for name, retried in WAIT_FAULTS:
                    with self.subTest(scenario=scenario.name, read=ordinal,
                                      error="EAGAIN, then the wait " + name):
                        outcome = run(scenario, {("read", ordinal): ("errno", errno.EAGAIN),
                                                 ("poll", 1): ("errno", getattr(errno, name))})
                        self.check(outcome, unchanged if retried else
                                   ended_by_report(clean, scenario, index, READ_FAILED))
                        if retried:
                            self.assert_made_again(outcome, "read", ordinal, errno.EAGAIN,
                                                   clean.calls[index].data)
                with self.subTest(scenario=scenario.name, read=ordinal, error="EIO"):
                    outcome = run(scenario, {("read", ordinal): ("errno", errno.EIO)})
                    self.check(outcome, ended_by_report(clean, scenario, index, READ_FAILED))

    def test_every_read_cut_short_at_every_position(self):
        """What a read statement gives depends on the bytes, not on how the reads split them:
        each read cut short at each position, the rest coming with the next read."""
        for scenario in SCENARIOS:
            clean = self.clean_run(scenario)
            unchanged = (clean.stdout, clean.stderr, clean.status)
            for ordinal, call in enumerate(reads_of(clean.calls), start=1):
                for cut in range(1, len(call.data)):
                    with self.subTest(scenario=scenario.name, read=ordinal, transferred=cut):
                        outcome = run(scenario, {("read", ordinal): ("transfers", cut)})
                        self.check(outcome, unchanged)
                        # A short read ends no line: the rest is read before the line is.
                        made = [c.data for c in reads_of(outcome.calls)]
                        self.assertEqual(made[ordinal - 1], call.data[:cut])
                        self.assertGreater(len(made), ordinal, "the rest was never read")
                        self.assertEqual(made[ordinal][:len(call.data) - cut], call.data[cut:])

    def test_a_read_delivering_nothing_ends_the_input_there(self):
        """A read of no bytes is the end of the input, at the start of a block or in the
        middle of a line (after a read cut short): the run ends as a clean run whose input
        ends at the same byte."""
        oracle = {}

        def ended_at(scenario, delivered):
            key = (scenario.name, delivered)
            if key not in oracle:
                ended = run(ended_input(scenario, delivered))
                oracle[key] = (ended.stdout, ended.stderr, ended.status)
            return oracle[key]

        for scenario in SCENARIOS:
            clean = self.clean_run(scenario)
            reads = reads_of(clean.calls)
            for ordinal, call in enumerate(reads, start=1):
                before = b"".join(c.data for c in reads[:ordinal - 1])
                for cut in range(0, len(call.data)):
                    faults = {("read", ordinal + (cut > 0)): ("transfers", 0)}
                    if cut > 0:
                        faults[("read", ordinal)] = ("transfers", cut)
                    with self.subTest(scenario=scenario.name, read=ordinal, transferred=cut):
                        outcome = run(scenario, faults)
                        self.check(outcome, ended_at(scenario, before + call.data[:cut]))

    def test_a_sigfpe_that_is_no_floating_point_trap_changes_nothing(self):
        # The kernel's codes of an integer division by zero, an integer overflow and a
        # subscript out of range, reaching the program as it reads: no floating-point trap,
        # so no report; the handler returns to the read and the run ends as the clean one.
        codes = {"FPE_INTDIV": 1, "FPE_INTOVF": 2, "FPE_FLTSUB": 8}
        for scenario in (SCENARIOS[1], SCENARIOS[7]):
            clean = self.clean_run(scenario)
            for name, code in codes.items():
                with self.subTest(scenario=scenario.name, code=name):
                    outcome = run(scenario, {("read", 1): ("signal", (signal.SIGFPE, code))})
                    self.check(outcome, (clean.stdout, clean.stderr, clean.status))

    def test_a_hang_up_while_the_program_ends_after_a_trap_ends_it(self):
        # A floating-point trap (the kernel's code of a division by zero) as the program reads
        # ends it with the report, from the trap's handler. A SIGHUP reaching it during the
        # last write of that end is not held back there: it ends the program at once, as at
        # any other time, with every byte written.
        scenario = SCENARIOS[1]
        trap = {("read", 1): ("signal", (signal.SIGFPE, 3))}  # FPE_FLTDIV
        reported = run(scenario, trap)
        self.check(reported, (b"uneti broj poena" + CRLF, math_report(6103, "divide by zero"), 1))
        writes = [call for call in reported.calls if call.name == "write"]
        hang_up = dict(trap)
        hang_up[("write", len(writes))] = ("signal", (signal.SIGHUP, 0))
        outcome = run(scenario, hang_up)
        self.check(outcome, (reported.stdout, reported.stderr, -signal.SIGHUP))

    def test_a_short_read_of_a_device_that_is_no_terminal_is_a_line(self):
        """Only a terminal's pieces are read on until the line is whole: from another
        character device each read is a block and a line, as a console read is. Here the zero
        device, whose bytes are no number: a full block is an over-long line, a short one a
        line of five zero bytes."""
        scenario = Scenario("ocena on the zero device", "ocena", "zero")
        too_long = report(6407, "read", "console input line longer than 130 characters")
        invalid = report(6103, "read", "invalid real number")
        for faults, expected in (({}, too_long), ({("read", 1): ("transfers", 5)}, invalid)):
            with self.subTest(faults=faults):
                outcome = run(scenario, faults)
                self.check(outcome, (b"uneti broj poena" + CRLF, expected, 1))
                self.assertEqual(len(reads_of(outcome.calls)), 1)

    def test_a_status_too_large_for_its_fields_is_a_file_s(self):
        """fstat fails with EOVERFLOW where the status of a file of 2 GiB or more does not fit
        the 32-bit fields of struct stat: such a descriptor is a file, never a console. As
        standard input, its line may be longer than a console's 130 characters; as standard
        output, beside input from a device, it shares no console line state with it."""
        long_line = b" " * 200 + b"85\r\n"
        rows = (
            (Scenario("ocena, a long line", "ocena", "file", long_line, (long_line[:132],
                                                                         long_line[132:])), 1),
            (Scenario("ocena on /dev/null", "ocena", "null", reads=(b"",)), 2),
        )
        for scenario, ordinal in rows:
            with self.subTest(scenario=scenario.name, fstat=ordinal):
                clean = self.clean_run(scenario)
                outcome = run(scenario, {("fstat", ordinal): ("errno", errno.EOVERFLOW)})
                self.check(outcome, (clean.stdout, clean.stderr, clean.status))
                statuses = [(c.fd, c.result) for c in outcome.calls if c.name == "fstat"]
                self.assertEqual(statuses[ordinal - 1], (ordinal - 1, -errno.EOVERFLOW))


def set_program(name):
    def setter(program):
        programs[name] = program.path
    return setter


def set_ocena(program):
    programs["ocena"] = program.path
    # The demo program is built in the same tree as the programs, in tests/.
    build = os.path.dirname(os.path.dirname(os.path.abspath(program.path)))
    programs["demo"] = os.path.join(build, "tests", "console_demo")


if __name__ == "__main__":
    if not syscall_faults.available():
        print("ptrace is not available on this machine: fault injection skipped")
        sys.exit(77)
    e2e_lib.main(__doc__, ocena=set_ocena, truthtab=set_program("truthtab"))
