// Run-time errors: the fatal fault reports of the layer. Raising one writes the report to
// standard error and ends the process with status 1; it never returns.
#pragma once

#include "platform.h"

namespace console {

enum class StatementKind { read, write, none };

// The F numbers the layer raises, named for what they mean.
namespace fault {
// free-form input
constexpr int repeatCountTooLarge = 6100;
constexpr int repeatCountNotInteger = 6101;
constexpr int realBeyondDouble = 6102;
constexpr int realNotNumber = 6103;
constexpr int realBeyondSingle = 6104;
constexpr int valueTextTooLong = 6105;
constexpr int radixSignMisplaced = 6302;
constexpr int radixOutOfRange = 6303;
constexpr int consoleLineTooLong = 6407;
constexpr int readFailed = 6500;
constexpr int endOfFile = 6501;
constexpr int repeatCountNotPositive = 6502;
constexpr int secondRepeatCount = 6503;
constexpr int quotedValueForReal = 6504;
// output records
constexpr int accessDenied = 6421;
constexpr int diskFull = 6422;
// formatted output
constexpr int characterMismatch = 6205;
constexpr int integerMismatch = 6207;
constexpr int logicalMismatch = 6208;
constexpr int noStorageForFormat = 6700;
constexpr int tooManyWriteValues = 6701;
constexpr int widthMissing = 6980;
constexpr int noOpeningParenthesis = 6981;
constexpr int countBeforeNonRepeatable = 6983;
constexpr int formatTextUnterminated = 6988;
constexpr int unexpectedFormatCharacter = 6989;
constexpr int minimumDigitsExceedWidth = 6990;
constexpr int numberTooLarge = 6991;
} // namespace fault

struct RunTimeErrorText {
    int number;
    StatementKind statement;
    const char* description;
};

// Every F number with its statement kind and fixed description, in ascending order.
extern const RunTimeErrorText runTimeErrorTexts[];
extern const int runTimeErrorTextCount;

struct MathErrorText {
    platform::MathErrorKind kind;
    int number;
    const char* word;
};
extern const MathErrorText mathErrorTexts[];
extern const int mathErrorTextCount;

// The description of an F number; the empty text for a number the table does not hold.
const char* describeRunTimeError(int number);

// Reports fault `number` of a statement of the given kind on the unit "CON" (or with no
// statement for StatementKind::none), then ends the process with status 1.
[[noreturn]] void raiseRunTimeError(int number, StatementKind statement);

// Reports a trapped floating-point exception, then ends the process with status 1.
[[noreturn]] void raiseMathError(platform::MathErrorKind kind);

} // namespace console
