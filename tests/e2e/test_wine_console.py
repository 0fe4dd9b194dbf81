"""The Windows programs in Wine's own console, driven through tmux: keys typed with send-keys,
the screen read back with capture-pane, as a user at a console sees it. Standard input, output
and error are all the console here. Skipped unless the programs run under Wine and tmux is
installed."""

import os
import shlex
import shutil
import subprocess
import tempfile
import time
import unittest

import e2e_lib

ocena = None
truthtab = None

PROMPT = "uneti broj poena"
RANGE = "Greska! Broj poena mora biti u intervalu od 0 do 100"


def set_ocena(program):
    global ocena
    ocena = program


def set_truthtab(program):
    global truthtab
    truthtab = program


def grade(typed, letter, number):
    return [PROMPT, typed, "slovna ocena: " + letter, "numericka ocena: %2d" % number]


def read_error(typed, number, description):
    # The report starts with CR LF of its own, below the line the console echoed.
    lines = e2e_lib.report(number, "read", description).decode().split("\r\n")
    return [PROMPT, typed] + lines[:-1]


class Console:
    """One tmux server on a socket of its own, with one wide pane running the program."""

    WIDTH, HEIGHT = 200, 30

    def __init__(self, program):
        self.scratch = tempfile.TemporaryDirectory()
        self.socket = os.path.join(self.scratch.name, "tmux")
        command = shlex.join(program.argv())
        self.tmux("new-session", "-d", "-x", str(self.WIDTH), "-y", str(self.HEIGHT), command,
                  ";", "set-option", "remain-on-exit", "on")

    def tmux(self, *arguments):
        completed = subprocess.run(["tmux", "-S", self.socket, *arguments],
                                   stdin=subprocess.DEVNULL, capture_output=True, timeout=30)
        if completed.returncode != 0:
            raise AssertionError("tmux %s: %s" % (arguments[0], completed.stderr.decode()))
        return completed.stdout.decode()

    def screen(self):
        """The lines shown, history included, without the dead-pane notice or trailing blanks."""
        lines = self.tmux("capture-pane", "-p", "-S", "-").split("\n")
        lines = [line for line in lines if not line.startswith("Pane is dead")]
        while lines and not lines[-1]:
            lines.pop()
        return lines

    def wait_until(self, condition, what, timeout=20.0):
        deadline = time.monotonic() + timeout
        while not condition():
            if time.monotonic() > deadline:
                raise AssertionError("console never showed %s; it shows %r" % (what, self.screen()))
            time.sleep(0.05)

    def wait_for_text(self, text):
        self.wait_until(lambda: text in "\n".join(self.screen()), repr(text))

    def type(self, text):
        if text:
            self.tmux("send-keys", "-l", "--", text)
        self.tmux("send-keys", "Enter")

    def key(self, name):
        self.tmux("send-keys", name)

    def status(self):
        """The exit status once the program has ended, or minus the signal that ended it."""
        def ending():  # "<status>:" or ":<signal>" once the pane is dead, else ":"
            return self.tmux("display-message", "-p",
                             "#{?pane_dead,#{pane_dead_status}:#{pane_dead_signal},:}").strip()
        self.wait_until(lambda: ending() != ":", "the end of the program")
        status, _, signal_number = ending().partition(":")
        return int(status) if status else -int(signal_number)

    def close(self):
        subprocess.run(["tmux", "-S", self.socket, "kill-server"], stdin=subprocess.DEVNULL,
                       capture_output=True, timeout=30)
        self.scratch.cleanup()


class WineConsole(unittest.TestCase):
    def setUp(self):
        if not e2e_lib.under_wine(ocena):
            self.skipTest("Wine's console: for the Windows programs only")
        if shutil.which("tmux") is None:
            self.skipTest("tmux is not installed")

    def start(self, program):
        console = Console(program)
        self.addCleanup(console.close)
        return console

    def test_ocena_screens(self):
        rows = [
            # typed line, screen, status
            ("85", grade("85", "B", 9), 0),
            ("100", grade("100", "A", 10), 0),
            ("90.49", grade("90.49", "B", 9), 0),
            ("101", [PROMPT, "101", RANGE], 0),
            ("-0.5", [PROMPT, "-0.5", RANGE], 0),
            # 130 characters fill the console line; one more is too long.
            ("85" + " " * 128, grade("85", "B", 9), 0),
            ("85" + " " * 129,
             read_error("85", 6407, "console input line longer than 130 characters"), 1),
            ("abc", read_error("abc", 6103, "invalid real number"), 1),
            ("1e40", read_error("1e40", 6104, "real value beyond single-precision range"), 1),
        ]
        for typed, screen, status in rows:
            with self.subTest(typed=typed.rstrip(), length=len(typed)):
                console = self.start(ocena)
                console.wait_for_text(PROMPT)
                console.type(typed)
                self.assertEqual((console.status(), console.screen()), (status, screen))

    def test_value_on_the_line_after_an_empty_one(self):
        console = self.start(ocena)
        console.wait_for_text(PROMPT)
        console.type("")
        console.type("70")
        self.assertEqual((console.status(), console.screen()), (0, [PROMPT, "", "70"]
                                                                + grade("70", "D", 7)[2:]))

    def test_truthtab_screen(self):
        console = self.start(truthtab)
        self.assertEqual((console.status(), console.screen()),
                         (0, ["a=T", "b=F", "c=F", "d=T", "e=F", "f=T", "g=T", "h=T"]))

    def test_ctrl_c_while_waiting_ends_at_once_without_a_report(self):
        console = self.start(ocena)
        console.wait_for_text(PROMPT)
        console.key("C-c")
        # Windows ends the process with STATUS_CONTROL_C_EXIT; Wine's console with 0. Either
        # way it is not the run-time error path.
        self.assertNotEqual(console.status(), 1)
        self.assertEqual(console.screen(), [PROMPT])


if __name__ == "__main__":
    e2e_lib.main(__doc__, ocena=set_ocena, truthtab=set_truthtab)
