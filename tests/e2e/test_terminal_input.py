"""Typed input on a POSIX terminal reaches the reader shaped as a Windows console line: whole,
ending in CR LF, at most 132 bytes, however the terminal hands it over. ocena shows the value
it read; standard input and output are one pseudo-terminal."""

import unittest

import e2e_lib
from e2e_lib import CRLF, report

ocena = None

PROMPT = b"uneti broj poena"


def set_ocena(program):
    global ocena
    ocena = program


def grade(letter, number):
    return (PROMPT + CRLF + b"slovna ocena: " + letter.encode() + CRLF
            + b"numericka ocena: " + b"%2d" % number + CRLF)


END_OF_FILE = report(6501, "read", "end of file encountered")
TOO_LONG = report(6407, "read", "console input line longer than 130 characters")
CTRL_D = b"\x04"


class TerminalLines(unittest.TestCase):
    def setUp(self):
        if e2e_lib.under_wine(ocena):
            self.skipTest("a POSIX terminal case")

    def test_typed_lines(self):
        rows = [
            # Ctrl+D hands over what is typed so far; the line goes on until Enter.
            (b"8" + CTRL_D + b"5\n", grade("B", 9), b"", 0),
            # A second Ctrl+D ends the line as Enter would.
            (b"85" + CTRL_D + CTRL_D, grade("B", 9), b"", 0),
            (b"8" + CTRL_D + CTRL_D, grade("F", 5), b"", 0),
            # The line limit and the Ctrl+Z rule hold for such a line too.
            (b" " * 128 + b"85" + CTRL_D + CTRL_D, grade("B", 9), b"", 0),
            (b" " * 129 + b"85" + CTRL_D + CTRL_D, PROMPT + CRLF + CRLF, TOO_LONG, 1),
            (b"85\x1a" + CTRL_D + CTRL_D, PROMPT + CRLF + CRLF, END_OF_FILE, 1),
            # The limit counts the whole line, not the pieces it came in.
            (b" " * 100 + CTRL_D + b" " * 29 + b"85\n", PROMPT + CRLF + CRLF, TOO_LONG, 1),
            (b" " * 100 + CTRL_D + b" " * 28 + b"85\n", grade("B", 9), b"", 0),
        ]
        for typed, out, err, status in rows:
            with self.subTest(typed=typed[-8:], length=len(typed)):
                result = ocena.run(stdin="pty", stdout="pty", typed=[(PROMPT + CRLF, typed)])
                self.assertEqual((result.stdout, result.stderr, result.status), (out, err, status))


if __name__ == "__main__":
    e2e_lib.main(__doc__, ocena=set_ocena)
