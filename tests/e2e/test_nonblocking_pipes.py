"""Standard input and output a pipe in PIPE_NOWAIT mode on Windows, the mode its parent set:
a read finds no data (ERROR_NO_DATA) until the writer has written, a write into a full pipe
succeeds having moved nothing. Neither is a failure: the program waits, and nothing is lost.
A launcher starts the program with such a pipe; for output it fills the pipe first and reads
it only after a while. Skipped unless the programs run under Wine."""

import itertools
import os
import time
import unittest

import e2e_lib
from e2e_lib import CRLF, report, windows_path

launcher = ocena = truthtab = None

PROMPT = b"uneti broj poena"
TRUTHTAB = b"".join(name + b"=" + value + CRLF for name, value in zip(
    [b"a", b"b", b"c", b"d", b"e", b"f", b"g", b"h"], [b"T", b"F", b"F", b"T", b"F", b"T", b"T", b"T"]))

# Long enough that the program, started and waiting, meets the empty or full pipe first.
DELAY_MS = "1500"


GRADE = PROMPT + CRLF + b"slovna ocena: B" + CRLF + b"numericka ocena:  9" + CRLF

# The share of the wall time that a program waiting for its pipe may spend on the processor:
# asking the pipe every few milliseconds took about 2 %, asking it without a pause about a
# third, on a machine loaded by other builds.
WAITING_CPU_SHARE = 0.15
CLOCK_TICKS = os.sysconf("SC_CLK_TCK")
tags = itertools.count()


def tagged_process(tag, timeout=30.0):
    """The process id of the program the launcher started with tag on its command line."""
    deadline = time.monotonic() + timeout
    while True:
        for entry in os.listdir("/proc"):
            if not entry.isdigit():
                continue
            try:
                with open("/proc/%s/cmdline" % entry, "rb") as handle:
                    command_line = handle.read()
            except OSError:
                continue  # gone meanwhile
            if tag.encode() in command_line and b"nowait_pipe_launcher" not in command_line:
                return int(entry)
        if time.monotonic() > deadline:
            raise AssertionError("no process of the program tagged %s" % tag)
        time.sleep(0.05)


def cpu_seconds(pid):
    """User and system time of the process (all its threads), from /proc."""
    with open("/proc/%d/stat" % pid) as handle:
        fields = handle.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / CLOCK_TICKS


class NonBlockingPipes(unittest.TestCase):
    def setUp(self):
        if not e2e_lib.under_wine(launcher):
            self.skipTest("PIPE_NOWAIT: for the Windows programs only")

    def test_standard_input(self):
        rows = [
            ("85\\r\\n", (GRADE, b"", 0)),
            ("", (PROMPT + CRLF, report(6501, "read", "end of file encountered"), 1)),
        ]
        for text, expected in rows:
            with self.subTest(text=text):
                arguments = ["input", DELAY_MS, windows_path(ocena)] + ([text] if text else [])
                result = launcher.run(arguments, stdout="pipe")
                self.assertEqual((result.stdout, result.stderr, result.status), expected)

    def test_standard_output(self):
        # No room at the start, or room for a part of the first record only: Windows then
        # takes a part of the write (Wine takes none), and the rest of it follows once the
        # pipe is read, and so does every later record.
        for room in ([], ["2"]):
            with self.subTest(room=room):
                result = launcher.run(["output", DELAY_MS, windows_path(truthtab)] + room,
                                      stdout="pipe")
                self.assertEqual((result.stdout, result.stderr, result.status),
                                 (TRUTHTAB, b"", 0))

    def test_input_that_arrives_a_byte_at_a_time(self):
        # The line's last byte comes alone, and the pipe stays open: the byte there is read
        # at once, and the program ends without waiting for more (the launcher ends it 15 s
        # after the last byte).
        result = launcher.run(["input-held", DELAY_MS, windows_path(ocena), "85\\r", "\\n"],
                              stdout="pipe", timeout=60.0)
        self.assertEqual((result.stdout, result.stderr, result.status), (GRADE, b"", 0))

    def test_waiting_is_a_sleep(self):
        # While the program waits for data or for room, it sleeps between its asks of the
        # pipe: over two seconds of the wait it takes a small share of the processor.
        rows = [
            ("input", ocena, ["85\\r\\n"], GRADE),
            ("output", truthtab, [], TRUTHTAB),
        ]
        for direction, program, pieces, expected in rows:
            with self.subTest(direction=direction):
                tag = "waiting-%d-%d" % (os.getpid(), next(tags))
                used = []

                def measure(process):
                    pid = tagged_process(tag)
                    cpu, wall = cpu_seconds(pid), time.monotonic()
                    time.sleep(2.0)
                    used.append((cpu_seconds(pid) - cpu, time.monotonic() - wall))

                # The launcher feeds the pipe, or drains it, once its own input has ended,
                # after the measurement.
                arguments = ["--tag", tag, direction, "stdin", windows_path(program)] + pieces
                result = launcher.run(arguments, stdin="pipe", stdout="pipe", during=measure)
                self.assertEqual((result.stdout, result.stderr, result.status),
                                 (expected, b"", 0))
                cpu, wall = used[0]
                self.assertLessEqual(cpu, WAITING_CPU_SHARE * wall,
                                     "%.2f s of CPU in %.2f s of waiting" % (cpu, wall))


if __name__ == "__main__":
    e2e_lib.main(__doc__, "launcher", "ocena", "truthtab")
