"""Runs a real program with its standard streams on real devices and collects what it wrote.

Standard input kinds:  file, pipe, pty, nonblocking-pty (a pty left non-blocking by the
                       parent), null, closed, directory (a read from it fails),
                       writeonly (a file opened only for writing), writeonly-null
                       (the null device opened only for writing),
                       nonblocking-pipe (a pipe left non-blocking by the parent),
                       fifo (a named pipe), socket (one end of a stream socket pair),
                       large-file (the input, then zero bytes up to 2 GiB)
Standard output kinds: file, pipe, pty, nonblocking-pty, null, full, closed,
                       large-file (a file of 2 GiB of zero bytes, appended to; what the
                       program wrote is what follows them),
                       broken (a pipe with no reader),
                       readonly (a file opened only for reading), readonly-null (the
                       null device opened only for reading), socket,
                       nonblocking-pipe (a pipe left non-blocking, filled by the test up to
                       `room` free bytes, whose reader starts only once `drain_after` s
                       have passed and the program has been seen waiting, and then reads
                       slowly)
Standard error kinds:  pipe (captured), file (captured), closed, nonblocking-pipe (as above)

When both standard input and standard output are "pty" they are the same pseudo-terminal,
which the layer sees as a console shared by reading and writing. The terminal is set up so
that the bytes are exact: no echo, no output processing, no signal keys, line input on. When
both are "socket" they are the same end of one socket pair, as a network service gets it.

Input for a file is written before the start; for a pipe, a fifo or a socket it is fed while
the program runs, as one piece or as a list of pieces, each after `pause` seconds (a writer
that is late, or sends a line in pieces), and the writing end is then closed. A piece is sent
only once the program has read every byte of the ones before, so that each reaches a read of
its own however busy the machine is. `fsize` sets a file-size limit (RLIMIT_FSIZE) with
SIGXFSZ at its default, as a shell's `ulimit -f` does; `nofile` the limit on open descriptors
(RLIMIT_NOFILE), as `ulimit -n` does; `address_space` the limit on the program's address space
in bytes (RLIMIT_AS), as `ulimit -v` does in KiB. The large files are sparse: they take no
disk.
`during(process)` runs once the program has started, before any input is fed.
"""

import argparse
import ctypes
import dataclasses
import fcntl
import os
import resource
import select
import shlex
import signal
import socket
import struct
import subprocess
import sys
import tempfile
import termios
import threading
import time
import unittest

CRLF = b"\r\n"

# How long a wait for an event may take before the test calls it a hang: generous, for a
# program started under Wine or qemu on a machine busy with other work. No result depends on
# it, only how soon a hang is reported.
HANG_LIMIT = 60.0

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


def report_pieces(number, statement, description, letter="F"):
    """The pieces of a run-time error report on standard error, each written by a call of its
    own. statement is "read" or "write" (on the unit CON), "math" for a floating-point
    exception, or None for a fault outside any statement."""
    pieces = [CRLF, b"run-time error ", letter.encode() + b"%04d" % number]
    if statement == "math":
        pieces.append(b": MATH\r\n- ")
    elif statement is None:
        pieces.append(b"\r\n- ")
    else:
        pieces += [b": READ(" if statement == "read" else b": WRITE(", b"CON", b")\r\n- "]
    return pieces + [description.encode(), CRLF]


def report(number, statement, description, letter="F"):
    """The bytes of a run-time error report on standard error."""
    return b"".join(report_pieces(number, statement, description, letter))


def math_report(number, word):
    return report(number, "math", "floating-point error: " + word, letter="M")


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

    def __init__(self, nonblocking=False):
        self.master, self.slave = os.openpty()
        _exact_terminal(self.slave)
        os.set_blocking(self.slave, not nonblocking)
        self.output = bytearray()

    def send(self, data):
        os.write(self.master, data)

    def hang_up(self):
        """Closes the master side, as a terminal window that is closed: the line hangs up."""
        os.close(self.master)
        self.master = None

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

    def wait_for(self, expected, timeout=HANG_LIMIT):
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
            typed=None, timeout=HANG_LIMIT, pause=0.0, room=0, drain_after=0.3, fsize=None,
            nofile=None, during=None, address_space=None):
        """Runs the program to its end.

        input is the whole of standard input for file and pipe (or a list of pieces, see the
        module's description); for a pty it is typed at once. typed, for a pty, is a list of
        (wait_for_bytes, bytes_to_type) steps instead.
        """
        options = _Options(input, typed, timeout, pause, room, drain_after, fsize, nofile,
                           during, address_space)
        return _run(self.argv(arguments), stdin, stdout, stderr, options)

    def start_on_terminal(self, arguments=(), controlling=False):
        """Starts the program with standard input and output on one fresh pseudo-terminal,
        in a session of its own; with controlling, the terminal is that session's
        controlling terminal, so its hang-up signals the program."""
        terminal = Terminal()

        def preexec():
            _signals_as_at_a_terminal()
            if controlling:
                fcntl.ioctl(0, termios.TIOCSCTTY, 0)

        process = subprocess.Popen(self.argv(arguments), stdin=terminal.slave,
                                   stdout=terminal.slave, stderr=subprocess.PIPE,
                                   start_new_session=True, preexec_fn=preexec)
        os.close(terminal.slave)
        return process, terminal


def _signals_as_at_a_terminal():
    """The program starts with SIGINT, SIGQUIT and SIGHUP at their defaults, as a command
    typed at a terminal does, even when the tests run in a background job of a shell (which
    starts it with SIGINT and SIGQUIT ignored) or under nohup (SIGHUP ignored): a program
    rightly keeps a signal ignored that it was started with ignored."""
    for number in (signal.SIGINT, signal.SIGQUIT, signal.SIGHUP):
        signal.signal(number, signal.SIG_DFL)


def process_state(pid):
    """The state letter of a running process (Linux): S sleeping, T stopped, R running..."""
    with open("/proc/%d/stat" % pid) as handle:
        return handle.read().rsplit(")", 1)[1].split()[0]


def wait_for_state(pid, states, timeout=HANG_LIMIT):
    deadline = time.monotonic() + timeout
    while process_state(pid) not in states:
        if time.monotonic() > deadline:
            raise AssertionError("process %d never reached state %s" % (pid, states))
        time.sleep(0.01)


def send_signal(program, process, number):
    """Sends a signal to the program as another process does. Natively to its process group,
    as a terminal sends its interrupt. Under qemu, to the thread that runs the program: the
    emulator has a helper thread of its own, which leaves SIGFPE, SIGSEGV and SIGILL
    unblocked, and the kernel gives a signal sent to the whole process to that thread when
    the program's thread cannot take it at that moment (the emulator blocks all signals for
    moments of its own); qemu then dies of a segmentation fault, saying nothing. The program
    has that one thread only, and sees the signal as sent by a process either way."""
    if not under_qemu(program):
        os.killpg(process.pid, number)
        return
    libc = ctypes.CDLL(None, use_errno=True)
    if libc.tgkill(process.pid, process.pid, number) != 0:
        error = ctypes.get_errno()
        raise OSError(error, os.strerror(error))


def stop_and_continue(process, stopped_for=0.2):
    """Stops the program with SIGSTOP, as job control does, and continues it with SIGCONT."""
    os.kill(process.pid, signal.SIGSTOP)
    wait_for_state(process.pid, "Tt")
    time.sleep(stopped_for)
    os.kill(process.pid, signal.SIGCONT)
    wait_for_state(process.pid, "RSD")


@dataclasses.dataclass
class _Options:
    input: object
    typed: object
    timeout: float
    pause: float
    room: int
    drain_after: float
    fsize: object
    nofile: object  # the limit on open descriptors (ulimit -n), None for the test's own
    during: object
    address_space: object = None  # bytes (ulimit -v), None for the test's own


FILLER = b"#"
SLOW_READ = 256  # bytes a slow reader takes at a time


def _late_pipe(room):
    """A non-blocking pipe of one page, filled so that only room more bytes fit in it; gives
    the two ends and the filler written into it."""
    read_end, write_end = os.pipe()
    fcntl.fcntl(write_end, fcntl.F_SETPIPE_SZ, os.sysconf("SC_PAGE_SIZE"))
    filler = FILLER * (fcntl.fcntl(write_end, fcntl.F_GETPIPE_SZ) - room)
    if os.write(write_end, filler) != len(filler):
        raise AssertionError("could not fill the pipe")
    os.set_blocking(write_end, False)
    if room == 0:
        try:
            os.write(write_end, FILLER)
            raise AssertionError("the filled pipe still takes bytes")
        except BlockingIOError:
            pass
    return read_end, write_end, filler


# The size of the large files: one past the largest offset a 32-bit off_t holds. truncate
# makes them sparse, so they take no disk.
LARGE_FILE_SIZE = 1 << 31


def _create(path):
    return os.open(path, os.O_WRONLY | os.O_CREAT | os.O_TRUNC, 0o600)


def _write_all(fd, data):
    while data:
        data = data[os.write(fd, data):]


def _run(argv, stdin, stdout, stderr, options):
    with tempfile.TemporaryDirectory() as scratch:
        devices = _Devices(scratch, stdin, stdout, stderr, options)
        process, started = devices.start(argv, options)
        collected, status, terminal_open = _run_to_end(process, started, devices, options)
        return devices.collect(collected, status, terminal_open)


class _Devices:
    """The program's standard streams for one run: set up before the start, then the test's
    ends of them while it runs, and what they hold at its end."""

    def __init__(self, scratch, stdin, stdout, stderr, options):
        self.scratch = scratch
        self.opened = []  # descriptors that only the program keeps once it has started
        self.fillers = {}  # reader fd: the filler the test put in front of the program's bytes
        self.room = options.room
        nonblocking_terminal = "nonblocking-pty" in (stdin, stdout)
        stdin, stdout = ("pty" if kind == "nonblocking-pty" else kind for kind in (stdin, stdout))
        self.stdin, self.stdout, self.stderr = stdin, stdout, stderr
        self.terminal = Terminal(nonblocking_terminal) if "pty" in (stdin, stdout) else None
        if self.terminal:
            self.opened.append(self.terminal.slave)
        self.our_socket, self.their_socket = None, None
        if "socket" in (stdin, stdout):
            ours, theirs = socket.socketpair(socket.AF_UNIX, socket.SOCK_STREAM)
            self.our_socket = ours.detach()
            self.their_socket = self._keep(theirs.detach())
        self.in_fd, self.feeder = self._set_up_input(options.input)
        self.out_fd, self.out_path, self.out_reader = self._set_up_output()
        self.err_fd, self.err_path, self.err_reader = self._set_up_error()

    def _keep(self, fd):
        self.opened.append(fd)
        return fd

    def _late_pipe(self):
        read_end, write_end, filler = _late_pipe(self.room)
        self.fillers[read_end] = filler
        return read_end, self._keep(write_end)

    def _set_up_input(self, input_data):
        """Standard input's descriptor and, for a pipe, a fifo or a socket, the end the test
        feeds."""
        stdin, keep = self.stdin, self._keep
        if stdin in ("file", "large-file"):
            # A large file is the input followed by zero bytes up to LARGE_FILE_SIZE.
            path = os.path.join(self.scratch, "stdin")
            with open(path, "wb") as handle:
                handle.write(b"".join(input_data) if isinstance(input_data, list) else input_data)
                if stdin == "large-file":
                    handle.truncate(LARGE_FILE_SIZE)
            return keep(os.open(path, os.O_RDONLY)), None
        if stdin in ("pipe", "nonblocking-pipe"):
            read_end, feeder = os.pipe()
            in_fd = keep(read_end)
            if stdin == "nonblocking-pipe":
                os.set_blocking(in_fd, False)
            return in_fd, feeder
        if stdin == "fifo":
            path = os.path.join(self.scratch, "fifo")
            os.mkfifo(path, 0o600)
            in_fd = keep(os.open(path, os.O_RDONLY | os.O_NONBLOCK))
            feeder = os.open(path, os.O_WRONLY)
            os.set_blocking(in_fd, True)
            return in_fd, feeder
        if stdin == "socket":
            return self.their_socket, self.our_socket
        if stdin == "pty":
            return self.terminal.slave, None
        if stdin == "null":
            return keep(os.open(os.devnull, os.O_RDONLY)), None
        if stdin == "writeonly-null":
            return keep(os.open(os.devnull, os.O_WRONLY)), None
        if stdin == "directory":
            return keep(os.open(self.scratch, os.O_RDONLY)), None
        if stdin == "writeonly":
            path = os.path.join(self.scratch, "writeonly")
            return keep(_create(path)), None
        if stdin != "closed":
            raise ValueError(stdin)
        return None, None

    def _set_up_output(self):
        """Standard output's descriptor, the file it writes, the end the test reads."""
        stdout, keep = self.stdout, self._keep
        if stdout == "file":
            out_path = os.path.join(self.scratch, "stdout")
            return keep(_create(out_path)), out_path, None
        if stdout == "large-file":
            # Appended to (>>): the program writes past LARGE_FILE_SIZE zero bytes.
            out_path = os.path.join(self.scratch, "stdout")
            os.close(_create(out_path))
            os.truncate(out_path, LARGE_FILE_SIZE)
            return keep(os.open(out_path, os.O_WRONLY | os.O_APPEND)), out_path, None
        if stdout == "pipe":
            out_reader, write_end = os.pipe()
            return keep(write_end), None, out_reader
        if stdout == "nonblocking-pipe":
            out_reader, out_fd = self._late_pipe()
            return out_fd, None, out_reader
        if stdout == "socket":
            return self.their_socket, None, self.our_socket
        if stdout == "pty":
            return self.terminal.slave, None, None
        if stdout == "null":
            return keep(os.open(os.devnull, os.O_WRONLY)), None, None
        if stdout == "readonly-null":
            return keep(os.open(os.devnull, os.O_RDONLY)), None, None
        if stdout == "full":
            return keep(os.open("/dev/full", os.O_WRONLY)), None, None
        if stdout == "broken":
            read_end, write_end = os.pipe()
            os.close(read_end)
            return keep(write_end), None, None
        if stdout == "readonly":
            path = os.path.join(self.scratch, "readonly")
            with open(path, "wb"):
                pass
            return keep(os.open(path, os.O_RDONLY)), None, None
        if stdout != "closed":
            raise ValueError(stdout)
        return None, None, None

    def _set_up_error(self):
        """Standard error's descriptor, the file it writes, the end the test reads."""
        stderr, keep = self.stderr, self._keep
        if stderr == "pipe":
            err_reader, write_end = os.pipe()
            return keep(write_end), None, err_reader
        if stderr == "nonblocking-pipe":
            err_reader, err_fd = self._late_pipe()
            return err_fd, None, err_reader
        if stderr == "file":
            err_path = os.path.join(self.scratch, "stderr")
            return keep(_create(err_path)), err_path, None
        if stderr != "closed":
            raise ValueError(stderr)
        return None, None, None

    def start(self, argv, options):
        """Starts the program on the devices; gives the process and when it started."""
        wanted = (self.in_fd, self.out_fd, self.err_fd)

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
            signal.signal(signal.SIGXFSZ, signal.SIG_DFL)
            _signals_as_at_a_terminal()
            if options.fsize is not None:
                resource.setrlimit(resource.RLIMIT_FSIZE, (options.fsize, options.fsize))
            if options.address_space is not None:  # nothing more is allocated before the exec
                limit = options.address_space
                resource.setrlimit(resource.RLIMIT_AS, (limit, limit))
            if options.nofile is not None:  # last: nothing more is opened before the exec
                hard = resource.getrlimit(resource.RLIMIT_NOFILE)[1]
                resource.setrlimit(resource.RLIMIT_NOFILE, (options.nofile, hard))

        process = subprocess.Popen(argv, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                   stderr=subprocess.DEVNULL, preexec_fn=arrange_descriptors,
                                   start_new_session=True, close_fds=False)
        for fd in self.opened:
            os.close(fd)
        return process, time.monotonic()

    def readers(self):
        return [fd for fd in (self.out_reader, self.err_reader) if fd is not None]

    def collect(self, collected, status, terminal_open):
        """Closes the test's ends and gives what the program wrote, with its status."""
        terminal = self.terminal
        for fd in self.readers():
            if fd != self.our_socket:
                os.close(fd)
        if self.our_socket is not None:
            os.close(self.our_socket)  # a pipe's or a fifo's writing end is closed by the feeder
        if terminal:
            while terminal_open and terminal.pump(0.05):
                pass
            if terminal.master is not None:
                os.close(terminal.master)

        for fd, filler in self.fillers.items():
            if not collected[fd].startswith(filler):
                raise AssertionError("the bytes in front of the program's output were changed")
            del collected[fd][:len(filler)]

        if self.stdout == "file":
            with open(self.out_path, "rb") as handle:
                out = handle.read()
        elif self.stdout == "large-file":
            out = _large_file_tail(self.out_path)
        elif self.out_reader is not None:
            out = bytes(collected[self.out_reader])
        elif self.stdout == "pty":
            out = bytes(terminal.output)
        else:
            out = b""
        if self.stderr == "file":
            with open(self.err_path, "rb") as handle:
                err = handle.read()
        elif self.err_reader is not None:
            err = bytes(collected[self.err_reader])
        else:
            err = b""
        return Result(out, err, status)


def _large_file_tail(path):
    """What was appended to a large file; its first LARGE_FILE_SIZE bytes must still be
    zero, which the test checks where something could have been written: the first and the
    last page before the end it had."""
    with open(path, "rb") as handle:
        for offset in (0, LARGE_FILE_SIZE - 4096):
            handle.seek(offset)
            if handle.read(4096).strip(b"\0"):
                raise AssertionError("the large file was written at offset %d" % offset)
        handle.seek(LARGE_FILE_SIZE)
        return handle.read()


def _run_to_end(process, started, devices, options):
    """Feeds and types the input, and reads what the program writes until it has ended; gives
    the bytes read from each reader, the exit status and whether the terminal is still open."""
    if options.during:
        options.during(process)

    terminal = devices.terminal
    feeding = None
    if devices.feeder is not None:
        feeding = threading.Thread(target=_feed, daemon=True,
                                   args=(devices.feeder, options.input, options.pause,
                                         devices.feeder == devices.our_socket))
        feeding.start()

    if terminal:
        if options.typed is not None:
            for expected, data in options.typed:
                if expected:
                    terminal.wait_for(expected)
                terminal.send(data)
        elif devices.stdin == "pty" and options.input:
            terminal.send(options.input)

    readers = devices.readers()
    fillers = devices.fillers
    collected = {fd: bytearray() for fd in readers}
    open_readers = set(readers)
    terminal_open = terminal is not None
    deadline = time.monotonic() + options.timeout
    draining = not fillers
    while open_readers or (terminal_open and process.poll() is None):
        if time.monotonic() > deadline:
            process.kill()
            process.wait()
            raise AssertionError("program did not end within %.0f s" % options.timeout)
        # A late reader leaves its pipe full until drain_after has passed and the program
        # has been seen waiting (for room: the rows with a late reader have no other wait)
        # or has ended, however late a busy machine started it.
        if not draining and time.monotonic() - started >= options.drain_after:
            draining = _seen_waiting(process)
        watched = [fd for fd in open_readers if draining or fd not in fillers]
        watched += [terminal.master] if terminal_open else []
        ready, _, _ = select.select(watched, [], [], 0.05)
        for fd in ready:
            if terminal_open and fd == terminal.master:
                terminal_open = terminal.pump(0)
                continue
            if fd in fillers:
                # A slow reader: a little at a time.
                data = os.read(fd, SLOW_READ)
                time.sleep(0.005)
            else:
                data = os.read(fd, 65536)
            if data:
                collected[fd] += data
            else:
                open_readers.discard(fd)
    status = process.wait(timeout=max(0.1, deadline - time.monotonic()))
    if feeding:
        feeding.join(timeout=max(0.1, deadline - time.monotonic()))
    return collected, status, terminal_open


def _seen_waiting(process):
    """Whether the program sleeps now, waiting for something, or has ended."""
    if process.returncode is not None:  # reaped: the number may be another process's now
        return True
    try:
        return process_state(process.pid) in "SZ"
    except FileNotFoundError:
        return True


def _unread(fd, is_socket):
    """The bytes written to the test's end of a pipe, a fifo or a socket that the other end
    has not read yet (a socket: the memory they take, 0 once they have all been read)."""
    request = termios.TIOCOUTQ if is_socket else termios.FIONREAD
    return struct.unpack("i", fcntl.ioctl(fd, request, b"\0" * 4))[0]


def _wait_until_read(fd, is_socket):
    """Waits until the program has read every byte sent so far, or no longer can (its end
    closed); a hang is left to the run's own time limit."""
    watch = select.poll()
    watch.register(fd, select.POLLOUT)  # hung up or in error: POLLHUP, POLLERR
    deadline = time.monotonic() + HANG_LIMIT
    while _unread(fd, is_socket) > 0 and time.monotonic() < deadline:
        if any(events & (select.POLLHUP | select.POLLERR) for _, events in watch.poll(0)):
            return
        time.sleep(0.005)


def _feed(fd, data, pause, is_socket):
    """Writes standard input while the program runs: each piece after pause seconds, once
    the program has read the pieces before, then the end of the input (the writing end
    closed, or a socket's sending side shut)."""
    pieces = data if isinstance(data, list) else [data]
    try:
        for number, piece in enumerate(pieces):
            if number:
                _wait_until_read(fd, is_socket)
            if pause:
                time.sleep(pause)
            _write_all(fd, piece)
    except BrokenPipeError:
        pass
    finally:
        if is_socket:
            try:
                with socket.socket(fileno=os.dup(fd)) as sending:
                    sending.shutdown(socket.SHUT_WR)
            except OSError:
                pass
        else:
            os.close(fd)


def main(description, *names, **setters):
    """Runs the unittest cases of the calling script. Each binary it takes is named by an
    option (--ocena PATH): one of names becomes the script's global of that name, one of
    setters is handed to the script's own function."""
    parser = argparse.ArgumentParser(description=description)
    for name in (*names, *setters):
        parser.add_argument("--" + name, required=True)
    parser.add_argument("--runner", default="")
    arguments, rest = parser.parse_known_args()
    script = sys.modules["__main__"]
    for name in names:
        setattr(script, name, Program(getattr(arguments, name), arguments.runner))
    for name, setter in setters.items():
        setter(Program(getattr(arguments, name), arguments.runner))
    unittest.main(argv=[sys.argv[0]] + rest, verbosity=2)


def dynamically_linked(program):
    """Whether the program is an ELF file that names a dynamic loader (PT_INTERP), which
    opens the libraries before the program runs."""
    with open(program.path, "rb") as handle:
        header = handle.read(64)
        if header[:4] != b"\x7fELF":
            return False
        wide, order = header[4] == 2, "little" if header[5] == 1 else "big"
        field = (lambda at, size: int.from_bytes(header[at:at + size], order))
        offset, entry_size, count = ((field(32, 8), field(54, 2), field(56, 2)) if wide
                                     else (field(28, 4), field(42, 2), field(44, 2)))
        handle.seek(offset)
        table = handle.read(entry_size * count)
    return any(int.from_bytes(table[i:i + 4], order) == 3  # PT_INTERP
               for i in range(0, len(table), entry_size))


def under_wine(program):
    return bool(program.runner) and "wine" in program.runner[0]


def windows_path(program):
    """The program's file as a Windows program started under Wine names it: Wine's drive Z:
    is the root of the Unix file system."""
    return "Z:" + program.path.replace("/", "\\")


def under_qemu(program):
    return bool(program.runner) and "qemu" in os.path.basename(program.runner[0])
