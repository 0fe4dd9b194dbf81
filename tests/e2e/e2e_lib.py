"""Runs a real program with its standard streams on real devices and collects what it wrote.

Standard input kinds:  file, pipe, pty, null, closed, directory (a read from it fails)
Standard output kinds: file, pipe, pty, null, full, closed, broken (a pipe with no reader),
                       readonly (a file opened only for reading)
Standard error kinds:  pipe (captured), file (captured), closed

When both standard input and standard output are "pty" they are the same pseudo-terminal,
which the layer sees as a console shared by reading and writing. The terminal is set up so
that the bytes are exact: no echo, no output processing, no signal keys, line input on.
"""

import argparse
import dataclasses
import os
import select
import shlex
import signal
import subprocess
import sys
import tempfile
import termios
import time
import unittest

CRLF = b"\r\n"

# The test runner itself may start with standard descriptors closed (CI has no standard input);
# hold them open so no descriptor opened here lands on 0, 1 or 2.
for _fd in (0, 1, 2):
    try:
        os.fstat(_fd)
    except OSError:
        os.open(os.devnull, os.O_RDWR)


@dataclasses.dataclass
class Result:
    stdout: bytes
    stderr: bytes
    status: int  # exit status; minus the signal number when a signal ended the process


def report(number, statement, description, letter="F"):
    """The bytes of a run-time error report on standard error."""
    head = b"\r\nrun-time error " + letter.encode() + b"%04d" % number
    if statement is None:
        return head + b"\r\n- " + description.encode() + CRLF
    kind = b": READ(" if statement == "read" else b": WRITE("
    return head + kind + b"CON)\r\n- " + description.encode() + CRLF


def math_report(number, word):
    return (b"\r\nrun-time error M%04d: MATH\r\n- floating-point error: " % number
            + word.encode() + CRLF)


def _exact_terminal(fd):
    attributes = termios.tcgetattr(fd)
    attributes[0] &= ~(termios.IXON | termios.INLCR | termios.IGNCR)  # iflag
    attributes[0] |= termios.ICRNL
    attributes[1] &= ~termios.OPOST  # oflag: bytes reach the master untranslated
    attributes[3] &= ~(termios.ECHO | termios.ECHONL | termios.ISIG | termios.IEXTEN)
    attributes[3] |= termios.ICANON
    termios.tcsetattr(fd, termios.TCSANOW, attributes)


class Terminal:
    """A pseudo-terminal: the master side stays with the test."""

    def __init__(self):
        self.master, self.slave = os.openpty()
        _exact_terminal(self.slave)
        self.output = bytearray()

    def send(self, data):
        os.write(self.master, data)

    def pump(self, timeout):
        """Collects output for up to timeout seconds; False once the terminal has closed."""
        ready, _, _ = select.select([self.master], [], [], timeout)
        if not ready:
            return True
        try:
            data = os.read(self.master, 4096)
        except OSError:
            return False
        if not data:
            return False
        self.output += data
        return True

    def wait_for(self, expected, timeout=10.0):
        deadline = time.monotonic() + timeout
        while expected not in self.output:
            if time.monotonic() > deadline:
                raise AssertionError("terminal never showed %r; it showed %r"
                                     % (expected, bytes(self.output)))
            if not self.pump(0.05):
                raise AssertionError("terminal closed before showing %r; it showed %r"
                                     % (expected, bytes(self.output)))


class Program:
    """The command line of the program under test, with an optional runner (wine)."""

    def __init__(self, path, runner=""):
        self.path = path
        self.runner = shlex.split(runner) if runner else []

    def argv(self, arguments=()):
        return self.runner + [self.path] + list(arguments)

    def run(self, arguments=(), stdin="null", stdout="pipe", stderr="pipe", input=b"",
            typed=None, timeout=20.0):
        """Runs the program to its end.

        input is the whole of standard input for file and pipe; for a pty it is typed at
        once. typed, for a pty, is a list of (wait_for_bytes, bytes_to_type) steps instead.
        """
        return _run(self.argv(arguments), stdin, stdout, stderr, input, typed, timeout)

    def start_on_terminal(self, arguments=()):
        """Starts the program with standard input and output on one fresh pseudo-terminal."""
        terminal = Terminal()
        process = subprocess.Popen(self.argv(arguments), stdin=terminal.slave,
                                   stdout=terminal.slave, stderr=subprocess.PIPE,
                                   start_new_session=True)
        os.close(terminal.slave)
        return process, terminal


def _run(argv, stdin, stdout, stderr, input, typed, timeout):
    with tempfile.TemporaryDirectory() as scratch:
        opened = []

        def keep(fd):
            opened.append(fd)
            return fd

        terminal = Terminal() if "pty" in (stdin, stdout) else None
        if terminal:
            opened.append(terminal.slave)

        in_fd, feeder = None, None
        if stdin == "file":
            path = os.path.join(scratch, "stdin")
            with open(path, "wb") as handle:
                handle.write(input)
            in_fd = keep(os.open(path, os.O_RDONLY))
        elif stdin == "pipe":
            read_end, feeder = os.pipe()
            in_fd = keep(read_end)
        elif stdin == "pty":
            in_fd = terminal.slave
        elif stdin == "null":
            in_fd = keep(os.open(os.devnull, os.O_RDONLY))
        elif stdin == "directory":
            in_fd = keep(os.open(scratch, os.O_RDONLY))
        elif stdin != "closed":
            raise ValueError(stdin)

        out_fd, out_path, out_reader = None, None, None
        if stdout == "file":
            out_path = os.path.join(scratch, "stdout")
            out_fd = keep(os.open(out_path, os.O_WRONLY | os.O_CREAT | os.O_TRUNC, 0o600))
        elif stdout == "pipe":
            out_reader, write_end = os.pipe()
            out_fd = keep(write_end)
        elif stdout == "pty":
            out_fd = terminal.slave
        elif stdout == "null":
            out_fd = keep(os.open(os.devnull, os.O_WRONLY))
        elif stdout == "full":
            out_fd = keep(os.open("/dev/full", os.O_WRONLY))
        elif stdout == "broken":
            read_end, write_end = os.pipe()
            os.close(read_end)
            out_fd = keep(write_end)
        elif stdout == "readonly":
            path = os.path.join(scratch, "readonly")
            with open(path, "wb"):
                pass
            out_fd = keep(os.open(path, os.O_RDONLY))
        elif stdout != "closed":
            raise ValueError(stdout)

        err_fd, err_path, err_reader = None, None, None
        if stderr == "pipe":
            err_reader, write_end = os.pipe()
            err_fd = keep(write_end)
        elif stderr == "file":
            err_path = os.path.join(scratch, "stderr")
            err_fd = keep(os.open(err_path, os.O_WRONLY | os.O_CREAT | os.O_TRUNC, 0o600))
        elif stderr != "closed":
            raise ValueError(stderr)

        wanted = (in_fd, out_fd, err_fd)

        def arrange_descriptors():
            # Move the chosen descriptors to 0, 1 and 2 and close the ones meant to be closed.
            high = [os.dup(fd) if fd is not None else None for fd in wanted]
            for target, fd in enumerate(high):
                if fd is None:
                    try:
                        os.close(target)
                    except OSError:
                        pass
                else:
                    os.dup2(fd, target)
                    os.close(fd)
            signal.signal(signal.SIGPIPE, signal.SIG_DFL)

        process = subprocess.Popen(argv, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                   stderr=subprocess.DEVNULL, preexec_fn=arrange_descriptors,
                                   start_new_session=True, close_fds=False)
        for fd in opened:
            os.close(fd)

        if feeder is not None:
            try:
                os.write(feeder, input)
            except BrokenPipeError:
                pass
            os.close(feeder)

        if terminal:
            if typed is not None:
                for expected, data in typed:
                    if expected:
                        terminal.wait_for(expected)
                    terminal.send(data)
            elif stdin == "pty" and input:
                terminal.send(input)

        collected = {fd: bytearray() for fd in (out_reader, err_reader) if fd is not None}
        open_readers = set(collected)
        terminal_open = terminal is not None
        deadline = time.monotonic() + timeout
        while open_readers or (terminal_open and process.poll() is None):
            if time.monotonic() > deadline:
                process.kill()
                process.wait()
                raise AssertionError("program did not end within %.0f s" % timeout)
            watched = list(open_readers) + ([terminal.master] if terminal_open else [])
            ready, _, _ = select.select(watched, [], [], 0.05)
            for fd in ready:
                if terminal_open and fd == terminal.master:
                    terminal_open = terminal.pump(0)
                    continue
                data = os.read(fd, 65536)
                if data:
                    collected[fd] += data
                else:
                    os.close(fd)
                    open_readers.discard(fd)
        status = process.wait(timeout=max(0.1, deadline - time.monotonic()))
        if terminal:
            while terminal_open and terminal.pump(0.05):
                pass
            os.close(terminal.master)

        if stdout == "file":
            with open(out_path, "rb") as handle:
                out = handle.read()
        elif stdout == "pipe":
            out = bytes(collected[out_reader])
        elif stdout == "pty":
            out = bytes(terminal.output)
        else:
            out = b""
        if stderr == "file":
            with open(err_path, "rb") as handle:
                err = handle.read()
        elif stderr == "pipe":
            err = bytes(collected[err_reader])
        else:
            err = b""
        return Result(out, err, status)


def main(description, **paths):
    """Runs the unittest cases of the calling script; paths names the binaries it takes."""
    parser = argparse.ArgumentParser(description=description)
    for name in paths:
        parser.add_argument("--" + name, required=True)
    parser.add_argument("--runner", default="")
    arguments, rest = parser.parse_known_args()
    for name, setter in paths.items():
        setter(Program(getattr(arguments, name), arguments.runner))
    unittest.main(argv=[sys.argv[0]] + rest, verbosity=2)


def under_wine(program):
    return bool(program.runner) and "wine" in program.runner[0]
