// Run-time errors: the fatal fault reports of the layer. Raising one writes the report to
// standard error and ends the process with status 1; it never returns.
#pragma once

#include "platform.h"

#include <cstdint>

namespace console {

enum class StatementKind : std::uint8_t { read, write, none };

// Every fault of an input or output statement the layer raises, named for what it means, in
// the order of its F number. Its number, statement kind and description are its row of
// faultTable, and nowhere else.
enum class Fault : std::uint8_t {
    // free-form input
    repeatCountTooLarge,
    repeatCountNotInteger,
    realBeyondDouble,
    realNotNumber,
    realBeyondSingle,
    valueTextTooLong,
    // formatted output
    characterMismatch,
    integerMismatch,
    logicalMismatch,
    // free-form input
    radixSignMisplaced,
    radixOutOfRange,
    consoleLineTooLong,
    // output records
    accessDenied,
    diskFull,
    // free-form input
    readFailed,
    endOfFile,
    repeatCountNotPositive,
    secondRepeatCount,
    quotedValueForReal,
    // format texts and formatted output
    noStorageForFormat,
    tooManyWriteValues,
    widthMissing,
    noOpeningParenthesis,
    countBeforeNonRepeatable,
    formatTextUnterminated,
    unexpectedFormatCharacter,
    minimumDigitsExceedWidth,
    numberTooLarge,
};

struct FaultRow {
    Fault fault;
    int number;
    StatementKind statement;
    const char* description;
};

// One row for each fault, in the order of Fault.
extern const FaultRow faultTable[];
extern const int faultCount;

const FaultRow& faultRow(Fault fault);

struct MathErrorText {
    platform::MathErrorKind kind;
    int number;
    const char* word;
};
extern const MathErrorText mathErrorTexts[];
extern const int mathErrorTextCount;

// Reports the fault, with its number and description, as a fault of its kind of statement on
// the unit "CON" (or of no statement), then ends the process with status 1.
[[noreturn]] void raiseRunTimeError(Fault fault);

// Reports a trapped floating-point exception, then ends the process with status 1.
[[noreturn]] void raiseMathError(platform::MathErrorKind kind);

} // namespace console
