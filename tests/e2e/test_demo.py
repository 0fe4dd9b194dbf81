"""The process frame and the record writer, end to end, through the demo program."""

import os
import platform
import re
import resource
import shutil
import signal
import subprocess
import tempfile
import unittest

import e2e_lib
from e2e_lib import CRLF, report, math_report, under_qemu

demo = None

PROMPT = "free:uneti broj poena"
DISK_FULL = report(6422, "write", "no space left on device")
ACCESS_DENIED = report(6421, "write", "access denied")


class ControlCharacters(unittest.TestCase):
    def test_line_advances_in_one_stream(self):
        actions = ["record: a", "record:0b", "record:1c", "record:+d", "record:Xe", "free"]
        expected = b"a" + b"\r\n\r\nb" + b"\r\n\f\r \rc" + b"\rd" + b"\r\ne" + CRLF + CRLF
        result = demo.run(actions, stdout="file")
        self.assertEqual((result.stdout, result.stderr, result.status), (expected, b"", 0))

    def test_first_record_zero_starts_with_empty_line(self):
        result = demo.run(["record:0a"], stdout="pipe")
        self.assertEqual(result.stdout, b"\r\na\r\n")

    def test_nothing_written_writes_nothing_at_end(self):
        result = demo.run([], stdout="file")
        self.assertEqual((result.stdout, result.stderr, result.status), (b"", b"", 0))


class StandardOutputKinds(unittest.TestCase):
    ACTIONS = [PROMPT, "free:second line"]
    BYTES = b"uneti broj poena\r\nsecond line\r\n"

    def test_table(self):
        rows = [
            # stdin, stdout, stderr, expected stdout, expected stderr, status
            ("null", "file", "pipe", self.BYTES, b"", 0),
            ("null", "pipe", "pipe", self.BYTES, b"", 0),
            ("null", "null", "pipe", b"", b"", 0),
            ("null", "full", "pipe", b"", DISK_FULL, 1),
            ("null", "full", "file", b"", DISK_FULL, 1),
            ("null", "full", "closed", b"", b"", 1),
            ("null", "readonly", "pipe", b"", ACCESS_DENIED, 1),
            ("null", "broken", "pipe", b"", b"", 0),
        ]
        if not e2e_lib.under_wine(demo):
            # Wine's console draws on a terminal with escape sequences of its own: it is
            # checked through tmux instead.
            rows += [
                ("pty", "pty", "pipe", self.BYTES, b"", 0),
                ("null", "pty", "pipe", self.BYTES, b"", 0),
                ("null", "closed", "pipe", b"", b"", 0),
                ("closed", "file", "pipe", self.BYTES, b"", 0),
            ]
        for stdin, stdout, stderr, out, err, status in rows:
            with self.subTest(stdin=stdin, stdout=stdout, stderr=stderr):
                result = demo.run(self.ACTIONS, stdin=stdin, stdout=stdout, stderr=stderr)
                self.assertEqual((result.stdout, result.stderr, result.status),
                                 (out, err, status))


class MathErrors(unittest.TestCase):
    # Where the processor cannot trap, the layer finds the exception before the next
    # statement or at the end: the bytes and the status must be the trap's.
    REPORTS = [
        ("divzero", math_report(6103, "divide by zero")),
        ("invalid", math_report(6101, "invalid")),
        ("overflow", math_report(6104, "overflow")),
        # long double: the x87 unit on x86, with trap codes of its own on Windows
        ("long-divzero", math_report(6103, "divide by zero")),
        ("long-invalid", math_report(6101, "invalid")),
        ("long-overflow", math_report(6104, "overflow")),
    ]

    def assert_reported_after_the_records_written(self, action, expected):
        # The traps are on again after a read, which converts its value with them held.
        around = [([], ["free:never"]), ([], ["read"]), ([], []), (["read"], ["free:never"])]
        for before, after in around:
            with self.subTest(action=action, before=before, after=after):
                result = demo.run([PROMPT] + before + [action] + after, stdout="file",
                                  stdin="file", input=b"85\n")
                self.assertEqual((result.stdout, result.stderr, result.status),
                                 (b"uneti broj poena\r\n", expected, 1))

    def test_each_trap_is_reported_after_the_records_written(self):
        for action, expected in self.REPORTS:
            self.assert_reported_after_the_records_written(action, expected)

    def test_x87_register_stack_faults(self):
        # Windows tells a fault of the x87 register stack by its direction (C1 of the status
        # word); Linux reports it as the invalid operation it also is.
        if not e2e_lib.under_wine(demo) and (
                under_qemu(demo) or platform.machine() not in ("x86_64", "i686", "i386")):
            self.skipTest("the x87 unit is on x86 only")
        if e2e_lib.under_wine(demo):
            rows = [("stack-overflow", math_report(6110, "stack overflow")),
                    ("stack-underflow", math_report(6111, "stack underflow"))]
        else:
            rows = [("stack-overflow", math_report(6101, "invalid")),
                    ("stack-underflow", math_report(6101, "invalid"))]
        for action, expected in rows:
            self.assert_reported_after_the_records_written(action, expected)

    def test_report_on_a_shared_console_line(self):
        if e2e_lib.under_wine(demo):
            self.skipTest("Wine's console is checked through tmux")
        result = demo.run([PROMPT, "divzero", "free:never"], stdin="pty", stdout="pty")
        self.assertEqual((result.stdout, result.stderr, result.status),
                         (b"uneti broj poena\r\n", math_report(6103, "divide by zero"), 1))


class Interrupt(unittest.TestCase):
    def setUp(self):
        if e2e_lib.under_wine(demo):
            self.skipTest("POSIX signals")

    def test_integer_division_by_zero_takes_the_default_course(self):
        # No floating-point trap, so no report: SIGFPE ends the program, as it ends any.
        if under_qemu(demo) or platform.machine() not in ("x86_64", "i686", "i386"):
            self.skipTest("an integer division by zero traps on x86 only")
        resource.setrlimit(resource.RLIMIT_CORE, (0, resource.getrlimit(resource.RLIMIT_CORE)[1]))
        result = demo.run([PROMPT, "intdiv", "free:never"], stdout="file")
        self.assertEqual((result.stdout, result.stderr, result.status),
                         (b"uneti broj poena", b"", -signal.SIGFPE))

    def test_signal_while_reading_ends_with_no_report_and_no_final_line_advance(self):
        # A SIGFPE sent by another process is no trap of the program's arithmetic: it takes
        # its default course like any other signal. No core file is left behind.
        resource.setrlimit(resource.RLIMIT_CORE, (0, resource.getrlimit(resource.RLIMIT_CORE)[1]))
        for number in (signal.SIGINT, signal.SIGFPE):
            with self.subTest(signal=number.name):
                process, terminal = demo.start_on_terminal([PROMPT, "read"])
                # The prompt, then the line advance of the read beginning on the shared console.
                terminal.wait_for(b"uneti broj poena\r\n")
                e2e_lib.send_signal(demo, process, number)
                try:
                    stderr = process.communicate(timeout=e2e_lib.HANG_LIMIT)[1]
                finally:
                    if process.poll() is None:
                        process.kill()
                        process.wait()
                while terminal.pump(0.1):
                    pass
                os.close(terminal.master)
                if under_qemu(demo):
                    # qemu's own words on a guest that a signal ended: not the program's.
                    stderr = re.sub(rb"^qemu: uncaught target signal [^\n]*\n", b"", stderr)
                self.assertEqual((bytes(terminal.output), stderr, process.returncode),
                                 (b"uneti broj poena\r\n", b"", -number))


@unittest.skipUnless(shutil.which("strace"), "strace is not installed")
class SystemCalls(unittest.TestCase):
    def test_one_write_per_record_and_one_for_the_final_line_advance(self):
        if e2e_lib.under_wine(demo):
            self.skipTest("counts POSIX system calls")
        with tempfile.TemporaryDirectory() as scratch:
            trace = os.path.join(scratch, "trace")
            long_record = "record: " + "x" * 199
            command = ["strace", "-f", "-qq", "-e", "trace=write", "-o", trace]
            completed = subprocess.run(command + demo.argv(["record: a", "record: b", long_record]),
                                       stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                       stderr=subprocess.DEVNULL)
            if completed.returncode != 0:
                self.skipTest("strace cannot trace here")
            with open(trace) as handle:
                writes = [line for line in handle if "write(" in line]
        # Two records, the long one in two parts, then the final CR LF.
        self.assertEqual(len(writes), 5, writes)


if __name__ == "__main__":
    e2e_lib.main(__doc__, "demo")
