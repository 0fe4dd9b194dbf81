"""Absent standard handles on Windows: a launcher starts the program through CreateProcess with
chosen standard handles NULL. An absent handle counts as a character device, reads as end of
file, and takes writes that fail and are ignored. Skipped unless the programs run under Wine."""

import unittest

import e2e_lib
from e2e_lib import CRLF, report, windows_path

launcher = ocena = truthtab = demo = None

PROMPT = b"uneti broj poena"
GRADE = PROMPT + CRLF + b"slovna ocena: B" + CRLF + b"numericka ocena:  9" + CRLF
END_OF_FILE = report(6501, "read", "end of file encountered")
DISK_FULL = report(6422, "write", "no space left on device")
# Wine's console hides the cursor around each write to a terminal; those bytes are Wine's.
WINE_CURSOR = (b"\x1b[?25l", b"\x1b[?25h")


def without_wine_cursor(output):
    for sequence in WINE_CURSOR:
        output = output.replace(sequence, b"")
    return output


class AbsentHandles(unittest.TestCase):
    def setUp(self):
        if not e2e_lib.under_wine(launcher):
            self.skipTest("CreateProcess with absent handles: for the Windows programs only")

    def test_table(self):
        rows = [
            # program, arguments, (input, output, error), stdin bytes, stdout device,
            # expected stdout, expected stderr, status
            (ocena, [], ("inherit", "inherit", "inherit"), b"85\r\n", "pipe", GRADE, b"", 0),
            # No standard input reads as an empty one.
            (ocena, [], ("absent", "inherit", "inherit"), b"", "pipe", PROMPT + CRLF,
             END_OF_FILE, 1),
            # An absent input counts as a character device: with a terminal as output the
            # two are one console, whose read ends the prompt's line first.
            (ocena, [], ("absent", "inherit", "inherit"), b"", "pty", PROMPT + CRLF + CRLF,
             END_OF_FILE, 1),
            # Both absent: one shared console, and still the end of file.
            (ocena, [], ("absent", "absent", "inherit"), b"", "pipe", b"", END_OF_FILE, 1),
            # A handle value that names nothing is a missing handle too: its read is the end
            # of the input, its writes are ignored.
            (ocena, [], ("stale", "inherit", "inherit"), b"", "pipe", PROMPT + CRLF,
             END_OF_FILE, 1),
            (truthtab, [], ("inherit", "stale", "inherit"), b"", "pipe", b"", b"", 0),
            # Writes to no standard output fail and are ignored.
            (ocena, [], ("inherit", "absent", "inherit"), b"85\r\n", "pipe", b"", b"", 0),
            (truthtab, [], ("inherit", "absent", "inherit"), b"", "pipe", b"", b"", 0),
            (truthtab, [], ("absent", "absent", "absent"), b"", "pipe", b"", b"", 0),
            # No standard error: the report is lost, the status is still 1.
            (truthtab, [], ("inherit", "inherit", "inherit"), b"", "full", b"", DISK_FULL, 1),
            (truthtab, [], ("inherit", "inherit", "absent"), b"", "full", b"", b"", 1),
            (demo, ["free:x", "divzero"], ("inherit", "inherit", "absent"), b"", "pipe",
             b"x" + CRLF, b"", 1),
        ]
        for program, arguments, handles, data, stdout, out, err, status in rows:
            name = program.path.rsplit("/", 1)[-1]
            with self.subTest(program=name, arguments=arguments, handles=handles, stdout=stdout):
                result = launcher.run(list(handles) + [windows_path(program)] + arguments,
                                      stdin="pipe", stdout=stdout, input=data)
                shown = without_wine_cursor(result.stdout) if stdout == "pty" else result.stdout
                self.assertEqual((shown, result.stderr, result.status), (out, err, status))


if __name__ == "__main__":
    e2e_lib.main(__doc__, "launcher", "ocena", "truthtab", "demo")
