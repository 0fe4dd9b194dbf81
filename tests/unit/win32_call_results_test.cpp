// How the Win32 backend classifies the answers of ReadFile, ReadConsoleA and WriteFile, the
// answers that only a real Windows gives included (Wine reproduces neither the aborted
// console read nor a handle value that names nothing, nor a full quota): the same functions
// are compiled into the backend.
#include "win32_call_results.h"

#include <gtest/gtest.h>

namespace {

using console::platform::WriteOutcome;
using console::platform::win32::classifyConsoleRead;
using console::platform::win32::classifyFileRead;
using console::platform::win32::classifyWriteFailure;
using console::platform::win32::classifyWriteSuccess;
using console::platform::win32::modeForLineRead;
using console::platform::win32::ReadResult;
using console::platform::win32::WriteStep;

struct FileReadCase {
    const char* name;
    bool succeeded;
    unsigned long count;
    unsigned long lastError;
    bool nonBlockingPipe;
    bool handleIsOpen;
    ReadResult result;
};

TEST(Win32CallResults, ReadFileAnswers) {
    // The error codes as Windows documents them, so that a wrong constant in the header
    // shows: ERROR_ACCESS_DENIED 5, ERROR_INVALID_HANDLE 6, ERROR_HANDLE_EOF 38,
    // ERROR_BROKEN_PIPE 109, ERROR_NO_DATA 232, ERROR_MORE_DATA 234,
    // ERROR_OPERATION_ABORTED 995.
    const FileReadCase cases[] = {
        {"bytes", true, 4, 0, false, true, ReadResult::bytes},
        {"one byte", true, 1, 0, false, true, ReadResult::bytes},
        {"a full block", true, 132, 0, false, true, ReadResult::bytes},
        {"nothing from a file, or a pipe whose writer left (Wine)", true, 0, 0, false, true,
         ReadResult::endOfFile},
        {"a stale last error behind bytes", true, 3, 995, false, true, ReadResult::bytes},
        // A message-mode pipe delivers a long message block by block, each but the last with
        // ERROR_MORE_DATA.
        {"the first part of a longer message", false, 132, 234, false, true, ReadResult::bytes},
        {"a first part of one byte", false, 1, 234, false, true, ReadResult::bytes},
        {"more data and nothing delivered", false, 0, 234, false, true, ReadResult::readAgain},
        {"a pipe whose writer has closed (Windows)", false, 0, 109, false, true,
         ReadResult::endOfFile},
        {"end of a file", false, 0, 38, false, true, ReadResult::endOfFile},
        // PIPE_NOWAIT, the mode of the parent's pipe: nothing written yet is no failure.
        {"a PIPE_NOWAIT pipe with nothing in it yet", false, 0, 232, true, true,
         ReadResult::awaitData},
        {"no data from a pipe that waits", false, 0, 232, false, true, ReadResult::failed},
        {"a PIPE_NOWAIT pipe whose writer has closed", false, 0, 109, true, true,
         ReadResult::endOfFile},
        // A handle value that names nothing: GetFileType gives FILE_TYPE_UNKNOWN and the read
        // ERROR_INVALID_HANDLE on Windows (Wine gives such a child NULL). It is a missing
        // standard input, as a NULL one is.
        {"a handle value that names nothing", false, 0, 6, false, false, ReadResult::endOfFile},
        {"an open handle that refuses the read (Wine, a write-only file)", false, 0, 6, false, true,
         ReadResult::failed},
        {"access denied", false, 0, 5, false, true, ReadResult::failed},
        {"an aborted read that failed", false, 0, 995, false, true, ReadResult::failed},
    };
    for (const FileReadCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(
            classifyFileRead(c.succeeded, c.count, c.lastError, c.nonBlockingPipe, c.handleIsOpen),
            c.result);
    }
}

struct ConsoleReadCase {
    const char* name;
    bool succeeded;
    unsigned long count;
    unsigned long lastError;
    unsigned char firstByte;
    ReadResult result;
};

TEST(Win32CallResults, ReadConsoleAnswers) {
    // ReadConsoleA, whose count is preset to 0xFFFFFFFF, answers alike on Windows 7 and on
    // Windows 8 to 11. ReadFile on a console does not: it answers Ctrl+C or Ctrl+Break at the
    // prompt with TRUE, 0 bytes and ERROR_OPERATION_ABORTED on Windows 7, but with TRUE, 0
    // bytes and no error from Windows 8 on, as it answers a line that begins with Ctrl+Z.
    const ConsoleReadCase cases[] = {
        {"a typed line", true, 4, 0, '8', ReadResult::bytes},
        {"an empty line: CR LF", true, 2, 0, '\r', ReadResult::bytes},
        {"the first 132 bytes of a longer line", true, 132, 0, ' ', ReadResult::bytes},
        {"a line that ends in Ctrl+Z, whose rule the reader applies", true, 5, 0, '8',
         ReadResult::bytes},
        // ReadFile's rule, which ReadConsoleA does not apply: a line that begins with Ctrl+Z
        // is the end of the input, whatever follows it.
        {"a line that begins with Ctrl+Z", true, 3, 0, 0x1A, ReadResult::endOfFile},
        {"Ctrl+Z and more on the line", true, 5, 0, 0x1A, ReadResult::endOfFile},
        // Ctrl+C or Ctrl+Break at the prompt, Windows 7 to 11: the system's handler ends the
        // process; the read is not the end of the input, so nothing may report one.
        {"Ctrl+C or Ctrl+Break while the read waits", true, 0, 995, 0, ReadResult::interrupted},
        {"a stale abort behind a line", true, 4, 995, '8', ReadResult::bytes},
        {"nothing and no abort", true, 0, 0, 0, ReadResult::endOfFile},
        // A read cancelled otherwise leaves the count as it was handed over.
        {"a read cancelled otherwise", true, 0xFFFFFFFF, 995, 0, ReadResult::failed},
        {"an aborted read that failed", false, 0xFFFFFFFF, 995, 0, ReadResult::failed},
        {"a failed read that wrote a count", false, 0, 6, 0, ReadResult::failed},
    };
    for (const ConsoleReadCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(classifyConsoleRead(c.succeeded, c.count, c.lastError, c.firstByte), c.result);
    }
}

TEST(Win32CallResults, ConsoleModeForALineRead) {
    // ENABLE_PROCESSED_INPUT 0x1, ENABLE_LINE_INPUT 0x2, ENABLE_ECHO_INPUT 0x4; the console's
    // start mode is 0x1F7 (those three, window, mouse, insert and quick edit).
    const struct {
        unsigned long mode;
        unsigned long result;
    } cases[] = {
        {0x01F7, 0x01F7},                   // as a console starts: left alone
        {0x0007, 0x0007}, {0x0000, 0x0007}, // a raw mode left by another program
        {0x01F0, 0x01F7},                   // raw, the other bits kept
        {0x0201, 0x0207}, // virtual-terminal input kept, line input and echo added
        {0x0003, 0x0007}, // echo off
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        EXPECT_EQ(modeForLineRead(c.mode), c.result);
    }
}

TEST(Win32CallResults, WriteFileSuccesses) {
    EXPECT_EQ(classifyWriteSuccess(40, false), WriteStep::moved);
    EXPECT_EQ(classifyWriteSuccess(1, true), WriteStep::moved); // a short write goes on
    // Only a PIPE_NOWAIT pipe whose buffer is full takes nothing, and succeeds.
    EXPECT_EQ(classifyWriteSuccess(0, true), WriteStep::awaitRoom);
    // A file or a device that took nothing: a full disk, or a Ctrl+Z on a console.
    EXPECT_EQ(classifyWriteSuccess(0, false), WriteStep::nothingWritten);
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
        {223, true, WriteOutcome::diskFull},     // ERROR_FILE_TOO_LARGE: a file-size limit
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
