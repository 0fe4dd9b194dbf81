// The platform seam on POSIX systems.

// File sizes and offsets of 64 bits on 32-bit systems too: otherwise fstat of a file of 2 GiB
// or more fails (EOVERFLOW), and a write at such an offset fails (EFBIG). Before any header.
#define _FILE_OFFSET_BITS 64

#include "floating_point_traps.h"
#include "platform.h"
#include "x87_control.h"

#include <cerrno>
#include <cstdint>
#include <fcntl.h>
#include <fenv.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

static_assert(sizeof(off_t) == 8, "standard input and output may be files of any size");

namespace console::platform {

namespace {

constexpr int inputDescriptor = 0;
constexpr int outputDescriptor = 1;
constexpr int errorDescriptor = 2;

// Asked of standard input at start-up, for the terminal query of the first read.
constinit bool inputIsCharacterDevice = true;
enum class TerminalInput { unknown, yes, no };
constinit TerminalInput terminalInput = TerminalInput::unknown;
constinit bool terminalLineFeedOwed = false;
constinit TrapHandler trapHandler = nullptr;

// A descriptor that is not open, or whose status cannot be had, counts as a character device,
// as a missing handle does. A status too large for struct stat (EOVERFLOW: a size, inode or
// block count) is a file's, never a device's: its size says nothing of its kind.
bool isCharacterDevice(int descriptor) {
    struct stat status {};
    if (fstat(descriptor, &status) != 0) {
        return errno != EOVERFLOW;
    }
    return S_ISCHR(status.st_mode);
}

bool isOpen(int descriptor) {
    return fcntl(descriptor, F_GETFD) != -1;
}

// Whether a call failed only because the descriptor, left non-blocking by whoever opened it,
// is not ready yet: no failure, the call is made again once the descriptor is ready.
bool wouldBlock(int error) {
    return error == EAGAIN || error == EWOULDBLOCK;
}

// How long the wait is when poll cannot be used: short against a reader or writer that is
// already there, long enough not to keep a processor busy.
constexpr long pollessWaitNanoseconds = 1'000'000;

// Waits until the descriptor is ready for events, or hung up or in error, which the next
// call then reports; false when it cannot be waited on. With no time limit, poll gives a
// ready descriptor or fails. It fails with EINVAL when the process may have no descriptor
// open (ulimit -n 0: its one entry is past the limit) and with ENOMEM when the kernel has no
// room for its table; neither says anything of the descriptor, so the wait is then a short
// sleep, and the call that would have blocked is made again.
bool awaitReady(int descriptor, short events) {
    pollfd entry{descriptor, events, 0};
    while (poll(&entry, 1, -1) < 0) {
        if (errno == EINVAL || errno == ENOMEM) {
            const timespec pause{0, pollessWaitNanoseconds};
            nanosleep(&pause, nullptr); // an interrupted sleep ends the wait as well
            return true;
        }
        if (errno != EINTR) {
            return false;
        }
    }
    return true;
}

int readOnce(unsigned char* buffer, int capacity) {
    for (;;) {
        const ssize_t count = read(inputDescriptor, buffer, static_cast<std::size_t>(capacity));
        if (count >= 0) {
            return static_cast<int>(count);
        }
        if (errno == EBADF && !isOpen(inputDescriptor)) {
            return 0; // no standard input at all reads as an empty one
        }
        if (wouldBlock(errno)) {
            if (!awaitReady(inputDescriptor, POLLIN)) {
                return readFailed;
            }
        } else if (errno != EINTR) {
            return readFailed;
        }
    }
}

// A terminal hands over a typed line ending in LF; the Windows console hands it over ending
// in CR LF, at most 132 bytes a read. The line is given the console's shape so the line
// rules come out the same on both: its LF becomes CR LF, and when that no longer fits the
// block the LF follows in a read of its own. Ctrl+D hands over the characters typed so far
// without a line end, so reading goes on until the line is whole: Ctrl+D at the start of a
// line is end of file, and after characters that the first Ctrl+D handed over, a second one
// ends the line as Enter would.
int readTerminalBlock(unsigned char* buffer) {
    if (terminalLineFeedOwed) {
        terminalLineFeedOwed = false;
        buffer[0] = '\n';
        return 1;
    }
    int count = 0;
    while (count < blockCapacity && (count == 0 || buffer[count - 1] != '\n')) {
        const int got = readOnce(buffer + count, blockCapacity - count);
        if (got == readFailed) {
            return readFailed;
        }
        if (got == 0) {
            if (count == 0) {
                return 0;
            }
            buffer[count++] = '\n';
            break;
        }
        count += got;
    }
    if (buffer[count - 1] != '\n') {
        return count; // a line longer than a block: the reader rejects it
    }
    buffer[count - 1] = '\r';
    if (count == blockCapacity) {
        terminalLineFeedOwed = true;
        return count;
    }
    buffer[count] = '\n';
    return count + 1;
}

WriteOutcome failureKind(int descriptor, int error) {
    switch (error) {
    case ENOSPC:
    case EDQUOT:
    case EFBIG: // a file-size limit: no room for the bytes either
        return WriteOutcome::diskFull;
    case EACCES:
    case EPERM:
        return WriteOutcome::accessDenied;
    case EBADF:
        // Open but not for writing is a refusal; not open at all is a missing handle.
        return isOpen(descriptor) ? WriteOutcome::accessDenied : WriteOutcome::otherFailure;
    default:
        return WriteOutcome::otherFailure;
    }
}

MathErrorKind kindOfTrap(int code) {
    switch (code) {
    case FPE_FLTDIV:
        return MathErrorKind::divideByZero;
    case FPE_FLTOVF:
        return MathErrorKind::overflow;
    case FPE_FLTUND:
        return MathErrorKind::underflow;
    case FPE_FLTRES:
        return MathErrorKind::inexact;
    default:
        return MathErrorKind::invalid;
    }
}

void onFloatingPointSignal(int, siginfo_t* info, void*) {
    const int code = info->si_code;
    if (code == FPE_INTDIV || code == FPE_INTOVF || code == FPE_FLTSUB || code <= 0) {
        // Not a floating-point trap: the system's default course applies when the faulting
        // instruction runs again or, for a signal sent by a process, once it is raised anew
        // (it stays blocked until this handler returns).
        signal(SIGFPE, SIG_DFL);
        if (code <= 0) {
            raise(SIGFPE);
        }
        return;
    }
    trapHandler(kindOfTrap(code));
}

// musl's sigaction, the first time a process sets a handler, also unblocks the two signals it
// uses itself (threads, cancellation): a system call more at every start. The kernel's own
// call sets the handler alone. Used with musl on x86-64, where the handler returns through
// the restorer below (the kernel requires one there), and on aarch64, where the kernel
// returns through its vdso's trampoline when none is given. Elsewhere, or when the call
// fails, the C library's sigaction sets it.
#if defined(__linux__) && !defined(__GLIBC__) && (defined(__x86_64__) || defined(__aarch64__))
constexpr bool kernelSignalActionUsed = true;

// The kernel's form of a handler's record (the C library's struct sigaction is another).
struct KernelSignalAction {
    void (*handler)(int, siginfo_t*, void*);
    unsigned long flags;
    void (*restorer)();
    std::uint64_t mask;
};

#if defined(__x86_64__)
} // namespace
} // namespace console::platform

// Where a handler returns to: the system call that restores the interrupted context from the
// signal frame on the stack (rt_sigreturn, 15 on x86-64).
extern "C" void console_platform_signal_return();
asm(".text\n"
    ".globl console_platform_signal_return\n"
    ".hidden console_platform_signal_return\n"
    ".type console_platform_signal_return, @function\n"
    "console_platform_signal_return:\n"
    "    mov $15, %eax\n"
    "    syscall\n"
    ".size console_platform_signal_return, . - console_platform_signal_return\n");

namespace console::platform {
namespace {

constexpr unsigned long restorerGiven = 0x04000000; // SA_RESTORER
constexpr void (*signalRestorer)() = console_platform_signal_return;
#else
constexpr unsigned long restorerGiven = 0;
constexpr void (*signalRestorer)() = nullptr;
#endif

bool setTrapHandlerByKernel() {
    const KernelSignalAction action{onFloatingPointSignal, SA_SIGINFO | restorerGiven,
                                    signalRestorer, 0};
    return syscall(SYS_rt_sigaction, SIGFPE, &action, nullptr, sizeof action.mask) == 0;
}
#else
constexpr bool kernelSignalActionUsed = false;

bool setTrapHandlerByKernel() {
    return false;
}
#endif

void setTrapHandler() {
    if (kernelSignalActionUsed && setTrapHandlerByKernel()) {
        return;
    }
    struct sigaction action {};
    action.sa_sigaction = onFloatingPointSignal;
    action.sa_flags = SA_SIGINFO;
    sigemptyset(&action.sa_mask);
    sigaction(SIGFPE, &action, nullptr);
}

} // namespace

StandardClassification classifyStandardHandles() {
    const StandardClassification handles{isCharacterDevice(inputDescriptor),
                                         isCharacterDevice(outputDescriptor)};
    inputIsCharacterDevice = handles.inputIsCharacterDevice;
    return handles;
}

// The write then fails with EPIPE or EFBIG.
// Blocked rather than ignored: one system call for both, and the effect is the same, since
// the process never unblocks them. A write to a pipe with no reader then fails with EPIPE,
// one past a file-size limit with EFBIG, and the signal stays pending until the process ends.
void ignoreWriteSignals() {
    sigset_t writeSignals;
    sigemptyset(&writeSignals);
    sigaddset(&writeSignals, SIGPIPE);
    sigaddset(&writeSignals, SIGXFSZ);
    sigprocmask(SIG_BLOCK, &writeSignals, nullptr);
}

int readBlock(unsigned char* buffer) {
    // Asked at the first read, and only of a character device: a program that never reads,
    // or reads a file or a pipe, makes no terminal query.
    if (terminalInput == TerminalInput::unknown) {
        const bool terminal = inputIsCharacterDevice && isatty(inputDescriptor) == 1;
        terminalInput = terminal ? TerminalInput::yes : TerminalInput::no;
    }
    return terminalInput == TerminalInput::yes ? readTerminalBlock(buffer)
                                               : readOnce(buffer, blockCapacity);
}

WriteResult writeBytes(StandardStream stream, const unsigned char* bytes, std::size_t count) {
    const int descriptor = stream == StandardStream::output ? outputDescriptor : errorDescriptor;
    std::size_t done = 0;
    while (done < count) {
        const ssize_t written = write(descriptor, bytes + done, count - done);
        if (written > 0) {
            done += static_cast<std::size_t>(written);
        } else if (written == 0) {
            return {WriteOutcome::nothingWritten, done};
        } else if (wouldBlock(errno)) {
            // Nothing handed over may be lost to a descriptor that is merely not ready.
            if (!awaitReady(descriptor, POLLOUT)) {
                return {WriteOutcome::otherFailure, done};
            }
        } else if (errno != EINTR) {
            return {failureKind(descriptor, errno), done};
        }
    }
    return {WriteOutcome::written, done};
}

void exitProcess(int status) {
    _exit(status);
}

namespace {

constexpr int trappingExceptions = FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW;

// The build may choose the sticky-flag check where the processor could trap, so that the
// check runs and is tested there too.
constexpr bool trapsWanted = CONSOLE_FLOATING_POINT_TRAPS != 0;

// Set when the traps could not be enabled: the layer then takes the sticky flags.
constinit bool checkingFlags = false;

} // namespace

void enableFloatingPointTraps(TrapHandler handler) {
    trapHandler = handler;
    setTrapHandler();
    fesetround(FE_TONEAREST);
    x87::setControlWord(x87::withDoublePrecisionToNearest(x87::controlWord()));
    feclearexcept(FE_ALL_EXCEPT);
    traps::disableAll();
    // Most ARM processors, and qemu, keep the trap bits clear: enabling them fails.
    checkingFlags = !trapsWanted || !traps::enableTheThree();
    if (checkingFlags) {
        traps::disableAll(); // none of a partly enabled set is left to trap
    }
}

RaisedExceptions takeRaisedExceptions() {
    if (!checkingFlags) {
        return {false, false, false};
    }
    const int raised = fetestexcept(trappingExceptions);
    if (raised != 0) {
        feclearexcept(raised);
    }
    return {(raised & FE_INVALID) != 0, (raised & FE_DIVBYZERO) != 0, (raised & FE_OVERFLOW) != 0};
}

} // namespace console::platform
