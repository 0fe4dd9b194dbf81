// The platform seam on Win32: the standard handles, ReadFile/WriteFile, ExitProcess and the
// floating-point traps through a vectored exception handler.
#include "platform.h"
#include "win32_call_results.h"
#include "x87_control.h"

#define WIN32_LEAN_AND_MEAN
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <cstring>

namespace console::platform {

namespace {

constinit TrapHandler trapHandler = nullptr;

// The largest piece handed to one WriteFile call; DWORD counts, and a record is far smaller.
constexpr std::size_t largestPiece = 0x40000000;

// How long an interrupted console read waits before it reads again. Ctrl+C and Ctrl+Break
// end a waiting read at once, while the system's handler, on a thread of its own, ends the
// process; a line typed ahead must not be read and graded meanwhile. The process ends within
// the wait; a read after it only follows a Ctrl+C that the process was started to ignore.
constexpr DWORD interruptedReadWait = 1000;

// How often a pipe that does not wait (PIPE_NOWAIT) is asked again for data or room: such a
// handle cannot be waited on.
constexpr DWORD nonBlockingPipePoll = 10;

bool isAbsent(HANDLE handle) {
    return handle == nullptr || handle == INVALID_HANDLE_VALUE;
}

// A missing handle, or one whose type cannot be determined, counts as a character device;
// only a disk file and a pipe are not one.
bool isCharacterDevice(HANDLE handle) {
    if (isAbsent(handle)) {
        return true;
    }
    const DWORD type = GetFileType(handle);
    return type != FILE_TYPE_DISK && type != FILE_TYPE_PIPE;
}

// Whether the handle names a file, a pipe or a device, as opposed to no object at all.
bool isKnownFile(HANDLE handle) {
    const DWORD type = GetFileType(handle);
    return type == FILE_TYPE_DISK || type == FILE_TYPE_PIPE || type == FILE_TYPE_CHAR;
}

// Whether the handle is a pipe in PIPE_NOWAIT mode, which its parent may have set: the mode
// belongs to the pipe's file object and comes with the handle. Asked of standard input only,
// whose handle has the read access the question needs.
bool isNonBlockingPipe(HANDLE handle) {
    DWORD state = 0;
    return GetNamedPipeHandleStateA(handle, &state, nullptr, nullptr, nullptr, nullptr, 0) !=
               FALSE &&
           (state & PIPE_NOWAIT) != 0;
}

// Waits until a pipe that does not wait holds data, or no longer has a writer, which the next
// read reports.
void awaitPipeData(HANDLE pipe) {
    for (;;) {
        DWORD available = 0;
        if (PeekNamedPipe(pipe, nullptr, 0, nullptr, &available, nullptr) == FALSE ||
            available > 0) {
            return;
        }
        Sleep(nonBlockingPipePoll);
    }
}

// The codes the answers are classified by are the system's own.
static_assert(win32::error::none == ERROR_SUCCESS);
static_assert(win32::error::accessDenied == ERROR_ACCESS_DENIED);
static_assert(win32::error::invalidHandle == ERROR_INVALID_HANDLE);
static_assert(win32::error::lockViolation == ERROR_LOCK_VIOLATION);
static_assert(win32::error::handleEndOfFile == ERROR_HANDLE_EOF);
static_assert(win32::error::handleDiskFull == ERROR_HANDLE_DISK_FULL);
static_assert(win32::error::brokenPipe == ERROR_BROKEN_PIPE);
static_assert(win32::error::diskFull == ERROR_DISK_FULL);
static_assert(win32::error::fileTooLarge == ERROR_FILE_TOO_LARGE);
static_assert(win32::error::noData == ERROR_NO_DATA);
static_assert(win32::error::pipeNotConnected == ERROR_PIPE_NOT_CONNECTED);
static_assert(win32::error::moreData == ERROR_MORE_DATA);
static_assert(win32::error::operationAborted == ERROR_OPERATION_ABORTED);
static_assert(win32::inputMode::processedInput == ENABLE_PROCESSED_INPUT);
static_assert(win32::inputMode::lineInput == ENABLE_LINE_INPUT);
static_assert(win32::inputMode::echoInput == ENABLE_ECHO_INPUT);

// The x87 status word and the SSE register as the system saved them at the exception.
// CONTEXT holds them under other names on 32-bit x86 (the SSE register inside the FXSAVE
// image, at byte 24, when the system saved that image) and on x86-64.
template <class Context> unsigned int x87StatusAt(const Context& context) {
    if constexpr (requires { context.FltSave; }) {
        return context.FltSave.StatusWord;
    } else {
        return context.FloatSave.StatusWord;
    }
}

// CONTEXT_EXTENDED_REGISTERS, which only the 32-bit headers define.
constexpr DWORD savedFxsaveImage = 0x00010020;

template <class Context> unsigned int sseRegisterAt(const Context& context) {
    if constexpr (requires { context.MxCsr; }) {
        return context.MxCsr;
    } else {
        if ((context.ContextFlags & savedFxsaveImage) != savedFxsaveImage) {
            return sse::controlRegister();
        }
        unsigned int value = 0;
        std::memcpy(&value, context.ExtendedRegisters + 24, sizeof value);
        return value;
    }
}

// Masks every exception again, so that the report's own code cannot trap a second time.
void maskAllTraps() {
    sse::setControlRegister(sse::withEveryTrapMasked(sse::controlRegister()));
    x87::setControlWord(static_cast<unsigned short>(x87::controlWord() | x87::allMasks));
}

// An SSE trap reported under one code for every kind (as on 32-bit x86): the flags that are
// set and unmasked say which.
MathErrorKind kindOfSseFlags(unsigned int mxcsr) {
    const unsigned int trapped = mxcsr & sse::allFlags & ~(mxcsr >> 7);
    if ((trapped & 0x01) != 0) {
        return MathErrorKind::invalid;
    }
    if ((trapped & 0x04) != 0) {
        return MathErrorKind::divideByZero;
    }
    if ((trapped & 0x08) != 0) {
        return MathErrorKind::overflow;
    }
    return MathErrorKind::invalid;
}

// The kind of a floating-point exception code; false for any other exception.
bool kindOfException(const EXCEPTION_POINTERS* exception, MathErrorKind& kind) {
    const CONTEXT* context = exception->ContextRecord;
    switch (exception->ExceptionRecord->ExceptionCode) {
    case STATUS_FLOAT_INVALID_OPERATION:
        kind = MathErrorKind::invalid;
        return true;
    case STATUS_FLOAT_DIVIDE_BY_ZERO:
        kind = MathErrorKind::divideByZero;
        return true;
    case STATUS_FLOAT_OVERFLOW:
        kind = MathErrorKind::overflow;
        return true;
    case STATUS_FLOAT_UNDERFLOW:
        kind = MathErrorKind::underflow;
        return true;
    case STATUS_FLOAT_INEXACT_RESULT:
        kind = MathErrorKind::inexact;
        return true;
    case STATUS_FLOAT_DENORMAL_OPERAND:
        kind = MathErrorKind::denormal;
        return true;
    case STATUS_FLOAT_STACK_CHECK:
        kind = (x87StatusAt(*context) & x87::conditionC1) != 0 ? MathErrorKind::stackOverflow
                                                               : MathErrorKind::stackUnderflow;
        return true;
    case STATUS_FLOAT_MULTIPLE_FAULTS:
    case STATUS_FLOAT_MULTIPLE_TRAPS:
        kind = kindOfSseFlags(sseRegisterAt(*context));
        return true;
    default:
        return false;
    }
}

// Runs first for every exception of the process. A floating-point trap becomes the math
// error report, which ends the process; anything else takes the system's default course.
LONG CALLBACK onException(EXCEPTION_POINTERS* exception) {
    MathErrorKind kind = MathErrorKind::invalid;
    if (trapHandler != nullptr && kindOfException(exception, kind)) {
        maskAllTraps();
        trapHandler(kind); // ends the process
    }
    return EXCEPTION_CONTINUE_SEARCH;
}

} // namespace

StandardClassification classifyStandardHandles() {
    return {isCharacterDevice(GetStdHandle(STD_INPUT_HANDLE)),
            isCharacterDevice(GetStdHandle(STD_OUTPUT_HANDLE))};
}

// A failed WriteFile raises nothing: it only returns.
void ignoreWriteSignals() {}

namespace {

// One typed line from the console, in the mode a line read needs for as long as it waits.
int readConsoleBlock(HANDLE input, DWORD mode, unsigned char* buffer) {
    const DWORD lineMode = win32::modeForLineRead(mode);
    const bool modeSet = lineMode != mode && SetConsoleMode(input, lineMode) != FALSE;
    int result = readFailed;
    for (bool reading = true; reading;) {
        DWORD count = win32::untouchedCount;
        SetLastError(ERROR_SUCCESS); // a read that succeeds need not set it
        const bool succeeded = ReadConsoleA(input, buffer, blockCapacity, &count, nullptr) != FALSE;
        const DWORD error = GetLastError();
        switch (win32::classifyConsoleRead(succeeded, count, error, buffer[0])) {
        case win32::ReadResult::bytes:
            result = static_cast<int>(count);
            reading = false;
            break;
        case win32::ReadResult::endOfFile:
            result = 0;
            reading = false;
            break;
        case win32::ReadResult::interrupted:
            Sleep(interruptedReadWait);
            break;
        default:
            result = readFailed;
            reading = false;
            break;
        }
    }
    if (modeSet) {
        SetConsoleMode(input, mode);
    }
    return result;
}

// One read from a file or a pipe.
int readFileBlock(HANDLE input, unsigned char* buffer) {
    for (;;) {
        DWORD count = 0;
        SetLastError(ERROR_SUCCESS);
        const bool succeeded = ReadFile(input, buffer, blockCapacity, &count, nullptr) != FALSE;
        const DWORD error = GetLastError();
        const bool nonBlocking = !succeeded && error == ERROR_NO_DATA && isNonBlockingPipe(input);
        const bool open = succeeded || error != ERROR_INVALID_HANDLE || isKnownFile(input);
        switch (win32::classifyFileRead(succeeded, count, error, nonBlocking, open)) {
        case win32::ReadResult::bytes:
            return static_cast<int>(count);
        case win32::ReadResult::endOfFile:
            return 0;
        case win32::ReadResult::readAgain:
            continue;
        case win32::ReadResult::awaitData:
            awaitPipeData(input);
            continue;
        default:
            return readFailed;
        }
    }
}

} // namespace

int readBlock(unsigned char* buffer) {
    const HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
    if (isAbsent(input)) {
        return 0; // no standard input at all reads as an empty one
    }
    DWORD mode = 0;
    if (GetConsoleMode(input, &mode) != FALSE) {
        return readConsoleBlock(input, mode, buffer);
    }
    return readFileBlock(input, buffer);
}

WriteResult writeBytes(StandardStream stream, const unsigned char* bytes, std::size_t count) {
    const HANDLE handle =
        GetStdHandle(stream == StandardStream::output ? STD_OUTPUT_HANDLE : STD_ERROR_HANDLE);
    std::size_t done = 0;
    while (done < count) {
        const std::size_t piece = count - done < largestPiece ? count - done : largestPiece;
        DWORD written = 0;
        if (!WriteFile(handle, bytes + done, static_cast<DWORD>(piece), &written, nullptr)) {
            const DWORD error = GetLastError();
            return {win32::classifyWriteFailure(error, isKnownFile(handle)), done};
        }
        // Nothing handed over may be lost to a pipe that is merely full.
        switch (win32::classifyWriteSuccess(written, written == 0 &&
                                                         GetFileType(handle) == FILE_TYPE_PIPE)) {
        case win32::WriteStep::moved:
            done += written;
            break;
        case win32::WriteStep::awaitRoom:
            Sleep(nonBlockingPipePoll);
            break;
        case win32::WriteStep::nothingWritten:
            return {WriteOutcome::nothingWritten, done};
        }
    }
    return {WriteOutcome::written, done};
}

void exitProcess(int status) {
    ExitProcess(static_cast<UINT>(status));
}

namespace {

// Set when the traps did not take: the layer then takes the sticky flags.
constinit bool checkingFlags = false;

} // namespace

// Both units are set: double arithmetic runs on SSE, long double on the x87, whose start
// value may round to 64 bits. An emulator may leave the masks set (x86 programs on Windows on
// ARM): the registers are read back, and where the three traps are not on, none is left on
// and the flags are checked instead.
void enableFloatingPointTraps(TrapHandler handler) {
    trapHandler = handler;
    AddVectoredExceptionHandler(1, onException);
    sse::setControlRegister(sse::withTraps(sse::controlRegister()));
    x87::setControlWord(x87::withTraps(x87::controlWord()));
    checkingFlags = !sse::trapsTookEffect(sse::controlRegister(), x87::controlWord(), true);
    if (checkingFlags) {
        maskAllTraps();
        x87::setControlWord(x87::withDoublePrecisionToNearest(x87::controlWord()));
    }
}

RaisedExceptions takeRaisedExceptions() {
    if (!checkingFlags) {
        return {false, false, false};
    }
    const unsigned int mxcsr = sse::controlRegister();
    const RaisedExceptions raised = sse::raisedIn(mxcsr, x87::statusWord());
    if (raised.invalid || raised.divideByZero || raised.overflow) {
        sse::setControlRegister(mxcsr & ~sse::allFlags);
        x87::clearExceptions();
    }
    return raised;
}

} // namespace console::platform
