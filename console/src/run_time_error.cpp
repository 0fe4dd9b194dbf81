/*
 * Turns a run-time fault or a floating-point exception into a report on standard error and then
 * ends the process with status 1. Two constant tables supply the numbers and wording: one is
 * indexed directly by the fault's value and has its order checked at compile time, the other is
 * searched by exception kind. Both reporting routines send their text through the same small piece
 * writers and finish in endProcess, so control does not come back to the statement that failed.
 */
#include "run_time_error.h"

#include "process_frame.h"

#include <cstring>

namespace console {

// The statement kind in a row decides the middle of the report: read and write add READ(CON) or
// WRITE(CON), none leaves that part out. A new row must go at the position of its enumerator, with
// a number above the row before it.
constexpr FaultRow faultTable[] = {
    {Fault::repeatCountTooLarge, 6100, StatementKind::read,
     "repeat count too large for an integer"},
    {Fault::repeatCountNotInteger, 6101, StatementKind::read, "repeat count is not an integer"},
    {Fault::realBeyondDouble, 6102, StatementKind::read,
     "real value beyond double-precision range"},
    {Fault::realNotNumber, 6103, StatementKind::read, "invalid real number"},
    {Fault::realBeyondSingle, 6104, StatementKind::read,
     "real value beyond single-precision range"},
    {Fault::valueTextTooLong, 6105, StatementKind::read, "input value longer than 520 characters"},
    {Fault::characterMismatch, 6205, StatementKind::write,
     "character value without an A edit item"},
    {Fault::integerMismatch, 6207, StatementKind::write,
     "integer value without an I or A edit item"},
    {Fault::logicalMismatch, 6208, StatementKind::write,
     "logical value without an L or A edit item"},
    {Fault::radixSignMisplaced, 6302, StatementKind::read,
     "misplaced radix sign # in repeat count"},
    {Fault::radixOutOfRange, 6303, StatementKind::read, "radix of repeat count outside 2 to 36"},
    {Fault::consoleLineTooLong, 6407, StatementKind::read,
     "console input line longer than 130 characters"},
    {Fault::accessDenied, 6421, StatementKind::write, "access denied"},
    {Fault::diskFull, 6422, StatementKind::write, "no space left on device"},
    {Fault::readFailed, 6500, StatementKind::read, "read failed"},
    {Fault::endOfFile, 6501, StatementKind::read, "end of file encountered"},
    {Fault::repeatCountNotPositive, 6502, StatementKind::read, "repeat count is not positive"},
    {Fault::secondRepeatCount, 6503, StatementKind::read, "more than one repeat count in a value"},
    {Fault::quotedValueForReal, 6504, StatementKind::read,
     "quoted or parenthesized value for a real item"},
    {Fault::noStorageForFormat, 6700, StatementKind::none, "no storage for the parsed format text"},
    {Fault::tooManyWriteValues, 6701, StatementKind::write,
     "too many values in one write statement"},
    {Fault::widthMissing, 6980, StatementKind::write, "width missing in format text"},
    {Fault::noOpeningParenthesis, 6981, StatementKind::write, "format text does not begin with ("},
    {Fault::countBeforeNonRepeatable, 6983, StatementKind::write,
     "count before an item that takes none in format text"},
    {Fault::formatTextUnterminated, 6988, StatementKind::write,
     "format text or literal text in it not closed"},
    {Fault::unexpectedFormatCharacter, 6989, StatementKind::write,
     "unexpected character in format text"},
    {Fault::minimumDigitsExceedWidth, 6990, StatementKind::write,
     "minimum digits exceed width in format text"},
    {Fault::numberTooLarge, 6991, StatementKind::write, "number in format text too large"},
};
const int faultCount = sizeof faultTable / sizeof faultTable[0];

// The rows stand in the order of Fault, which is that of the numbers, so a fault finds its
// row by its value.
constexpr bool rowsInOrder() {
    int index = 0;
    for (const FaultRow& row : faultTable) {
        // The test for index 0 comes first because the first row has no predecessor to compare
        // with. Equal numbers are rejected as well as falling ones, so no two faults share a
        // number.
        if (static_cast<int>(row.fault) != index ||
            (index > 0 && faultTable[index - 1].number >= row.number)) {
            return false;
        }
        ++index;
    }
    // Catches rows missing from the end, which the loop alone would accept: without the last row,
    // index would stop at the value of numberTooLarge instead of one past it. A row appended for a
    // new last fault needs the name here changed too.
    return index == static_cast<int>(Fault::numberTooLarge) + 1;
}
static_assert(rowsInOrder());

// The index is not range-checked, so fault must be one of the enumerators that have a row.
const FaultRow& faultRow(Fault fault) {
    return faultTable[static_cast<int>(fault)];
}

// The numbers have gaps, with no 6107 or 6109, and some also occur in the fault table, so the
// letter printed before the number tells the two apart: F6103 is an invalid real number, M6103 a
// division by zero.
constexpr MathErrorText mathErrorTexts[] = {
    {platform::MathErrorKind::invalid, 6101, "invalid"},
    {platform::MathErrorKind::denormal, 6102, "denormal"},
    {platform::MathErrorKind::divideByZero, 6103, "divide by zero"},
    {platform::MathErrorKind::overflow, 6104, "overflow"},
    {platform::MathErrorKind::underflow, 6105, "underflow"},
    {platform::MathErrorKind::inexact, 6106, "inexact"},
    {platform::MathErrorKind::squareRoot, 6108, "square root"},
    {platform::MathErrorKind::stackOverflow, 6110, "stack overflow"},
    {platform::MathErrorKind::stackUnderflow, 6111, "stack underflow"},
};
const int mathErrorTextCount = sizeof mathErrorTexts / sizeof mathErrorTexts[0];

namespace {

// A report goes to standard error piece by piece, each piece in a write of its own and
// straight away, so it is complete before the end processing writes to standard output. A
// piece that fails is lost alone: the next is still written.
void writePiece(const char* text, std::size_t length) {
    if (length > 0) {
        platform::writeBytes(platform::StandardStream::error,
                             reinterpret_cast<const unsigned char*>(text), length);
    }
}

void writePiece(const char* text) {
    writePiece(text, std::strlen(text));
}

constexpr char mathHead[] = "floating-point error: ";
// Leaves out the terminating null, which gives 22 characters.
constexpr std::size_t mathHeadLength = sizeof mathHead - 1;

constexpr std::size_t longestMathWord() {
    std::size_t longest = 0;
    for (const MathErrorText& entry : mathErrorTexts) {
        std::size_t length = 0;
        while (entry.word[length] != '\0') {
            ++length;
        }
        longest = length > longest ? length : longest;
    }
    return longest;
}
// The exact size of the longest description, without a terminating null: 22 for the head plus 15
// for "stack underflow" gives 37. A longer word in the table enlarges it by itself.
constexpr std::size_t longestMathDescription = mathHeadLength + longestMathWord();

// The letter and the number in four digits, as one piece.
void writeNumber(char letter, int number) {
    // Each division brings one decimal digit to the units place and the remainder isolates it:
    // 6205 gives 6, 2, 0, 5. The array has no terminating null, so it is written by its size.
    const char digits[] = {letter, static_cast<char>('0' + number / 1000 % 10),
                           static_cast<char>('0' + number / 100 % 10),
                           static_cast<char>('0' + number / 10 % 10),
                           static_cast<char>('0' + number % 10)};
    writePiece(digits, sizeof digits);
}

} // namespace

void raiseRunTimeError(Fault fault) {
    const FaultRow& row = faultRow(fault);
    // Starts the report on a fresh line even if the cursor stands in the middle of one. An end of
    // file reads "run-time error F6501: READ(CON)", then "- end of file encountered" on the next
    // line.
    writePiece("\r\n");
    writePiece("run-time error ");
    writeNumber('F', row.number);
    if (row.statement == StatementKind::none) {
        writePiece("\r\n- ");
    } else {
        writePiece(row.statement == StatementKind::read ? ": READ(" : ": WRITE(");
        writePiece("CON");
        writePiece(")\r\n- "); // every fault has a description
    }
    writePiece(row.description);
    writePiece("\r\n");
    endProcess(1); // a lost report still ends the process with status 1
}

void raiseMathError(platform::MathErrorKind kind) {
    // The first row is the fallback, so a kind without a row is reported as "invalid", number
    // 6101.
    const MathErrorText* text = &mathErrorTexts[0];
    for (const MathErrorText& entry : mathErrorTexts) {
        if (entry.kind == kind) {
            text = &entry;
        }
    }
    // The description is one piece: the fixed head and the exception's word together.
    char description[longestMathDescription];
    const std::size_t wordLength = std::strlen(text->word);
    // Neither copy brings a terminating null, and the longest word leaves no room for one, so the
    // description must be written with its explicit length.
    std::memcpy(description, mathHead, mathHeadLength);
    std::memcpy(description + mathHeadLength, text->word, wordLength);
    writePiece("\r\n");
    writePiece("run-time error ");
    writeNumber('M', text->number);
    writePiece(": MATH\r\n- ");
    writePiece(description, mathHeadLength + wordLength);
    writePiece("\r\n");
    endProcess(1);
}

} // namespace console
