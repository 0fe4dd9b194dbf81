// How the Win32 backend classifies the answers of ReadFile and WriteFile, the answers that
// only a real Windows gives included (Wine reproduces neither the aborted console read nor a
// full quota): the same functions are compiled into the backend.
#include "win32_call_results.h"

#include <gtest/gtest.h>

namespace {

namespace error = console::platform::win32::error;
using console::platform::WriteOutcome;
using console::platform::win32::classifyRead;
using console::platform::win32::classifyWriteFailure;
using console::platform::win32::ReadResult;

struct ReadCase {
    const char* name;
    bool succeeded;
    unsigned long count;
    unsigned long lastError;
    bool console;
    ReadResult result;
};

TEST(Win32CallResults, ReadFileAnswers) {
    const ReadCase cases[] = {
        {"bytes", true, 4, error::none, false, ReadResult::bytes},
        {"a full block from a console", true, 132, error::none, true, ReadResult::bytes},
        {"nothing from a file or a pipe whose writer left", true, 0, error::none, false,
         ReadResult::endOfFile},
        {"Ctrl+Z at the start of a console line", true, 0, error::none, true,
         ReadResult::endOfFile},
        // Ctrl+C on a console: the default handler ends the process; the read is not the end
        // of the input, so nothing may report one.
        {"Ctrl+C while a console read waits", true, 0, error::operationAborted, true,
         ReadResult::readAgain},
        {"an aborted read that is not a console's", true, 0, error::operationAborted, false,
         ReadResult::endOfFile},
        {"a stale last error behind bytes", true, 3, error::operationAborted, true,
         ReadResult::bytes},
        // A message-mode pipe delivers a long message block by block, each but the last with
        // ERROR_MORE_DATA.
        {"the first part of a longer message", false, 132, error::moreData, false,
         ReadResult::bytes},
        {"more data and nothing delivered", false, 0, error::moreData, false,
         ReadResult::readAgain},
        {"a pipe whose writer has closed", false, 0, error::brokenPipe, false,
         ReadResult::endOfFile},
        {"end of a file", false, 0, error::handleEndOfFile, false, ReadResult::endOfFile},
        {"access denied", false, 0, error::accessDenied, false, ReadResult::failed},
        {"an invalid handle", false, 0, error::invalidHandle, false, ReadResult::failed},
        {"an aborted read that failed", false, 0, error::operationAborted, true,
         ReadResult::failed},
    };
    for (const ReadCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(classifyRead(c.succeeded, c.count, c.lastError, c.console), c.result);
    }
}

struct WriteCase {
    unsigned long lastError;
    bool handleIsOpen;
    WriteOutcome outcome;
};

TEST(Win32CallResults, WriteFileFailures) {
    const WriteCase cases[] = {
        {error::diskFull, true, WriteOutcome::diskFull},
        {error::handleDiskFull, true, WriteOutcome::diskFull},
        {error::diskQuotaExceeded, true, WriteOutcome::diskFull},
        {error::accessDenied, true, WriteOutcome::accessDenied},
        {error::lockViolation, true, WriteOutcome::accessDenied},
        {error::invalidHandle, true, WriteOutcome::accessDenied},    // Wine, read-only file
        {error::invalidHandle, false, WriteOutcome::otherFailure},   // no object at all
        {error::noData, true, WriteOutcome::otherFailure},           // pipe with no reader
        {error::pipeNotConnected, true, WriteOutcome::otherFailure}, // the same under Wine
        {error::brokenPipe, true, WriteOutcome::otherFailure},
        {error::operationAborted, true, WriteOutcome::otherFailure},
    };
    for (const WriteCase& c : cases) {
        SCOPED_TRACE(c.lastError);
        EXPECT_EQ(classifyWriteFailure(c.lastError, c.handleIsOpen), c.outcome);
    }
}

} // namespace
