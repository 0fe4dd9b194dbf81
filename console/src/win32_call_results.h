// How the Win32 backend reads what ReadFile, ReadConsoleA and WriteFile answered. Plain
// functions of the answer, with the system's error codes spelled out, so that each rule is
// tested on every platform, the answers that only a real Windows gives included.
#pragma once

#include "platform.h"

namespace console::platform::win32 {

// System error codes, as GetLastError gives them.
namespace error {
constexpr unsigned long none = 0;
constexpr unsigned long accessDenied = 5;
constexpr unsigned long invalidHandle = 6;
constexpr unsigned long lockViolation = 33;
constexpr unsigned long handleEndOfFile = 38;
constexpr unsigned long handleDiskFull = 39;
constexpr unsigned long brokenPipe = 109;
constexpr unsigned long diskFull = 112;
constexpr unsigned long fileTooLarge = 223;
constexpr unsigned long noData = 232;
constexpr unsigned long pipeNotConnected = 233;
constexpr unsigned long moreData = 234;
constexpr unsigned long operationAborted = 995;
constexpr unsigned long diskQuotaExceeded = 1295;
} // namespace error

// What a read gave: bytes; the end of the input; nothing yet, read again at once (the rest of
// a pipe message follows); nothing yet from a pipe that does not wait for data (wait a
// little, then read again); a console read ended by Ctrl+C or Ctrl+Break (the system's
// handler is ending the process: give it time, then read again); or a failure.
enum class ReadResult { bytes, endOfFile, readAgain, awaitData, interrupted, failed };

// One ReadFile on standard input (not a console): whether it succeeded, the bytes it
// delivered, the last error after it (cleared before the call), whether the handle is a pipe
// that does not wait for data (PIPE_NOWAIT), and whether it names a file, a pipe or a device
// at all.
constexpr ReadResult classifyFileRead(bool succeeded, unsigned long count, unsigned long lastError,
                                      bool nonBlockingPipe, bool handleIsOpen) {
    if (succeeded) {
        return count > 0 ? ReadResult::bytes : ReadResult::endOfFile;
    }
    switch (lastError) {
    case error::moreData:
        // A message of a message-mode pipe longer than the block: the bytes delivered are its
        // first part, and the next read gives the rest.
        return count > 0 ? ReadResult::bytes : ReadResult::readAgain;
    case error::noData:
        // A PIPE_NOWAIT pipe whose writer has written nothing yet: not a failure, as a
        // would-block descriptor is none on POSIX.
        return nonBlockingPipe ? ReadResult::awaitData : ReadResult::failed;
    case error::brokenPipe:
    case error::handleEndOfFile:
        return ReadResult::endOfFile;
    case error::invalidHandle:
        // A handle value that names nothing (not inherited, or closed by the parent) is a
        // missing standard input, which reads as an empty one; an open handle refused the
        // read (Wine's answer for a file open only for writing).
        return handleIsOpen ? ReadResult::failed : ReadResult::endOfFile;
    default:
        return ReadResult::failed;
    }
}

// The count ReadConsoleA is handed: a read that returns without writing it was neither a
// line nor the console's own Ctrl+C or Ctrl+Break.
constexpr unsigned long untouchedCount = 0xFFFFFFFF;

// The byte by which a typed line that begins with it is the end of the input (Ctrl+Z).
constexpr unsigned char endOfInputMark = 0x1A;

// One ReadConsoleA on a console standard input: whether it succeeded, the count it gave back
// (untouchedCount when it wrote none), the last error after it (cleared before the call) and
// the first byte delivered.
//
// ReadConsoleA is used rather than ReadFile because since Windows 8 a console read that
// Ctrl+C or Ctrl+Break ends makes ReadFile return TRUE with 0 bytes and no error: the very
// answer of a line that begins with Ctrl+Z, the end of the input. ReadConsoleA tells the two
// apart on every version (TRUE, 0 characters, ERROR_OPERATION_ABORTED for the interrupt), but
// does not apply ReadFile's rule for Ctrl+Z, which is applied here.
constexpr ReadResult classifyConsoleRead(bool succeeded, unsigned long count,
                                         unsigned long lastError, unsigned char firstByte) {
    if (!succeeded || count == untouchedCount) {
        return ReadResult::failed;
    }
    if (count == 0) {
        return lastError == error::operationAborted ? ReadResult::interrupted
                                                    : ReadResult::endOfFile;
    }
    return firstByte == endOfInputMark ? ReadResult::endOfFile : ReadResult::bytes;
}

// Console input modes (SetConsoleMode).
namespace inputMode {
constexpr unsigned long processedInput = 0x0001; // Ctrl+C is the interrupt, not a character
constexpr unsigned long lineInput = 0x0002;      // a read returns a whole typed line
constexpr unsigned long echoInput = 0x0004;      // typed characters are shown
constexpr unsigned long cooked = processedInput | lineInput | echoInput;
} // namespace inputMode

// The console input mode a read of a typed line needs, from the one the console has: a line
// with its CR LF, shown as it is typed, Ctrl+C and Ctrl+Break ending the process. A program
// run before may have left the console without them; every other mode bit is kept.
constexpr unsigned long modeForLineRead(unsigned long mode) {
    return mode | inputMode::cooked;
}

// What a WriteFile that succeeded moved: some bytes; none, into a pipe (wait a little for its
// reader, then write again); or none otherwise. Only a PIPE_NOWAIT pipe whose buffer is full
// takes none of the bytes and succeeds, a pipe that waits takes them all before it returns;
// the pipe is told by its type, since its write handle need not have the access that asking
// for its mode takes.
enum class WriteStep { moved, awaitRoom, nothingWritten };

constexpr WriteStep classifyWriteSuccess(unsigned long written, bool pipe) {
    if (written > 0) {
        return WriteStep::moved;
    }
    return pipe ? WriteStep::awaitRoom : WriteStep::nothingWritten;
}

// A failed WriteFile by its error code; handleIsOpen tells a handle that names a file, a pipe
// or a device from one that names nothing.
constexpr WriteOutcome classifyWriteFailure(unsigned long lastError, bool handleIsOpen) {
    switch (lastError) {
    case error::invalidHandle:
        // Wine's answer for a file that is open for reading only, where Windows says access
        // denied; a handle that is not open at all is a missing one and is ignored.
        return handleIsOpen ? WriteOutcome::accessDenied : WriteOutcome::otherFailure;
    case error::diskFull:
    case error::handleDiskFull:
    case error::diskQuotaExceeded:
    case error::fileTooLarge: // a file-size limit: no room for the bytes either
        return WriteOutcome::diskFull;
    case error::accessDenied:
    case error::lockViolation:
        return WriteOutcome::accessDenied;
    default:
        return WriteOutcome::otherFailure;
    }
}

} // namespace console::platform::win32
