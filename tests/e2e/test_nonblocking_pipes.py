"""Standard input and output a pipe in PIPE_NOWAIT mode on Windows, the mode its parent set:
a read finds no data (ERROR_NO_DATA) until the writer has written, a write into a full pipe
succeeds having moved nothing. Neither is a failure: the program waits, and nothing is lost.
A launcher starts the program with such a pipe; for output it fills the pipe first and reads
it only after a while. Skipped unless the programs run under Wine."""

import unittest

import e2e_lib
from e2e_lib import CRLF, report

launcher = ocena = truthtab = None

PROMPT = b"uneti broj poena"
TRUTHTAB = b"".join(name + b"=" + value + CRLF for name, value in zip(
    [b"a", b"b", b"c", b"d", b"e", b"f", b"g", b"h"], [b"T", b"F", b"F", b"T", b"F", b"T", b"T", b"T"]))

# Long enough that the program, started and waiting, meets the empty or full pipe first.
DELAY_MS = "1500"


def setter(name):
    def set_program(program):
        globals()[name] = program
    return set_program


def windows_path(program):
    return "Z:" + program.path.replace("/", "\\")


class NonBlockingPipes(unittest.TestCase):
    def setUp(self):
        if not e2e_lib.under_wine(launcher):
            self.skipTest("PIPE_NOWAIT: for the Windows programs only")

    def test_standard_input(self):
        rows = [
            ("85\\r\\n", (PROMPT + CRLF + b"slovna ocena: B" + CRLF + b"numericka ocena:  9"
                          + CRLF, b"", 0)),
            ("", (PROMPT + CRLF, report(6501, "read", "end of file encountered"), 1)),
        ]
        for text, expected in rows:
            with self.subTest(text=text):
                arguments = ["input", DELAY_MS, windows_path(ocena)] + ([text] if text else [])
                result = launcher.run(arguments, stdout="pipe")
                self.assertEqual((result.stdout, result.stderr, result.status), expected)

    def test_standard_output(self):
        result = launcher.run(["output", DELAY_MS, windows_path(truthtab)], stdout="pipe")
        self.assertEqual((result.stdout, result.stderr, result.status), (TRUTHTAB, b"", 0))


if __name__ == "__main__":
    e2e_lib.main(__doc__, launcher=setter("launcher"), ocena=setter("ocena"),
                 truthtab=setter("truthtab"))
