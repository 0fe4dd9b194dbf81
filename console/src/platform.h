// What the layer needs from the operating system, and nothing more. One implementation per
// platform (platform_posix.cpp, platform_win32.cpp) and a fake one for the unit tests; none
// of them knows about records, format texts or run-time errors.
#pragma once

#include <cstddef>

namespace console::platform {

struct StandardClassification {
    bool inputIsCharacterDevice;
    bool outputIsCharacterDevice;
};

// Classifies standard input and output once. A missing handle, or one whose type cannot be
// determined, counts as a character device.
StandardClassification classifyStandardHandles();

// Start-up: a write to a pipe with no reader, or beyond a file-size limit, is to fail as a
// write, which the layer ignores or reports, and not end the process by a signal.
void ignoreWriteSignals();

constexpr int blockCapacity = 132;
constexpr int readFailed = -1;

// One read of at most blockCapacity bytes from standard input: the number of bytes read,
// 0 at end of file (a broken pipe included), or readFailed.
int readBlock(unsigned char* buffer);

enum class StandardStream { output, error };

// What the system did with the bytes: all written; a write that reported success but moved
// none of the bytes left (which of them matters is the caller's rule); or a failure by kind.
enum class WriteOutcome { written, nothingWritten, diskFull, accessDenied, otherFailure };

struct WriteResult {
    WriteOutcome outcome;
    std::size_t moved; // bytes written before the outcome: all of them when written
};

// Writes all count bytes, continuing after short writes and interruptions, up to the first
// write that moves nothing or fails.
WriteResult writeBytes(StandardStream stream, const unsigned char* bytes, std::size_t count);

[[noreturn]] void exitProcess(int status);

enum class MathErrorKind {
    invalid,
    denormal,
    divideByZero,
    overflow,
    underflow,
    inexact,
    squareRoot,
    stackOverflow,
    stackUnderflow
};
using TrapHandler = void (*)(MathErrorKind kind);

// Rounds to nearest with 53-bit intermediate results (the x87 unit included) and makes
// invalid operation, division by zero and overflow trap, and nothing else; a trap calls
// handler on the running thread, which never returns to the trapping code. Where the
// processor cannot trap, nothing traps and takeRaisedExceptions reports instead.
void enableFloatingPointTraps(TrapHandler handler);

struct RaisedExceptions {
    bool invalid;
    bool divideByZero;
    bool overflow;
};

// Where the traps could not be enabled: which of the three trapping exceptions have set
// their sticky flags since the last call, clearing those flags. None where the traps work.
RaisedExceptions takeRaisedExceptions();

} // namespace console::platform
