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
#include <xmmintrin.h>

#include <cstring>

namespace console::platform {

namespace {

constinit TrapHandler trapHandler = nullptr;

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

bool isConsole(HANDLE handle) {
    DWORD mode = 0;
    return GetConsoleMode(handle, &mode) != FALSE;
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
static_assert(win32::error::noData == ERROR_NO_DATA);
static_assert(win32::error::pipeNotConnected == ERROR_PIPE_NOT_CONNECTED);
static_assert(win32::error::moreData == ERROR_MORE_DATA);
static_assert(win32::error::operationAborted == ERROR_OPERATION_ABORTED);

// The largest piece handed to one WriteFile call; DWORD counts, and a record is far smaller.
constexpr std::size_t largestPiece = 0x40000000;

// SSE control and status register: the exception flags (bits 0-5), their masks (bits 7-12)
// and the rounding (bits 13-14, 0 is to nearest).
constexpr unsigned int sseFlags = 0x003F;
constexpr unsigned int sseAllMasks = 0x1F80;
constexpr unsigned int sseInvalidMask = 0x0080;
constexpr unsigned int sseZeroDivideMask = 0x0200;
constexpr unsigned int sseOverflowMask = 0x0400;
constexpr unsigned int sseTrapMasks = sseInvalidMask | sseZeroDivideMask | sseOverflowMask;
constexpr unsigned int sseRoundingField = 0x6000;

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
            return _mm_getcsr();
        }
        unsigned int value = 0;
        std::memcpy(&value, context.ExtendedRegisters + 24, sizeof value);
        return value;
    }
}

// Masks every exception again, so that the report's own code cannot trap a second time.
void maskAllTraps() {
    _mm_setcsr((_mm_getcsr() & ~sseFlags) | sseAllMasks);
    x87::setControlWord(static_cast<unsigned short>(x87::controlWord() | x87::allMasks));
}

// An SSE trap reported under one code for every kind (as on 32-bit x86): the flags that are
// set and unmasked say which.
MathErrorKind kindOfSseFlags(unsigned int mxcsr) {
    const unsigned int trapped = mxcsr & sseFlags & ~(mxcsr >> 7);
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

int readBlock(unsigned char* buffer) {
    const HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
    if (isAbsent(input)) {
        return 0; // no standard input at all reads as an empty one
    }
    for (;;) {
        DWORD count = 0;
        SetLastError(ERROR_SUCCESS); // a read that succeeds need not set it
        const bool succeeded = ReadFile(input, buffer, blockCapacity, &count, nullptr) != FALSE;
        const DWORD error = GetLastError();
        const bool console = succeeded && count == 0 && isConsole(input);
        switch (win32::classifyRead(succeeded, count, error, console)) {
        case win32::ReadResult::bytes:
            return static_cast<int>(count);
        case win32::ReadResult::endOfFile:
            return 0;
        case win32::ReadResult::readAgain:
            continue;
        case win32::ReadResult::failed:
            return readFailed;
        }
    }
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
        if (written == 0) {
            return {WriteOutcome::nothingWritten, done};
        }
        done += written;
    }
    return {WriteOutcome::written, done};
}

void exitProcess(int status) {
    ExitProcess(static_cast<UINT>(status));
}

// Both units are set: double arithmetic runs on SSE, long double on the x87, whose start
// value rounds to 64 bits.
void enableFloatingPointTraps(TrapHandler handler) {
    trapHandler = handler;
    AddVectoredExceptionHandler(1, onException);
    _mm_setcsr((_mm_getcsr() & ~(sseFlags | sseAllMasks | sseRoundingField)) |
               (sseAllMasks & ~sseTrapMasks));
    x87::setControlWord(x87::withDoublePrecisionToNearest(
        static_cast<unsigned short>((x87::controlWord() | x87::allMasks) & ~x87::trapMasks)));
}

// x86 processors always trap.
RaisedExceptions takeRaisedExceptions() {
    return {false, false, false};
}

} // namespace console::platform
