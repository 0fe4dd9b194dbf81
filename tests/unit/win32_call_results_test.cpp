// How the Win32 backend classifies the answers of ReadFile and WriteFile, the answers that
// only a real Windows gives included (Wine reproduces neither the aborted console read nor a
// full quota): the same functions are compiled into the backend.
#include "win32_call_results.h"

#include <gtest/gtest.h>

namespace {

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
    // The error codes as Windows documents them, so that a wrong constant in the header
    // shows: ERROR_ACCESS_DENIED 5, ERROR_INVALID_HANDLE 6, ERROR_HANDLE_EOF 38,
    // ERROR_BROKEN_PIPE 109, ERROR_MORE_DATA 234, ERROR_OPERATION_ABORTED 995.
    const ReadCase cases[] = {
        {"bytes", true, 4, 0, false, ReadResult::bytes},
        {"one byte", true, 1, 0, false, ReadResult::bytes},
        {"a full block from a console", true, 132, 0, true, ReadResult::bytes},
        {"nothing from a file or a pipe whose writer left", true, 0, 0, false,
         ReadResult::endOfFile},
        {"Ctrl+Z at the start of a console line", true, 0, 0, true, ReadResult::endOfFile},
        // Ctrl+C on a console: the default handler ends the process; the read is not the end
        // of the input, so nothing may report one.
        {"Ctrl+C while a console read waits", true, 0, 995, true, ReadResult::readAgain},
        {"an aborted read that is not a console's", true, 0, 995, false, ReadResult::endOfFile},
        {"a stale last error behind bytes", true, 3, 995, true, ReadResult::bytes},
        // A message-mode pipe delivers a long message block by block, each but the last with
        // ERROR_MORE_DATA.
        {"the first part of a longer message", false, 132, 234, false, ReadResult::bytes},
        {"a first part of one byte", false, 1, 234, false, ReadResult::bytes},
        {"more data and nothing delivered", false, 0, 234, false, ReadResult::readAgain},
        {"a pipe whose writer has closed", false, 0, 109, false, ReadResult::endOfFile},
        {"end of a file", false, 0, 38, false, ReadResult::endOfFile},
        {"access denied", false, 0, 5, false, ReadResult::failed},
        {"an invalid handle", false, 0, 6, false, ReadResult::failed},
        {"an aborted read that failed", false, 0, 995, true, ReadResult::failed},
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
    // By the numbers Windows documents.
    const WriteCase cases[] = {
        {112, true, WriteOutcome::diskFull},     // ERROR_DISK_FULL
        {39, true, WriteOutcome::diskFull},      // ERROR_HANDLE_DISK_FULL
        {1295, true, WriteOutcome::diskFull},    // ERROR_DISK_QUOTA_EXCEEDED
        {5, true, WriteOutcome::accessDenied},   // ERROR_ACCESS_DENIED
        {33, true, WriteOutcome::accessDenied},  // ERROR_LOCK_VIOLATION
        {6, true, WriteOutcome::accessDenied},   // ERROR_INVALID_HANDLE: Wine, read-only file
        {6, false, WriteOutcome::otherFailure},  // ERROR_INVALID_HANDLE: no object at all
        {232, true, WriteOutcome::otherFailure}, // ERROR_NO_DATA: pipe with no reader
        {233, true, WriteOutcome::otherFailure}, // ERROR_PIPE_NOT_CONNECTED: the same, Wine
        {109, true, WriteOutcome::otherFailure}, // ERROR_BROKEN_PIPE
        {995, true, WriteOutcome::otherFailure}, // ERROR_OPERATION_ABORTED
    };
    for (const WriteCase& c : cases) {
        SCOPED_TRACE(c.lastError);
        EXPECT_EQ(classifyWriteFailure(c.lastError, c.handleIsOpen), c.outcome);
    }
}

} // namespace
