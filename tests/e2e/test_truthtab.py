"""truthtab end to end: the real program with its standard streams on real devices; every row
compares the whole of standard output, standard error and the exit status."""

import os
import re
import shutil
import subprocess
import tempfile
import unittest

import e2e_lib
from e2e_lib import CRLF, report

truthtab = None


LINES = [b"a=T", b"b=F", b"c=F", b"d=T", b"e=F", b"f=T", b"g=T", b"h=T"]
LISTING = CRLF.join(LINES) + CRLF
DISK_FULL = report(6422, "write", "no space left on device")
ACCESS_DENIED = report(6421, "write", "access denied")


class Listing(unittest.TestCase):
    def test_exactly_the_forty_bytes_on_every_output_and_input(self):
        self.assertEqual(len(LISTING), 40)
        inputs = [("null", b""), ("file", b""), ("pipe", b""), ("file", b"1\r\n2\r\n")]
        if not e2e_lib.under_wine(truthtab):
            inputs.append(("closed", b""))
        # Wine's console draws on a terminal with escape sequences of its own: it is checked
        # through tmux instead.
        outputs = ("file", "pipe") if e2e_lib.under_wine(truthtab) else ("file", "pipe", "pty")
        for stdout in outputs:
            for stdin, data in inputs:
                with self.subTest(stdout=stdout, stdin=stdin, input=data):
                    result = truthtab.run(stdin=stdin, stdout=stdout, input=data)
                    self.assertEqual((result.stdout, result.stderr, result.status),
                                     (LISTING, b"", 0))

    def test_one_console_for_input_and_output(self):
        if e2e_lib.under_wine(truthtab):
            self.skipTest("Wine's console is checked through tmux")
        result = truthtab.run(stdin="pty", stdout="pty")
        self.assertEqual((result.stdout, result.stderr, result.status), (LISTING, b"", 0))

    def test_output_devices_that_do_not_take_the_bytes(self):
        rows = [
            # stdout, stderr, expected stderr, status
            ("broken", "pipe", b"", 0),
            ("null", "pipe", b"", 0),
            ("full", "pipe", DISK_FULL, 1),
            ("full", "file", DISK_FULL, 1),
            ("full", "closed", b"", 1),
            ("readonly", "pipe", ACCESS_DENIED, 1),
        ]
        if not e2e_lib.under_wine(truthtab):
            rows.append(("closed", "pipe", b"", 0))
        for stdout, stderr, err, status in rows:
            with self.subTest(stdout=stdout, stderr=stderr):
                result = truthtab.run(stdout=stdout, stderr=stderr)
                self.assertEqual((result.stdout, result.stderr, result.status),
                                 (b"", err, status))


class SystemCalls(unittest.TestCase):
    def test_each_record_in_one_write_then_the_final_line_advance(self):
        if e2e_lib.under_wine(truthtab) or shutil.which("strace") is None:
            self.skipTest("needs strace on the native program")
        with tempfile.TemporaryDirectory() as scratch:
            trace = os.path.join(scratch, "trace")
            completed = subprocess.run(
                ["strace", "-f", "-e", "trace=write", "-o", trace] + truthtab.argv(),
                stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                timeout=60)
            self.assertEqual((completed.stdout, completed.returncode), (LISTING, 0),
                             completed.stderr)
            with open(trace) as handle:
                writes = [line for line in handle if re.search(r"\bwrite\(", line)]
        sizes = [int(re.search(r"= (\d+)$", line.strip()).group(1)) for line in writes]
        self.assertEqual(sizes, [3, 5, 5, 5, 5, 5, 5, 5, 2], "".join(writes))


if __name__ == "__main__":
    e2e_lib.main(__doc__, "truthtab")
