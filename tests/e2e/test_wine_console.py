"""The Windows programs in Wine's own console, driven through tmux: keys typed with send-keys,
the screen read back with capture-pane, as a user at a console sees it. Standard input, output
and error are all the console here. Skipped unless the programs run under Wine and tmux is
installed.

What is checked is what the screen and the process show once the program has ended, never how
long anything took: every wait is for a state, with a limit only a stuck program reaches.
Three things of the harness are not left to chance:
- Wine's console takes the terminal over (no echo, no line editing of its own) only when the
  program first asks for console input. Keys that reach the terminal before then are the
  terminal's: a line is echoed twice ("101101"), Ctrl+C shows as "^C", and Enter arrives as
  Ctrl+J. Keys are typed only once the terminal has been taken over.
- Ctrl+C in a terminal reaches Wine's programs as SIGINT, which the terminal sends to every
  process of the pane: the program, Wine's console and the start.exe that started the
  program, which at times then crashes or writes "wine client error" onto the screen as it
  ends. The test sends the program's process the same SIGINT, and no other.
- tmux may miss the exit of the pane's process, whose status it then never shows, though the
  pane is dead. The program's status is recorded by a small process of the test's own that
  waits for it."""

import os
import shlex
import shutil
import signal
import subprocess
import sys
import tempfile
import termios
import time
import unittest

import e2e_lib
from e2e_lib import windows_path

ocena = None
truthtab = None
mode_launcher = None

PROMPT = "uneti broj poena"
RANGE = "Greska! Broj poena mora biti u intervalu od 0 do 100"


def grade(typed, letter, number):
    return [PROMPT, typed, "slovna ocena: " + letter, "numericka ocena: %2d" % number]


# Runs the program given after the status file, then writes its exit status there (minus the
# signal that ended it). Ctrl+C, which the terminal sends to every process of the pane, ends
# only the program: this one catches it, and the program still gets the default course.
RECORDER = """
import os, signal, subprocess, sys
signal.signal(signal.SIGINT, lambda *_: None)
status = subprocess.call(sys.argv[2:])
with open(sys.argv[1] + ".part", "w") as part:
    part.write(str(status))
os.rename(sys.argv[1] + ".part", sys.argv[1])
"""

# Wine's default course for Ctrl+C ends the process with status 0; Windows' with
# STATUS_CONTROL_C_EXIT (0xC000013A), of which a POSIX parent sees the low byte.
CTRL_C_STATUSES = (0, 0xC000013A & 0xFF)

# A limit only a program that is stuck reaches, on any machine.
LIMIT = 120.0


def read_error(typed, number, description):
    # The report starts with CR LF of its own, below the line the console echoed.
    lines = e2e_lib.report(number, "read", description).decode().split("\r\n")
    return [PROMPT, typed] + lines[:-1]


class Console:
    """One tmux server on a socket of its own, with one wide pane running the program."""

    WIDTH, HEIGHT = 200, 30

    def __init__(self, program, arguments=()):
        self.scratch = tempfile.TemporaryDirectory()
        self.socket = os.path.join(self.scratch.name, "tmux")
        self.status_file = os.path.join(self.scratch.name, "status")
        command = shlex.join([sys.executable, "-c", RECORDER, self.status_file, *program.argv(arguments)])
        self.tmux("new-session", "-d", "-x", str(self.WIDTH), "-y", str(self.HEIGHT), command,
                  ";", "set-option", "remain-on-exit", "on")
        self.terminal = self.tmux("display-message", "-p", "#{pane_tty}").strip()

    def tmux(self, *arguments):
        completed = subprocess.run(["tmux", "-S", self.socket, *arguments],
                                   stdin=subprocess.DEVNULL, capture_output=True, timeout=LIMIT)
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

    def wait_until(self, condition, what):
        deadline = time.monotonic() + LIMIT
        while not condition():
            if time.monotonic() > deadline:
                raise AssertionError("console never showed %s; it shows %r" % (what, self.screen()))
            time.sleep(0.05)

    def wait_for_text(self, text):
        self.wait_until(lambda: text in "\n".join(self.screen()), repr(text))

    def taken_over(self):
        """Whether Wine's console has the terminal: its echo and line editing are off. False
        once the terminal is gone."""
        try:
            descriptor = os.open(self.terminal, os.O_RDWR | os.O_NOCTTY)
        except OSError:
            return False
        try:
            local_modes = termios.tcgetattr(descriptor)[3]
        finally:
            os.close(descriptor)
        return local_modes & (termios.ICANON | termios.ECHO) == 0

    def wait_for_input_request(self):
        """Waits until the program has asked the console for input."""
        self.wait_until(self.taken_over, "a request for input")

    def type(self, text):
        if text:
            self.tmux("send-keys", "-l", "--", text)
        self.tmux("send-keys", "Enter")

    def interrupt(self, program):
        """Ctrl+C as Wine's console delivers it to the program: SIGINT to its process, which
        shows the program's path, Windows' or the Unix one, as its command (the pane's own
        process, the recorder, names it as an argument)."""
        name = os.path.basename(program.path)
        recorder = int(self.tmux("display-message", "-p", "#{pane_pid}"))
        listing = subprocess.run(["ps", "-t", self.terminal.removeprefix("/dev/"), "-o",
                                  "pid=,args="], capture_output=True, text=True, timeout=LIMIT)
        found = []
        for line in listing.stdout.splitlines():
            pid, command = line.split(None, 1)
            if int(pid) != recorder and command.strip().replace("\\", "/").endswith("/" + name):
                found.append(int(pid))
        if len(found) != 1:
            raise AssertionError("no one process of %s in %r" % (name, listing.stdout))
        os.kill(found[0], signal.SIGINT)

    def pane_closed(self):
        """Whether every process has let go of the terminal, and tmux has read all it got."""
        return self.tmux("display-message", "-p", "#{pane_dead}").strip() == "1"

    def status(self):
        """The exit status once the program has ended and the screen is whole, or minus the
        signal that ended it."""
        self.wait_until(lambda: os.path.exists(self.status_file) and self.pane_closed(),
                        "the end of the program")
        with open(self.status_file) as recorded:
            return int(recorded.read())

    def close(self):
        subprocess.run(["tmux", "-S", self.socket, "kill-server"], stdin=subprocess.DEVNULL,
                       capture_output=True, timeout=LIMIT)
        self.scratch.cleanup()


class WineConsole(unittest.TestCase):
    def setUp(self):
        if not e2e_lib.under_wine(ocena):
            self.skipTest("Wine's console: for the Windows programs only")
        if shutil.which("tmux") is None:
            self.skipTest("tmux is not installed")

    def start(self, program, arguments=()):
        console = Console(program, arguments)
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
                console.wait_for_input_request()
                console.type(typed)
                self.assertEqual((console.status(), console.screen()), (status, screen))

    def test_value_on_the_line_after_an_empty_one(self):
        console = self.start(ocena)
        console.wait_for_input_request()
        console.type("")
        console.type("70")
        self.assertEqual((console.status(), console.screen()), (0, [PROMPT, "", "70"]
                                                                + grade("70", "D", 7)[2:]))

    def test_a_line_that_begins_with_ctrl_z_is_the_end_of_the_input(self):
        # Ctrl+Z, then Enter or a value and Enter, put into the console's input by the
        # launcher: from a terminal, Wine's console takes no Ctrl+Z. The console shows it as ^Z.
        # Alone, the Ctrl+Z is also the line's third-last byte; with more behind it, only its
        # place at the start of the line makes it the end of the input.
        for typed, shown in (("\x1a\\r", "^Z"), ("\x1a85\\r", "^Z85")):
            with self.subTest(shown=shown):
                console = self.start(mode_launcher,
                                     ["7", windows_path(ocena), typed])
                self.assertEqual((console.status(), console.screen()),
                                 (1, read_error(shown, 6501, "end of file encountered")))

    def test_ocena_after_a_program_that_left_the_console_raw(self):
        # No line input, no echo, no processed input: the read sets them for itself, so the
        # line is shown as typed and read whole; once it has read, the console is left in
        # the mode it found (the launcher checks).
        console = self.start(mode_launcher, ["0", windows_path(ocena)])
        console.wait_for_input_request()
        console.wait_for_text(PROMPT)
        console.type("85")
        self.assertEqual((console.status(), console.screen()), (0, grade("85", "B", 9)))

    def test_truthtab_screen(self):
        console = self.start(truthtab)
        self.assertEqual((console.status(), console.screen()),
                         (0, ["a=T", "b=F", "c=F", "d=T", "e=F", "f=T", "g=T", "h=T"]))

    def test_ctrl_c_while_waiting_ends_at_once_without_a_report(self):
        console = self.start(ocena)
        console.wait_for_input_request()
        console.wait_for_text(PROMPT)
        console.interrupt(ocena)
        # The system's default course, not the run-time error path: no report on the screen.
        self.assertIn(console.status(), CTRL_C_STATUSES)
        self.assertEqual(console.screen(), [PROMPT])


if __name__ == "__main__":
    e2e_lib.main(__doc__, "ocena", "truthtab", "mode_launcher")
