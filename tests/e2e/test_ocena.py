"""ocena end to end: every row runs the real program with its standard streams on real devices
and compares the whole of standard output, standard error and the exit status."""

import os
import select
import signal
import subprocess
import unittest

import e2e_lib
from e2e_lib import CRLF, report

ocena = None

PROMPT = b"uneti broj poena"
# How long a program may take to show its prompt or to end after its input.
STARTUP_LIMIT = e2e_lib.HANG_LIMIT
RANGE = b"Greska! Broj poena mora biti u intervalu od 0 do 100"


def grade(letter, number):
    return (PROMPT + CRLF + b"slovna ocena: " + letter.encode() + CRLF
            + b"numericka ocena: " + b"%2d" % number + CRLF)


IN_RANGE = PROMPT + CRLF + RANGE + CRLF
FAILED = PROMPT + CRLF  # the prompt, and the line advance owed to it


def read_error(number, description):
    return report(number, "read", description)


END_OF_FILE = read_error(6501, "end of file encountered")
NOT_A_NUMBER = read_error(6103, "invalid real number")

# Redirected input: (input line, expected grade or other outcome)
GRADES = [
    ("85", grade("B", 9)),
    ("100", grade("A", 10)), ("91", grade("A", 10)), ("90.5", grade("A", 10)),
    ("90", grade("B", 9)), (" 90.49 ", grade("B", 9)), ("81", grade("B", 9)),
    ("80", grade("C", 8)), ("71", grade("C", 8)),
    ("70", grade("D", 7)), ("61", grade("D", 7)),
    ("60", grade("E", 6)), ("51", grade("E", 6)), ("50.5", grade("E", 6)),
    ("50.49", grade("F", 5)), ("50", grade("F", 5)), ("0", grade("F", 5)),
    ("-0.4", grade("F", 5)), ("100.4", grade("A", 10)), ("1e2", grade("A", 10)),
    ("1d2", grade("A", 10)), ("8.5+1", grade("B", 9)), ("+85.", grade("B", 9)),
    ("\t85\t", grade("B", 9)), ("85 90", grade("B", 9)), ("85,90", grade("B", 9)),
    ("8 5", grade("F", 5)), ("1e-50", grade("F", 5)), ("-1e-50", grade("F", 5)),
]
RANGE_ROWS = [
    ("-0.5", IN_RANGE), ("100.5", IN_RANGE), ("101", IN_RANGE), ("-1", IN_RANGE),
    ("1e30", IN_RANGE), ("4294967296", IN_RANGE), ("-3e9", IN_RANGE),
    ("3.40282346e38", IN_RANGE), ("-3.40282346e38", IN_RANGE),
]
# Null values, the slash and repeat counts leave the points at 0.0 unless a value is repeated.
NULL_AND_REPEAT_ROWS = [
    (",", grade("F", 5)), ("/", grade("F", 5)), ("  ,  85", grade("F", 5)),
    ("3*70", grade("D", 7)), ("3* 70", grade("F", 5)), ("2*,70", grade("F", 5)),
    ("16#A*85", grade("B", 9)), ("#2*85", grade("B", 9)),
]


class RedirectedInput(unittest.TestCase):
    def check(self, rows, stdin="file", stdout="file"):
        for line, expected in rows:
            with self.subTest(input=line, stdin=stdin, stdout=stdout):
                result = ocena.run(stdin=stdin, stdout=stdout, input=line.encode() + CRLF)
                self.assertEqual((result.stdout, result.stderr, result.status),
                                 (expected, b"", 0))

    def test_every_grade_band_and_its_bounds(self):
        self.check(GRADES)

    def test_rounded_points_out_of_range_give_the_message(self):
        self.check(RANGE_ROWS)

    def test_null_slash_and_repeat(self):
        self.check(NULL_AND_REPEAT_ROWS)

    def test_pipes_give_the_same_bytes(self):
        self.check([("85", grade("B", 9)), ("101", IN_RANGE)], stdin="pipe", stdout="pipe")

    def test_value_on_a_later_line_after_empty_and_blank_lines(self):
        result = ocena.run(stdin="pipe", input=b"\r\n   \r\n\t\n70\n")
        self.assertEqual((result.stdout, result.stderr, result.status), (grade("D", 7), b"", 0))

    def test_last_line_without_a_line_end(self):
        for data in (b"85", b" " * 130 + b"85"):
            with self.subTest(length=len(data)):
                result = ocena.run(stdin="file", input=data)
                self.assertEqual((result.stdout, result.stderr, result.status),
                                 (grade("B", 9), b"", 0))


class WholeInputDecides(unittest.TestCase):
    """What ocena reads depends on the bytes of its input alone, never on where reads end."""

    ROWS = [
        # Runs of line ends that end at or cross a block end.
        (b"\rX\n" + b"\n" * 128 + b"85\n", grade("B", 9)),
        (b"\n" * 131 + b"\r" + b"\n" * 131 + b"85\n", grade("B", 9)),
        (b"\rX\n" + b"\n" * 128 + b"8", grade("F", 5)),
        (b"\r\n" * 300 + b"  \t\r\n" * 50 + b"70\r\n", grade("D", 7)),
        # A last line that ends in Ctrl+Z, CR, LF is the end of the file; the value before it
        # is read wherever the blocks fall.
        (b"85\r\n\x1a\r\n", grade("B", 9)),
        (b" " * 129 + b"85\r\n\x1a\r\n", grade("B", 9)),
        # A Ctrl+Z that is the third-last byte of a block inside a line is a byte of the line.
        (b"85" + b" " * 127 + b"\x1axy\r\n", grade("B", 9)),
        # Empty quoted and parenthesised values are null values.
        (b"''\r\n", grade("F", 5)),
        (b'""\r\n', grade("F", 5)),
        (b"()\r\n", grade("F", 5)),
        (b"( )\r\n", grade("F", 5)),
    ]
    ERRORS = [
        (b"abc \x1a\r\n", END_OF_FILE),
        (b"\r\n" * 100 + b"\x1a\r\n", END_OF_FILE),
        (b"\x1aab", NOT_A_NUMBER),
    ]

    def test_from_a_file_and_a_pipe(self):
        for stdin in ("file", "pipe"):
            for data, expected in self.ROWS:
                with self.subTest(stdin=stdin, input=data[:12], length=len(data)):
                    result = ocena.run(stdin=stdin, input=data)
                    self.assertEqual((result.stdout, result.stderr, result.status),
                                     (expected, b"", 0))
            for data, error in self.ERRORS:
                with self.subTest(stdin=stdin, input=data[:12], length=len(data)):
                    result = ocena.run(stdin=stdin, input=data)
                    self.assertEqual((result.stdout, result.stderr, result.status),
                                     (FAILED, error, 1))

    def test_pipe_fed_in_two_pieces_with_a_pause(self):
        rows = [
            ([b"8", b"5\n"], (grade("B", 9), b"", 0)),
            ([b"8", b"5"], (grade("B", 9), b"", 0)),
            ([b"85\r", b"\n"], (grade("B", 9), b"", 0)),
            ([b"\r\n" * 10 + b"\r", b"\n85\r\n"], (grade("B", 9), b"", 0)),
            ([b"\x1a\r", b"\n85\r\n"], (FAILED, END_OF_FILE, 1)),
            ([b"85 \x1a", b"\r\n"], (FAILED, END_OF_FILE, 1)),
        ]
        for pieces, expected in rows:
            with self.subTest(pieces=pieces):
                # Each piece is read before the next is sent, after a pause.
                result = ocena.run(stdin="pipe", input=pieces, pause=0.2)
                self.assertEqual((result.stdout, result.stderr, result.status), expected)


class ReadErrors(unittest.TestCase):
    ROWS = [
        # (input bytes, error number, description)
        (b"abc\r\n", 6103, "invalid real number"),
        (b"85abc\r\n", 6103, "invalid real number"),
        (b"8.5.\r\n", 6103, "invalid real number"),
        (b"1e40\r\n", 6104, "real value beyond single-precision range"),
        (b"3.4028235e38\r\n", 6104, "real value beyond single-precision range"),
        (b"1e400\r\n", 6102, "real value beyond double-precision range"),
        (b"1e400x\r\n", 6102, "real value beyond double-precision range"),
        (b"'85'\r\n", 6504, "quoted or parenthesized value for a real item"),
        (b"(85)\r\n", 6504, "quoted or parenthesized value for a real item"),
        (b"*5\r\n", 6502, "repeat count is not positive"),
        (b"0*5\r\n", 6502, "repeat count is not positive"),
        (b"2*3*4\r\n", 6503, "more than one repeat count in a value"),
        (b"x*5\r\n", 6101, "repeat count is not an integer"),
        (b"1.5*5\r\n", 6101, "repeat count is not an integer"),
        (b"99999999999*5\r\n", 6100, "repeat count too large for an integer"),
        (b"2#1#1*5\r\n", 6302, "misplaced radix sign # in repeat count"),
        (b"37#1*5\r\n", 6303, "radix of repeat count outside 2 to 36"),
        (b"", 6501, "end of file encountered"),
        (b"\r\n\r\n", 6501, "end of file encountered"),
        (b"\x1a\r\n", 6501, "end of file encountered"),
        (b"85\x1a\r\n", 6501, "end of file encountered"),
    ]

    def test_each_read_error_from_a_file(self):
        for data, number, description in self.ROWS:
            with self.subTest(input=data):
                result = ocena.run(stdin="file", stdout="file", input=data)
                self.assertEqual((result.stdout, result.stderr, result.status),
                                 (FAILED, read_error(number, description), 1))

    def test_end_of_file_from_null_closed_and_a_closed_pipe(self):
        rows = [("null", "file", FAILED), ("pipe", "file", FAILED)]
        if not e2e_lib.under_wine(ocena):
            rows += [
                ("closed", "file", FAILED),
                # No standard input counts as a console, so with a terminal for standard
                # output the line is shared: the read ends the prompt's line, and the end of
                # the program ends the line the read left open.
                ("closed", "pty", FAILED + CRLF),
            ]
        for stdin, stdout, out in rows:
            with self.subTest(stdin=stdin, stdout=stdout):
                result = ocena.run(stdin=stdin, stdout=stdout)
                self.assertEqual((result.stdout, result.stderr, result.status),
                                 (out, END_OF_FILE, 1))

    def test_failed_read(self):
        if e2e_lib.under_wine(ocena):
            self.skipTest("a directory or a write-only file as standard input is a POSIX case")
        # An open standard input that cannot be read is a failed read, not an absent one.
        for stdin in ("directory", "writeonly"):
            with self.subTest(stdin=stdin):
                result = ocena.run(stdin=stdin, stdout="file")
                self.assertEqual((result.stdout, result.stderr, result.status),
                                 (FAILED, read_error(6500, "read failed"), 1))


class StandardOutput(unittest.TestCase):
    def test_output_devices(self):
        rows = [
            ("null", b"", b"", 0),
            ("full", b"", report(6422, "write", "no space left on device"), 1),
            ("readonly", b"", report(6421, "write", "access denied"), 1),
            ("broken", b"", b"", 0),
        ]
        if not e2e_lib.under_wine(ocena):
            rows.append(("closed", b"", b"", 0))
        for stdout, out, err, status in rows:
            with self.subTest(stdout=stdout):
                result = ocena.run(stdin="file", stdout=stdout, input=b"85\r\n")
                self.assertEqual((result.stdout, result.stderr, result.status), (out, err, status))

    def test_standard_error_to_a_file_holds_exactly_the_report(self):
        result = ocena.run(stdin="file", stdout="file", stderr="file", input=b"abc\r\n")
        self.assertEqual((result.stdout, result.stderr, result.status), (FAILED, NOT_A_NUMBER, 1))


class SharedConsole(unittest.TestCase):
    """Standard input and output on one pseudo-terminal: the console shared by both."""

    def setUp(self):
        if e2e_lib.under_wine(ocena):
            self.skipTest("Wine's console is checked through tmux")

    def typed(self, line):
        # Type only once the prompt and the line advance of the read beginning are shown.
        return ocena.run(stdin="pty", stdout="pty", typed=[(PROMPT + CRLF, line)])

    def test_console_rows(self):
        rows = [
            (b"85\n", grade("B", 9), b"", 0),
            (b"101\n", IN_RANGE, b"", 0),
            (b",\n", grade("F", 5), b"", 0),
            (b"\n70\n", grade("D", 7), b"", 0),
            (b"85" + b" " * 128 + b"\n", grade("B", 9), b"", 0),
            # The value ended by its line end: the line was finished before the error.
            (b"abc\n", FAILED, NOT_A_NUMBER, 1),
            # Ended by a blank: the line is still open, so the end adds a line advance.
            (b"abc def\n", FAILED + CRLF, NOT_A_NUMBER, 1),
            (b"\x04", FAILED + CRLF, END_OF_FILE, 1),
            (b"\x1a\n", FAILED + CRLF, END_OF_FILE, 1),
            (b"85\x1a\n", FAILED + CRLF, END_OF_FILE, 1),
            (b"\n\x04", FAILED, END_OF_FILE, 1),
            (b"85" + b" " * 129 + b"\n", FAILED + CRLF,
             read_error(6407, "console input line longer than 130 characters"), 1),
            # Longer than one read of the terminal can hand over.
            (b"85" + b" " * 138 + b"\n", FAILED + CRLF,
             read_error(6407, "console input line longer than 130 characters"), 1),
        ]
        for line, out, err, status in rows:
            with self.subTest(typed=line[:20], length=len(line)):
                result = self.typed(line)
                self.assertEqual((result.stdout, result.stderr, result.status), (out, err, status))

    def test_typed_line_reaches_the_reader_whole_however_the_terminal_hands_it_over(self):
        ctrl_d = b"\x04"
        too_long = read_error(6407, "console input line longer than 130 characters")
        rows = [
            # Ctrl+D hands over what is typed so far; the line goes on until Enter.
            (b"8" + ctrl_d + b"5\n", grade("B", 9), b"", 0),
            # A second Ctrl+D ends the line as Enter would.
            (b"85" + ctrl_d + ctrl_d, grade("B", 9), b"", 0),
            (b"8" + ctrl_d + ctrl_d, grade("F", 5), b"", 0),
            # The line limit and the Ctrl+Z rule hold for such a line too.
            (b" " * 128 + b"85" + ctrl_d + ctrl_d, grade("B", 9), b"", 0),
            (b" " * 129 + b"85" + ctrl_d + ctrl_d, FAILED + CRLF, too_long, 1),
            (b"85\x1a" + ctrl_d + ctrl_d, FAILED + CRLF, END_OF_FILE, 1),
            # The limit counts the whole line, not the pieces it came in.
            (b" " * 100 + ctrl_d + b" " * 29 + b"85\n", FAILED + CRLF, too_long, 1),
            (b" " * 100 + ctrl_d + b" " * 28 + b"85\n", grade("B", 9), b"", 0),
            # After the first piece only the room left in the block is read.
            (b" " * 100 + ctrl_d + b" " * 40 + b"85\n", FAILED + CRLF, too_long, 1),
        ]
        for line, out, err, status in rows:
            with self.subTest(typed=line[-8:], length=len(line)):
                result = self.typed(line)
                self.assertEqual((result.stdout, result.stderr, result.status), (out, err, status))

    def test_input_from_a_console_output_redirected(self):
        result = ocena.run(stdin="pty", stdout="file", input=b"85\n")
        self.assertEqual((result.stdout, result.stderr, result.status), (grade("B", 9), b"", 0))

    def test_interrupt_while_waiting_ends_without_report_or_line_advance(self):
        process, terminal = ocena.start_on_terminal()
        terminal.wait_for(PROMPT + CRLF)
        os.killpg(process.pid, signal.SIGINT)
        stderr = process.communicate(timeout=STARTUP_LIMIT)[1]
        while terminal.pump(0.1):
            pass
        self.assertEqual((bytes(terminal.output), stderr, process.returncode),
                         (PROMPT + CRLF, b"", -signal.SIGINT))


class PromptBeforeInput(unittest.TestCase):
    def test_prompt_reaches_a_pipe_before_the_program_waits_for_input(self):
        process = subprocess.Popen(ocena.argv(), stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                   stderr=subprocess.PIPE)
        try:
            ready, _, _ = select.select([process.stdout], [], [], STARTUP_LIMIT)
            self.assertTrue(ready, "no prompt before input")
            self.assertEqual(os.read(process.stdout.fileno(), 100), PROMPT)
            self.assertIsNone(process.poll())
            out, err = process.communicate(b"85\n", timeout=STARTUP_LIMIT)
        finally:
            if process.poll() is None:
                process.kill()
        self.assertEqual((PROMPT + out, err, process.returncode), (grade("B", 9), b"", 0))


class InheritedSignalMask(unittest.TestCase):
    def test_a_signal_blocked_at_the_start_stays_blocked(self):
        # The layer blocks SIGPIPE and SIGXFSZ and unblocks nothing: a signal that the starting
        # process blocked stays pending while the program reads, and the grade follows. 34 is
        # one a C library may keep for its threads and unblock as the first handler is set.
        if ocena.runner:
            self.skipTest("the signals of the runner's process, not of the program")
        held = 34
        process = subprocess.Popen(
            ocena.argv(), stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
            preexec_fn=lambda: signal.pthread_sigmask(signal.SIG_BLOCK, {held}))
        try:
            ready, _, _ = select.select([process.stdout], [], [], STARTUP_LIMIT)
            self.assertTrue(ready, "no prompt before input")
            self.assertEqual(os.read(process.stdout.fileno(), 100), PROMPT)
            os.kill(process.pid, held)
            out, err = process.communicate(b"85\n", timeout=STARTUP_LIMIT)
        finally:
            if process.poll() is None:
                process.kill()
        self.assertEqual((PROMPT + out, err, process.returncode), (grade("B", 9), b"", 0))


if __name__ == "__main__":
    e2e_lib.main(__doc__, "ocena")
