"""Standard handles as real parents leave them: descriptors left non-blocking, a file-size
limit, named pipes and socket pairs, writers that are late or send a line in pieces, a
terminal that hangs up, job control stopping the program, the signals the program blocks
whatever start-up left on its stack. Every row runs the real program
and compares the whole of standard output, standard error and the exit status."""

import os
import signal
import unittest

import e2e_lib
from e2e_lib import CRLF, report

ocena = truthtab = None

PROMPT = b"uneti broj poena"
LISTING = CRLF.join([b"a=T", b"b=F", b"c=F", b"d=T", b"e=F", b"f=T", b"g=T", b"h=T"]) + CRLF
FAILED = PROMPT + CRLF  # the prompt, and the line advance owed to it
END_OF_FILE = report(6501, "read", "end of file encountered")
READ_FAILED = report(6500, "read", "read failed")
DISK_FULL = report(6422, "write", "no space left on device")
ACCESS_DENIED = report(6421, "write", "access denied")


def grade(letter, number):
    return (PROMPT + CRLF + b"slovna ocena: " + letter.encode() + CRLF
            + b"numericka ocena: " + b"%2d" % number + CRLF)


def skip_under_wine(case, why):
    if e2e_lib.under_wine(ocena):
        case.skipTest(why)


def when_waiting(action):
    """A `during` step: once the program sleeps (waiting for input or for room), action."""
    def step(process):
        e2e_lib.wait_for_state(process.pid, "S")
        action(process)
    return step


class Outcome(unittest.TestCase):
    maxDiff = None

    def check(self, rows):
        for program, options, expected in rows:
            name = program.path.rsplit("/", 1)[-1]
            shown = {key: value for key, value in options.items() if key != "during"}
            with self.subTest(program=name, **shown):
                result = program.run(**options)
                self.assertEqual((result.stdout, result.stderr, result.status), expected)


class NonBlockingOutput(Outcome):
    """Standard output or error a pipe left non-blocking, full when a write comes: the write
    waits for the late reader, and every byte arrives, in order."""

    def test_output_waits_for_room(self):
        self.check([
            # The pipe is full at the first write...
            (truthtab, dict(stdout="nonblocking-pipe", room=0), (LISTING, b"", 0)),
            # ... or takes the first two records and is full at the third.
            (truthtab, dict(stdout="nonblocking-pipe", room=8), (LISTING, b"", 0)),
            (ocena, dict(stdin="file", input=b"85\r\n", stdout="nonblocking-pipe", room=0),
             (grade("B", 9), b"", 0)),
            # The prompt fits; the first grade record waits.
            (ocena, dict(stdin="file", input=b"85\r\n", stdout="nonblocking-pipe", room=16),
             (grade("B", 9), b"", 0)),
        ])

    def test_report_waits_for_room(self):
        self.check([
            (ocena, dict(stdin="null", stdout="file", stderr="nonblocking-pipe", room=0),
             (FAILED, END_OF_FILE, 1)),
            # Full in the middle of the report: after CR LF and "run-time error ".
            (ocena, dict(stdin="null", stdout="file", stderr="nonblocking-pipe", room=17),
             (FAILED, END_OF_FILE, 1)),
        ])


class NonBlockingInput(Outcome):
    """Standard input a pipe left non-blocking, its data late: the read waits for it."""

    def test_input_fed_late(self):
        rows = [
            (ocena, dict(stdin="nonblocking-pipe", input=b"85\r\n", pause=0.3),
             (grade("B", 9), b"", 0)),
            (ocena, dict(stdin="nonblocking-pipe", input=[b"\r\n", b"  70\r\n"], pause=0.2),
             (grade("D", 7), b"", 0)),
            # The writer goes away without a byte: end of file, once it has gone.
            (ocena, dict(stdin="nonblocking-pipe", stdout="file", input=b"", pause=0.3),
             (FAILED, END_OF_FILE, 1)),
        ]
        if not e2e_lib.under_wine(ocena):  # there a pseudo-terminal is Wine's console
            # A terminal left non-blocking, one console for input and output: the bytes are
            # those of any shared console.
            rows.append((ocena, dict(stdin="nonblocking-pty", stdout="nonblocking-pty",
                                     typed=[(PROMPT + CRLF, b"85\n")]),
                         (PROMPT + CRLF + b"slovna ocena: B" + CRLF + b"numericka ocena:  9"
                          + CRLF, b"", 0)))
        self.check(rows)


# A `during` step: the program is seen sleeping.
sleeping = when_waiting(lambda process: None)


class NoDescriptorsAllowed(Outcome):
    """ulimit -n 0: the process may open no descriptor, so poll, whose one entry counts
    against that limit, fails (EINVAL). A descriptor that is not ready is waited on all the
    same, and the bytes are those of a run without the limit. The wait is a sleep: the
    program is seen sleeping while it waits, not running in a loop of failed calls."""

    def setUp(self):
        # An emulator, or the dynamic loader, must open files of its own after the exec.
        if ocena.runner:
            self.skipTest("%s cannot run with no descriptor allowed" % ocena.runner[0])
        if e2e_lib.dynamically_linked(ocena):
            self.skipTest("the dynamic loader cannot open the libraries with no descriptor")

    def test_output_waits_for_room(self):
        self.check([
            (truthtab, dict(stdout="nonblocking-pipe", room=0, nofile=0, during=sleeping),
             (LISTING, b"", 0)),
            (ocena, dict(stdin="file", input=b"85\r\n", stdout="nonblocking-pipe", room=16,
                         nofile=0), (grade("B", 9), b"", 0)),
            (ocena, dict(stdin="null", stdout="file", stderr="nonblocking-pipe", room=17,
                         nofile=0), (FAILED, END_OF_FILE, 1)),
        ])

    def test_input_fed_late(self):
        self.check([
            (ocena, dict(stdin="nonblocking-pipe", input=b"85\r\n", pause=0.3, nofile=0,
                         during=sleeping), (grade("B", 9), b"", 0)),
            (ocena, dict(stdin="nonblocking-pipe", input=[b"\r\n", b"  70\r\n"], pause=0.2,
                         nofile=0), (grade("D", 7), b"", 0)),
        ])


class DeviceOpenTheOtherWay(Outcome):
    """The null device as standard input opened only for writing, or as standard output
    opened only for reading: an open device that refuses the transfer, which fails and is
    reported as for a file, never taken for a missing handle (whose read is the end of the
    input, whose writes are ignored)."""

    def test_device_refuses_the_transfer(self):
        self.check([
            (ocena, dict(stdin="writeonly-null", stdout="file"), (FAILED, READ_FAILED, 1)),
            (truthtab, dict(stdout="readonly-null"), (b"", ACCESS_DENIED, 1)),
        ])


class LargeFiles(Outcome):
    """Standard input and output files of 2 GiB and more: a file whatever its size, never
    taken for a console; output appended past 2 GiB arrives there whole."""

    def test_large_input_and_output(self):
        self.check([
            # Beyond the line read, the rest of the input is zero bytes, never read.
            (ocena, dict(stdin="large-file", input=b"85\r\n"), (grade("B", 9), b"", 0)),
            # A console line holds 130 characters; a file's line any number.
            (ocena, dict(stdin="large-file", input=b" " * 200 + b"85\r\n"),
             (grade("B", 9), b"", 0)),
            (ocena, dict(stdin="file", input=b"85\r\n", stdout="large-file"),
             (grade("B", 9), b"", 0)),
            (ocena, dict(stdin="large-file", input=b"100\r\n", stdout="large-file"),
             (grade("A", 10), b"", 0)),
            # Input from a device and output to a large file share no console line state.
            (ocena, dict(stdin="null", stdout="large-file"), (FAILED, END_OF_FILE, 1)),
            (truthtab, dict(stdout="large-file"), (LISTING, b"", 0)),
        ])


class FileSizeLimit(Outcome):
    """Standard output a file under a size limit: the write that meets the limit has no room,
    as on a full disk; the bytes before it are kept."""

    def setUp(self):
        # Measured: under Wine the limit ends Wine's own process at the write, with status 0
        # and no report, before the program sees any failure; Windows has no such limit.
        skip_under_wine(self, "a file-size limit stops Wine itself, not the program")

    def test_limit_reached(self):
        self.check([
            # The limit falls inside the fifth record, then inside the last.
            (truthtab, dict(stdout="file", fsize=20), (LISTING[:20], DISK_FULL, 1)),
            (truthtab, dict(stdout="file", fsize=36), (LISTING[:36], DISK_FULL, 1)),
            (ocena, dict(stdin="file", input=b"85\r\n", stdout="file", fsize=20),
             (grade("B", 9)[:20], DISK_FULL, 1)),
            # A limit the output just fits changes nothing.
            (truthtab, dict(stdout="file", fsize=40), (LISTING, b"", 0)),
        ])


class NamedPipe(Outcome):
    """Standard input a FIFO whose writer sends a line in pieces, pausing between them."""

    def test_line_ends_at_its_line_end(self):
        self.check([
            (ocena, dict(stdin="fifo", input=[b"85", b"\r\n"], pause=0.2),
             (grade("B", 9), b"", 0)),
            (ocena, dict(stdin="fifo", input=[b"\r\n", b"\r\n", b"60\r\n"], pause=0.1),
             (grade("E", 6), b"", 0)),
            (ocena, dict(stdin="fifo", stdout="file", input=b"", pause=0.2),
             (FAILED, END_OF_FILE, 1)),
        ])

    def test_a_value_split_between_pieces(self):
        # A piece that ends inside a value does not end the value: only the line end, or the
        # end of the input, does. The pauses are long enough for the program, under Wine
        # too, to read each piece before the next is sent.
        self.check([
            (ocena, dict(stdin="fifo", input=[b"8", b"5\r\n"], pause=0.3),
             (grade("B", 9), b"", 0)),
            (ocena, dict(stdin="fifo", input=[b" 8", b"5.", b"4\r\n"], pause=0.3),
             (grade("B", 9), b"", 0)),
            (ocena, dict(stdin="fifo", input=[b"8", b"5"], pause=0.3),
             (grade("B", 9), b"", 0)),
        ])


class SocketPair(Outcome):
    """One end of a stream socket pair as standard input and output, as a network service
    is started; a socket is no character device, so the streams are as for pipes."""

    def test_socket_as_input_and_output(self):
        self.check([
            (ocena, dict(stdin="socket", stdout="socket", input=b"85\r\n"),
             (grade("B", 9), b"", 0)),
            (ocena, dict(stdin="socket", stdout="socket", input=[b"85", b"\r\n"], pause=0.2),
             (grade("B", 9), b"", 0)),
            (ocena, dict(stdin="socket", stdout="socket", input=b""), (FAILED, END_OF_FILE, 1)),
            (ocena, dict(stdin="socket", stdout="file", input=b"101\r\n"),
             (PROMPT + CRLF + b"Greska! Broj poena mora biti u intervalu od 0 do 100" + CRLF,
              b"", 0)),
            (truthtab, dict(stdout="socket"), (LISTING, b"", 0)),
        ])

    def test_a_value_split_between_pieces(self):
        self.check([
            (ocena, dict(stdin="socket", stdout="socket", input=[b"8", b"5\r\n"], pause=0.3),
             (grade("B", 9), b"", 0)),
        ])


class TerminalHangUp(unittest.TestCase):
    """The terminal goes away while ocena waits for the points: the program ends at once.
    What the hung-up terminal was shown is gone with it; standard error is a pipe."""

    def hang_up_while_waiting(self, controlling, stopped=False):
        """With stopped, the line hangs up while job control has the waiting program stopped,
        and it is continued after."""
        process, terminal = ocena.start_on_terminal(controlling=controlling)
        try:
            terminal.wait_for(PROMPT)  # under Wine, inside the console's escape sequences
            e2e_lib.wait_for_state(process.pid, "S")
            if stopped:
                os.kill(process.pid, signal.SIGSTOP)
                e2e_lib.wait_for_state(process.pid, "Tt")
            terminal.hang_up()
            if stopped:
                os.kill(process.pid, signal.SIGCONT)
            stderr = process.communicate(timeout=e2e_lib.HANG_LIMIT)[1]
        finally:
            if process.poll() is None:
                process.kill()
                process.wait()
        return stderr, process.returncode

    def test_hung_up_terminal_fails_the_read(self):
        # Not the session's controlling terminal: the read fails (EIO), which is reported.
        # Wine's console, measured, ends the read as failed or at end of file, depending on
        # how far its own read had come: either way a whole report and status 1.
        stderr, status = self.hang_up_while_waiting(controlling=False)
        reports = (READ_FAILED, END_OF_FILE) if e2e_lib.under_wine(ocena) else (READ_FAILED,)
        self.assertIn(stderr, reports)
        self.assertEqual(status, 1)

    def test_hung_up_controlling_terminal_ends_the_program_by_its_signal(self):
        # Measured under Wine: its console fails the read and the report is written before
        # the signal ends the process; which comes first is Wine's.
        skip_under_wine(self, "the hang-up signal races Wine's console")
        # The controlling terminal: the hang-up signal takes its default course, as an
        # interrupt does, and the program ends with nothing written. The close of the
        # terminal's other side wakes the read, which fails, before the kernel sends the
        # signal to the session: a program left running may start its report, or write the
        # whole of it and end with status 1, before the signal comes (seen about once in 1,000
        # loaded runs). Stopped while the line hangs up, the program runs again only once
        # the close has sent the signal, which it then meets before anything else.
        stderr, status = self.hang_up_while_waiting(controlling=True, stopped=True)
        self.assertEqual((stderr, status), (b"", -signal.SIGHUP))


class StoppedAndContinued(Outcome):
    """SIGSTOP and SIGCONT while the program waits change nothing."""

    def test_stopped_while_waiting(self):
        pause = when_waiting(e2e_lib.stop_and_continue)
        rows = [
            (ocena, dict(stdin="pipe", input=b"85\r\n", pause=0.1, during=pause),
             (grade("B", 9), b"", 0)),
            (ocena, dict(stdin="nonblocking-pipe", input=b"85\r\n", pause=0.1, during=pause),
             (grade("B", 9), b"", 0)),
            # Waiting for room in a full non-blocking pipe.
            (truthtab, dict(stdout="nonblocking-pipe", room=0, drain_after=0.5, during=pause),
             (LISTING, b"", 0)),
        ]
        if not e2e_lib.under_wine(ocena):  # there a pseudo-terminal is Wine's console
            rows.append((ocena, dict(stdin="pty", stdout="pty",
                                     typed=[(PROMPT + CRLF, b"85\n")], during=pause),
                         (PROMPT + CRLF + b"slovna ocena: B" + CRLF + b"numericka ocena:  9"
                          + CRLF, b"", 0)))
        self.check(rows)


def blocked_signals(pid):
    """The set of signals the process blocks, as /proc shows it."""
    with open("/proc/%d/status" % pid) as status:
        for line in status:
            if line.startswith("SigBlk:"):
                return int(line.split()[1], 16)
    raise AssertionError("no SigBlk line for %d" % pid)


def set_inherited(name, value):
    """Sets the variable the programs inherit, or removes it when value is None."""
    if value is None:
        os.environ.pop(name, None)
    else:
        os.environ[name] = value


class BlockedSignals(unittest.TestCase):
    """While it runs, the program blocks SIGPIPE and SIGXFSZ, so that a write fails instead,
    and no other signal: also when the dynamic loader, binding every symbol before the
    program starts (LD_BIND_NOW), has left other bytes on the stack."""

    def test_only_the_write_signals_are_blocked(self):
        skip_under_wine(self, "POSIX signals")
        write_signals = 1 << (signal.SIGPIPE - 1) | 1 << (signal.SIGXFSZ - 1)
        saved = os.environ.get("LD_BIND_NOW")
        self.addCleanup(set_inherited, "LD_BIND_NOW", saved)
        for bind_now in (None, "1"):
            with self.subTest(LD_BIND_NOW=bind_now):
                set_inherited("LD_BIND_NOW", bind_now)
                seen = []
                look = when_waiting(lambda process: seen.append(blocked_signals(process.pid)))
                result = ocena.run(stdin="pipe", input=b"85\r\n", pause=0.1, during=look)
                self.assertEqual((result.stdout, result.stderr, result.status),
                                 (grade("B", 9), b"", 0))
                self.assertEqual(seen, [write_signals], [hex(mask) for mask in seen])


if __name__ == "__main__":
    e2e_lib.main(__doc__, "ocena", "truthtab")
