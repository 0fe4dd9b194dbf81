// How the Win32 backend reads what ReadFile and WriteFile answered. Plain functions of the
// answer, with the system's error codes spelled out, so that each rule is tested on every
// platform, the answers that only a real Windows gives included.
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
constexpr unsigned long noData = 232;
constexpr unsigned long pipeNotConnected = 233;
constexpr unsigned long moreData = 234;
constexpr unsigned long operationAborted = 995;
constexpr unsigned long diskQuotaExceeded = 1295;
} // namespace error

enum class ReadResult { bytes, endOfFile, readAgain, failed };

// One ReadFile on standard input: whether it succeeded, the bytes it delivered, the last
// error after it (cleared before the call), and whether the handle is a console.
constexpr ReadResult classifyRead(bool succeeded, unsigned long count, unsigned long lastError,
                                  bool console) {
    if (succeeded) {
        if (count > 0) {
            return ReadResult::bytes;
        }
        // Ctrl+C aborts a waiting console read, which then succeeds with nothing. The
        // system's default handler is ending the process meanwhile: no end of file to report.
        return console && lastError == error::operationAborted ? ReadResult::readAgain
                                                               : ReadResult::endOfFile;
    }
    switch (lastError) {
    case error::moreData:
        // A message of a message-mode pipe longer than the block: the bytes delivered are its
        // first part, and the next read gives the rest.
        return count > 0 ? ReadResult::bytes : ReadResult::readAgain;
    case error::brokenPipe:
    case error::handleEndOfFile:
        return ReadResult::endOfFile;
    default:
        return ReadResult::failed;
    }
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
        return WriteOutcome::diskFull;
    case error::accessDenied:
    case error::lockViolation:
        return WriteOutcome::accessDenied;
    default:
        return WriteOutcome::otherFailure;
    }
}

} // namespace console::platform::win32
