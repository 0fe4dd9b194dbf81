"""Runs a real program under ptrace and injects faults into its read, write, poll and fstat
calls.

A fault is named by the system call ("read", "write", "poll", the wait of a descriptor
that was not ready, or "fstat", the status of a descriptor at start-up), its ordinal among the process's calls of that kind on the standard
descriptors 0, 1 and 2 (1 for the first), and what happens instead of the call:

  ("errno", E)      the call is not made and fails with errno E (EINTR included)
  ("transfers", k)  the call is made with its count cut to k bytes: a real short write
                    (k = 0: the call is not made and reports success with no byte moved);
                    read and write only
  ("signal", (S, C)) the call is made, and signal S reaches the program during it with the
                    si_code C, as the kernel would give it for a fault of its own (a signal
                    sent by a process has a code of 0 or below)

Every run also returns its trace: each read, write, poll and fstat on a standard descriptor as
(call, descriptor, bytes moved, result), in order, so a test can derive what a faulty run
must show from a clean one.
Linux on x86-64 only; available() says whether this machine lets a process be traced.
"""

import ctypes
import dataclasses
import os
import platform
import signal
import sys

PTRACE_TRACEME = 0
PTRACE_GETREGS = 12
PTRACE_SETREGS = 13
PTRACE_SYSCALL = 24
PTRACE_SETOPTIONS = 0x4200
PTRACE_GETSIGINFO = 0x4202
PTRACE_SETSIGINFO = 0x4203
SIGINFO_SIZE = 128
SI_CODE_OFFSET = 8  # after si_signo and si_errno
PTRACE_O_TRACESYSGOOD = 0x1
PTRACE_O_EXITKILL = 0x100000

# fstat of a descriptor is made as fstat or, by the C library of today, as newfstatat with
# the descriptor and an empty path.
SYSCALL_NUMBERS = {0: "read", 1: "write", 7: "poll", 5: "fstat", 262: "fstat"}
NO_SYSCALL = (1 << 64) - 1  # orig_rax of -1: the kernel skips the call

_libc = ctypes.CDLL(None, use_errno=True)
_libc.ptrace.argtypes = [ctypes.c_long, ctypes.c_int, ctypes.c_void_p, ctypes.c_void_p]
_libc.ptrace.restype = ctypes.c_long


class _Registers(ctypes.Structure):
    _fields_ = [(name, ctypes.c_ulonglong) for name in (
        "r15 r14 r13 r12 rbp rbx r11 r10 r9 r8 rax rcx rdx rsi rdi orig_rax rip cs eflags "
        "rsp ss fs_base gs_base ds es fs gs").split()]


@dataclasses.dataclass
class Call:
    name: str        # "read", "write", "poll" or "fstat"
    fd: int
    data: bytes      # the bytes written, or the bytes read; none for a poll or an fstat
    result: int      # the call's return value, -errno on failure


@dataclasses.dataclass
class Run:
    status: int      # exit status; minus the signal number when a signal ended it
    calls: list


def _ptrace(request, pid, addr=None, data=None):
    if _libc.ptrace(request, pid, addr, data) == -1:
        code = ctypes.get_errno()
        raise OSError(code, "ptrace: " + os.strerror(code))


def available():
    """True when this machine lets a child be traced (x86-64 Linux, ptrace not forbidden)."""
    if platform.system() != "Linux" or platform.machine() != "x86_64":
        return False
    pid = os.fork()
    if pid == 0:
        os._exit(0 if _libc.ptrace(PTRACE_TRACEME, 0, None, None) == 0 else 1)
    _, status = os.waitpid(pid, 0)
    return os.WIFEXITED(status) and os.WEXITSTATUS(status) == 0


def _read_memory(pid, address, count):
    if count == 0:
        return b""
    with open("/proc/%d/mem" % pid, "rb", buffering=0) as memory:
        memory.seek(address)
        return memory.read(count)


def run(argv, stdin, stdout, stderr, faults=(), on_stop=None):
    """Runs argv with descriptors stdin, stdout and stderr as 0, 1 and 2, applying faults
    (a dict or sequence of ((call name, ordinal), action)); on_stop is called at every stop
    (to drain a pseudo-terminal, say)."""
    faults = dict(faults)
    pid = os.fork()
    if pid == 0:
        try:
            for target, fd in enumerate((stdin, stdout, stderr)):
                os.dup2(fd, target, inheritable=True)
            os.closerange(3, 1 << 16)
            signal.signal(signal.SIGPIPE, signal.SIG_DFL)
            if _libc.ptrace(PTRACE_TRACEME, 0, None, None) != 0:
                os._exit(126)
            os.execv(argv[0], argv)
        finally:
            os._exit(127)

    _, status = os.waitpid(pid, 0)  # stopped at the exec
    if not os.WIFSTOPPED(status):
        raise RuntimeError("traced child did not stop at exec: status %r" % status)
    _ptrace(PTRACE_SETOPTIONS, pid, None, PTRACE_O_TRACESYSGOOD | PTRACE_O_EXITKILL)

    counts = {name: 0 for name in SYSCALL_NUMBERS.values()}
    calls = []
    entering = True
    pending = None  # what the exit of the current call must do
    deliver = 0
    codes = {}  # signal sent by the tracer: the si_code it is to reach the program with
    while True:
        _ptrace(PTRACE_SYSCALL, pid, None, deliver)
        deliver = 0
        _, status = os.waitpid(pid, 0)
        if on_stop:
            on_stop()
        if os.WIFEXITED(status):
            return Run(os.WEXITSTATUS(status), calls)
        if os.WIFSIGNALED(status):
            return Run(-os.WTERMSIG(status), calls)
        stop = os.WSTOPSIG(status)
        if stop != signal.SIGTRAP | 0x80:
            deliver = stop  # a real signal for the child: pass it on
            if stop in codes:
                _set_signal_code(pid, codes.pop(stop))
            continue
        registers = _Registers()
        _ptrace(PTRACE_GETREGS, pid, None, ctypes.byref(registers))
        if entering:
            pending = _enter(pid, registers, counts, faults)
            if pending and "signal" in pending:
                number, codes[number] = pending["signal"]
                os.kill(pid, number)
        else:
            _leave(pid, registers, pending, calls)
            pending = None
        entering = not entering


def _enter(pid, registers, counts, faults):
    name = SYSCALL_NUMBERS.get(registers.orig_rax)
    if name is None:
        return None
    if name == "poll":
        # One entry, its descriptor first: poll(fds, 1, timeout).
        fd = int.from_bytes(_read_memory(pid, registers.rdi, 4), "little", signed=True)
        buffer = count = 0
    else:
        fd, buffer, count = registers.rdi, registers.rsi, registers.rdx
    if not 0 <= fd <= 2:
        return None  # the dynamic loader's and sanitizers' own files are not the program's
    counts[name] += 1
    action = faults.get((name, counts[name]))
    state = {"name": name, "fd": fd, "buffer": buffer, "count": count, "result": None}
    if action is None:
        return state
    kind, value = action
    if kind == "signal":
        state["signal"] = value
        return state
    if name in ("poll", "fstat") and kind != "errno":
        raise ValueError(action)
    if kind == "errno" or (kind == "transfers" and value == 0):
        state["result"] = -value if kind == "errno" else 0
        registers.orig_rax = NO_SYSCALL
    elif kind == "transfers":
        registers.rdx = min(value, registers.rdx)
        state["restore_count"] = state["count"]
        state["count"] = registers.rdx
    else:
        raise ValueError(action)
    _ptrace(PTRACE_SETREGS, pid, None, ctypes.byref(registers))
    return state


def _set_signal_code(pid, code):
    """Gives the signal the program is stopped for the si_code code."""
    info = ctypes.create_string_buffer(SIGINFO_SIZE)
    _ptrace(PTRACE_GETSIGINFO, pid, None, info)
    info[SI_CODE_OFFSET:SI_CODE_OFFSET + 4] = code.to_bytes(4, "little", signed=True)
    _ptrace(PTRACE_SETSIGINFO, pid, None, info)


def _leave(pid, registers, state, calls):
    if state is None:
        return
    changed = False
    if state["result"] is not None:
        registers.rax = state["result"] & ((1 << 64) - 1)
        changed = True
    if "restore_count" in state:
        registers.rdx = state["restore_count"]  # the caller may still hold it in rdx
        changed = True
    if changed:
        _ptrace(PTRACE_SETREGS, pid, None, ctypes.byref(registers))
    result = ctypes.c_longlong(registers.rax).value
    moved = result if result > 0 and state["name"] in ("read", "write") else 0
    data = _read_memory(pid, state["buffer"], moved) if moved else b""
    calls.append(Call(state["name"], state["fd"], data, result))


if __name__ == "__main__":
    # Status 0 when fault injection can run here, 1 (saying why) when it cannot.
    if not available():
        print("fault injection needs ptrace on x86-64 Linux, which this machine does not "
              "allow: the fault-injection tests cannot run here")
        sys.exit(1)
